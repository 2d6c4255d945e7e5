// The multi-potential steps dialogs: 12 classes with a table of six or twelve steps, on one
// electrode, a second one, eight, or one channel of eight.
#include "technique/variants/families.h"

#include <array>

namespace variants {

using namespace techdlg;

namespace {

// Turns a compact row per class into a full dialog record. A row names one of three step layouts;
// LayoutOf returns the matching control table and id lists, and Step uses that one result for the
// controls, the exchange order, the bounds and the number of step boxes, which keeps them in
// agreement. OrderOf picks the exchange order from the electrode or channel layout. The tables are
// built at compile time, and StepClasses builds the records once, on its first call.
constexpr const char* kStepBoxTitles[] = {
    "Step 1", "Step 2", "Step 3", "Step 4",  "Step 5",  "Step 6",
    "Step 7", "Step 8", "Step 9", "Step 10", "Step 11", "Step 12",
};

// A step table: the box "Step k" holds the potential and the time of step k (m_fStepE[k-1],
// m_fStepTime[k-1]). Times run from 0 unless the class bounds the first steps otherwise.
template <std::size_t N>
constexpr std::array<ControlDef, 2 * N> StepTable(const std::array<int, N>& potentials, const std::array<int, N>& times)
{
    // Two rows per step: 12 rows for six steps, 24 for twelve.
    std::array<ControlDef, 2 * N> out{};
    // N may not exceed the twelve titles in kStepBoxTitles; reading past them in a constant
    // expression does not compile.
    for (std::size_t s = 0; s < N; ++s) {
        const int step = static_cast<int>(s);
        // Step s fills rows 2s and 2s+1. For s = 2 these are rows 4 and 5, in the box "Step 3",
        // bound to element 2 of both member arrays. The potential is left to the class and gets
        // its window in Step.
        out[2 * s] = { potentials[s], Exch::Float, "m_fStepE", "Step E (V)", kByClass, {}, kStepBoxTitles[s], step };
        out[2 * s + 1] = { times[s],     Exch::Float, "m_fStepTime",     "Step Time (s)",
                           { 0, 10000 }, {},          kStepBoxTitles[s], step };
    }
    return out;
}

// Three layouts of ids: some ids of steps 7 to 12 are potentials in one and times in another.
constexpr std::array<int, 6> kSixE = { IDC_STEP1_E, IDC_STEP2_E, IDC_STEP3_E, IDC_STEP4_E, IDC_STEP5_E, IDC_STEP6_E };
constexpr std::array<int, 6> kSixTime = { IDC_STEP1_TIME, IDC_STEP2_TIME, IDC_STEP3_TIME,
                                          IDC_STEP4_TIME, IDC_STEP5_TIME, IDC_STEP6_TIME };
// Steps 1 to 6 use the same ids as the six-step layout; the A and B layouts part from step 7 on.
// CStep23A and CStep28 use this one.
constexpr std::array<int, 12> kTwelveAE = { IDC_STEP1_E,  IDC_STEP2_E,   IDC_STEP3_E,   IDC_STEP4_E,
                                            IDC_STEP5_E,  IDC_STEP6_E,   IDC_STEP7A_E,  IDC_STEP8A_E,
                                            IDC_STEP9A_E, IDC_STEP10A_E, IDC_STEP11A_E, IDC_STEP12A_E };
constexpr std::array<int, 12> kTwelveATime = { IDC_STEP1_TIME,  IDC_STEP2_TIME,   IDC_STEP3_TIME,   IDC_STEP4_TIME,
                                               IDC_STEP5_TIME,  IDC_STEP6_TIME,   IDC_STEP7A_TIME,  IDC_STEP8A_TIME,
                                               IDC_STEP9A_TIME, IDC_STEP10A_TIME, IDC_STEP11A_TIME, IDC_STEP12A_TIME };
// Pair these only with kTwelveBTime. Because an id can mean a potential in one layout and a time
// in the other, mixing A and B lists could bind one control twice.
constexpr std::array<int, 12> kTwelveBE = { IDC_STEP1_E,  IDC_STEP2_E,   IDC_STEP3_E,   IDC_STEP4_E,
                                            IDC_STEP5_E,  IDC_STEP6_E,   IDC_STEP7B_E,  IDC_STEP8B_E,
                                            IDC_STEP9B_E, IDC_STEP10B_E, IDC_STEP11B_E, IDC_STEP12B_E };
constexpr std::array<int, 12> kTwelveBTime = { IDC_STEP1_TIME,  IDC_STEP2_TIME,   IDC_STEP3_TIME,   IDC_STEP4_TIME,
                                               IDC_STEP5_TIME,  IDC_STEP6_TIME,   IDC_STEP7B_TIME,  IDC_STEP8B_TIME,
                                               IDC_STEP9B_TIME, IDC_STEP10B_TIME, IDC_STEP11B_TIME, IDC_STEP12B_TIME };

// These arrays have static storage, so the spans that LayoutOf hands out stay valid for the whole
// run.
constexpr auto kSixSteps = StepTable(kSixE, kSixTime);
constexpr auto kTwelveStepsA = StepTable(kTwelveAE, kTwelveATime);
constexpr auto kTwelveStepsB = StepTable(kTwelveBE, kTwelveBTime);

// Head and tail hold the common controls that Step sets around the step table in its list of
// controls.
constexpr ControlDef kStepHead[] = {
    Shared(kStepCyclesEdit, "m_iNumberOfCycles", "No. of Cycles"),
    kInitEDef,
};
constexpr ControlDef kStepTail[] = {
    Shared(techdlg::kQuietTimeEdit, "m_fQuietTime", "Quiet Time (S)"),
    { IDC_STEP_SI, Exch::Float, "m_fStepSampleInterval", "Smpl Intv (s)" },
    kSensitivityDef,
};

enum class Steps {
    Six,
    TwelveA,
    TwelveB,
};

// Views of one layout's table and ids, owning nothing. The two id lists run in step order, so
// element k belongs to step k+1 in both.
struct StepLayout
{
    std::span<const ControlDef> table;
    std::span<const int> potentials;
    std::span<const int> times;
};

StepLayout LayoutOf(Steps steps)
{
    switch (steps) {
    case Steps::Six:
        return { kSixSteps, kSixE, kSixTime };
    case Steps::TwelveA:
        return { kTwelveStepsA, kTwelveAE, kTwelveATime };
    // Leaves the switch for the return below, so that the function ends in a return on every path.
    case Steps::TwelveB:
        break;
    }
    return { kTwelveStepsB, kTwelveBE, kTwelveBTime };
}

constexpr const char* kCaption = "Multi-Potential Steps Parameters";

// What sets one class apart from the others. Members from layout on have defaults, so a row may
// stop after the sensitivity list; a row that needs a later member writes {} for the ones it
// skips.
struct StepRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    Steps steps;
    double window;    ///< Init E and every step potential
    double firstTime; ///< the least time of step 1 (of steps 1 and 2 with the channel group)
    // Both limits of the sampling interval, since they vary by class: { 0.0001, 1 } in many rows,
    // { 0.2, 500 } for CStep30.
    Range sampleInterval;
    ComboList sensitivity;
    Layout layout = {};
    // Zero is a real value here and differs from an empty optional: CMps and CStep19B pass 0,
    // CStep19C passes 1.
    std::optional<int> selector = {};
    std::vector<LabelText> labels = {};
};

// The exchange order: the electrode boxes, lists and potentials first in the multi-electrode
// classes; the common controls around the step potentials and times.
std::vector<int> OrderOf(const StepRow& r, const StepLayout& s)
{
    const Layout& l = r.layout;
    // Tested before the electrodes, because the switch below does not look at channels. This order
    // leaves out Init E and the quiet time, which the other branches include.
    if (l.channels)
        return Sequence(IDC_SEGMENTS, s.potentials, s.times, IDC_STEP_SI, IDC_SENSITIVITY, kChannelBoxes);
    switch (l.electrodes) {
    case Electrodes::Full:
        // Of the two full-group classes the read-first one, CStep23A, adds "Scan Mode" and
        // "Independent Cell".
        return Sequence(kElectrodeIds.on,
                        kElectrodeIds.scan,
                        IDC_SENSITIVITY,
                        kCrosswiseSens,
                        kElectrodeIds.potential,
                        s.potentials,
                        s.times,
                        IDC_INIT_E,
                        IDC_QUIET_TIME,
                        IDC_STEP_SI,
                        IDC_SEGMENTS,
                        IDC_E1_ON,
                        l.readFirst ? std::vector<int>{ IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } : std::vector<int>{},
                        IDC_ALL_ON,
                        IDC_ALL_SCAN,
                        IDC_ALL_SENS,
                        IDC_ALL_E);
    // Differs from the full group in exchanging scan boxes, sensitivities and potentials for the
    // first three electrodes only, and ends with the upper switches in place of the "all"
    // controls.
    case Electrodes::Reduced:
        return Sequence(kElectrodeIds.on,
                        kFirstThreeScan,
                        IDC_SENSITIVITY,
                        kFirstThreeSens,
                        kFirstThreePotentials,
                        s.potentials,
                        s.times,
                        IDC_INIT_E,
                        IDC_QUIET_TIME,
                        IDC_STEP_SI,
                        IDC_SEGMENTS,
                        IDC_E1_ON,
                        IDC_SCAN_MODE,
                        IDC_INDEPENDENT_CELL,
                        kUpperSwitches);
    // The same sequence as the default branch, followed by the fields of the second electrode.
    case Electrodes::Row:
        return Sequence(IDC_SEGMENTS,
                        IDC_INIT_E,
                        s.potentials,
                        IDC_QUIET_TIME,
                        s.times,
                        IDC_STEP_SI,
                        IDC_SENSITIVITY,
                        IDC_E2_ON,
                        IDC_E2_POTENTIAL,
                        IDC_SENSITIVITY2);
    default:
        return Sequence(IDC_SEGMENTS, IDC_INIT_E, s.potentials, IDC_QUIET_TIME, s.times, IDC_STEP_SI, IDC_SENSITIVITY);
    }
}

VariantClass Step(const StepRow& r)
{
    // Fetched once and passed on to OrderOf, so the table and the order cannot come from different
    // layouts.
    const StepLayout s = LayoutOf(r.steps);
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "step",
                    18,
                    r.openedBy,
                    { kStepHead, s.table, kStepTail, kMultiElectrodeControls },
                    OrderOf(r, s) };
    // The entry for step 1 narrows the table's range of 0 to 10000 s. For CStep26A the time of
    // step 1 starts at 0.001 s, while steps 2 to 12 still start at 0.
    c.bounds = { { IDC_INIT_E, Window(r.window) },
                 { IDC_STEP_SI, r.sampleInterval },
                 { s.times[0], { r.firstTime, 10000 } } };
    // CStep30, the class with channels, bounds step 2 as well: both first steps last at least 1 s,
    // later ones may be 0.
    if (r.layout.channels)
        c.bounds.push_back({ s.times[1], { r.firstTime, 10000 } });
    // Covers the kByClass potentials of the table, six or twelve depending on the layout.
    for (const int id : s.potentials)
        c.bounds.push_back({ id, Window(r.window) });
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    // The second electrode has a sensitivity list of its own, with the same choices whatever the
    // class.
    if (r.layout.electrodes == Electrodes::Row)
        c.lists.push_back({ IDC_SENSITIVITY2, kSteps1To10 });
    // Must come before the block below, which appends to these labels; assigned later, it would
    // drop the group's wording.
    c.labels = r.labels;
    // The multi-electrode templates word the cycles and the interval otherwise, and their
    // electrodes' "Scan" boxes read "Step".
    const bool group = r.layout.electrodes == Electrodes::Full || r.layout.electrodes == Electrodes::Reduced;
    if (group) {
        c.labels.insert(c.labels.end(), { { IDC_SEGMENTS, "Number of Cycles" }, { IDC_STEP_SI, "Step S.I. (s)" } });
        for (const int id : kElectrodeIds.scan)
            c.labels.push_back({ id, "Step" });
        c.labels.push_back({ IDC_ALL_SCAN, "Step" });
    }
    c.layout = r.layout;
    // Passes on the optional as it is, so a row without a selector hands over an empty one.
    c.inits = SelectorInit(r.selector);
    // The step boxes down columns of three, the electrode group below them all.
    PlaceBoxesAboveElectrodes(c, std::span(kStepBoxTitles).first(s.potentials.size()), 3);
    return c;
}

} // namespace

const std::vector<VariantClass>& StepClasses()
{
    // Per class: template, caption, records, steps, potential window, least first step time,
    // sampling interval, sensitivity list; the layout, the selector's constructor value, labels
    // of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<StepRow>(Step, {
        { "CMps", 361, kCaption, "CParam17,CParam19,CParam19A,CParam20", Steps::Six, 10, 0.001, { 0.0001, 1 },
          ComboList{ { 0, &kSteps1To12 }, { 1, &kDecades1To12 } }, {}, 0 },
        { "CMps24", 465, "Multi-Potential Step Parameters", "CParam24", Steps::Six, 10, 0.001, { 0.0001, 1 },
          kListQ },
        { "CStep20A", 509, kCaption, "CParam20A", Steps::Six, 10, 0.001, { 0.0001, 1 }, kSteps1To12,
          RowLayout(10) },
        { "CStep23", 445, "Parameters for Multi-Potential Steps", "CParam23", Steps::Six, 3.276, 0, { 0.002, 1 },
          kDecades3To9, FullLayout(2, Handlers::Direct, Binding::Crosswise) },
        { "CStep26A", 627, kCaption, "CParam26A", Steps::TwelveB, 2.4, 0.001, { 0.0001, 1 }, kDecades2To9 },
        { "CStep26C", 926, kCaption, "CParam26C", Steps::TwelveB, 5, 0.001, { 0.0001, 1 }, kDecades2To9 },
        { "CStep19B", 536, kCaption, "CParam17A,CParam19B,CParam20B,CParam24A", Steps::TwelveB, 10, 0.001,
          { 0.0001, 1 }, StepsOrListP(), {}, 0 },
        { "CStep19C", 651, kCaption,
          "CParam17B,CParam18A,CParam19C,CParam20C,CParam21C,CParam21D,CParam22C,CParam24B", Steps::TwelveB, 10,
          0.001, { 0.00001, 1 }, DecadesOrListR(), {}, 1, { { IDC_QUIET_TIME, "Quiet Time (s)" } } },
        { "CStep22B", 576, "Multi-Potental Steps Parameters", "CParam22B", Steps::TwelveB, 10, 0.001, { 0.0001, 1 },
          kDecades3To12 },
        { "CStep30", 889, "Parameters for Multi-Potential Steps", "CParam30", Steps::TwelveB, 5, 1, { 0.2, 500 },
          kEightChannelList, ChannelLayout(), {}, { { IDC_SENSITIVITY, "Sensitivity (A/V) :" } } },
        { "CStep23A", 692, kCaption, "CParam23A", Steps::TwelveA, 10, 0, { 0.0001, 1 }, kDecades3To9,
          FullLayout(10, Handlers::ReadFirst, Binding::Crosswise) },
        { "CStep28", 851, kCaption, "CParam28", Steps::TwelveA, 10, 0, { 0.0001, 1 }, kDecades3To9,
          ReducedLayout(10) },
    });
    // clang-format on
    return classes;
}

} // namespace variants
