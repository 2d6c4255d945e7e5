// The hardware-test object.
// Holds the least its callers need until the control subsystem lands.
#pragma once

class CTest19F
{
public:
    CTest19F() = default;
    ~CTest19F() = default;

    int m_iGalvanostat = 0;
    int m_iSecondChannel = 0;
    int m_iLineFrequency = 60;
    int m_iInstrumentModel = 1960;
};
