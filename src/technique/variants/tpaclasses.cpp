// The triple pulse amperometry dialogs: 11 classes that count cycles, take a running time, or
// add working electrodes.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kPotential1 = "Potential 1";
constexpr const char* kPotential2 = "Potential 2";
constexpr const char* kPotential3 = "Potential 3";

/// "Open Circuit" heads the box of the first potential where a class has it.
constexpr ControlDef kOpenCircuit[] = {
    { 450, Exch::Check, "m_bOpenCircuit", "Open Circuit", kByClass, {}, kPotential1 },
};

// The second and third potentials are 537 and 539 where the electrode group takes 522 and 535.
constexpr ControlDef kTpaControls[] = {
    { 531, Exch::Float, "m_fPotential1E", "E (V)", kByClass, {}, kPotential1 },
    { 524, Exch::Float, "m_fPotential1Duration", "Duration (s)", kByClass, {}, kPotential1 },
    { 522, Exch::Float, "m_fPotential2E", "E (V)", kByClass, {}, kPotential2 },
    { 537, Exch::Float, "m_fPotential2E", "E (V)", kByClass, {}, kPotential2 },
    { 525, Exch::Float, "m_fPotential2Duration", "Duration (s)", kByClass, {}, kPotential2 },
    { 535, Exch::Float, "m_fPotential3E", "E (V)", kByClass, {}, kPotential3 },
    { 539, Exch::Float, "m_fPotential3E", "E (V)", kByClass, {}, kPotential3 },
    { 526, Exch::Float, "m_fPotential3Duration", "Duration (s)", kByClass, {}, kPotential3 },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0, 0.02 }, {}, kPotential3 },
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)" },
    { 128, Exch::Long, "m_iNumberOfCycles", "Number of Cycles", { 10, 100000 } },
    { 158, Exch::Float, "m_fRunTime", "Running Time (sec)", { 10, 100000 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 377, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    { 450, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
    { 451, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
};

/// The electrode group of the triple-pulse templates: On boxes and the all-electrodes row of
/// their own ids.
const ElectrodeIds kTpaElectrodeIds = [] {
    ElectrodeIds ids = kElectrodeIds;
    constexpr int kOn[] = { 521, 540, 541, 530, 527, 528, 542 };
    std::copy(std::begin(kOn), std::end(kOn), ids.on);
    ids.allE = 534;
    ids.allOn = 538;
    return ids;
}();
/// CTpa28 numbers the On boxes of electrodes 5 to 8 otherwise.
const ElectrodeIds kTpa28ElectrodeIds = [] {
    ElectrodeIds ids = kTpaElectrodeIds;
    constexpr int kOn[] = { 521, 540, 541, 527, 528, 529, 530 };
    std::copy(std::begin(kOn), std::end(kOn), ids.on);
    return ids;
}();

/// The electrodes' "Scan" boxes read "Step" here.
const std::vector<LabelText> kStepBoxes = {
    { 1199, "Step" }, { 1200, "Step" }, { 1201, "Step" }, { 1202, "Step" },
    { 1203, "Step" }, { 1204, "Step" }, { 1205, "Step" }, { 1206, "Step" },
};

constexpr const char* kCaption = "Triple Pulse Amperometry Parameters";

enum class Shape {
    OpenCircuit,        ///< cycles, "Open Circuit" on 450 tied to the first potential
    OpenCircuitTrigger, ///< the same with "External Trigger Start" on 451
    RunningTrigger,     ///< running time, "External Trigger Start" on 450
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
        lacking = { 158, 451 };
        break;
    case Shape::OpenCircuitTrigger:
        lacking = { 158 };
        break;
    case Shape::RunningTrigger:
        lacking = { 128, 451 };
        break;
    case Shape::Running:
        lacking = { 450, 128, 451 };
        break;
    case Shape::Electrodes:
        break;
    }
    const bool openCircuit = r.shape == Shape::OpenCircuit || r.shape == Shape::OpenCircuitTrigger;
    const std::vector<int> order = r.shape == Shape::Electrodes
        ? r.order
        : Without({ 450, 128, 531, 522, 535, 135, 134, 153, 139, 158, 524, 525, 526, 321, 377, 451 }, lacking);
    VariantClass c{ r.name, r.templateId, r.caption, "tpa", 18, r.openedBy, {}, order };
    if (openCircuit)
        c.vocabulary.push_back(kOpenCircuit);
    c.vocabulary.push_back(kTpaControls);
    c.vocabulary.push_back(kMultiElectrodeControls);
    // The second and third potentials; 522 and 535 are electrode potentials in the group.
    const Range window = Window(r.window);
    const bool group = r.shape == Shape::Electrodes;
    c.bounds = {
        { 531, window }, { group ? 537 : 522, window }, { group ? 539 : 535, window }, { 134, window },
        { 135, window }, { 524, { 0, r.longest } },     { 525, { 0, r.longest } },     { 526, { 0.01, r.longest } }
    };
    c.lists = { { 321, r.sensitivity }, { 377, kScalesList } };
    c.layout = r.layout;
    if (r.shape == Shape::Electrodes)
        c.labels = kStepBoxes;
    // At open circuit the first pulse has no potential of its own. CTpa22B follows its two
    // siblings here.
    if (openCircuit)
        c.disablingBoxes = { { 450, 531 } };
    if (r.sensitivity.BySelector())
        c.inits = SelectorInit(0);
    return c;
}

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
          { 521, 540, 541, 530, 527, 528, 542, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 515, 514, 516, 522, 535, 532, 523, 536, 533, 529,
            128, 531, 537, 539, 135, 134, 153, 139, 524, 525, 526, 377, 1012, 538, 1206, 517, 534 },
          "Parameters for Triple Pulse Amperometry" },
        { "CTpa23A", 690, "CParam23A", 3.276, 32, kDecades3To9, Shape::Electrodes, TpaFull(10, Handlers::ReadFirst),
          { 521, 540, 541, 530, 527, 528, 542, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 515, 514, 516, 522, 535, 532, 523, 536, 533, 529,
            128, 531, 537, 539, 135, 134, 153, 139, 524, 525, 526, 377, 1012, 201, 1449, 538, 1206, 517, 534 } },
        { "CTpa28", 853, "CParam28", 3.276, 32, kDecades3To9, Shape::Electrodes, Tpa28(),
          { 521, 540, 541, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532,
            128, 531, 537, 539, 135, 134, 153, 139, 524, 525, 526, 377, 1012, 201, 1449,
            1701, 1697, 527, 1702, 1698, 528, 1703, 1699, 529, 1704, 1700, 530 } },
    });
    // clang-format on
    return classes;
}

} // namespace variants
