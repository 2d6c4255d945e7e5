// The dialog "Update Flash Memory in the Instrument".
// Holds the least its callers need until the control subsystem lands: its modal run is a
// stand-in that ends at once with Cancel and keeps the file name it was given.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CDownld
{
public:
    CDownld() = default;
    ~CDownld() = default;

    int DoModal() { return plat::kIdCancel; }

    std::string m_strFileName; ///< the firmware file
    int m_hCursorArrow = 0;
    int m_hCursorWait = 0;
    int m_iInstrumentModel = 0;
};
