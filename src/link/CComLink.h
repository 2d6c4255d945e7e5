// The serial-link object that each holder (document, run engine, instrument dialogs) owns; all
// share the one process-wide port.
// Holds the least the document needs until the link subsystem lands.
#pragma once

class CComLink
{
public:
    CComLink();
    ~CComLink();

    /// The link check before a command; nonzero when the instrument answered.
    int Handshake();

    int m_iShowErrors = 1;
    int m_iTimedOut = 0;
    int m_iModel = 1960;
    unsigned char m_bTransmit[64] = {};
};
