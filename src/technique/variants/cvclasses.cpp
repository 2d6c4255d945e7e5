// The cyclic voltammetry dialogs the single-electrode series records open: the window, the scan,
// the segment count and the initial direction, with the check boxes of each revision.
#include "technique/variants/families.h"

#include <string>

namespace variants {

namespace {

constexpr const char* kPolarityTexts[] = { "Negative", "Positive" };
constexpr ListDef kPolarityList = Texts(kPolarityTexts);

// "Scan Complete Cycles" has no id in the shared vocabulary.
constexpr int kScanCompleteCycles = 1180;
/// "Enable Final E" of the revisions that end the last segment at a final potential.
constexpr int kFinalEOn = 1601;

constexpr ControlDef kCvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 149, Exch::Float, "m_fHighE", "High E (V)", { -10, 10 } },
    { 150, Exch::Float, "m_fLowE", "Low E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 436, Exch::List, "m_fInitPolarity", "Initial Scan Polarity" },
    { 137, Exch::Float, "m_fScanRate", "Scan Rate (V/s)" },
    { 128, Exch::Int, "m_fSweepSegments", "Sweep Segments" },
    { 138, Exch::Float, "m_fSampleInterval", "Sample Interval (V)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    // The check boxes' texts name the scan rate up to which they act, by class.
    { 523, Exch::Check, "m_bAutoSens", "Auto Sens if Scan Rate <= 0.01 V/s" },
    { kFinalEOn, Exch::Check, "m_bEnableFinalE", "Enable Final E" },
    { 1062, Exch::Check, "m_bAuxRecording", nullptr },
    { 1111, Exch::Check, "m_bHighResAdc", nullptr },
    { 1113, Exch::Check, "m_bQcmOn", nullptr },
    { kScanCompleteCycles, Exch::Check, "m_bScanCompleteCycles", "Scan Complete Cycles" },
    { 1063, Exch::Check, "m_bSwapElectrodes", "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s" },
};

constexpr LabelText kAux025 = { 1062, "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s" };
constexpr LabelText kAux05 = { 1062, "Auxiliary Signal Recording if Scan Rate <= 0.5 V/s" };
constexpr LabelText kHighRes02 = { 1111, "High Resolution ADC if Scan Rate <= 0.2 V/s" };
constexpr LabelText kHighRes05 = { 1111, "High Resolution ADC if Scan Rate <= 0.5 V/s" };
constexpr LabelText kQcm1 = { 1113, "QCM On if Scan Rate <= 1V/s" };
constexpr LabelText kQcm025 = { 1113, "QCM On if Scan Rate <= 0.25 V/s" };
constexpr LabelText kAutoSens0005 = { 523, "Auto Sens if Scan Rate <= 0.005 V/s" };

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
    std::vector<LabelText> labels = {};
    std::optional<int> selector = {};
    /// Final E after Low E and "Enable Final E" after Auto Sens.
    bool finalE = false;
};

VariantClass Cv(const CvRow& r)
{
    std::vector<int> order = r.finalE
        ? std::vector<int>{ 134, 149, 150, 135, 137, 128, 138, 139, 321, 436, 523, kFinalEOn }
        : std::vector<int>{ 134, 149, 150, 137, 128, 138, 139, 321, 436, 523 };
    order.insert(order.end(), r.checks.begin(), r.checks.end());
    VariantClass c{
        r.name, r.templateId, "Cyclic Voltammetry Parameters", "cv", 17, r.openedBy, { kCvControls }, order
    };
    c.bounds = { { 137, r.scanRate }, { 128, r.segments }, { 138, r.sampleInterval } };
    c.labels = r.labels;
    c.lists = { { 321, r.sensitivity }, { 436, kPolarityList } };
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& CvClasses()
{
    // Per class: template, records, scan rate, segments, sample interval, sensitivity list, the
    // further check boxes and their texts, the selector's constructor value, Final E.
    // clang-format off
    static const std::vector<VariantClass> classes = [] {
    std::vector<VariantClass> out = MakeClasses<CvRow>(Cv, {
        { "CCv17", 363, "CParam17", { 1e-6, 20000 }, { 1, 10000 }, { 0.001, 0.05 }, kSteps1To12,
          { 1113, kScanCompleteCycles }, { kQcm1 } },
        { "CCv17A", 582, "CParam17A", { 1e-6, 2000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 1113, kScanCompleteCycles, 1062, 1111 }, { kQcm025, kAux025, kHighRes05 } },
        { "CCv19", 144, "CParam19", { 1e-6, 20000 }, { 1, 1000000 }, { 0.001, 0.064 }, kSteps1To12,
          { kScanCompleteCycles } },
        { "CCv19A", 345, "CParam19A", { 1e-6, 20000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { kScanCompleteCycles, 1062, 1111 }, { kAux05, kHighRes02 } },
        { "CCv24", 452, "CParam24", { 1e-6, 20000 }, { 1, 1000000 }, { 0.001, 0.064 }, kListQ,
          { kScanCompleteCycles } },
        { "CCv24A", 596, "CParam24A", { 1e-6, 2000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kListP,
          { kScanCompleteCycles, 1062 }, { kAux025 } },
        { "CCv17B", 773, "CParam17B", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kDecades1To12,
          { 1062, 1113 }, { kAux025, kQcm025 }, {}, true },
        { "CCv19C", 635, "CParam18A", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kDecades1To12,
          { 1062 }, { kAux025 }, {}, true },
        { "CCv2200C", 721, "CParam24B", { 1e-6, 10000 }, { 1, 1000000 }, { 1e-6, 0.064 }, DecadesOrListR(),
          { 1062 }, { kAux025 }, 1, true },
        { "CCv19B", 522, "CParam19B", { 1e-6, 20000 }, { 1, 1000000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 1062, kScanCompleteCycles, 1111 }, { kAux05, kHighRes05 } },
    });
    // The two-electrode, eight-electrode and eight-channel series: the window, scan and segments
    // with the electrode group, a second electrode or the channel group.
    constexpr int kSingle[] = { 134, 149, 150, 137, 128, 138, 139, 321, 436, kScanCompleteCycles };
    constexpr int kEight[] = { 134, 149, 150, 137, 128, 138, 139, 436, kScanCompleteCycles };
    constexpr int kEightFinal[] = { 134, 149, 150, 135, 137, 128, 138, 139, 436, kFinalEOn };
    const auto v = [](std::span<const int> own) { return std::vector<int>(own.begin(), own.end()); };
    const char* cv = "Cyclic Voltammetry Parameters";
    for (GroupedRow r : std::initializer_list<GroupedRow>{
             { "CCv23", 425, cv, "CParam23", v(kEight), Group::Full, kDecades3To9, { 201 } },
             { "CCv23A", 685, cv, "CParam23A", v(kEightFinal), Group::FullReadFirst, kDecades3To9, { 201, 1449 } },
             { "CCv28", 843, cv, "CParam28", v(kEightFinal), Group::Reduced, kDecades3To9, { 201, 1449 } },
             { "CCv26", 481, cv, "CParam26", v(kSingle), Group::None, kDecades3To12 },
             { "CCv2602", 480, cv, "CParam26", v(kSingle), Group::Row, kDecades3To12 },
             { "CCv26A", 607, cv, "CParam26A", v(kSingle), Group::None, kDecades2To10 },
             { "CCv26C", 932, cv, "CParam26C", v(kSingle), Group::None, kDecades2To10 },
             { "CCv2602A", 603, "Parameters for Cyclic Voltammetry", "CParam26A", v(kSingle), Group::Mode,
               kDecades2To10 },
             { "CCv2602C", 933, cv, "CParam26C", v(kSingle), Group::Mode, kDecades2To10 },
             { "CCv30", 857, cv, "CParam30", { 134, 149, 150, 137, 128, 138, 436, 321 }, Group::Channels,
               kEightChannelList } }) {
        // Scan rate and sample interval as the series' linear sweep dialogs take them.
        const std::string series = r.openedBy;
        const Range rate = series == "CParam23"                            ? Range{ 1e-6, 500 }
            : series == "CParam23A" || series == "CParam28"                 ? Range{ 1e-6, 10000 }
            : series == "CParam26C"                                         ? Range{ 1e-6, 80 }
                                                                            : Range{ 1e-6, 10 };
        const Range interval = series == "CParam23" || series == "CParam23A" || series == "CParam28"
            ? Range{ 0.001, 0.02 }
            : series == "CParam30" ? Range{ 0.0002, 0.064 }
                                   : Range{ 0.001, 0.064 };
        r.bounds = { { 137, rate }, { 138, interval }, { 128, { 1, 1000000 } } };
        out.push_back(Grouped(r, "cv", kCvControls));
        out.back().lists.push_back({ 436, kPolarityList });
    }
    // The C and D series: one electrode, or the "Electrode 2" mode group (with the electrode swap
    // in 21D and 22C), each with its scan rate and sample interval.
    constexpr int kFinal[] = { 134, 149, 150, 135, 137, 128, 138, 139, 321, 436, 523, kFinalEOn, 1062 };
    constexpr int kRevisionB[] = { 134, 149, 150, 137, 128, 138, 139, 321, 436, 523, 1062, kScanCompleteCycles, 1111 };
    constexpr int kFinalSwap[] = { 134, 149, 150, 135, 137, 128, 138, 139, 321, 436, 523, kFinalEOn, 1062, 1063 };
    struct SeriesRow
    {
        GroupedRow row;
        Range rate;
        Range interval;
    };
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
        r.row.bounds = { { 137, r.rate }, { 138, r.interval }, { 128, { 1, 1000000 } } };
        out.push_back(Grouped(r.row, "cv", kCvControls));
        out.back().lists.push_back({ 436, kPolarityList });
    }
    // The 20, 21, 22 and 22B series: electrode 2 as a row of its own (On and its potential, with
    // Scan where it follows the sweep) or as the 22B mode group, each with the series' list.
    constexpr LabelText kAux = { 1062, "Auxiliary Signal Recording" };
    constexpr LabelText kSwap = { 1063, "Swap Electrode 1 and 2" };
    constexpr int kSeries20[] = { 128, 522, 149, 134, 150, 139, 138, 137, 523, 521, kScanCompleteCycles, 436, 321, 510 };
    constexpr int kSeries21[] = { 134, 149, 150, 137, 128, 436, 138, 139, 321, kScanCompleteCycles };
    constexpr int kSeries22B[] = { 128, 149, 134, 150, 139, 137, 138, kScanCompleteCycles, 436, 321, 1062, 1111 };
    struct OlderRow
    {
        GroupedRow row;
        Range rate;
        Range interval;
        const ListDef* second = nullptr; ///< electrode 2's own list, beside its row
    };
    const std::vector<int> series20A = Joined({ kSeries20, std::initializer_list<int>{ 1062, 1111 } });
    const std::vector<int> series22Swap = Joined({ kSeries21, std::initializer_list<int>{ 1063 } });
    const std::vector<int> series22BSwap = Joined({ kSeries22B, std::initializer_list<int>{ 1063 } });
    for (const OlderRow& r : std::initializer_list<OlderRow>{
             { { "CCv20", 187, cv, "CParam20", v(kSeries20), Group::None, kDecades1To12, {}, "Scan", { kAutoSens0005 } },
               { 1e-6, 20000 }, { 0.001, 0.064 }, &kDecades1To7 },
             { { "CCv20A", 347, cv, "CParam20A", series20A, Group::None, kSteps1To12, {}, "Scan",
                 { kAutoSens0005, kAux05, kHighRes02 } },
               { 1e-6, 20000 }, { 0.001, 0.064 }, &kSteps1To10 },
             { { "CCv2100", 188, "Cyclic Voltammetry Parameter", "CParam21", v(kSeries21), Group::None, kSteps3To5e11 },
               { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2102", 189, cv, "CParam21", v(kSeries21), Group::Row, kSteps3To5e11 }, { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2200", 309, cv, "CParam22", v(kSeries21), Group::None, kDecades3To12 }, { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2202", 310, cv, "CParam22", series22Swap, Group::Row, kDecades3To12, {}, "Scan", { kSwap } },
               { 1e-6, 500 }, { 0.001, 0.064 } },
             { { "CCv2200B", 547, "Parameters for Cyclic Voltammetry", "CParam22B", v(kSeries22B), Group::None,
                 kDecades3To12, {}, "Scan", { kAux, kHighRes05 } },
               { 1e-6, 10000 }, { 0.001, 0.064 } },
             { { "CCv2202B", 548, "Parameters for Cyclic Voltammetry", "CParam22B", series22BSwap, Group::Mode,
                 kDecades3To12, {}, "Scan", { kAux, kHighRes05, kSwap } },
               { 1e-6, 10000 }, { 0.001, 0.064 } } }) {
        GroupedRow row = r.row;
        row.bounds = { { 137, r.rate }, { 138, r.interval }, { 128, { 1, 1000000 } } };
        out.push_back(Grouped(row, "cv", kCvControls));
        out.back().lists.push_back({ 436, kPolarityList });
        if (r.second) {
            out.back().layout = RowLayout(10);
            out.back().lists.push_back({ 510, *r.second });
        }
    }
    return out;
    }();
    // clang-format on
    return classes;
}

} // namespace variants
