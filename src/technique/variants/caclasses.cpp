// The chronoamperometry dialogs the records open: the step window, count, polarity, pulse width
// and sample interval, with an "Electrode 2" row whose "Step" makes electrode 2 follow the steps.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the chronoamperometry class rows once and hands out the same table from then on. One
// vocabulary, kCaControls, describes the controls; each row lists by id the ones its dialog
// exchanges, in exchange order, and lays its own bounds, lists and label texts over them. The rows
// come in three batches: those from Ca and CaSeries, those Grouped makes from a shared pattern,
// and three with a plain electrode 2 row. The second static table starts as a copy of the first,
// so the first has to be initialised before it.
constexpr const char* kPolarityTexts[] = { "Negative", "Positive" };
constexpr ListDef kPolarityList = Texts(kPolarityTexts);

// The ranges here serve rows that set no bounds, such as those from Ca: 1 to 320 steps, 4e-7 to 10
// s. The QCM box has no text, so a row that lists IDC_QCM_ON must bring a label, as CCa17, CCa17A
// and CCa17B do. The electrode 2 ids that some rows list are not defined in this vocabulary.
constexpr ControlDef kCaControls[] = {
    kInitEDef,
    kHighEDef,
    kLowEDef,
    { IDC_POLARITY, Exch::List, "m_fInitPolarity", "Initial Step Polarity" },
    { IDC_SEGMENTS, Exch::Int, "m_fSweepSegments", "Number of Steps", { 1, 320 } },
    { IDC_SERIES_PULSE_WIDTH, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.0001, 1000 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)", { 4e-7, 10 } },
    kQuietTimeDef,
    kSensitivityDef,
    { IDC_AUX_RECORDING, Exch::Check, "m_bAuxRecording", "Auxiliary Signal Recording When Sample Interval >= 0.005 s" },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", nullptr },
};

constexpr const char* kCaption = "Chronoamperometry Parameters";

// Makes the rows whose sensitivity list comes from DecadesOrListR() instead of a fixed list. The
// flag decides both the extra ids and the layout that goes with them, so the two cannot drift
// apart.
VariantClass Ca(const char* name, int templateId, const char* openedBy, bool electrode2)
{
    // Ten ids, with the sample interval ahead of the pulse width; CaSeries has them the other way
    // round. The order is data, so the two lists cannot be merged without changing the exchange
    // order.
    std::vector<int> order = { IDC_INIT_E,       IDC_HIGH_E,          IDC_LOW_E,
                               IDC_SEGMENTS,     IDC_SAMPLE_INTERVAL, IDC_SERIES_PULSE_WIDTH,
                               IDC_QUIET_TIME,   IDC_SENSITIVITY,     IDC_POLARITY,
                               IDC_AUX_RECORDING };
    // The electrode 2 ids go behind the auxiliary box, which makes 14 ids for CCa20C against 10
    // for CCa19C.
    if (electrode2)
        order.insert(order.end(), { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_SENSITIVITY2 });
    VariantClass c{ name, templateId, kCaption, "ca", 17, openedBy, { kCaControls }, order };
    c.lists = { { IDC_SENSITIVITY, DecadesOrListR() }, { IDC_POLARITY, kPolarityList } };
    c.inits = SelectorInit(1);
    if (electrode2) {
        c.layout = RowScanLayout(10);
        // In this family the follow box reads "Step", because electrode 2 follows potential steps
        // and not a scan.
        c.labels = { { IDC_E2_FOLLOW, "Step" } };
    }
    return c;
}

// A class of the single-electrode series: its step count, sample interval and list, and the
// check boxes it adds (their texts by class).
struct SeriesRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    // Lower and upper step count. CCa19 stops at 2 where the other series rows go to 320, which is
    // why the count is given per row.
    Range steps;
    Range sampleInterval;
    // Must point at a list: CaSeries dereferences it without a null test.
    const ListDef* sensitivity;
    // Appended in the order given, after the common ids. CCa17A exchanges the QCM box before the
    // auxiliary one, CCa17B the reverse. Empty for a dialog with neither box.
    std::vector<int> checks;
    // May be left out when the vocabulary's texts fit, as for CCa19B, whose auxiliary box keeps
    // the 0.005 s wording.
    std::vector<LabelText> labels = {};
};

// Turns one SeriesRow into a class row: the nine common ids first, then the row's check boxes,
// then the row's limits and sensitivity list. Unlike Ca it gives no selector value and no
// electrode 2 layout.
VariantClass CaSeries(const SeriesRow& r)
{
    std::vector<int> order = {
        IDC_INIT_E,     IDC_HIGH_E,          IDC_LOW_E,       IDC_SEGMENTS, IDC_SERIES_PULSE_WIDTH,
        IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_POLARITY
    };
    order.insert(order.end(), r.checks.begin(), r.checks.end());
    VariantClass c{ r.name, r.templateId, kCaption, "ca", 17, r.openedBy, { kCaControls }, order };
    // Both limits are set for each series row, so the vocabulary's 4e-7 s does not reach a slower
    // class: CCa17 starts at 5e-6 s.
    c.bounds = { { IDC_SEGMENTS, r.steps }, { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    c.lists = { { IDC_SENSITIVITY, *r.sensitivity }, { IDC_POLARITY, kPolarityList } };
    c.labels = r.labels;
    return c;
}

// The intervals in these label texts are wording only; nothing here ties them to the bounds.
// CCa19A shows 0.01 s in its box while its interval may go down to 2e-6 s.
constexpr LabelText kAux001 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording When Sample Interval >= 0.01 s" };
constexpr LabelText kAux001If = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Sample Interval >= 0.01 s" };
constexpr LabelText kAux0005Typo = { IDC_AUX_RECORDING, "Auxiliary Signal Recording When Sample Inteval >= 0.005 s" };
constexpr LabelText kQcm0001 = { IDC_QCM_ON, "QCM On When Sample Interval >= 0.001 s" };
constexpr LabelText kQcm0005 = { IDC_QCM_ON, "QCM On When Sample Interval >= 0.005 s" };

} // namespace

// Returns a reference to a function static, so the rows stay at the same address for the rest of
// the program and callers may keep pointers to them.
const std::vector<VariantClass>& CaClasses()
{
    // Kept apart from the full table because the lambda below copies it. Being static, it can be
    // used there without a capture.
    static const std::vector<VariantClass> classes = {
        Ca("CCa19C", 632, "CParam18A,CParam19C,CParam21C,CParam21D,CParam22C,CParam22D,CParam24B", false),
        Ca("CCa20C", 634, "CParam20C,CParam21C,CParam21D,CParam22C,CParam22D", true),
        // clang-format off
        CaSeries({ "CCa17", 365, "CParam17", { 1, 320 }, { 5e-6, 10 }, &kSteps1To12, { IDC_QCM_ON }, { kQcm0001 } }),
        CaSeries({ "CCa17A", 584, "CParam17A", { 1, 320 }, { 5e-6, 10 }, &kSteps1To12,
                   { IDC_QCM_ON, IDC_AUX_RECORDING }, { kQcm0005 } }),
        CaSeries({ "CCa19", 138, "CParam19", { 1, 2 }, { 3e-6, 10 }, &kSteps1To12, {} }),
        CaSeries({ "CCa19A", 333, "CParam19A", { 1, 320 }, { 2e-6, 10 }, &kSteps1To12, { IDC_AUX_RECORDING },
                   { kAux001 } }),
        CaSeries({ "CCa24", 453, "CParam24", { 1, 320 }, { 2e-6, 10 }, &kListQ, {} }),
        CaSeries({ "CCa24A", 598, "CParam24A", { 1, 320 }, { 2e-6, 10 }, &kListP, { IDC_AUX_RECORDING },
                   { kAux0005Typo } }),
        CaSeries({ "CCa19B", 526, "CParam19B", { 1, 320 }, { 4e-7, 10 }, &kSteps1To12, { IDC_AUX_RECORDING } }),
        CaSeries({ "CCa17B", 776, "CParam17B", { 1, 320 }, { 1e-6, 10 }, &kDecades1To12,
                   { IDC_AUX_RECORDING, IDC_QCM_ON }, { kQcm0005 } }),
        // clang-format on
    };
    static const std::vector<VariantClass> all = [] {
        // The two-electrode and eight-electrode series, whose electrodes follow the steps.
        std::vector<VariantClass> out = classes;
        // The plain controls by series. Rows with Group::Row use this same list; their electrode 2
        // controls are left to Grouped.
        const std::vector<int> single = { IDC_INIT_E,     IDC_HIGH_E,          IDC_LOW_E,
                                          IDC_SEGMENTS,   IDC_SAMPLE_INTERVAL, IDC_SERIES_PULSE_WIDTH,
                                          IDC_QUIET_TIME, IDC_SENSITIVITY,     IDC_POLARITY };
        // The single list without IDC_SENSITIVITY. The eight-electrode rows still hand Grouped a
        // sensitivity list, kDecades3To9.
        const std::vector<int> eight = { IDC_INIT_E,     IDC_HIGH_E,          IDC_LOW_E,
                                         IDC_SEGMENTS,   IDC_SAMPLE_INTERVAL, IDC_SERIES_PULSE_WIDTH,
                                         IDC_QUIET_TIME, IDC_POLARITY };
        const char* ca = kCaption;
        // The same nine ids in the same order as CaSeries, plus the auxiliary box at the end.
        const std::vector<int> revisionB = {
            IDC_INIT_E,     IDC_HIGH_E,          IDC_LOW_E,       IDC_SEGMENTS, IDC_SERIES_PULSE_WIDTH,
            IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_POLARITY, IDC_AUX_RECORDING
        };
        const std::vector<int> series21 = { IDC_INIT_E,          IDC_HIGH_E,     IDC_LOW_E,
                                            IDC_SEGMENTS,        IDC_POLARITY,   IDC_SERIES_PULSE_WIDTH,
                                            IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_SENSITIVITY };
        // Begins with the auxiliary box and ends with the sensitivity, unlike the other lists.
        // Keep the sequence as it stands, since it sets the exchange order.
        const std::vector<int> series22B = { IDC_AUX_RECORDING, IDC_SEGMENTS,        IDC_HIGH_E,
                                             IDC_INIT_E,        IDC_LOW_E,           IDC_SERIES_PULSE_WIDTH,
                                             IDC_QUIET_TIME,    IDC_SAMPLE_INTERVAL, IDC_POLARITY,
                                             IDC_SENSITIVITY };
        // The same numbers as in kCaControls, stated per row for the 21, 22 and 22B series and for
        // the three electrode 2 rows further down.
        const std::vector<std::pair<int, Range>> limits = { { IDC_SEGMENTS, { 1, 320 } },
                                                            { IDC_SAMPLE_INTERVAL, { 4e-7, 10 } } };
        const std::vector<LabelText> stepMode = { { IDC_SCAN_MODE, "Step Mode" } };
        // The fields are positional, so a row that needs a late one must fill those before it.
        // CCa21 has no electrode group, yet it passes {}, "Step" and {} to reach its limits.
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CCa23",
                   435,
                   "Parameters for Chronoamperometry",
                   "CParam23",
                   eight,
                   Group::Full,
                   kDecades3To9,
                   { IDC_SCAN_MODE },
                   "Step",
                   stepMode },
                 { "CCa23A",
                   683,
                   ca,
                   "CParam23A",
                   eight,
                   Group::FullReadFirst,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step",
                   stepMode },
                 { "CCa28",
                   841,
                   ca,
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step",
                   stepMode },
                 { "CCa26", 478, ca, "CParam26", single, Group::None, kDecades3To12 },
                 { "CCa2602",
                   479,
                   "Cheonoamperometry Parameters",
                   "CParam26",
                   single,
                   Group::Row,
                   kDecades3To12,
                   {},
                   "Step" },
                 { "CCa26A", 605, ca, "CParam26A", single, Group::None, kDecades2To10 },
                 { "CCa2602A", 604, ca, "CParam26A", single, Group::Row, kDecades2To10, {}, "Step" },
                 { "CCa26C", 908, ca, "CParam26C", single, Group::None, kDecades2To10 },
                 { "CCa2602C", 907, ca, "CParam26C", single, Group::Row, kDecades2To10, {}, "Step" },
                 // The B series' second electrode follows the steps with "Step".
                 { "CCa20B",
                   527,
                   ca,
                   "CParam20B",
                   revisionB,
                   Group::Row,
                   kSteps1To12,
                   {},
                   "Step",
                   {},
                   { { IDC_SEGMENTS, { 1, 320 } }, { IDC_SAMPLE_INTERVAL, { 4e-7, 10 } } } },
                 { "CCa21", 183, ca, "CParam21", series21, Group::None, kSteps3To5e11, {}, "Step", {}, limits },
                 { "CCa22", 299, ca, "CParam22", series21, Group::None, kDecades3To12, {}, "Step", {}, limits },
                 { "CCa2202",
                   502,
                   "Parameters for Chronoamperometry",
                   "CParam22",
                   series21,
                   Group::Row,
                   kDecades3To12,
                   {},
                   "Step",
                   {},
                   limits },
                 { "CCa2200B", 556, ca, "CParam22B", series22B, Group::None, kDecades3To12, {}, "Step", {}, limits },
                 { "CCa2202B", 557, ca, "CParam22B", series22B, Group::Row, kDecades3To12, {}, "Step", {}, limits } }) {
            out.push_back(Grouped(r, "ca", kCaControls));
            // GroupedRow carries a single list, the sensitivity's, so the polarity list is added
            // here. It is pushed and not assigned, which keeps any lists Grouped has already set.
            out.back().lists.push_back({ IDC_POLARITY, kPolarityList });
        }
        // Electrode 2 as On and its potential, without a box to follow the steps.
        struct RowOnly
        {
            GroupedRow row;
            // The list for electrode 2's sensitivity. It can differ from the first: CCa20 offers
            // kDecades1To12 for electrode 1 and kDecades1To7 for electrode 2.
            const ListDef* second;
        };
        // Electrode 2's ids stand among the plain ones here, its potential as early as second
        // place. That is why these rows use Group::None and list the ids themselves.
        const std::vector<int> series20 = { IDC_SEGMENTS, IDC_E2_POTENTIAL,       IDC_HIGH_E,      IDC_INIT_E,
                                            IDC_LOW_E,    IDC_SERIES_PULSE_WIDTH, IDC_QUIET_TIME,  IDC_SAMPLE_INTERVAL,
                                            IDC_E2_ON,    IDC_POLARITY,           IDC_SENSITIVITY, IDC_SENSITIVITY2 };
        // The series20 order with the auxiliary box added at the end.
        const std::vector<int> series20A = { IDC_SEGMENTS,     IDC_E2_POTENTIAL,    IDC_HIGH_E,
                                             IDC_INIT_E,       IDC_LOW_E,           IDC_SERIES_PULSE_WIDTH,
                                             IDC_QUIET_TIME,   IDC_SAMPLE_INTERVAL, IDC_E2_ON,
                                             IDC_POLARITY,     IDC_SENSITIVITY,     IDC_SENSITIVITY2,
                                             IDC_AUX_RECORDING };
        // Works on a copy, so series21 stays at nine ids; this one has twelve.
        std::vector<int> seriesRow21 = series21;
        seriesRow21.insert(seriesRow21.end(), { IDC_E2_ON, IDC_E2_POTENTIAL, IDC_SENSITIVITY2 });
        for (const RowOnly& r : std::initializer_list<RowOnly>{
                 { { "CCa20", 182, ca, "CParam20", series20, Group::None, kDecades1To12, {}, "Step", {}, limits },
                   &kDecades1To7 },
                 { { "CCa20A",
                     349,
                     ca,
                     "CParam20A",
                     series20A,
                     Group::None,
                     kSteps1To12,
                     {},
                     "Step",
                     { kAux001If },
                     limits },
                   &kSteps1To10 },
                 { { "CCa2102", 370, ca, "CParam21", seriesRow21, Group::None, kSteps3To5e11, {}, "Step", {}, limits },
                   &kSteps3To5e11 } }) {
            out.push_back(Grouped(r.row, "ca", kCaControls));
            out.back().lists.push_back({ IDC_POLARITY, kPolarityList });
            out.back().lists.push_back({ IDC_SENSITIVITY2, *r.second });
            // Set by hand because Group::None names no electrode 2 row. Ca uses RowScanLayout for
            // the same row when it includes the follow box; these dialogs have no such box.
            out.back().layout = RowLayout(10);
        }
        return out;
    }();
    // Holds 28 rows: 10 from the first table, 15 from the grouped loop and 3 with the plain
    // electrode 2 row.
    return all;
}

} // namespace variants
