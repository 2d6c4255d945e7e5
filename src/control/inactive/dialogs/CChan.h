// CChan (dialog 804, "Data File Channel Assignment"): which of eight channels a data file is
// assigned to. Nothing in the running application opens it.
#pragma once

#include "platform/Dialog.h"

class CChan : public plat::Dialog
{
public:
    enum { IDD = 804 };
    static constexpr int kIdChannel1 = 201; ///< "Channel 1" .. "Channel 8" are 201 .. 208

    CChan();

    int m_iChannel = 0; ///< 0..7

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
