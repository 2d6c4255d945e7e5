// The older layout of the parameter-exchange record, built by the data-file readers and the
// text importers only to snap a stored sensitivity value to its decade.
#pragma once

class CParam22D
{
public:
    CParam22D() = default;
    ~CParam22D() = default;

    /// The snapping of CParam19F::SnapSensitivity on this record's members.
    void SnapSensitivity();

    int m_iTechnique = 0;
    int m_iSensitivity = 4;
    float m_fSensitivity = 1e-6f;
};
