/*
 * Holds the common part of the approach curve forms. The constructor declares the shared controls
 * and keeps the limits given by the derived class, which adds its own controls and the OK and
 * Cancel buttons. ExchangeCommon is called from the derived DoDataExchange and uses those limits,
 * while OnInitDialog fills the sensitivity lists and marks the current choices.
 */
#include "control/inactive/dialogs/CPacDialog.h"

namespace {

constexpr const char* kCaption = "Probe Approach Curve Parameters";

} // namespace

CPacDialog::CPacDialog(int resourceId, const Limits& limits)
    : Dialog(resourceId, kCaption)
    , m_limits(limits)
{
    // The stop-mode buttons carry the texts of the edits beside them.
    AddRadios(kIdStopRatio, { "Ratio (%) ..........", "Absolute (A) ...." });
    AddEdit(kIdRatio, "Ratio (%) ..........");
    AddEdit(kIdAbsolute, "Absolute (A) ....");
    AddEdit(kIdMaxIncr, "Max. &Incr (um) ......................");
    AddEdit(kIdProbeE, "Probe &E (V) ............");
    AddCombo(kIdSensitivity, "&Sensitivity (A/V) ......");
    AddCheck(kIdPulseOn, "E1 Pulse On");
    AddEdit(kIdPulseE, "Pulse E (V) ................");
    AddEdit(kIdPulseDuration, "Pulse Duration (s) ...");
    AddEdit(kIdDelay, "Delay time (s) ..........");
    AddCheck(kIdE2On, "E2 O&n");
    AddEdit(kIdSubstrateE, "S&ubstrate E (V) ........");
    AddCheck(kIdI2On, "i2 &On");
    AddCombo(kIdSubstrateSens, "Sensiti&vity (A/V) ......");
    AddEdit(kIdQuietTime, "&Quiet Time (s) .......................");
    AddEdit(kIdWithdraw, "&Withdraw Distance (um) .......");
}

// Leaves out the stop mode, because the derived forms store it in different ways. With limits of 1
// and 3.276, the increment accepts 0.0001 to 1 and the potentials -3.276 to 3.276.
void CPacDialog::ExchangeCommon(plat::DataExchange& dx)
{
    const float e = m_limits.potential;
    dx.Check(kIdE2On, m_bE2On);
    dx.Float(kIdRatio, m_fRatio, 1.f, 1000.f);
    dx.Float(kIdMaxIncr, m_fMaxIncr, 0.0001f, m_limits.maxIncrHigh);
    dx.Float(kIdProbeE, m_fProbeE, -e, e);
    dx.Float(kIdSubstrateE, m_fSubstrateE, -e, e);
    dx.Check(kIdPulseOn, m_bPulseOn);
    dx.Float(kIdPulseE, m_fPulseE, -e, e);
    dx.Float(kIdPulseDuration, m_fPulseDuration, 0.f, 10.f);
    dx.Float(kIdDelay, m_fDelay, 0.1f, 50.f);
    dx.Float(kIdQuietTime, m_fQuietTime, 1.f, 100000.f);
    dx.Float(kIdWithdraw, m_fWithdraw, 0.f, 10000.f);
    dx.Check(kIdI2On, m_bI2On);
    dx.Float(kIdAbsolute, m_fAbsolute, 0.f, 0.01f);
    dx.ListIndex(kIdSensitivity, m_iSensitivity);
    dx.ListIndex(kIdSubstrateSens, m_iSubstrateSens);
}

bool CPacDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    // 1e-3 down to 1e-12 A/V: the probe needs no coarser range.
    for (const int id : { kIdSensitivity, kIdSubstrateSens }) {
        // Both lists get the same ten entries, and entry i stands for 10^-(3 + i) A/V: index 4 is
        // 1e-7. The order must stay, since the members hold only the index.
        AddStrings(id,
                   { "1.e-003", "1.e-004", "1.e-005", "1.e-006", "1.e-007", "1.e-008", "1.e-009", "1.e-010", "1.e-011",
                     "1.e-012" });
    }
    SetCurSel(kIdSensitivity, m_iSensitivity);
    SetCurSel(kIdSubstrateSens, m_iSubstrateSens);
    // The button id is the first id plus the mode, so mode 1 marks 202, "Absolute (A)".
    CheckRadio(kIdStopRatio, kIdStopRatio + 1, kIdStopRatio + m_iStopMode);
    return true;
}
