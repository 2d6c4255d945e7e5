// The "Analytical Report" window: a finished report text shown read-only.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CListRep : public plat::Dialog
{
public:
    static constexpr int kIdText = 349;

    CListRep();

    std::string m_strReport; ///< the report, lines ended by "\n"

protected:
    /// Puts the report into the box with CR LF line ends.
    bool OnInitDialog() override;
};
