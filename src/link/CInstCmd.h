// A short-lived object that sends one immediate instrument command.
// Holds the least its callers need until the link subsystem lands.
#pragma once

class CInstCmd
{
public:
    CInstCmd() = default;
    ~CInstCmd() = default;

    /// Sends command 63 and waits for the hardware byte: 0 when the link is not open, 1 when no
    /// byte arrived, otherwise the byte + 2.
    int ReadHardwareCode();

    int m_iModel = 1960;
};
