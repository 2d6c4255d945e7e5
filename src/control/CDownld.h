// The dialog "Update Flash Memory in the Instrument".
// Holds the least its callers need until the control subsystem lands.
#pragma once

#include <string>

class CDownld
{
public:
    CDownld() = default;
    ~CDownld() = default;

    std::string m_strFileName; ///< the firmware file
    int m_iInstrumentModel = 0;
};
