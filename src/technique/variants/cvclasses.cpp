// The cyclic voltammetry dialogs the single-electrode series records open: the window, the scan,
// the segment count and the initial direction, with the check boxes of each revision.
#include "technique/variants/families.h"

#include <string>

namespace variants {

using namespace techdlg;

namespace {

// The array order is the order of the list entries, Negative first, and every dialog in this file
// that shows the polarity control shares it through kPolarityList.
constexpr const char* kPolarityTexts[] = { "Negative", "Positive" };
constexpr ListDef kPolarityList = Texts(kPolarityTexts);

// "Scan Complete Cycles", and "Enable Final E" of the revisions that end the last segment at a
// final potential.
constexpr int kScanCompleteCycles = techdlg::IDC_SCAN_COMPLETE_CYCLES;
// No exchange list below holds both this box and kScanCompleteCycles, and each list that holds
// this one also holds IDC_FINAL_E. A new list should keep that pair together, or the dialog offers
// a Final E without the box that enables it.
constexpr int kFinalEOn = techdlg::IDC_FINAL_E_ON;

// The stock of controls the classes draw on: a class gets the whole table, and its own id list
// picks the entries it uses. Scan Rate, Sweep Segments and Sample Interval carry no range here
// because it differs by dialog, so each builder below fills bounds for all three. The entries with
// a nullptr caption have no text to fall back on, so a class that lists one of them must bring a
// LabelText for it.
constexpr ControlDef kCvControls[] = {
    kInitEDef,
    kHighEDef,
    kLowEDef,
    kFinalEDef,
    { IDC_POLARITY, Exch::List, "m_fInitPolarity", "Initial Scan Polarity" },
    { IDC_SCAN_RATE, Exch::Float, "m_fScanRate", "Scan Rate (V/s)" },
    { IDC_SEGMENTS, Exch::Int, "m_fSweepSegments", "Sweep Segments" },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (V)" },
    kQuietTimeDef,
    kSensitivityDef,
    // The check boxes' texts name the scan rate up to which they act, by class.
    { IDC_AUTO_SENS, Exch::Check, "m_bAutoSens", "Auto Sens if Scan Rate <= 0.01 V/s" },
    { kFinalEOn, Exch::Check, "m_bEnableFinalE", "Enable Final E" },
    { IDC_AUX_RECORDING, Exch::Check, "m_bAuxRecording", nullptr },
    { IDC_HIGH_RES_ADC, Exch::Check, "m_bHighResAdc", nullptr },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", nullptr },
    { kScanCompleteCycles, Exch::Check, "m_bScanCompleteCycles", "Scan Complete Cycles" },
    { IDC_SWAP_ELECTRODES, Exch::Check, "m_bSwapElectrodes", "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s" },
};

// Each text is tied to its control id, so one box can name a different limit per dialog: CCv17A
// takes this one, CCv19A takes kAux05. The limit is wording only. No bound in this file is derived
// from it, so a changed threshold has to be changed here by hand.
constexpr LabelText kAux025 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s" };
constexpr LabelText kAux05 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.5 V/s" };
constexpr LabelText kHighRes02 = { IDC_HIGH_RES_ADC, "High Resolution ADC if Scan Rate <= 0.2 V/s" };
constexpr LabelText kHighRes05 = { IDC_HIGH_RES_ADC, "High Resolution ADC if Scan Rate <= 0.5 V/s" };
constexpr LabelText kQcm1 = { IDC_QCM_ON, "QCM On if Scan Rate <= 1V/s" };
constexpr LabelText kQcm025 = { IDC_QCM_ON, "QCM On if Scan Rate <= 0.25 V/s" };
// Replaces the 0.01 V/s text the control table gives this box. A dialog that does not list this
// label, such as CCv19, keeps the table's text.
constexpr LabelText kAutoSens0005 = { IDC_AUTO_SENS, "Auto Sens if Scan Rate <= 0.005 V/s" };

// One line of the first table in CvClasses, turned into a VariantClass by Cv. It is filled by
// position, so a trailing field that is skipped needs a placeholder: CCv17B writes {} for selector
// in order to reach finalE.
struct CvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range scanRate;
    Range segments;
    Range sampleInterval;
    ComboList sensitivity;
    std::vector<int> checks; ///< beside Auto Sens, in exchange order
    // Needs a text for each auxiliary recording, high resolution ADC or QCM id in checks. Scan
    // Complete Cycles already has its text in the table, which is why CCv19 can leave this empty.
    std::vector<LabelText> labels = {};
    // Set by CCv2200C alone, to 1, beside the two-way list DecadesOrListR(); the other rows leave
    // it empty.
    std::optional<int> selector = {};
    /// Final E after Low E and "Enable Final E" after Auto Sens.
    bool finalE = false;
};

// Works in two steps: first the exchange order from finalE and checks, then the ranges, texts and
// lists, each keyed by control id. The definitions come unchanged from kCvControls, so a row can
// vary only what these keyed tables cover.
VariantClass Cv(const CvRow& r)
{
    // The two base orders differ in two places: with finalE, Final E comes between Low E and Scan
    // Rate, and its box closes the list after Auto Sens. That makes 12 ids with finalE and 10
    // without.
    std::vector<int> order = r.finalE
        ? std::vector<int>{ IDC_INIT_E,      IDC_HIGH_E,   IDC_LOW_E,           IDC_FINAL_E,
                            IDC_SCAN_RATE,   IDC_SEGMENTS, IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME,
                            IDC_SENSITIVITY, IDC_POLARITY, IDC_AUTO_SENS,       kFinalEOn }
        : std::vector<int>{ IDC_INIT_E,          IDC_HIGH_E,     IDC_LOW_E,       IDC_SCAN_RATE, IDC_SEGMENTS,
                            IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_POLARITY,  IDC_AUTO_SENS };
    // The row's boxes go last, in the row's own order, and must be in before c is built from
    // order. CCv17 gets 10 + 2 = 12 ids ending with Scan Complete Cycles, CCv17B gets 12 + 2 = 14
    // ending with QCM On.
    order.insert(order.end(), r.checks.begin(), r.checks.end());
    VariantClass c{
        r.name, r.templateId, "Cyclic Voltammetry Parameters", "cv", 17, r.openedBy, { kCvControls }, order
    };
    c.bounds = { { IDC_SCAN_RATE, r.scanRate },
                 { IDC_SEGMENTS, r.segments },
                 { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    c.labels = r.labels;
    // kCvControls declares the polarity control as a list but names no entries, so they are
    // attached here. Classes built through Grouped get the same entries right after that call
    // instead.
    c.lists = { { IDC_SENSITIVITY, r.sensitivity }, { IDC_POLARITY, kPolarityList } };
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

// Gathers the Cv rows first and then three batches of Grouped rows into one vector. As a
// function-local static it is built on the first call, exactly once even if several threads make
// that call, and later calls return the same const object.
const std::vector<VariantClass>& CvClasses()
{
    // Per class: template, records, scan rate, segments, sample interval, sensitivity list, the
    // further check boxes and their texts, the selector's constructor value, Final E.
    // clang-format off
    static const std::vector<VariantClass> classes = [] {
    // Rows that look alike still differ in their numbers: CCv17A stops at 2000 V/s where CCv19A
    // goes up to 20000, and CCv17 allows 10000 segments where the other rows here allow 1000000. A
    // row copied from its neighbour needs each range checked.
    std::vector<VariantClass> out = MakeClasses<CvRow>(Cv, {
        { "CCv17", 363, "CParam17", { 1e-6, 20000 }, { 1, 10000 }, { 0.001, 0.05 }, kSteps1To12,
          { IDC_QCM_ON, kScanCompleteCycles }, { kQcm1 } },
        { "CCv17A", 582, "CParam17A", { 1e-6, 2000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_QCM_ON, kScanCompleteCycles, IDC_AUX_RECORDING, IDC_HIGH_RES_ADC }, { kQcm025, kAux025, kHighRes05 } },
        { "CCv19", 144, "CParam19", { 1e-6, 20000 }, { 1, 1000000 }, { 0.001, 0.064 }, kSteps1To12,
          { kScanCompleteCycles } },
        { "CCv19A", 345, "CParam19A", { 1e-6, 20000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { kScanCompleteCycles, IDC_AUX_RECORDING, IDC_HIGH_RES_ADC }, { kAux05, kHighRes02 } },
        { "CCv24", 452, "CParam24", { 1e-6, 20000 }, { 1, 1000000 }, { 0.001, 0.064 }, kListQ,
          { kScanCompleteCycles } },
        { "CCv24A", 596, "CParam24A", { 1e-6, 2000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kListP,
          { kScanCompleteCycles, IDC_AUX_RECORDING }, { kAux025 } },
        { "CCv17B", 773, "CParam17B", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kDecades1To12,
          { IDC_AUX_RECORDING, IDC_QCM_ON }, { kAux025, kQcm025 }, {}, true },
        { "CCv19C", 635, "CParam18A", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kDecades1To12,
          { IDC_AUX_RECORDING }, { kAux025 }, {}, true },
        { "CCv2200C", 721, "CParam24B", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, DecadesOrListR(),
          { IDC_AUX_RECORDING }, { kAux025 }, 1, true },
        { "CCv19B", 522, "CParam19B", { 1e-6, 20000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_AUX_RECORDING, kScanCompleteCycles, IDC_HIGH_RES_ADC }, { kAux05, kHighRes05 } },
    });
    // The two-electrode, eight-electrode and eight-channel series: the window, scan and segments
    // with the electrode group, a second electrode or the channel group.
    constexpr int kSingle[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SEGMENTS, IDC_SAMPLE_INTERVAL,
                                IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_POLARITY, kScanCompleteCycles };
    // Unlike kSingle, the two eight-electrode orders leave out IDC_SENSITIVITY; their scale list
    // is handed to Grouped together with the electrode group.
    constexpr int kEight[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SEGMENTS, IDC_SAMPLE_INTERVAL,
                               IDC_QUIET_TIME, IDC_POLARITY, kScanCompleteCycles };
    constexpr int kEightFinal[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_FINAL_E, IDC_SCAN_RATE, IDC_SEGMENTS,
                                    IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_POLARITY, kFinalEOn };
    const auto v = [](std::span<const int> own) { return std::vector<int>(own.begin(), own.end()); };
    const char* cv = "Cyclic Voltammetry Parameters";
    // r is a copy because the elements of an initializer_list are const and the body still has to
    // set r.bounds. Several dialogs may name the same record: CCv26 and CCv2602 both name CParam26
    // and differ in their group.
    for (GroupedRow r : std::initializer_list<GroupedRow>{
             { "CCv23", 425, cv, "CParam23", v(kEight), Group::Full, kDecades3To9, { IDC_SCAN_MODE } },
             { "CCv23A", 685, cv, "CParam23A", v(kEightFinal), Group::FullReadFirst, kDecades3To9,
               { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
             { "CCv28", 843, cv, "CParam28", v(kEightFinal), Group::Reduced, kDecades3To9,
               { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } },
             { "CCv26", 481, cv, "CParam26", v(kSingle), Group::None, kDecades3To12 },
             { "CCv2602", 480, cv, "CParam26", v(kSingle), Group::Row, kDecades3To12 },
             { "CCv26A", 607, cv, "CParam26A", v(kSingle), Group::None, kDecades2To10 },
             { "CCv26C", 932, cv, "CParam26C", v(kSingle), Group::None, kDecades2To10 },
             { "CCv2602A", 603, "Parameters for Cyclic Voltammetry", "CParam26A", v(kSingle), Group::Mode,
               kDecades2To10 },
             { "CCv2602C", 933, cv, "CParam26C", v(kSingle), Group::Mode, kDecades2To10 },
             { "CCv30", 857, cv, "CParam30", { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SEGMENTS,
                                               IDC_SAMPLE_INTERVAL, IDC_POLARITY, IDC_SENSITIVITY }, Group::Channels,
               kEightChannelList } }) {
        // Scan rate and sample interval as the series' linear sweep dialogs take them.
        const std::string series = r.openedBy;
        // The range follows the record name, not the dialog name, so CCv26C and CCv2602C both
        // reach 80 V/s. The match is exact and everything else falls through to 10 V/s: CParam26,
        // CParam26A and CParam30 end there, and so would a newly added record or a comma-separated
        // pair of names.
        const Range rate = series == "CParam23"                            ? Range{ 1e-6, 500 }
            : series == "CParam23A" || series == "CParam28"                 ? Range{ 1e-6, 10000 }
            : series == "CParam26C"                                         ? Range{ 1e-6, 80 }
                                                                            : Range{ 1e-6, 10 };
        // The cases are not the same as for the rate: CParam26C has none of its own here and
        // shares 0.001 to 0.064 V with CParam26 and CParam26A, while CParam30, which had none
        // above, starts at 0.0002 V.
        const Range interval = series == "CParam23" || series == "CParam23A" || series == "CParam28"
            ? Range{ 0.001, 0.02 }
            : series == "CParam30" ? Range{ 0.0002, 0.064 }
                                   : Range{ 0.001, 0.064 };
        // Must come before Grouped, which is given the row with its ranges already in place.
        r.bounds = { { IDC_SCAN_RATE, rate }, { IDC_SAMPLE_INTERVAL, interval }, { IDC_SEGMENTS, { 1, 1000000 } } };
        out.push_back(Grouped(r, "cv", kCvControls));
        // back() is the class appended by the line before, so nothing may be pushed in between.
        out.back().lists.push_back({ IDC_POLARITY, kPolarityList });
    }
    // The C and D series: one electrode, or the "Electrode 2" mode group (with the electrode swap
    // in 21D and 22C), each with its scan rate and sample interval.
    constexpr int kFinal[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_FINAL_E, IDC_SCAN_RATE, IDC_SEGMENTS,
                               IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_POLARITY, IDC_AUTO_SENS,
                               kFinalEOn, IDC_AUX_RECORDING };
    // The same thirteen ids in the same sequence that Cv assembles for CCv19B. To keep the two
    // dialogs alike, a change here has to be repeated in that row's checks.
    constexpr int kRevisionB[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SEGMENTS, IDC_SAMPLE_INTERVAL,
                                   IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_POLARITY, IDC_AUTO_SENS, IDC_AUX_RECORDING,
                                   kScanCompleteCycles, IDC_HIGH_RES_ADC };
    constexpr int kFinalSwap[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_FINAL_E, IDC_SCAN_RATE, IDC_SEGMENTS,
                                   IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_SENSITIVITY, IDC_POLARITY, IDC_AUTO_SENS,
                                   kFinalEOn, IDC_AUX_RECORDING, IDC_SWAP_ELECTRODES };
    // Carries the ranges beside the row instead of deriving them from the record name as the loop
    // above does. The name would not be enough: CCv2100C and CCv2102C are both opened by
    // CParam21C, yet their sample intervals start at 0.0001 V and 0.001 V.
    struct SeriesRow
    {
        GroupedRow row;
        Range rate;
        Range interval;
    };
    // The {} and "Scan" fill the positions before the labels. Each row brings an auxiliary
    // recording text, because each order has that box and the table gives it no caption. The swap
    // box of CCv2102D and CCv2202C gets no label and so keeps the table's text with its 25 V/s
    // limit.
    for (SeriesRow r : std::initializer_list<SeriesRow>{
             { { "CCv20C", 636, cv, "CParam20C", v(kFinal), Group::Mode, kDecades1To12, {}, "Scan",
                 { kAutoSens0005, kAux025 } },
               { 1e-6, 20000 }, { 1e-6, 0.064 } },
             { { "CCv2100C", 743, cv, "CParam21C,CParam21D", v(kFinal), Group::None, kDecades3To12, {}, "Scan",
                 { kAux025 } },
               { 1e-6, 500 }, { 0.0001, 0.064 } },
             { { "CCv2102C", 744, cv, "CParam21C", v(kFinal), Group::Mode, kDecades3To12, {}, "Scan", { kAux025 } },
               { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2102D", 829, cv, "CParam21D", v(kFinalSwap), Group::Mode, kDecades3To12, {}, "Scan",
                 { kAux025 } },
               { 1e-6, 500 }, { 0.0001, 0.064 } },
             { { "CCv2202C", 722, cv, "CParam22C", v(kFinalSwap), Group::Mode, kDecades1To12, {}, "Scan",
                 { kAutoSens0005, kAux025 } },
               { 1e-6, 10000 }, { 1e-6, 0.064 } },
             // The B series' second electrode: the mode group beside the 19B dialog's boxes.
             { { "CCv20B", 520, cv, "CParam20B", v(kRevisionB), Group::Mode, kSteps1To12, {}, "Scan",
                 { kAux05, kHighRes05 } },
               { 1e-6, 20000 }, { 1e-6, 0.064 } } }) {
        r.row.bounds = { { IDC_SCAN_RATE, r.rate }, { IDC_SAMPLE_INTERVAL, r.interval },
                         { IDC_SEGMENTS, { 1, 1000000 } } };
        out.push_back(Grouped(r.row, "cv", kCvControls));
        out.back().lists.push_back({ IDC_POLARITY, kPolarityList });
    }
    // The 20, 21, 22 and 22B series: electrode 2 as a row of its own (On and its potential, with
    // Scan where it follows the sweep) or as the 22B mode group, each with the series' list.
    constexpr LabelText kAux = { IDC_AUX_RECORDING, "Auxiliary Signal Recording" };
    // Takes the place of the table's swap text in CCv2202 and CCv2202B, so these dialogs name no
    // scan rate limit.
    constexpr LabelText kSwap = { IDC_SWAP_ELECTRODES, "Swap Electrode 1 and 2" };
    // Contains IDC_SENSITIVITY2, so a dialog with this order must also set OlderRow::second, as
    // CCv20 and CCv20A do. The electrode 2 ids have no entry in kCvControls.
    constexpr int kSeries20[] = { IDC_SEGMENTS, IDC_E2_POTENTIAL, IDC_HIGH_E, IDC_INIT_E, IDC_LOW_E, IDC_QUIET_TIME,
                                  IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_AUTO_SENS, IDC_E2_ON, kScanCompleteCycles,
                                  IDC_POLARITY, IDC_SENSITIVITY, IDC_SENSITIVITY2 };
    constexpr int kSeries21[] = { IDC_INIT_E, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SEGMENTS, IDC_POLARITY,
                                  IDC_SAMPLE_INTERVAL, IDC_QUIET_TIME, IDC_SENSITIVITY, kScanCompleteCycles };
    constexpr int kSeries22B[] = { IDC_SEGMENTS, IDC_HIGH_E, IDC_INIT_E, IDC_LOW_E, IDC_QUIET_TIME, IDC_SCAN_RATE,
                                   IDC_SAMPLE_INTERVAL, kScanCompleteCycles, IDC_POLARITY, IDC_SENSITIVITY,
                                   IDC_AUX_RECORDING, IDC_HIGH_RES_ADC };
    struct OlderRow
    {
        GroupedRow row;
        Range rate;
        Range interval;
        const ListDef* second = nullptr; ///< electrode 2's own list, beside its row
    };
    const std::vector<int> series20A = Joined({ kSeries20,
                                                std::initializer_list<int>{ IDC_AUX_RECORDING, IDC_HIGH_RES_ADC } });
    const std::vector<int> series22Swap = Joined({ kSeries21, std::initializer_list<int>{ IDC_SWAP_ELECTRODES } });
    const std::vector<int> series22BSwap = Joined({ kSeries22B, std::initializer_list<int>{ IDC_SWAP_ELECTRODES } });
    for (const OlderRow& r : std::initializer_list<OlderRow>{
             { { "CCv20", 187, cv, "CParam20", v(kSeries20), Group::None, kDecades1To12, {}, "Scan", { kAutoSens0005 } },
               { 1e-6, 20000 }, { 0.001, 0.064 }, &kDecades1To7 },
             { { "CCv20A", 347, cv, "CParam20A", series20A, Group::None, kSteps1To12, {}, "Scan",
                 { kAutoSens0005, kAux05, kHighRes02 } },
               { 1e-6, 20000 }, { 0.001, 0.064 }, &kSteps1To10 },
             { { "CCv2100", 188, "Cyclic Voltammetry Parameter", "CParam21", v(kSeries21), Group::None, kSteps3To5e11 },
               { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2102", 189, cv, "CParam21", v(kSeries21), Group::Row, kSteps3To5e11 }, { 1e-6, 500 },
               { 0.001, 0.064 } },
             { { "CCv2200", 309, cv, "CParam22", v(kSeries21), Group::None, kDecades3To12 }, { 1e-6, 500 },
               { 0.001, 0.064 } },
             { { "CCv2202", 310, cv, "CParam22", series22Swap, Group::Row, kDecades3To12, {}, "Scan", { kSwap } },
               { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2200B", 547, "Parameters for Cyclic Voltammetry", "CParam22B", v(kSeries22B), Group::None,
                 kDecades3To12, {}, "Scan", { kAux, kHighRes05 } },
               { 1e-6, 10000 }, { 0.001, 0.064 } },
             { { "CCv2202B", 548, "Parameters for Cyclic Voltammetry", "CParam22B", series22BSwap, Group::Mode,
                 kDecades3To12, {}, "Scan", { kAux, kHighRes05, kSwap } },
               { 1e-6, 10000 }, { 0.001, 0.064 } } }) {
        // r refers to a const element, so the ranges are set on a copy of its row.
        GroupedRow row = r.row;
        row.bounds = {
            { IDC_SCAN_RATE, r.rate }, { IDC_SAMPLE_INTERVAL, r.interval }, { IDC_SEGMENTS, { 1, 1000000 } }
        };
        out.push_back(Grouped(row, "cv", kCvControls));
        out.back().lists.push_back({ IDC_POLARITY, kPolarityList });
        // Reached with a list by CCv20 and CCv20A only. For them the layout from Grouped is
        // replaced and the second sensitivity control gets its entries; for the other rows the
        // pointer is null and the layout stays as Grouped left it.
        if (r.second) {
            out.back().layout = RowLayout(10);
            out.back().lists.push_back({ IDC_SENSITIVITY2, *r.second });
        }
    }
    return out;
    }();
    // clang-format on
    return classes;
}

} // namespace variants
