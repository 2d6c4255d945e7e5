// CParam30: its fields, its technique table on the eight-channel dialogs, the store of the setup
// into the ticked channels, and its normaliser.
#include "technique/variants/records/CParam30.h"

#include "datafile/CTechInfo.h"
#include "doc/ChannelLocks.h"
#include "technique/galvanostaticdialogs.h"
#include "technique/variants/records/ElectrodeRecord.h"

#include <cmath>

// Stringises the member's name and takes its offset from the same token, so a renamed member
// cannot leave the table with a name and an offset that disagree. Array members pass their element
// count.
#define F30(member, kind, count, first)                                               \
    {                                                                                 \
#member, ::records::FieldKind::kind, count, offsetof(CParam30, member), first \
    }

namespace records {

namespace {

using namespace series;
using namespace electrodes;
using R = CParam30;
using Row = DialogRow<R>;

// The channel group: the channel edited goes in, the "Also apply to" boxes come back.
Bindings ApplyTo()
{
    // Because these bindings work back only, the record's old ticks are not put into the boxes
    // when a dialog opens. The ids are computed as IDC_APPLY_CH1 + c, so the eight boxes must keep
    // consecutive ids in channel order.
    Bindings b;
    for (int c = 0; c < 8; ++c)
        b.push_back({ Element(SERIES_FIELD(m_iApplyToChannel), c), IDC_APPLY_CH1 + c, Conv::BackOnly });
    return b;
}

// The segment count goes in as trunc(count + addend); the channel edited with it.
template <int kThousandths>
void CountIn(R& r, bool, DialogPort& d)
{
    d.Set(variants::kSlotChannel, r.m_iChannel);
    // The addend lifts a float that lies just under a whole number before the cut. With
    // CountIn<10> a count of 2.995 becomes 3.005 and shows 3; with CountIn<1> it becomes 2.996 and
    // shows 2. The rows that use this bind the count as BackOnly, so this call is what fills the
    // control.
    d.Set(kCycles128, std::trunc(static_cast<double>(r.m_fSweepSegments) + static_cast<float>(kThousandths / 1000.0)));
}

void ChannelIn(R& r, bool, DialogPort& d)
{
    // For the techniques without a segment count and for the step techniques, whose bindings carry
    // the count both ways with Conv::Truncate; only the channel is left to hand over.
    d.Set(variants::kSlotChannel, r.m_iChannel);
}

Bindings Sensitivity()
{
    // Binds the first index of the pair only, the same one StoreChannelSetup keeps for a channel.
    return { { SERIES_FIELD(m_iSensIndex), IDC_SENSITIVITY } };
}

constexpr int kCharging = IDC_CHARGING_CURRENT;
constexpr int kDischarging = IDC_DISCHARGING_CURRENT;
constexpr int kHighHold = IDC_HIGH_E_HOLD_TIME;
constexpr int kLowHold = IDC_LOW_E_HOLD_TIME;
constexpr int kChargeTime = IDC_CHARGE_TIME;
constexpr int kDischargeTime = IDC_DISCHARGE_TIME;
constexpr int kPriority = IDC_CHARGE_PRIORITY;

// The codes are shared with ValidateAndAdjust, which raises 1 itself and gets 2 and 3 from
// StepRule; renumber them together.
constexpr NoticeText kNotices[] = {
    { 0, "" },
    { 1, "No potential hold if polarity change is time priority." },
    { 2, "Minimum valid step should be 1 second. It resets to zero if less than 1 second." },
    { 3, "At least 5 points are needed for a step. Step widths are automatically adjusted." },
};

// The interval on a grid, halves at 0.51 up; a result of 0 (an interval below about half the
// grid) would stop the acquisition, so it becomes the grid's least step instead.
float IntervalOnGrid(float interval, float grid, float least)
{
    // On the 0.2 s grid 0.05 s is a quarter step and comes out as 0, so it is returned as 0.2 s. A
    // negative result takes the same way out.
    const float q = Quantise(interval, grid, 0.49f);
    return q > 0 ? q : least;
}

// The step rule on an interval: with whole, a step under 1 s is switched off (code 2); a step
// shorter than 4.5 intervals takes five (code 3). Returns the code of the last correction made,
// else code.
int StepRule(std::span<float> times, float interval, bool whole, int code)
{
    // The times are changed in place, and a later correction overwrites the code of an earlier
    // one, so a single code stands for the whole table.
    for (float& time : times) {
        // A time of 0 marks an unused step and must stay 0, which is why both tests ask for more
        // than 0. A step switched off here therefore also skips the point test below.
        if (whole && time > 0 && time < 1) {
            time = 0;
            code = 2;
        }
        // With an interval of 0.4 s a step of 1.5 s holds 3.75 intervals and becomes 2 s. The
        // bound of 4.5 lets a step of nearly five intervals pass unchanged, so rounding in the
        // floats does not trigger a warning.
        if (time > 0 && time / static_cast<double>(interval) < 4.5) {
            time = static_cast<float>(5.0 * interval);
            code = 3;
        }
    }
    return code;
}

} // namespace

std::span<const FieldDef> CParam30Fields()
{
    // Static because the returned span points into it. The entries follow the declaration order of
    // the class. The two setup tables are entered as flat runs of rows times 8 elements, the float
    // one starting at row 4, where the int rows end.
    static const FieldDef fields[] = {
        F30(m_iEnableFinalE, Int, 1, 0),
        F30(m_iModel, Int, 1, 0),
        F30(m_iChannel, Int, 1, 0),
        F30(m_iTechnique, Int, 1, 0),
        F30(m_iSensIndex, Int, 2, 1),
        F30(m_fInitE, Float, 1, 0),
        F30(m_fFinalE, Float, 1, 0),
        F30(m_fHighE, Float, 1, 0),
        F30(m_fLowE, Float, 1, 0),
        F30(m_fScanRate, Float, 1, 0),
        F30(m_fInitialScanPolarity, Float, 1, 0),
        F30(m_fSweepSegments, Float, 1, 0),
        F30(m_fSampleInterval, Float, 1, 0),
        F30(m_fSensitivity, Float, 2, 1),
        F30(m_fRunTime, Float, 1, 0),
        F30(m_fChargingCurrent, Float, 1, 0),
        F30(m_fDischargingCurrent, Float, 1, 0),
        F30(m_fStepE, Float, 12, 0),
        F30(m_fStepTime, Float, 12, 0),
        F30(m_fHighEHoldTime, Float, 1, 0),
        F30(m_fLowEHoldTime, Float, 1, 0),
        F30(m_iApplyToChannel, Int, 8, 1),
        { "m_iChannelSetup", FieldKind::Int, 32, offsetof(R, m_iChannelSetup), 0, 8 },
        { "m_fChannelSetup", FieldKind::Float, 37 * 8, offsetof(R, m_fChannelSetup), 4, 8 },
        { "m_strTechniqueAbbrev", FieldKind::Text, 8, offsetof(R, m_strTechniqueAbbrev), 1 },
        { "m_strTechniqueName", FieldKind::Text, 8, offsetof(R, m_strTechniqueName), 1 },
        F30(m_iCurrentSwitchingPriority, Int, 1, 0),
    };
    return fields;
}

std::span<const DialogRow<CParam30>> CParam30Rows()
{
    // Built on the first call and kept for the life of the program, so the returned span and the
    // row pointers found in it stay valid.
    static const std::vector<Row> rows = [] {
        // Elements 0 and 1 of m_fStepTime serve as the charge and discharge times here, while the
        // step techniques use the same array for their first two steps. Values set under one
        // technique therefore show up under the other.
        const Bindings cp = Bindings{ { SERIES_FIELD(m_fChargingCurrent), kCharging },
                                      { SERIES_FIELD(m_fDischargingCurrent), kDischarging },
                                      { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
                                      { SERIES_FIELD(m_fHighEHoldTime), kHighHold },
                                      { SERIES_FIELD(m_fLowE), IDC_LOW_E },
                                      { SERIES_FIELD(m_fLowEHoldTime), kLowHold },
                                      { Element(SERIES_FIELD(m_fStepTime), 0), kChargeTime },
                                      { Element(SERIES_FIELD(m_fStepTime), 1), kDischargeTime },
                                      { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate },
                                      { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::BackOnly },
                                      { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                                      { SERIES_FIELD(m_iCurrentSwitchingPriority), kPriority } }
            + ApplyTo();
        const Bindings cv = Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                                      { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
                                      { SERIES_FIELD(m_fLowE), IDC_LOW_E },
                                      { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
                                      { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::BackOnly },
                                      { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL },
                                      { SERIES_FIELD(m_fInitialScanPolarity), IDC_POLARITY, Conv::Truncate } }
            + Sensitivity() + ApplyTo();
        // The control ids of steps 7 to 12 do not run on from the first six, so the ids come from
        // tables instead of being counted up.
        const Bindings step = Run(SERIES_FIELD(m_fStepE), 0, kTwelveBE)
            + Run(SERIES_FIELD(m_fStepTime), 0, kTwelveBTime)
            + Bindings{ { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
                        { SERIES_FIELD(m_fSampleInterval), kSmplIntv } }
            + Sensitivity() + ApplyTo();
        // m_fStepE holds currents for this technique. Consecutive counts the ids up from the first
        // one, so the twelve current and the twelve time controls must each stay in one unbroken
        // run.
        const Bindings currentSteps = Consecutive(SERIES_FIELD(m_fStepE), 0, 12, IDC_STEP_CURRENT)
            + Consecutive(SERIES_FIELD(m_fStepTime), 0, 12, IDC_STEP_TIME)
            + Bindings{ { SERIES_FIELD(m_fHighE), IDC_HIGH_E },
                        { SERIES_FIELD(m_fLowE), IDC_LOW_E },
                        { SERIES_FIELD(m_fSweepSegments), kCycles128, Conv::Truncate },
                        { SERIES_FIELD(m_fSampleInterval), kSmplIntv } }
            + ApplyTo();
        // The two chronopotentiometric rows share one dialog and one set of bindings, so a change
        // to cp reaches both techniques.
        return std::vector<Row>{
            { kTechCV, "CCv30", nullptr, cv, {}, nullptr, CountIn<10> },
            { kTechLSV,
              "CLsv30",
              nullptr,
              Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                        { SERIES_FIELD(m_fFinalE), IDC_FINAL_E },
                        { SERIES_FIELD(m_fScanRate), IDC_SCAN_RATE },
                        { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } }
                  + Sensitivity() + ApplyTo(),
              {},
              nullptr,
              ChannelIn },
            { kTechIT,
              "CIt30",
              nullptr,
              Bindings{ { SERIES_FIELD(m_fInitE), IDC_INIT_E },
                        { SERIES_FIELD(m_fRunTime), IDC_RUN_TIME },
                        { SERIES_FIELD(m_fSampleInterval), IDC_SAMPLE_INTERVAL } }
                  + Sensitivity() + ApplyTo(),
              {},
              nullptr,
              ChannelIn },
            { kTechCP, "CCp30", nullptr, cp, {}, nullptr, CountIn<1> },
            { kTechOCPT, "COcpt30", nullptr, Ocpt<R>() + SampleInterval<R>() + ApplyTo(), {}, nullptr, ChannelIn },
            { kTechSTEP, "CStep30", nullptr, step, {}, nullptr, ChannelIn },
            { kTechISTEP, "CCpcs30", nullptr, currentSteps, {}, nullptr, ChannelIn },
            { kTechChargeDischarge, "CCp30", nullptr, cp, {}, nullptr, CountIn<1> },
        };
    }();
    return rows;
}

} // namespace records

int CParam30::EditParameters()
{
    using namespace records;
    // A technique without a row opens no dialog, yet its values are still normalised and stored
    // into the channels whose boxes are set in the record.
    if (const DialogRow<CParam30>* row = FindRow(CParam30Rows(), m_iTechnique)) {
        if (RunRow(*this, *row, false) <= 0)
            return 0;
    }
    // Must come before the loop: the channels receive copies, and later corrections to the record
    // would not reach them.
    ValidateAndAdjust();
    // The channel being edited gets no special treatment; it is stored only when its own box is
    // ticked. A locked channel keeps its former setup even when ticked.
    for (int c = 0; c < 8; ++c) {
        if (m_iApplyToChannel[c] != 0 && g_iChannelLockFlags[c] == 0)
            StoreChannelSetup(c);
    }
    return 1;
}

void CParam30::StoreChannelSetup(int channel)
{
    // An index outside 0 to 7 would write past the eight columns, so it is ignored without a
    // notice.
    if (channel < 0 || channel > 7)
        return;
    // The technique has to be set before LoadNames, which gets no argument and has only the object
    // to go by.
    CTechInfo info;
    info.m_iTechnique = m_iTechnique;
    info.LoadNames();
    const auto c = static_cast<std::size_t>(channel);
    m_strOption[c].clear();
    m_strTechniqueAbbrev[c] = info.m_strAbbrev;
    m_strTechniqueName[c] = info.m_strName;
    // Int row 0 is left alone; the technique starts at row 1.
    m_iChannelSetup[1][c] = m_iTechnique;
    m_iChannelSetup[2][c] = m_iSensIndex[0];
    m_iChannelSetup[3][c] = m_iCurrentSwitchingPriority;
    // Rows 4 to 40, numbered from the table's row 4.
    const float floats[] = { m_fInitE,           m_fFinalE,
                             m_fStepE[0],        m_fStepE[1],
                             m_fStepE[2],        m_fStepE[3],
                             m_fStepE[4],        m_fStepE[5],
                             m_fStepE[6],        m_fStepE[7],
                             m_fStepE[8],        m_fStepE[9],
                             m_fStepE[10],       m_fStepE[11],
                             m_fSampleInterval,  m_fRunTime,
                             m_fChargingCurrent, m_fDischargingCurrent,
                             m_fHighE,           m_fLowE,
                             m_fScanRate,        m_fHighEHoldTime,
                             m_fLowEHoldTime,    m_fStepTime[0],
                             m_fStepTime[1],     m_fStepTime[2],
                             m_fStepTime[3],     m_fStepTime[4],
                             m_fStepTime[5],     m_fStepTime[6],
                             m_fStepTime[7],     m_fStepTime[8],
                             m_fStepTime[9],     m_fStepTime[10],
                             m_fStepTime[11],    m_fInitialScanPolarity,
                             m_fSweepSegments };
    // Ties the list to the first dimension of m_fChannelSetup. It checks the count only: swapping
    // two entries still compiles but changes what the rows mean. m_fSampleInterval, for example,
    // is entry 14 and so row 18, and m_fSweepSegments is entry 36 and so row 40.
    static_assert(std::size(floats) == 37);
    for (std::size_t row = 0; row < std::size(floats); ++row)
        m_fChannelSetup[row][c] = floats[row];
}

void CParam30::ValidateAndAdjust()
{
    using namespace records;
    using namespace records::rules;
    const Window w{ m_fInitE, m_fHighE, m_fLowE, m_fFinalE, m_fInitialScanPolarity };
    const int t = m_iTechnique;
    int stepCode = 0;

    float* const potentials[] = { &m_fInitE, &m_fHighE, &m_fLowE, &m_fFinalE };
    // The potentials are settled first, since the window rules in the switch compare them with
    // each other.
    Potentials(potentials);

    switch (t) {
    case kTechCV: {
        // The segment count decides where the last segment may end.
        float segments = m_fSweepSegments;
        // This record has no separate cycle count, so a local copy of the segments fills that
        // argument and whatever the rule does to it is dropped.
        CyclicWindow(w, m_fSweepSegments, segments, m_iEnableFinalE);
        // The interval of a sweep is in volts, and divided by the scan rate it gives seconds per
        // sample. At 0.1 V/s an interval of 0.001 V means 0.01 s, too fast, so it is raised to 0.1
        // / 5 = 0.02 V.
        m_fSampleInterval = Quantise(m_fSampleInterval, 0.0001f, 0.1f);
        // No more than five samples per second.
        if (m_fSampleInterval / static_cast<double>(m_fScanRate) * 5 < 1)
            m_fSampleInterval = m_fScanRate / 5;
        break;
    }
    case kTechOCPT:
        SwapLimits(w);
        break;
    case kTechISTEP:
        SwapLimits(w);
        stepCode = StepRule(m_fStepTime, m_fSampleInterval, true, stepCode);
        break;
    case kTechSTEP:
        // No window rule here: the technique runs on its own step potentials and its dialog shows
        // no limits.
        stepCode = StepRule(m_fStepTime, m_fSampleInterval, true, stepCode);
        break;
    case kTechCP:
    case kTechChargeDischarge:
        SwapLimits(w);
        // Priority 1 switches by time, where a hold at a potential limit has no place. The notice
        // appears only if a hold time was actually set.
        if (m_iCurrentSwitchingPriority == 1 && (m_fHighEHoldTime > 0 || m_fLowEHoldTime > 0)) {
            ShowWarning(1);
            m_fHighEHoldTime = 0;
            m_fLowEHoldTime = 0;
        }
        break;
    default:
        SweepWindow(w);
        break;
    }

    if (t == kTechCV || t == kTechLSV) {
        // Sweeps count the interval in volts on a 1 mV grid; the other techniques count it in
        // seconds. The two branches must not be merged.
        m_fSampleInterval = IntervalOnGrid(m_fSampleInterval, 0.001f, 0.001f);
    } else {
        // The class default of 0.001 s falls to 0 on this grid and so becomes 0.2 s.
        m_fSampleInterval = IntervalOnGrid(m_fSampleInterval, 0.2f, 0.2f);
        // Whole seconds, with 0.1 added against float error: 399.95 becomes 400, but 399.5 becomes
        // 399.
        m_fRunTime = static_cast<float>(std::trunc(static_cast<double>(m_fRunTime) + 0.1f));
    }

    // The grid may lengthen the interval (0.31 s becomes 0.4 s): the points of each step are
    // counted again on it, and one warning says the last correction of both passes.
    if (t == kTechSTEP || t == kTechISTEP) {
        // A step of 1.5 s passes the first pass at 0.31 s with 4.8 intervals, but at 0.4 s it has
        // 3.75 and becomes 2 s. The one-second test is off because the first pass leaves no step
        // between 0 and 1 s.
        stepCode = StepRule(m_fStepTime, m_fSampleInterval, false, stepCode);
        if (stepCode != 0)
            ShowWarning(stepCode);
    }
}

// Neither EditParameters nor ValidateAndAdjust snaps a sensitivity, so a caller that changes one
// has to call these itself, one for each current channel.
EC_SNAP_PAIR(CParam30, SnapSensitivity, 0, TwoAndHalfDecades, Margin)
EC_SNAP_PAIR(CParam30, SnapSensitivity2, 1, TwoAndHalfDecades, Margin)

void CParam30::ShowWarning(int code)
{
    records::ShowNotice(records::kNotices, code);
}
