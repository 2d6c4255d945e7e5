// The older layout of the parameter-exchange record, built by the data-file readers and the
// text importers only to snap a sensitivity value.
// Holds the least its callers need until the technique subsystem lands.
#pragma once

class CParam22D
{
public:
    CParam22D() = default;
    ~CParam22D() = default;

    void SnapSensitivity();

    int m_iTechnique = 0;
    int m_iSensitivity = 0;
    float m_fSensitivity = 1e-6f;
};
