// CAutoScan (dialog 831, "Auto Scan?"): asks for the instrument's model number ("Set Model",
// 1700..5899) or for an automatic scan of the serial ports ("&Auto Scan", which ends the dialog
// as Cancel does, whatever was typed). Nothing in the running application opens it.
#pragma once

#include "platform/Dialog.h"

class CAutoScan : public plat::Dialog
{
public:
    enum { IDD = 831 };
    static constexpr int kIdModel = 349;

    CAutoScan();

    int m_iModel = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
