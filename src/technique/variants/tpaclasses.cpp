// The triple pulse amperometry dialogs: 11 classes that count cycles, take a running time, or
// add working electrodes.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

constexpr const char* kPotential1 = "Potential 1";
constexpr const char* kPotential2 = "Potential 2";
constexpr const char* kPotential3 = "Potential 3";

/// "Open Circuit" heads the box of the first potential where a class has it.
constexpr ControlDef kOpenCircuit[] = {
    { IDC_TPA_OPEN_CIRCUIT, Exch::Check, "m_bOpenCircuit", "Open Circuit", kByClass, {}, kPotential1 },
};

// The second and third potentials have ids of their own where the electrode group takes those
// of the others.
constexpr ControlDef kTpaControls[] = {
    { IDC_TPA_POTENTIAL1_E, Exch::Float, "m_fPotential1E", "E (V)", kByClass, {}, kPotential1 },
    { IDC_TPA_DURATION1, Exch::Float, "m_fPotential1Duration", "Duration (s)", kByClass, {}, kPotential1 },
    { IDC_TPA_POTENTIAL2_E, Exch::Float, "m_fPotential2E", "E (V)", kByClass, {}, kPotential2 },
    { IDC_TPA_GROUP_POTENTIAL2_E, Exch::Float, "m_fPotential2E", "E (V)", kByClass, {}, kPotential2 },
    { IDC_TPA_DURATION2, Exch::Float, "m_fPotential2Duration", "Duration (s)", kByClass, {}, kPotential2 },
    { IDC_TPA_POTENTIAL3_E, Exch::Float, "m_fPotential3E", "E (V)", kByClass, {}, kPotential3 },
    { IDC_TPA_GROUP_POTENTIAL3_E, Exch::Float, "m_fPotential3E", "E (V)", kByClass, {}, kPotential3 },
    { IDC_TPA_DURATION3, Exch::Float, "m_fPotential3Duration", "Duration (s)", kByClass, {}, kPotential3 },
    Shared(kTpaIncrEEdit, "m_fIncrE", "Incr E (V)", kPotential3),
    kInitEDef,
    kFinalEDef,
    Shared(kTpaCyclesEdit, "m_iNumberOfCycles", "Number of Cycles", Exch::Long),
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Running Time (sec)", { 10, 100000 } },
    kQuietTimeDef,
    { IDC_SCALES, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    kSensitivityDef,
    { IDC_EXTERNAL_TRIGGER, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
    { IDC_TPA_EXTERNAL_TRIGGER, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
};

/// The electrode group of the triple-pulse templates: On boxes and the all-electrodes row of
/// their own ids.
const ElectrodeIds kTpaElectrodeIds = [] {
    ElectrodeIds ids = kElectrodeIds;
    constexpr int kOn[] = { IDC_E2_ON,     IDC_TPA_E3_ON, IDC_TPA_E4_ON, IDC_TPA_E5_ON,
                            IDC_TPA_E6_ON, IDC_TPA_E7_ON, IDC_TPA_E8_ON };
    std::copy(std::begin(kOn), std::end(kOn), ids.on);
    ids.allE = IDC_ALT_ALL_E;
    ids.allOn = IDC_TPA_ALL_ON;
    return ids;
}();
/// CTpa28 numbers the On boxes of electrodes 5 to 8 otherwise.
const ElectrodeIds kTpa28ElectrodeIds = [] {
    ElectrodeIds ids = kTpaElectrodeIds;
    constexpr int kOn[] = { IDC_E2_ON,       IDC_TPA_E3_ON,   IDC_TPA_E4_ON,  IDC_TPA28_E5_ON,
                            IDC_TPA28_E6_ON, IDC_TPA28_E7_ON, IDC_TPA28_E8_ON };
    std::copy(std::begin(kOn), std::end(kOn), ids.on);
    return ids;
}();

/// The electrodes' "Scan" boxes read "Step" here.
const std::vector<LabelText> kStepBoxes = {
    { IDC_E2_SCAN, "Step" }, { IDC_E3_SCAN, "Step" }, { IDC_E4_SCAN, "Step" }, { IDC_E5_SCAN, "Step" },
    { IDC_E6_SCAN, "Step" }, { IDC_E7_SCAN, "Step" }, { IDC_E8_SCAN, "Step" }, { IDC_ALL_SCAN, "Step" },
};

constexpr const char* kCaption = "Triple Pulse Amperometry Parameters";

enum class Shape {
    OpenCircuit,        ///< cycles, "Open Circuit" tied to the first potential
    OpenCircuitTrigger, ///< the same with "External Trigger Start" beside it
    RunningTrigger,     ///< running time, "External Trigger Start" where the others keep "Open Circuit"
    Running,            ///< running time
    Electrodes,         ///< cycles and the working electrodes; the row gives the order
};

struct TpaRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window;  ///< the three potentials, Init E and Final E
    double longest; ///< the longest duration
    ComboList sensitivity;
    Shape shape;
    Layout layout = {};
    std::vector<int> order = {};
    const char* caption = kCaption;
};

VariantClass Tpa(const TpaRow& r)
{
    std::vector<int> lacking;
    switch (r.shape) {
    case Shape::OpenCircuit:
        lacking = { IDC_RUN_TIME, IDC_TPA_EXTERNAL_TRIGGER };
        break;
    case Shape::OpenCircuitTrigger:
        lacking = { IDC_RUN_TIME };
        break;
    case Shape::RunningTrigger:
        lacking = { IDC_SEGMENTS, IDC_TPA_EXTERNAL_TRIGGER };
        break;
    case Shape::Running:
        lacking = { IDC_EXTERNAL_TRIGGER, IDC_SEGMENTS, IDC_TPA_EXTERNAL_TRIGGER };
        break;
    case Shape::Electrodes:
        break;
    }
    const bool openCircuit = r.shape == Shape::OpenCircuit || r.shape == Shape::OpenCircuitTrigger;
    const std::vector<int> order = r.shape == Shape::Electrodes ? r.order
                                                                : Without({ IDC_EXTERNAL_TRIGGER,
                                                                            IDC_SEGMENTS,
                                                                            IDC_TPA_POTENTIAL1_E,
                                                                            IDC_TPA_POTENTIAL2_E,
                                                                            IDC_TPA_POTENTIAL3_E,
                                                                            IDC_FINAL_E,
                                                                            IDC_INIT_E,
                                                                            IDC_INCR_E,
                                                                            IDC_QUIET_TIME,
                                                                            IDC_RUN_TIME,
                                                                            IDC_TPA_DURATION1,
                                                                            IDC_TPA_DURATION2,
                                                                            IDC_TPA_DURATION3,
                                                                            IDC_SENSITIVITY,
                                                                            IDC_SCALES,
                                                                            IDC_TPA_EXTERNAL_TRIGGER },
                                                                          lacking);
    VariantClass c{ r.name, r.templateId, r.caption, "tpa", 18, r.openedBy, {}, order };
    if (openCircuit)
        c.vocabulary.push_back(kOpenCircuit);
    c.vocabulary.push_back(kTpaControls);
    c.vocabulary.push_back(kMultiElectrodeControls);
    // The second and third potentials; the group takes their ids for electrode potentials.
    const Range window = Window(r.window);
    const bool group = r.shape == Shape::Electrodes;
    c.bounds = { { IDC_TPA_POTENTIAL1_E, window },
                 { group ? IDC_TPA_GROUP_POTENTIAL2_E : IDC_TPA_POTENTIAL2_E, window },
                 { group ? IDC_TPA_GROUP_POTENTIAL3_E : IDC_TPA_POTENTIAL3_E, window },
                 { IDC_INIT_E, window },
                 { IDC_FINAL_E, window },
                 { IDC_TPA_DURATION1, { 0, r.longest } },
                 { IDC_TPA_DURATION2, { 0, r.longest } },
                 { IDC_TPA_DURATION3, { 0.01, r.longest } } };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity }, { IDC_SCALES, kScalesList } };
    c.layout = r.layout;
    if (r.shape == Shape::Electrodes)
        c.labels = kStepBoxes;
    // At open circuit the first pulse has no potential of its own. CTpa22B follows its two
    // siblings here.
    if (openCircuit)
        c.disablingBoxes = { { IDC_TPA_OPEN_CIRCUIT, IDC_TPA_POTENTIAL1_E } };
    if (r.sensitivity.BySelector())
        c.inits = SelectorInit(0);
    // The three potentials down a column, the electrode group below them all.
    constexpr const char* kPotentials[] = { kPotential1, kPotential2, kPotential3 };
    PlaceBoxesAboveElectrodes(c, kPotentials, 3);
    return c;
}

/// The triple pulse's own controls between the electrode group and "E1 On".
constexpr int kTpaGroupOrder[] = { IDC_SEGMENTS,
                                   IDC_TPA_POTENTIAL1_E,
                                   IDC_TPA_GROUP_POTENTIAL2_E,
                                   IDC_TPA_GROUP_POTENTIAL3_E,
                                   IDC_FINAL_E,
                                   IDC_INIT_E,
                                   IDC_INCR_E,
                                   IDC_QUIET_TIME,
                                   IDC_TPA_DURATION1,
                                   IDC_TPA_DURATION2,
                                   IDC_TPA_DURATION3,
                                   IDC_SCALES };

Layout TpaFull(double limit, Handlers handlers)
{
    Layout l = FullLayout(limit, handlers, Binding::Crosswise);
    l.ids = &kTpaElectrodeIds;
    return l;
}

Layout Tpa28()
{
    Layout l = ReducedLayout(2);
    l.ids = &kTpa28ElectrodeIds;
    return l;
}

} // namespace

const std::vector<VariantClass>& TpaClasses()
{
    // Per class: template, records, potential window, longest duration, sensitivity list, shape;
    // the multi-electrode classes their layout and order; a caption of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<TpaRow>(Tpa, {
        { "CTpa19", 217, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A",
          10, 32, StepsOrListP(), Shape::OpenCircuit },
        { "CTpa24", 468, "CParam24", 10, 32, kListQ, Shape::OpenCircuit },
        { "CTpa22B", 570, "CParam22B", 10, 32, kDecades3To12, Shape::OpenCircuitTrigger },
        { "CTpa21", 218, "CParam21", 2, 32, kSteps3To5e11, Shape::RunningTrigger },
        { "CTpa22", 324, "CParam22", 3.275, 32, kDecades3To12, Shape::RunningTrigger },
        { "CTpa26", 495, "CParam26", 2, 20, kDecades3To9, Shape::Running, {}, {},
          "Parameters for Triple Pulse Amperometry" },
        { "CTpa26A", 626, "CParam26A", 2.4, 20, kDecades2To9, Shape::Running },
        { "CTpa26C", 929, "CParam26C", 5, 20, kDecades2To9, Shape::Running },
        { "CTpa23", 443, "CParam23", 3.276, 32, kDecades3To9, Shape::Electrodes, TpaFull(2, Handlers::Direct),
          Sequence(kTpaElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens,
                   kElectrodeIds.potential, kTpaGroupOrder, IDC_E1_ON, IDC_TPA_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS,
                   IDC_ALT_ALL_E),
          "Parameters for Triple Pulse Amperometry" },
        { "CTpa23A", 690, "CParam23A", 3.276, 32, kDecades3To9, Shape::Electrodes, TpaFull(10, Handlers::ReadFirst),
          Sequence(kTpaElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens,
                   kElectrodeIds.potential, kTpaGroupOrder, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL,
                   IDC_TPA_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALT_ALL_E) },
        { "CTpa28", 853, "CParam28", 3.276, 32, kDecades3To9, Shape::Electrodes, Tpa28(),
          Sequence(std::span(kTpa28ElectrodeIds.on).first(3), kFirstThreeScan, IDC_SENSITIVITY, kFirstThreeSens,
                   kFirstThreePotentials, kTpaGroupOrder, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL,
                   IDC_E5_AC_COUPLING, IDC_E5_GAIN10, IDC_TPA28_E5_ON, IDC_E6_AC_COUPLING, IDC_E6_GAIN10,
                   IDC_TPA28_E6_ON, IDC_E7_AC_COUPLING, IDC_E7_GAIN10, IDC_TPA28_E7_ON, IDC_E8_AC_COUPLING,
                   IDC_E8_GAIN10, IDC_TPA28_E8_ON) },
    });
    // clang-format on
    return classes;
}

} // namespace variants
