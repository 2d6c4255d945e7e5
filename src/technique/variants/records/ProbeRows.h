// The scanning-probe rows of the 22C and 22D records: imaging, approach and scan curves by model
// (2200 the 22C dialogs, 2210 and 2220 the 57C ones), patterned conditioning, surface
// interrogation and Z-probe constant current, bound by the live dialogs' control ids. The model
// 2200 family's mode group has no Constant Current: the record's impedance mode 3 becomes 2 before
// the dialog opens (kept after Cancel) and the dialog's Impedance comes back as 3.
#pragma once

#include "technique/probedialogs.h"
#include "technique/techdialog.h"
#include "technique/variants/records/RecordShape.h"

#include <vector>

namespace records::probe {

/// The record's field that the Z-probe dialog's "Sample Interval (sec)" shows.
enum class ZcccInterval {
    // The Z-probe row tests only for Time, so this value selects m_fSampleInterval through the
    // other arm of the conditional.
    Sample,
    // Selects m_fTimeSampleInterval instead. The choice is made at run time, so a record type must
    // have both interval fields whichever value its caller passes.
    Time,
};

// The controls that imaging, approach and scan curves have in common; Rows joins each technique's
// own controls behind them. The pattern, interrogation and Z-probe rows spell out their own lists
// because they lack some of these fields, such as the probe pulses.
template <class R>
std::vector<Binding> Sides()
{
    using namespace techdlg;
    // The fields are named without a test, unlike the tilts below, so a record type lacking one of
    // them, say m_fPulse2E, does not compile.
    return { { REC_FIELD(R, m_fProbeE), IDC_PROBE_E },
             { REC_FIELD(R, m_fSubstrateE), IDC_SUBSTRATE_E },
             { REC_FIELD(R, m_bE2On), IDC_E2_ON },
             { REC_FIELD(R, m_bI2On), IDC_PROBE_I2_ON },
             { REC_FIELD(R, m_iSensitivity), IDC_SENSITIVITY },
             { REC_FIELD(R, m_iSensitivity2), IDC_SENSITIVITY2 },
             { REC_FIELD(R, m_fQuietTime), IDC_QUIET_TIME },
             { REC_FIELD(R, m_bE1PulseOn), IDC_PROBE_PULSE_ON },
             { REC_FIELD(R, m_fPulseE), IDC_PROBE_PULSE_E },
             { REC_FIELD(R, m_fPulseDuration), IDC_PROBE_PULSE_TIME },
             { REC_FIELD(R, m_fPulse2E), IDC_PROBE_PULSE_E2 },
             { REC_FIELD(R, m_fPulse2Duration), IDC_PROBE_PULSE_TIME2 },
             { REC_FIELD(R, m_fDelayTime), IDC_PROBE_PULSE_DELAY } };
}

/// The tilt ratios and the imaging reverse speed, where the record has them.
template <class R>
std::vector<Binding> Tilts(bool revSpeed)
{
    using namespace techdlg;
    // Stays empty for a record without tilt fields, and joining an empty list adds nothing, so
    // callers need no test of their own.
    std::vector<Binding> out;
    // Only m_fXTiltRatio is probed; the Y ratio and the reverse speed are taken to come with it.
    // The test of revSpeed inside is an ordinary run-time one, so a record with the X ratio needs
    // m_iImagingRevScanSpeed even where false is passed. The result holds 0, 2 or 3 bindings.
    if constexpr (requires(R r) { r.m_fXTiltRatio; }) {
        out = { { REC_FIELD(R, m_fXTiltRatio), IDC_X_TILT }, { REC_FIELD(R, m_fYTiltRatio), IDC_Y_TILT } };
        if (revSpeed)
            out.push_back({ REC_FIELD(R, m_iImagingRevScanSpeed), IDC_REV_SPEED });
    }
    return out;
}

/// The PSC dialogs of models 2210 and 2220 start their frequency at 1 kHz: a lower one is
/// raised in the record before the dialog opens.
template <class R>
void RaiseFrequency(R& r, bool second)
{
    // With the second dialog a stored 500 becomes 1000, while 1000 and above stay as they are. The
    // single dialog leaves the field alone.
    if (second && r.m_fFrequency < 1000)
        r.m_fFrequency = 1000;
}

/// The model 2200 imaging and scan-curve dialogs show impedance as their third mode: a record
/// mode 3 is written as 2 before the dialog opens, and stays so when the user cancels.
template <class R>
void ImpedanceModeAs2(R& r)
{
    // Only 3 is rewritten; other modes pass through. This is the outward half of a pair: the way
    // back to 3 is left to the conversion in the mode2200 binding, so the two must change
    // together.
    if (r.m_iSecmMode == 3)
        r.m_iSecmMode = 2;
}

// Runs ahead of the imaging dialog, with second telling which of the row's two dialogs is about to
// open.
template <class R>
void BeforeImaging(R& r, bool second)
{
    // The second dialog binds the mode without a conversion, so a record's 3 has to reach it
    // untouched; rewriting it there would select another mode and nothing would turn it back.
    if (!second)
        ImpedanceModeAs2(r);
}

// The scan curve's counterpart of BeforeImaging, which also has a frequency limit to respect on
// the second dialog.
template <class R>
void BeforeScanCurve(R& r, bool second)
{
    // Exactly one adjustment is made per opening: the second dialog keeps mode 3 but gets at least
    // 1000 as its frequency, the single one keeps a lower frequency but gets mode 2 for 3.
    if (second)
        RaiseFrequency(r, second);
    else
        ImpedanceModeAs2(r);
}

/// "Create New Pattern" comes back only: 1 when the dialog ended through it.
template <class R>
void PatternFlag(R& r, bool, DialogPort& dialog)
{
    // No binding of the pattern row carries this field, so this is its only way into the record.
    // It is assigned each time, so a 1 left from an earlier dialog does not linger.
    r.m_bCreateNewPattern = static_cast<int>(dialog.Get(techdlg::IDC_CREATE_PATTERN));
}

// Builds the lists that several rows share, then one row per technique. In a row, bindings serve
// both dialogs, while singleBindings and secondBindings add what only one of them has.
template <class R>
std::vector<DialogRow<R>> Rows(ZcccInterval zccc)
{
    using namespace techdlg;
    // The first list is taken by value and extended, so constantCurrent can be joined into two
    // rows without being changed itself. The second list's entries follow the first's in order.
    auto join = [](std::vector<Binding> a, const std::vector<Binding>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The mode is left out here because the two imaging dialogs need different conversions for it;
    // tilts and constant current are left out because only the second dialog gets them.
    const std::vector<Binding> secm = join(Sides<R>(),
                                           { { REC_FIELD(R, m_fXDistance), IDC_X_DISTANCE },
                                             { REC_FIELD(R, m_fYDistance), IDC_Y_DISTANCE },
                                             { REC_FIELD(R, m_fIncrDist), IDC_INCR_DIST },
                                             { REC_FIELD(R, m_fIncrTime), IDC_INCR_TIME },
                                             { REC_FIELD(R, m_iLongTravelDirection), IDC_LONG_X },
                                             { REC_FIELD(R, m_bReturnToOrigin), IDC_RETURN_ORIGIN },
                                             { REC_FIELD(R, m_fAmplitude), IDC_AMPLITUDE },
                                             { REC_FIELD(R, m_fFrequency), IDC_FREQUENCY },
                                             { REC_FIELD(R, m_iBiasDcCurrent), IDC_BIAS_DC },
                                             { REC_FIELD(R, m_bAutoSens), IDC_PROBE_AUTO_SENS } });
    // A scan runs along one axis, so only m_fXDistance is bound and it holds the travel for
    // whichever direction m_iScanDirection names.
    const std::vector<Binding> pxc = join(Sides<R>(),
                                          { { REC_FIELD(R, m_fXDistance), IDC_X_DISTANCE },
                                            { REC_FIELD(R, m_fIncrDist), IDC_INCR_DIST },
                                            { REC_FIELD(R, m_fIncrTime), IDC_INCR_TIME },
                                            { REC_FIELD(R, m_fStopCurrentBelow), IDC_CURRENT_BELOW },
                                            { REC_FIELD(R, m_fStopCurrentAbove), IDC_CURRENT_ABOVE },
                                            { REC_FIELD(R, m_iScanDirection), IDC_SCAN_X },
                                            { REC_FIELD(R, m_iProbeStopAtCurrentLevel), IDC_STOP_RATIO },
                                            { REC_FIELD(R, m_fAmplitude), IDC_AMPLITUDE },
                                            { REC_FIELD(R, m_fFrequency), IDC_FREQUENCY },
                                            { REC_FIELD(R, m_iBiasDcCurrent), IDC_BIAS_DC },
                                            { REC_FIELD(R, m_bAutoSens), IDC_PROBE_AUTO_SENS } });
    // Used by the second dialogs of imaging and scan curve. The constant current is kept in
    // m_fCathodicCurrent, the field the Z-probe row binds as well, so a value entered in one shows
    // in the other.
    const std::vector<Binding> constantCurrent = { { REC_FIELD(R, m_fTolerance), IDC_TOLERANCE },
                                                   { REC_FIELD(R, m_iMotorSelection), IDC_MOTOR_FIRST },
                                                   { REC_FIELD(R, m_fMaxZIncr), IDC_MAX_Z_INCR },
                                                   { REC_FIELD(R, m_fCathodicCurrent), IDC_CONSTANT_CURRENT } };
    // For the second dialogs, whose mode numbers match the record's.
    const Binding mode = { REC_FIELD(R, m_iSecmMode), IDC_PROBE_MODE };
    // For the single dialogs. A record's 3 is first written as 2, shows as the third button, and
    // returns as 3 through this conversion. Keep it apart from the plain binding, since both
    // target the same field and control.
    const Binding mode2200 = { REC_FIELD(R, m_iSecmMode), IDC_PROBE_MODE, Conv::ProbeMode };

    std::vector<DialogRow<R>> rows;
    // The initialisers must follow the member order of DialogRow, as C++ requires, which is why
    // singleBindings comes after the hook.
    rows.push_back({ .technique = 23,
                     .single = "CSecm22C",
                     .second = "CSecm57C",
                     .bindings = secm,
                     .secondBindings = join(join(constantCurrent, Tilts<R>(true)), { mode }),
                     .before = &BeforeImaging<R>,
                     .singleBindings = { mode2200 } });
    // Needs no hook beforehand, as it binds neither mode nor frequency. The absolute stop current
    // shares m_fStopCurrentBelow with the scan curve's lower level.
    rows.push_back({ .technique = 24,
                     .single = "CPac22C",
                     .second = "CPac57C",
                     .bindings = join(Sides<R>(),
                                      { { REC_FIELD(R, m_fEndCurrentRatio), IDC_RATIO },
                                        { REC_FIELD(R, m_fStopCurrentBelow), IDC_ABS_CURRENT },
                                        { REC_FIELD(R, m_iProbeStopAtCurrentLevel), IDC_STOP_RATIO },
                                        { REC_FIELD(R, m_fMaxZIncr), IDC_MAX_INCR },
                                        { REC_FIELD(R, m_fWithdrawDistance), IDC_WITHDRAW },
                                        { REC_FIELD(R, m_fIncrTime), IDC_INCR_TIME },
                                        { REC_FIELD(R, m_iApproachSpeed), IDC_SPEED_NORMAL } }),
                     .secondBindings = { { REC_FIELD(R, m_iMotorSelection), IDC_MOTOR_FIRST } } });
    // False leaves out the reverse speed, which belongs to imaging. For a record with tilts the
    // second dialog adds 4 + 1 + 2 + 1 = 8 bindings, otherwise 6.
    rows.push_back({ .technique = 25,
                     .single = "CPxc22C",
                     .second = "CPxc57C",
                     .bindings = pxc,
                     .secondBindings = join(join(constantCurrent, { { REC_FIELD(R, m_fImpedance), IDC_IMPEDANCE } }),
                                            join(Tilts<R>(false), { mode })),
                     .before = &BeforeScanCurve<R>,
                     .singleBindings = { mode2200 } });
    // The two hold times live in the first two step times, which the interrogation row uses for
    // other controls. With no second dialog, the motor choice sits in the main list.
    rows.push_back({ .technique = 34,
                     .single = "CSpc22C",
                     .second = nullptr,
                     .bindings = { { REC_FIELD(R, m_fProbeE), IDC_PROBE_E },
                                   { REC_FIELD(R, m_fProbeE2), IDC_PROBE_E2 },
                                   { REC_FIELD(R, m_fSubstrateE), IDC_SUBSTRATE_E },
                                   { REC_FIELD(R, m_fE2), IDC_SUBSTRATE_E2 },
                                   { REC_FIELD(R, m_bE2On), IDC_E2_ON },
                                   { REC_FIELD(R, m_iSensitivity), IDC_SENSITIVITY },
                                   { REC_FIELD(R, m_iSensitivity2), IDC_SENSITIVITY2 },
                                   { REC_FIELD(R, m_fXDistance), IDC_X_DISTANCE },
                                   { REC_FIELD(R, m_fYDistance), IDC_Y_DISTANCE },
                                   { REC_FIELD(R, m_fIncrDist), IDC_INCR_DIST },
                                   { REC_FIELD(R, m_fStepTime[0]), IDC_HOLD_TIME1 },
                                   { REC_FIELD(R, m_fStepTime[1]), IDC_HOLD_TIME2 },
                                   { REC_FIELD(R, m_iLongTravelDirection), IDC_LONG_X },
                                   { REC_FIELD(R, m_bReturnToOrigin), IDC_RETURN_ORIGIN },
                                   { REC_FIELD(R, m_iMotorSelection), IDC_MOTOR_FIRST } },
                     .back = &PatternFlag<R> });
    // The dialog has two like sets of controls, the second at the first's ids plus this offset, so
    // the ids of both sets must keep the same spacing.
    constexpr int p = IDC_SI_PROBE;
    // The second set borrows fields named for other purposes: its segments are in
    // m_fAvrgCycles[6], its quiet time in m_fRunTime and its mode in m_iChannel. The action is in
    // m_iMotorSelection, which other rows bind as the motor, so switching technique carries the
    // value over.
    rows.push_back({ .technique = 39,
                     .single = "CSisecm",
                     .second = nullptr,
                     .bindings = { { REC_FIELD(R, m_fSweepInitE[0]), IDC_SI_INIT_E },
                                   { REC_FIELD(R, m_fSweepFinalE[0]), IDC_SI_FINAL_E },
                                   { REC_FIELD(R, m_fCycles), IDC_SI_SEGMENTS, Conv::Truncate },
                                   { REC_FIELD(R, m_fQuietTime), IDC_SI_QUIET },
                                   { REC_FIELD(R, m_iSensitivity), IDC_SI_SENS },
                                   { REC_FIELD(R, m_fSweepScanRate[0]), IDC_SI_RATE },
                                   { REC_FIELD(R, m_fSampleInterval), IDC_SI_SAMPLE_V },
                                   { REC_FIELD(R, m_fPulseWidth), IDC_SI_PULSE_WIDTH },
                                   { REC_FIELD(R, m_fStepTime[0]), IDC_SI_SAMPLE_S },
                                   { REC_FIELD(R, m_iScanDirection), IDC_SI_MODE },
                                   { REC_FIELD(R, m_fSweepInitE[1]), IDC_SI_INIT_E + p },
                                   { REC_FIELD(R, m_fSweepFinalE[1]), IDC_SI_FINAL_E + p },
                                   { REC_FIELD(R, m_fAvrgCycles[6]), IDC_SI_SEGMENTS + p, Conv::Truncate },
                                   { REC_FIELD(R, m_fRunTime), IDC_SI_QUIET + p },
                                   { REC_FIELD(R, m_iSensitivity2), IDC_SI_SENS + p },
                                   { REC_FIELD(R, m_fSweepScanRate[1]), IDC_SI_RATE + p },
                                   { REC_FIELD(R, m_fSamplingWidth), IDC_SI_SAMPLE_V + p },
                                   { REC_FIELD(R, m_f2ndPulseWidth), IDC_SI_PULSE_WIDTH + p },
                                   { REC_FIELD(R, m_fStepTime[1]), IDC_SI_SAMPLE_S + p },
                                   { REC_FIELD(R, m_iChannel), IDC_SI_MODE + p },
                                   { REC_FIELD(R, m_iMotorSelection), IDC_SI_ACTION },
                                   { REC_FIELD(R, m_fDelayTime), IDC_SI_DELAY },
                                   { REC_FIELD(R, m_fTolerance), IDC_SI_OCP } } });
    // The material choice is stored in m_iScanDirection, shared with the scan curve's direction
    // and the interrogation mode.
    rows.push_back({ .technique = 42,
                     .single = "CZccc22C",
                     .second = nullptr,
                     .bindings = { { REC_FIELD(R, m_fProbeE), IDC_PROBE_E },
                                   { REC_FIELD(R, m_fSubstrateE), IDC_SUBSTRATE_E },
                                   { REC_FIELD(R, m_bE2On), IDC_E2_ON },
                                   { REC_FIELD(R, m_fQuietTime), IDC_QUIET_TIME },
                                   { REC_FIELD(R, m_iSensitivity), IDC_SENSITIVITY },
                                   { REC_FIELD(R, m_iSensitivity2), IDC_SENSITIVITY2 },
                                   { REC_FIELD(R, m_fMaxZIncr), IDC_MAX_Z_INCR },
                                   { REC_FIELD(R, m_fCathodicCurrent), IDC_CONSTANT_CURRENT },
                                   { zccc == ZcccInterval::Time ? REC_FIELD(R, m_fTimeSampleInterval)
                                                                : REC_FIELD(R, m_fSampleInterval),
                                     IDC_SAMPLE_INTERVAL },
                                   { REC_FIELD(R, m_fRunTime), IDC_RUN_TIME },
                                   { REC_FIELD(R, m_iScanDirection), IDC_MATERIAL_INSULATOR } } });
    return rows;
}

/// A record's rows followed by the scanning-probe rows.
template <class R>
std::vector<DialogRow<R>> WithRows(std::vector<DialogRow<R>> rows, ZcccInterval zccc)
{
    // The temporary list lives until the loop ends, so its rows can be moved out with their
    // binding lists instead of copied.
    for (DialogRow<R>& row : Rows<R>(zccc))
        rows.push_back(std::move(row));
    // The record's own rows keep their places at the front, with the probe rows behind them in the
    // order built above.
    return rows;
}

} // namespace records::probe
