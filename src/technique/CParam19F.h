// The parameter-exchange record that opens a technique's parameter dialog.
// Holds the least its callers need until the technique subsystem lands.
#pragma once

class CParam19F
{
public:
    CParam19F() = default;
    ~CParam19F() = default;

    /// Opens the technique's dialog on the record; nonzero on OK, 0 on Cancel.
    int EditParameters();

    /// Snaps m_fSensitivity to its decade and sets m_iSensitivity to the decade's index.
    void SnapSensitivity();

    /// The snapping rule on its own, shared with the older record: for technique 5 with an
    /// index of 12..15 the value becomes 1e-6 .. 1e-9; otherwise the first threshold
    /// 1.001 x 10^-k (k = 2 .. 13) that the value exceeds gives index k - 2 and value 10^-(k-1).
    /// A value at or below 1.001e-13 is left unchanged.
    static void SnapSensitivityValue(int technique, int& index, float& value);

    int m_iTechnique = 0;
    int m_iSecondElectrode = 0;
    int m_iInstrumentModel = 1960;
    int m_iSensitivity = 0;
    float m_fSensitivity = 1e-6f;
};
