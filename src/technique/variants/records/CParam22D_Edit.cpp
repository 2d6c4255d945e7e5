// CParam22D::EditParameters: the dialog of each technique, the fields that go into it and come
// back by control id or slot, and the rules before it opens and after OK.
#include "technique/galvanostaticdialogs.h"
#include "technique/techdialog.h"
#include "technique/variants/VariantClass.h"
#include "technique/variants/records/CParam22DRecord.h"
#include "technique/variants/records/ProbeRows.h"
#include "technique/variants/records/SeriesBindings.h"

#include <cmath>

namespace records::series {

// The shared bindings on this record's names.
template <>
struct Names<CParam22D>
{
    static FieldRef Sens() { return REC_FIELD(CParam22D, m_iSensitivity); }
    static FieldRef AutoSens() { return REC_FIELD(CParam22D, m_bAutoSens); }
    static FieldRef Cycles() { return REC_FIELD(CParam22D, m_fCycles); }
    static FieldRef ManualSens() { return REC_FIELD(CParam22D, m_iManualSensitivity); }
    // The shared bindings ask for a potential gain; on this record that value lives in
    // m_iSensitivity2, the same index the second-electrode bindings use. Editing a technique that
    // goes through this name therefore also changes the second electrode's sensitivity.
    static FieldRef PotentialGain() { return REC_FIELD(CParam22D, m_iSensitivity2); }
    // The shared noise bindings get m_iMeasurementMode; the impedance row uses a different field,
    // m_iMeasurementModeAbove100Hz, for its own mode radio.
    static FieldRef EcnMode() { return REC_FIELD(CParam22D, m_iMeasurementMode); }
};

} // namespace records::series

namespace records {

namespace {

using series::Bindings;
using series::operator+;

using namespace techdlg;
using R = CParam22D;
using Row = DialogRow<R>;

// Also takes an array element, as in FLD(m_fStepE[1]). Where the index is a loop variable the rows
// use Element or Steps instead, which add the offset at run time.
#define FLD(member) REC_FIELD(CParam22D, member)

// Technique numbers inside 0..46 that HasNoDialog refuses. Numbers outside that range are refused
// by its range check and need no entry here.
constexpr int kInvalid[] = { 30, 31, 35, 36, 43 };

// Ids of the per-series rows the record opens (chronoamperometry, i-t, impedance).
constexpr int kPulseWidthRow = IDC_SERIES_PULSE_WIDTH;
constexpr int kModeRadio = IDC_MODE_FT;
constexpr int kStepsE2 = IDC_E2_FOLLOW;
constexpr int kI2On = IDC_I2_ON;
// The averaging or cycles edit of each frequency decade of CImp22D, from 100K - 1M Hz down.
constexpr int kDecadeAvrg[11] = { IDC_AVRG_100K,    IDC_AVRG_10K,      IDC_AVRG_1K,       IDC_AVRG_100,
                                  IDC_AVRG_10,      IDC_AVRG_1,        IDC_CYCLES_0P1,    IDC_CYCLES_0P01,
                                  IDC_CYCLES_0P001, IDC_CYCLES_0P0001, IDC_CYCLES_0P00001 };

// Sample intervals covered per second of a sweep. A rate of 0.01 over an interval of 0.001 gives
// 10. The cast makes the division run in double, so the result can be compared with limits such as
// 10.001.
double Ratio(const R& r)
{
    return static_cast<double>(r.m_fScanRate) / r.m_fSampleInterval;
}

// Turns automatic sensitivity off for a sweep that is too fast and never turns it on. The sweep
// rows call it before the dialog opens, and again after OK where the user may have raised the rate
// or shortened the interval.
void ClearAutoSensAbove(R& r, double limit)
{
    // The limits passed in sit just above a whole number so that the boundary itself is kept. A
    // rate of 0.005 over 0.001 is 5 give or take float rounding, which stays under 5.001, while
    // 0.006 over 0.001 is 6 and clears the flag.
    if (Ratio(r) > limit)
        r.m_bAutoSens = 0;
}

// Hook after OK for rows whose segments edit is bound to m_fSweepSegments: the count is copied so
// that m_fCycles agrees with it. Rows that bind m_fCycles to a control directly must not use it,
// since it would overwrite what the user typed. The flag is unused and is there to match the hook
// signature.
void SegmentsToCycles(R& r, bool)
{
    r.m_fCycles = r.m_fSweepSegments;
}

// The shortest sample interval of chronoamperometry and i-t.
void MinimumInterval(R& r)
{
    // The limit is a little under 1e-6 because the float nearest to 1e-6 is slightly smaller than
    // the double 1e-6. Comparing with 1e-6 itself would warn about the very minimum that the code
    // below stores.
    if (r.m_fSampleInterval < 9.9999e-7) {
        // The warning comes first, then the interval is raised, so an entry of 5e-7 ends as 1e-6.
        // Zero and negative entries take the same path.
        r.ShowWarning(26);
        r.m_fSampleInterval = 1e-6f;
    }
}

// Second-electrode part of the cyclic and linear sweep dialogs. The three mode flags are tied to
// slots rather than control ids, and the electrode's potential is kept in m_fStepE[1], a field
// that the step techniques use for their own second step.
std::vector<Binding> Electrode2Sweep()
{
    return { { FLD(m_bE2On), variants::kSlotE2ModeConstantE },
             { FLD(m_bE2Scan), variants::kSlotE2ModeScan },
             { FLD(m_bE2DiffScan), variants::kSlotE2ModeDiffScan },
             { FLD(m_fStepE[1]), IDC_E2_POTENTIAL },
             { FLD(m_fDifferentialE), IDC_DIFF_E },
             { FLD(m_iSensitivity2), IDC_SENSITIVITY2 },
             { FLD(m_bSwapElectrodes), IDC_SWAP } };
}

// Second-electrode part of the pulse, step and staircase dialogs. The caller chooses the potential
// field: most pass m_fStepE[1], but the triple-step rows 18 and 19 already bind that element to
// their second step and pass m_fE2, so that two controls do not write one field.
std::vector<Binding> Electrode2Row(int followId, FieldRef potential)
{
    return { { FLD(m_bE2On), IDC_E2_ON },
             { FLD(m_bE2Scan), followId },
             { potential, IDC_E2_POTENTIAL },
             { FLD(m_iSensitivity2), IDC_SENSITIVITY2 } };
}

// Binds the first count entries of m_fStepE and m_fStepTime, potential then time for each step.
// The controls must have consecutive ids from firstE and firstTime, and count must stay within
// both arrays, as nothing here checks it.
std::vector<Binding> Steps(int firstE, int firstTime, int count, int offset = 0)
{
    std::vector<Binding> out;
    for (int i = 0; i < count; ++i) {
        // Elements are 4 bytes apart, the size of a float. For i = 2 the field lies 8 bytes after
        // the start of m_fStepE and its control is firstE + 2 when offset is 0.
        out.push_back(
            { { FieldKind::Float, offsetof(R, m_fStepE) + 4 * static_cast<std::size_t>(i) }, firstE + offset + i });
        out.push_back({ { FieldKind::Float, offsetof(R, m_fStepTime) + 4 * static_cast<std::size_t>(i) },
                        firstTime + offset + i });
    }
    return out;
}

// Reference to element i of an array that starts at offset. One stride of 4 serves both int and
// float arrays; the kind must match the array's real type, and i is not checked against its
// length.
FieldRef Element(std::size_t offset, FieldKind kind, int i)
{
    return { kind, offset + 4 * static_cast<std::size_t>(i) };
}

// The impedance decades: averaging or cycles and manual sensitivity of each, and the points per
// decade by the record's order of ranges.
std::vector<Binding> ImpedanceDecades()
{
    std::vector<Binding> out = series::Run(FLD(m_iPointsPerDecade), 0, series::kElevenPoints);
    for (int row = 0; row < 11; ++row) {
        // Rows 0 to 5 are averaging counts and go across as they are; rows 6 to 10 are cycle
        // counts and are truncated to whole numbers. ImpedanceCyclesIn starts at the same row 6,
        // so the two must change together.
        out.push_back({ Element(offsetof(R, m_fAvrgCycles), FieldKind::Float, row),
                        kDecadeAvrg[row],
                        row >= 6 ? Conv::Truncate : Conv::Plain });
        // The sensitivity of each decade is addressed by slot, so the eleven slots from
        // kSlotDecadeSens on must stay consecutive and in the same order as kDecadeAvrg.
        out.push_back(
            { Element(offsetof(R, m_iManualSensitivity), FieldKind::Int, row), variants::kSlotDecadeSens + row });
    }
    return out;
}

// Impedance - time and - potential: the cycles below 10 Hz, and the second manual sensitivity as
// their Sensitivity.
constexpr FieldRef kCyclesBelow10Hz = { FieldKind::Float, offsetof(R, m_fAvrgCycles) + 4 * 5 };
constexpr int kImpedanceSens = 1;

// Fourier-transform A.C. voltammetry keeps its list choices as values: a value off the list goes
// in as no selection, and no selection leaves the value as it was.
template <std::size_t N>
void ListValueIn(float value, const int (&values)[N], int id, DialogPort& d)
{
    // Stays -1, no selection, when the value matches no entry. The exact comparison works because
    // both sides are whole numbers held as float; a stored value with a fraction finds no match.
    int index = -1;
    for (std::size_t k = 0; k < N; ++k) {
        if (value == static_cast<float>(values[k]))
            index = static_cast<int>(k);
    }
    d.Set(id, index);
}

template <std::size_t N>
void ListValueBack(float& value, const int (&values)[N], int id, DialogPort& d)
{
    // The index is tested at both ends before it is used, so the -1 set by ListValueIn comes back
    // without reading outside the array, and the field keeps its off-list value.
    const int index = static_cast<int>(d.Get(id));
    if (index >= 0 && index < static_cast<int>(N))
        value = static_cast<float>(values[index]);
}

// The total data points ride in m_fTolerance, the points per sine in m_fRunTime.
void FtAcvListsIn(R& r, bool, DialogPort& d)
{
    ListValueIn(r.m_fTolerance, kTotalPoints, IDC_TOTAL_POINTS, d);
    ListValueIn(r.m_fRunTime, kPointsPerSine, IDC_POINTS_PER_SINE, d);
}

// Counterpart of FtAcvListsIn. The row's binding list names neither m_fTolerance nor m_fRunTime,
// so this pair of hooks is what carries them, and both must use the same value lists for an index
// to mean the same thing in each direction.
void FtAcvListsBack(R& r, bool, DialogPort& d)
{
    ListValueBack(r.m_fTolerance, kTotalPoints, IDC_TOTAL_POINTS, d);
    ListValueBack(r.m_fRunTime, kPointsPerSine, IDC_POINTS_PER_SINE, d);
}

// Intermittent titration: the limits, polarity, segments and storage interval of both dialogs.
Bindings Titration()
{
    // Holds only what rows 45 and 46 have in common; each adds its own currents, increments and
    // times with operator+. Polarity and segments are floats in the record but whole numbers in
    // the dialog, hence the truncation.
    return { { FLD(m_fHighE), IDC_HIGH_E },
             { FLD(m_fLowE), IDC_LOW_E },
             { FLD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
             { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
             { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } };
}

// The cycles of the lowest decades go in as the value plus 0.1, truncated.
void ImpedanceCyclesIn(R& r, bool, DialogPort& d)
{
    // The extra 0.1 keeps a float that lies just under a whole number from losing a cycle: 2.9999
    // becomes 3.0999 and shows as 3, while 2.5 becomes 2.6 and shows as 2.
    for (int row = 6; row < 11; ++row)
        d.Set(kDecadeAvrg[row], std::trunc(static_cast<double>(r.m_fAvrgCycles[row]) + 0.1f));
}

// The sampling scheme lists 1.e-000 .. 1.e-012: its entry j is 10^-j A/V, the record's index k
// 10^-(k+1) (or a charge entry), so the index crosses by value.
void SamplingSensIn(R& r, bool, DialogPort& d)
{
    // Index 4 stands for 1e-5, whose negative logarithm is 5, so list entry 5 is chosen. Rounding
    // is needed because the float 1e-5 does not give exactly 5. An index without a scale value
    // shows no selection.
    float value = 0;
    if (ScaleValue(Scale::TwelveDecades, Charge::Decades, r.m_iSensitivity, value))
        d.Set(IDC_SENSITIVITY, std::round(-std::log10(static_cast<double>(value))));
    else
        d.Set(IDC_SENSITIVITY, -1);
}

void SamplingSensBack(R& r, bool, DialogPort& d)
{
    const double entry = d.Get(IDC_SENSITIVITY);
    // No selection leaves m_iSensitivity alone, so an index that SamplingSensIn could not show
    // survives OK.
    if (entry < 0)
        return;
    // Entry 5 becomes 1e-5, the value of index 4. Entry 0 is 1 A/V, above the 0.1 of index 0, so
    // SnapValue decides which index it gets. Only the index is meant to be kept from here: value
    // is a local, and EditParameters sets m_fSensitivity from the index afterwards.
    float value = static_cast<float>(std::pow(10.0, -entry));
    SnapValue(Scale::TwelveDecades, Snap::Margin, Charge::None, r.m_iTechnique, r.m_iSensitivity, value);
}

// Chronopotentiometry's auxiliary recording choice: No, Ext Voltage, Current Control (which wins).
void AuxChoiceIn(R& r, bool, DialogPort& d)
{
    // Folds two flags into one choice of 0, 1 or 2. Current control is tested first, so a record
    // with both flags set shows choice 2.
    d.Set(IDC_AUX_NO, r.m_bAuxCurrentControl ? 2 : r.m_bAuxRecording ? 1 : 0);
}

void AuxChoiceBack(R& r, bool, DialogPort& d)
{
    // Both flags are rewritten from the one choice, so at most one of them is set afterwards. A
    // record that came in with both set and choice 2 unchanged leaves with m_bAuxRecording
    // cleared. A result other than 1 or 2 clears both.
    const int choice = static_cast<int>(d.Get(IDC_AUX_NO));
    r.m_bAuxRecording = choice == 1 ? 1 : 0;
    r.m_bAuxCurrentControl = choice == 2 ? 1 : 0;
}

// A.C. and second harmonic A.C. voltammetry.
Bindings AcRow()
{
    // Rows 9 and 10 share this list and differ only in the dialog they name. The three groups are
    // joined before LiveAc is applied, so it receives the whole list.
    return series::LiveAc(series::Ac<R>() + series::AutoSens<R>() + series::BiasList<R>());
}

// The dispatch table, built on the first call and kept for the rest of the run. A row gives the
// technique, the single and second dialog, the common bindings, the second dialog's extra
// bindings, and then up to four hooks: before opening, values in, values back, and after OK. Where
// no second dialog is named, the single one opens whatever the second-electrode flag says.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = probe::WithRows<R>({
        { 0,
          "CCv2200d",
          "CCv2202D",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fHighE), IDC_HIGH_E },
            { FLD(m_fLowE), IDC_LOW_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fScanRate), IDC_SCAN_RATE },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY },
            { FLD(m_bAutoSens), IDC_AUTO_SENS },
            { FLD(m_bEnableFinalE), IDC_FINAL_E_ON },
            { FLD(m_bAuxRecording), IDC_AUX_RECORDING } },
          Electrode2Sweep(),
          [](R& r, bool) { ClearAutoSensAbove(r, 10.001); },
          nullptr,
          nullptr,
          [](R& r, bool second) {
              // The check made before opening is repeated because rate and interval are both
              // editable here. The two helpers touch different fields, so their order does not
              // matter.
              ClearAutoSensAbove(r, 10.001);
              SegmentsToCycles(r, second);
              // Swapping the electrodes is dropped above 25 V/s, and only when the
              // second-electrode dialog was used; exactly 25 keeps it.
              if (second && r.m_fScanRate > 25)
                  r.m_bSwapElectrodes = 0;
          } },
        { 1,
          "CLsv19C",
          "CLsv2202C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fScanRate), IDC_SCAN_RATE },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY },
            { FLD(m_bAutoSens), IDC_AUTO_SENS },
            { FLD(m_bAuxRecording), IDC_AUX_RECORDING },
            { FLD(m_bOcpAsCenter), IDC_OCP_CENTER } },
          Electrode2Sweep(),
          // The second dialog's box reads "Auto Sens if Scan Rate <= 0.005 V/s".
          [](R& r, bool second) { ClearAutoSensAbove(r, second ? 5.001 : 10.001); },
          nullptr,
          nullptr,
          [](R& r, bool second) {
              // After OK each dialog has its own rule: the single one repeats the automatic
              // sensitivity check, the second one applies the 25 V/s limit on swapping. No
              // segments are copied, since this technique binds no segments edit.
              if (!second)
                  ClearAutoSensAbove(r, 10.001);
              else if (r.m_fScanRate > 25)
                  r.m_bSwapElectrodes = 0;
          } },
        { 2,
          "CScv19C",
          "CScv20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fIncrE), IDC_INCR_E },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
            { FLD(m_fPulsePeriod), IDC_PERIOD },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          Electrode2Row(IDC_E2_FOLLOW, FLD(m_fStepE[1])),
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 3,
          "CTafel19C",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fPreelectrolysisTime), IDC_HOLD_TIME },
            { FLD(m_fScanRate), IDC_SCAN_RATE },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_bAutoSens), IDC_AUTO_SENS },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          {},
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 4,
          "CCa19C",
          "CCa20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fHighE), IDC_HIGH_E },
            { FLD(m_fLowE), IDC_LOW_E },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fPulseWidth), kPulseWidthRow },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY },
            { FLD(m_bAuxRecording), IDC_AUX_RECORDING } },
          Electrode2Row(kStepsE2, FLD(m_fStepE[1])),
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool second) {
              // Applied to the interval the user accepted, so the warning appears after the dialog
              // has closed and before EditParameters runs its general validation.
              MinimumInterval(r);
              SegmentsToCycles(r, second);
          } },
        { 5,
          "CCc19C",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fPulseWidth), IDC_PULSE_WIDTH },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          {},
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 6,
          "CDpv19C",
          "CDpv20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fIncrE), IDC_INCR_E },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fPulseWidth), IDC_PULSE_WIDTH },
            { FLD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
            { FLD(m_fPulsePeriod), IDC_PERIOD },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          Electrode2Row(IDC_E2_FOLLOW, FLD(m_fStepE[1])) },
        { 7,
          "CNpv19C",
          "CNpv20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fIncrE), IDC_INCR_E },
            { FLD(m_fPulseWidth), IDC_PULSE_WIDTH },
            { FLD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
            { FLD(m_fPulsePeriod), IDC_PERIOD },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          Electrode2Row(IDC_E2_FOLLOW, FLD(m_fStepE[1])) },
        { 8,
          "CSwv19C",
          "CSwv20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fIncrE), IDC_INCR_E },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fFrequency), IDC_FREQUENCY },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          Electrode2Row(IDC_E2_FOLLOW, FLD(m_fStepE[1])) },
        { 9, "CAcv19C", nullptr, AcRow() },
        { 10, "CShacv19C", nullptr, AcRow() },
        { 11,
          "CIt19C",
          "CIt20C",
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fRunTime), IDC_RUN_TIME },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
            { FLD(m_iSensitivity), IDC_SENSITIVITY },
            { FLD(m_bAuxRecording), IDC_AUX_RECORDING } },
          { { FLD(m_bE2On), IDC_E2_ON },
            { FLD(m_bI2On), kI2On },
            { FLD(m_fStepE[1]), IDC_E2_POTENTIAL },
            { FLD(m_iSensitivity2), IDC_SENSITIVITY2 } },
          nullptr,
          nullptr,
          nullptr,
          [](R& r, bool) {
              // Must come before the copy below. With an entry of 5e-7 both fields end as 1e-6; in
              // the other order m_fTimeSampleInterval would keep the interval that was just
              // refused.
              MinimumInterval(r);
              r.m_fTimeSampleInterval = r.m_fSampleInterval;
          } },
        { 12,
          "CBe19C",
          nullptr,
          series::Be<R>() + series::SensAndAuto<R>() + Bindings{ { FLD(m_fRunTime), IDC_RUN_TIME } } },
        { 13, "CHmv19C", nullptr, series::LiveHmv<R>() },
        { 14,
          "CImp22D",
          nullptr,
          [] {
              // The list is assembled in a lambda that is called on the spot, because part of it
              // comes from a function and cannot be written as a plain initialiser.
              std::vector<Binding> b = { { FLD(m_iMeasurementModeAbove100Hz), kModeRadio },
                                         { FLD(m_fInitE), IDC_INIT_E },
                                         { FLD(m_fHighFrequency), IDC_HIGH_FREQUENCY },
                                         { FLD(m_fLowFrequency), IDC_LOW_FREQUENCY },
                                         { FLD(m_fAmplitude), IDC_AMPLITUDE },
                                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                                         { FLD(m_iBiasDcCurrent), IDC_BIAS } };
              // Held in a named vector because insert needs begin and end of the same object; two
              // calls of ImpedanceDecades would give iterators into two different vectors.
              const std::vector<Binding> decades = ImpedanceDecades();
              b.insert(b.end(), decades.begin(), decades.end());
              return b;
          }(),
          {},
          nullptr,
          ImpedanceCyclesIn },
        { 15,
          "CCp22C",
          nullptr,
          { { FLD(m_fCathodicCurrent), IDC_CURRENT },
            { FLD(m_fAnodicCurrent), IDC_CURRENT2 },
            { FLD(m_fHighE), IDC_HIGH_E },
            { FLD(m_fLowE), IDC_LOW_E },
            { FLD(m_fStepTime[0]), IDC_CATHODIC_TIME },
            { FLD(m_fStepTime[1]), IDC_ANODIC_TIME },
            { FLD(m_fStepTime[2]), IDC_HIGH_HOLD },
            { FLD(m_fStepTime[3]), IDC_LOW_HOLD },
            { FLD(m_fInitPolarity), IDC_POLARITY, Conv::Truncate },
            { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_iCurrentSwitchingPriority), IDC_PRIORITY_POTENTIAL } },
          {},
          nullptr,
          AuxChoiceIn,
          AuxChoiceBack,
          SegmentsToCycles },
        { 16,
          "CPsa19B",
          nullptr,
          series::Live(series::Psa<R>() + series::SampleInterval<R>()),
          {},
          series::PositiveStripping<R> },
        { 17,
          "CImpt19C",
          nullptr,
          series::Impt<R>(kCyclesBelow10Hz, kImpedanceSens) + series::BiasList<R>() },
        { 18,
          "CDpa19C",
          "CDpa22C",
          [] {
              // Three steps take m_fStepE[0] to m_fStepE[2], which is why the second electrode of
              // this row is given m_fE2.
              std::vector<Binding> b = Steps(IDC_STEP_E1, IDC_STEP_T1, 3);
              b.insert(b.end(),
                       { { FLD(m_fInitE), IDC_INIT_E },
                         { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY },
                         { FLD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } });
              return b;
          }(),
          Electrode2Row(IDC_E2_FOLLOW, FLD(m_fE2)),
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 19,
          "CTpa19C",
          "CTpa2202B",
          [] {
              // The same three steps as row 18, plus an increment and a final potential.
              std::vector<Binding> b = Steps(IDC_STEP_E1, IDC_STEP_T1, 3);
              b.insert(b.end(),
                       { { FLD(m_fIncrE), IDC_INCR_E },
                         { FLD(m_fInitE), IDC_INIT_E },
                         { FLD(m_fFinalE), IDC_FINAL_E },
                         { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY },
                         { FLD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } });
              return b;
          }(),
          [] {
              // The external trigger is bound only in the second dialog's list, so the single
              // dialog neither shows nor changes m_bExternalTrigger.
              std::vector<Binding> b = Electrode2Row(IDC_E2_FOLLOW, FLD(m_fE2));
              b.push_back({ FLD(m_bExternalTrigger), IDC_EXT_TRIGGER });
              return b;
          }(),
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 20,
          "CDdpa19C",
          nullptr,
          [] {
              // Six steps instead of three, with a separate open-circuit flag for each of the two
              // electrodes' controls. The row has no second dialog, so the elements of m_fStepE
              // are free for the steps.
              std::vector<Binding> b = Steps(IDC_STEP_E1, IDC_STEP_T1, 6);
              b.insert(b.end(),
                       { { FLD(m_fInitE), IDC_INIT_E },
                         { FLD(m_fSweepSegments), IDC_SEGMENTS, Conv::Truncate },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY },
                         { FLD(m_bOpenCircuit), IDC_OPEN_CIRCUIT },
                         { FLD(m_bOpenCircuit2), IDC_OPEN_CIRCUIT2 } });
              return b;
          }(),
          {},
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 21,
          "CCpcr22C",
          nullptr,
          { { FLD(m_fCathodicCurrent), IDC_CURRENT },
            { FLD(m_fAnodicCurrent), IDC_CURRENT2 },
            { FLD(m_fHighE), IDC_HIGH_E },
            { FLD(m_fLowE), IDC_LOW_E },
            { FLD(m_fScanRate), IDC_SCAN_RATE },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } } },
        { 22,
          "CDnpv19C",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fIncrE), IDC_INCR_E },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fPulseWidth), IDC_PULSE_WIDTH },
            { FLD(m_f2ndPulseWidth), IDC_PULSE_WIDTH2 },
            { FLD(m_fSamplingWidth), IDC_SAMPLE_WIDTH },
            { FLD(m_fPulsePeriod), IDC_PERIOD },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY },
            { FLD(m_bOpenCircuit), IDC_OPEN_CIRCUIT } } },
        { 26, "COcpt19D", nullptr, series::Ocpt<R>() + series::SampleInterval<R>() },
        { 27,
          "CSsf",
          nullptr,
          [] {
              std::vector<Binding> b;
              // Each of the six rounds ties a sweep (initial, final, rate) to the step that shares
              // its index, five bindings a round and thirty in all. The six controls of each kind
              // must have consecutive ids.
              for (int k = 0; k < 6; ++k) {
                  b.push_back({ Element(offsetof(R, m_fSweepInitE), FieldKind::Float, k), IDC_SEQ_SWEEP_INIT_E + k });
                  b.push_back({ Element(offsetof(R, m_fSweepFinalE), FieldKind::Float, k), IDC_SEQ_SWEEP_FINAL_E + k });
                  b.push_back({ Element(offsetof(R, m_fSweepScanRate), FieldKind::Float, k), IDC_SEQ_SWEEP_RATE + k });
                  b.push_back({ Element(offsetof(R, m_fStepE), FieldKind::Float, k), IDC_SEQ_STEP_E + k });
                  b.push_back({ Element(offsetof(R, m_fStepTime), FieldKind::Float, k), IDC_SEQ_STEP_TIME + k });
              }
              // The dialog's step interval is kept in m_fRunTime, the field that other rows use
              // for the length of the run.
              b.insert(b.end(),
                       { { FLD(m_fInitE), IDC_INIT_E },
                         { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                         { FLD(m_fRunTime), IDC_STEP_INTERVAL },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY },
                         { FLD(m_bAuxRecording), IDC_AUX_RECORDING } });
              return b;
          }() },
        { 28,
          "CImpe19C",
          nullptr,
          series::Impe<R>(kCyclesBelow10Hz, kImpedanceSens) + series::BiasList<R>() },
        { 29,
          "CStep19E",
          nullptr,
          [] {
              // Twelve steps are spread over four arrays of which six elements each are used.
              // Steps 1 to 6 lie in m_fStepE and m_fStepTime; steps 7 to 12 borrow m_fSweepInitE
              // for the potentials and m_fSweepFinalE for the times. Row 27 keeps its sweeps in
              // those same arrays, so editing one technique overwrites values of the other.
              std::vector<Binding> b;
              for (int k = 0; k < 6; ++k) {
                  b.push_back({ Element(offsetof(R, m_fStepE), FieldKind::Float, k), IDC_MULTI_STEP_E + k });
                  b.push_back({ Element(offsetof(R, m_fStepTime), FieldKind::Float, k), IDC_MULTI_STEP_TIME + k });
                  // With k = 2 this is the ninth step: m_fSweepInitE[2] goes to control
                  // IDC_MULTI_STEP_E + 8.
                  b.push_back({ Element(offsetof(R, m_fSweepInitE), FieldKind::Float, k), IDC_MULTI_STEP_E + 6 + k });
                  b.push_back(
                      { Element(offsetof(R, m_fSweepFinalE), FieldKind::Float, k), IDC_MULTI_STEP_TIME + 6 + k });
              }
              // The segments edit writes m_fCycles directly, so this row must not have
              // SegmentsToCycles as its hook: that would replace the entry with m_fSweepSegments.
              b.insert(b.end(),
                       { { FLD(m_fInitE), IDC_INIT_E },
                         { FLD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
                         { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY },
                         { FLD(m_bAuxRecording), IDC_AUX_RECORDING } });
              return b;
          }() },
        { 32,
          "CCpcs22C",
          nullptr,
          [] {
              // Twelve current steps in the layout of row 29: m_fStepE and then m_fSweepInitE hold
              // currents here, m_fStepTime and then m_fSweepFinalE their times. The fields are
              // shared with the potential-step techniques, so a value means a current or a
              // potential depending on m_iTechnique.
              std::vector<Binding> b;
              for (int k = 0; k < 6; ++k) {
                  b.push_back({ Element(offsetof(R, m_fStepE), FieldKind::Float, k), IDC_STEP_CURRENT + k });
                  b.push_back({ Element(offsetof(R, m_fStepTime), FieldKind::Float, k), IDC_STEP_TIME + k });
                  b.push_back({ Element(offsetof(R, m_fSweepInitE), FieldKind::Float, k), IDC_STEP_CURRENT + 6 + k });
                  b.push_back({ Element(offsetof(R, m_fSweepFinalE), FieldKind::Float, k), IDC_STEP_TIME + 6 + k });
              }
              b.insert(b.end(),
                       { { FLD(m_fCycles), IDC_CYCLES, Conv::Truncate },
                         { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                         { FLD(m_fHighE), IDC_HIGH_E },
                         { FLD(m_fLowE), IDC_LOW_E } });
              return b;
          }() },
        { 33,
          "CIpad19C",
          nullptr,
          [] {
              // Six potential steps with the repeat count bound straight to m_fCycles, again
              // without the copy from m_fSweepSegments.
              std::vector<Binding> b = Steps(IDC_STEP_E1, IDC_STEP_T1, 6);
              b.insert(b.end(),
                       { { FLD(m_fCycles), IDC_SEGMENTS, Conv::Truncate },
                         { FLD(m_fQuietTime), IDC_QUIET_TIME },
                         { FLD(m_iScalesDuringRun), IDC_SCALES, Conv::Scales },
                         { FLD(m_iSensitivity), IDC_SENSITIVITY } });
              return b;
          }() },
        { 37, "CEcn19C", nullptr, series::Ecn<R>() },
        { 38,
          "CSmpl",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_bDummyCell), IDC_DUMMY_CELL },
            { FLD(m_bSimulation), IDC_SIMULATION },
            { FLD(m_fTimeSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fFrequency), IDC_FREQUENCY },
            { FLD(m_fPhase), IDC_PHASE },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_iNumberOfPoints), IDC_POINTS },
            { FLD(m_iGain[0]), IDC_GAIN0 },
            { FLD(m_iGain[1]), IDC_GAIN1 },
            { FLD(m_iGain[2]), IDC_GAIN2 },
            { FLD(m_iGain[3]), IDC_GAIN3 },
            { FLD(m_iChannel), IDC_CHANNEL } },
          {},
          nullptr,
          SamplingSensIn,
          SamplingSensBack },
        { 40,
          "CLvdt",
          nullptr,
          { { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fFrequency), IDC_FREQUENCY },
            { FLD(m_fPulsePeriod), IDC_SAMPLE_INTERVAL },
            { FLD(m_fRunTime), IDC_RUN_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } } },
        { 41,
          "CFtAcv",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fFinalE), IDC_FINAL_E },
            { FLD(m_fFrequency), IDC_FREQUENCY },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fCycles), IDC_SWEEP_SEGMENTS, Conv::Truncate },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } },
          {},
          nullptr,
          FtAcvListsIn,
          FtAcvListsBack },
        { 44,
          "CActb",
          nullptr,
          { { FLD(m_fInitE), IDC_INIT_E },
            { FLD(m_fAmplitude), IDC_AMPLITUDE },
            { FLD(m_fFrequency), IDC_FREQUENCY },
            { FLD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
            { FLD(m_fRunTime), IDC_RUN_TIME },
            { FLD(m_fQuietTime), IDC_QUIET_TIME },
            { FLD(m_iSensitivity), IDC_SENSITIVITY } } },
        // The titration dialogs name the currents the other way round from the record.
        { 45,
          "CGitt",
          nullptr,
          Titration()
              + Bindings{ { FLD(m_fCathodicCurrent), IDC_CURRENT2 },
                          { FLD(m_fAnodicCurrent), IDC_CURRENT },
                          { FLD(m_fStepTime[0]), IDC_ANODIC_TIME },
                          { FLD(m_fStepTime[1]), IDC_CATHODIC_TIME },
                          { FLD(m_fStepTime[2]), IDC_REST_TIME },
                          { FLD(m_fStepTime[3]), IDC_REST_TIME2 } },
          {},
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
        { 46,
          "CPitt",
          nullptr,
          Titration()
              + Bindings{ { FLD(m_fIncrE), IDC_INCR_E },
                          { FLD(m_fStepTime[0]), IDC_PULSE_TIME2 },
                          { FLD(m_fStepTime[1]), IDC_REST_TIME } },
          {},
          nullptr,
          nullptr,
          nullptr,
          SegmentsToCycles },
    }, probe::ZcccInterval::Sample);
    return rows;
}

// True for a number that gets the invalid-technique box. False does not promise a row: the callers
// still test what FindRow returns.
bool HasNoDialog(int technique)
{
    // Catches -1 and 47 alike; 46, the highest number in the table, passes.
    if (technique < 0 || technique > 46)
        return true;
    for (const int t : kInvalid) {
        if (t == technique)
            return true;
    }
    return false;
}

// Techniques whose dialog is chosen by m_iModel instead of the second-electrode flag. OpensDialog
// and EditParameters both depend on this answer.
bool IsProbe(int technique)
{
    return technique == 23 || technique == 24 || technique == 25;
}

// 2200 selects the row's single dialog, 2210 and 2220 its second one. A new model has to be added
// here before any scanning-probe dialog opens for it.
bool KnownProbeModel(int model)
{
    return model == 2200 || model == 2210 || model == 2220;
}

} // namespace

// The span looks into the static table, so it stays valid for the rest of the run and the caller
// owns nothing.
std::span<const DialogRow<CParam22D>> CParam22DRows()
{
    return Rows();
}

} // namespace records

// Answers in advance whether EditParameters would bring up a technique dialog, without showing
// anything or changing the record. It repeats that method's tests and its choice between the two
// dialogs, so a change to either must be made in both.
bool CParam22D::OpensDialog() const
{
    using namespace records;
    if (HasNoDialog(m_iTechnique) || (IsProbe(m_iTechnique) && !KnownProbeModel(m_iModel)))
        return false;
    const DialogRow<CParam22D>* row = FindRow(CParam22DRows(), m_iTechnique);
    if (!row)
        return false;
    const bool second = IsProbe(m_iTechnique) ? m_iModel != 2200 : m_bSecondElectrode != 0;
    // The second dialog counts only if the row names one; otherwise the single one is looked up,
    // as for row 3 with the second-electrode flag set.
    return HasDialog(second && row->second ? row->second : row->single);
}

// Picks the technique's row, runs its dialog, then brings the sensitivity values in line with
// their indexes and validates the record. A return of 0 leaves before those last two steps.
int CParam22D::EditParameters()
{
    using namespace records;
    if (HasNoDialog(m_iTechnique)) {
        // After the message the method goes on to the common steps below and returns 1, so a
        // caller cannot tell this case from an accepted dialog by the result.
        InvalidTechniqueBox(m_iTechnique);
    } else if (IsProbe(m_iTechnique) && !KnownProbeModel(m_iModel)) {
        // A model outside both scanning-probe families opens nothing; the values are taken.
    } else {
        const DialogRow<CParam22D>* row = FindRow(CParam22DRows(), m_iTechnique);
        // A dialog this build lacks edits and changes nothing.
        if (!row)
            return 0;
        // For the scanning-probe techniques the flag means the other model family and
        // m_bSecondElectrode plays no part. The row's hooks receive this flag, too.
        const bool second = IsProbe(m_iTechnique) ? m_iModel != 2200 : m_bSecondElectrode != 0;
        // Zero or less ends here, before the sensitivities are refreshed and the record is
        // validated.
        if (RunRow(*this, *row, second) <= 0)
            return 0;
    }
    float value = 0;
    // The dialogs edit the index, so the float is refreshed from it: index 4 gives 1e-5. When the
    // index has no scale value, m_fSensitivity keeps what it had.
    if (ScaleValue(Scale::TwelveDecades, Charge::Decades, m_iSensitivity, value))
        m_fSensitivity = value;
    // Charge entries are not admitted for the second electrode, so an index that is valid only as
    // a charge scale leaves m_fSensitivity2 unchanged.
    if (ScaleValue(Scale::TwelveDecades, Charge::None, m_iSensitivity2, value))
        m_fSensitivity2 = value;
    // Runs last so that it sees the edited fields, the results of the row's hooks and the
    // refreshed sensitivities together.
    ValidateAndAdjust();
    return 1;
}
