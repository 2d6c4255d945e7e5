// The amperometric i-t curve dialogs: 31 classes with one electrode, a second one, eight, or one
// channel of eight; two of them with the two-stage real-time filter.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kE2 = "Electrode 2";

constexpr ControlDef kItControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 138, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    // Run Time, Sampling Time or Running Time, by class.
    { 158, Exch::Float, "m_fRunTime", nullptr },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 377, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    // The texts name the sample intervals at which they act, by class.
    { 1062, Exch::Check, "m_bAuxRecording", nullptr },
    { 1111, Exch::Check, "m_bHighResAdc", "High Resolution ADC if SI >= 0.002s" },
    { 1113, Exch::Check, "m_bQcmOn", nullptr },
    { 450, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
    // The second electrode's row, with its current switch beside its own.
    { 521, Exch::Check, "m_bElectrode2On", "E2 On", kByClass, {}, kE2 },
    { 523, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kE2 },
    { 522, Exch::Float, "m_fElectrode2E", "Potential (V)", kByClass, {}, kE2 },
    { 510, Exch::List, "m_iElectrode2Sens", "Sensitivity (A/V)", kByClass, {}, kE2 },
};

constexpr const char* kCaption = "Amperometric i-t Curve Parameters";

enum class RunLabel {
    Run,
    Sampling,
    Running,
};

constexpr const char* kAux005 = "Auxiliary Signal Recording When SI > 0.005 s";
constexpr const char* kAuxFrom005 = "Auxiliary Signal Recording When SI >= 0.005 s";
constexpr const char* kAux001 = "Auxiliary Signal Recording When SI > 0.01 s";
constexpr const char* kAuxInterval001 = "Auxiliary Signal Recording if Sample Interval >= 0.01 s";
/// The text CIt19C and CIt20C give the box when they open.
constexpr const char* kAux = "Auxiliary Signal Recording";
constexpr const char* kQcm0001 = "QCM On When SI >= 0.001 s";
constexpr const char* kQcm0005 = "QCM On When SI >= 0.005 s";

// The filter classes exchange the filter's six controls last.
constexpr int kFilter[] = { 1637, 1638, 1639, 1640, 1641, 1642 };

struct ItRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window; ///< Init E and the second electrode's potential
    Range sampleInterval;
    Range runTime;
    ComboList sensitivity; ///< 321, and 510 unless list510 gives its own
    std::vector<int> order;
    RunLabel runLabel = RunLabel::Run;
    const char* aux = nullptr;
    const char* qcm = nullptr;
    const ListDef* list510 = nullptr;
    Layout layout = {};
    std::vector<LabelText> labels = {};
    const char* caption = kCaption;
};

bool Has(const std::vector<int>& order, int id)
{
    return std::find(order.begin(), order.end(), id) != order.end();
}

VariantClass It(const ItRow& r)
{
    std::vector<int> order = r.order;
    if (r.layout.filter)
        order.insert(order.end(), std::begin(kFilter), std::end(kFilter));
    VariantClass c{ r.name, r.templateId, r.caption, "it", 18, r.openedBy, { kItControls, kMultiElectrodeControls },
                    order };
    c.bounds = { { 134, Window(r.window) }, { 138, r.sampleInterval }, { 158, r.runTime } };
    c.lists = { { 321, r.sensitivity }, { 377, kScalesList } };
    if (r.layout.electrodes == Electrodes::None && Has(order, 510)) {
        c.bounds.push_back({ 522, Window(r.window) });
        c.lists.push_back({ 510, r.list510 ? ComboList(*r.list510) : r.sensitivity });
    }
    const char* run = r.runLabel == RunLabel::Sampling ? "Sampling Time (sec)"
        : r.runLabel == RunLabel::Running              ? "Running Time (sec)"
                                                       : "Run Time (sec)";
    c.labels = r.labels;
    c.labels.push_back({ 158, run });
    if (r.aux)
        c.labels.push_back({ 1062, r.aux });
    if (r.qcm)
        c.labels.push_back({ 1113, r.qcm });
    c.layout = r.layout;
    if (r.sensitivity.BySelector())
        c.inits = SelectorInit(1);
    return c;
}

Layout FilterLayout()
{
    Layout l;
    l.filter = true;
    return l;
}

} // namespace

const std::vector<VariantClass>& ItClasses()
{
    // Per class: template, records, potential window, sample interval, run time, sensitivity
    // list, exchange order (the filter's controls follow by the layout); the label of the run
    // time, the texts of the auxiliary-signal and QCM boxes, the second electrode's own list, the
    // layout and further labels.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<ItRow>(It, {
        // One electrode.
        { "CIt19", 253, "CParam19", 10, { 3e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 134, 139, 138, 158, 321 } },
        { "CIt19A", 335, "CParam19A", 10, { 2e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 134, 139, 158, 138, 1062, 321, 377 }, RunLabel::Run, kAux001 },
        { "CIt19B", 519, "CParam19B", 10, { 4e-7, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 134, 139, 158, 138, 1062, 321, 377, 1111 }, RunLabel::Run, kAux005 },
        { "CIt19C", 644, "CParam18A,CParam19C,CParam22C,CParam22D,CParam24B", 10, { 4e-7, 50 },
          { 0.001, 10000000 }, DecadesOrListR(), { 134, 139, 158, 138, 1062, 321, 377 }, RunLabel::Run, kAux },
        { "CIt17", 364, "CParam17", 10, { 5e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 321, 377, 134, 139, 138, 158, 1113 }, RunLabel::Run, nullptr, kQcm0001 },
        { "CIt17A", 585, "CParam17A", 10, { 5e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 321, 377, 134, 139, 138, 158, 1062, 1111, 1113 }, RunLabel::Run, kAux005, kQcm0005 },
        { "CIt17B", 775, "CParam17B", 10, { 1e-6, 50 }, { 0.001, 500000 }, kDecades1To12,
          { 134, 139, 158, 138, 1062, 321, 377, 1113 }, RunLabel::Run, kAuxFrom005, kQcm0005, nullptr, {}, {},
          "Amperometric i-t Curve" },
        { "CIt24", 460, "CParam24", 10, { 2e-5, 50 }, { 0.001, 500000 }, kListQ,
          { 134, 139, 158, 138, 321, 377 } },
        { "CIt24A", 599, "CParam24A", 10, { 5e-6, 50 }, { 0.001, 500000 }, kListP,
          { 321, 377, 134, 139, 138, 158, 1062 }, RunLabel::Run, kAux005 },
        { "CIt26", 484, "CParam26", 2, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades3To9,
          { 134, 139, 138, 158, 321, 377 }, RunLabel::Running },
        { "CIt26A", 620, "CParam26A", 2.4, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades2To10,
          { 134, 139, 138, 158, 321, 377 }, RunLabel::Running },
        { "CIt26C", 918, "CParam26C", 5, { 1e-5, 10 }, { 0.01, 10000000 }, kDecades2To10,
          { 134, 139, 138, 158, 321, 377 }, RunLabel::Running },
        { "CIt2100", 202, "CParam21", 2, { 0.0025, 100 }, { 20, 10000000 }, kSteps3To5e11,
          { 450, 134, 139, 138, 158, 321, 377 }, RunLabel::Running },
        { "CIt2200", 313, "CParam22", 3.275, { 0.0025, 100 }, { 20, 10000000 }, kDecades3To12,
          { 450, 134, 139, 138, 158, 321, 377 }, RunLabel::Running },
        { "CIt2200B", 566, "CParam22B", 10, { 2e-5, 50 }, { 0.001, 500000 }, kDecades3To12,
          { 134, 139, 158, 138, 1062, 321, 377, 450 }, RunLabel::Run, kAux005 },
        { "CIT21C", 794, "CParam21C,CParam21D", 10, { 1e-6, 50 }, { 0.001, 500000 }, DecadesOrListR(),
          { 134, 139, 158, 138, 1062, 321, 377 }, RunLabel::Run, kAuxFrom005, nullptr, nullptr, FilterLayout() },
        // A second electrode.
        { "CIt20", 201, "CParam20", 10, { 3e-6, 100 }, { 0.001, 500000 }, kDecades1To12,
          { 521, 523, 522, 134, 139, 138, 158, 321, 510 }, RunLabel::Run, nullptr, nullptr, &kDecades1To7 },
        { "CIt20A", 350, "CParam20A", 10, { 2e-6, 100 }, { 0.001, 500000 }, kSteps1To12,
          { 1062, 521, 523, 321, 510, 522, 134, 139, 138, 158, 377 }, RunLabel::Run, kAuxInterval001, nullptr,
          &kSteps1To10 },
        { "CIt20B", 528, "CParam20B", 10, { 4e-7, 50 }, { 0.001, 500000 }, kSteps1To12,
          { 134, 139, 158, 138, 1062, 321, 377, 1111, 521, 523, 510, 522 }, RunLabel::Run, kAux005 },
        { "CIt20C", 645, "CParam20C,CParam22C,CParam22D", 10, { 4e-7, 50 }, { 0.001, 10000000 }, DecadesOrListR(),
          { 134, 139, 158, 138, 1062, 321, 377, 521, 523, 510, 522 }, RunLabel::Run, kAux },
        { "CIt2102", 203, "CParam21", 2, { 0.0025, 100 }, { 20, 10000000 }, kSteps3To5e11,
          { 521, 523, 450, 522, 134, 139, 138, 158, 321, 510, 377 }, RunLabel::Sampling },
        { "CIt2202", 314, "CParam22", 3.275, { 0.0025, 100 }, { 20, 10000000 }, kDecades3To12,
          { 521, 523, 450, 522, 134, 139, 138, 158, 321, 510, 377 }, RunLabel::Sampling },
        { "CIt2202B", 567, "CParam22B", 10, { 2e-5, 50 }, { 0.001, 500000 }, kDecades3To12,
          { 134, 139, 158, 138, 1062, 321, 377, 521, 523, 510, 522, 450 }, RunLabel::Run, kAux005 },
        { "CIt2602", 485, "CParam26", 2, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades3To9,
          { 521, 523, 522, 134, 139, 138, 158, 321, 510, 377 }, RunLabel::Sampling },
        { "CIt2602A", 621, "CParam26A", 2.4, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades2To9,
          { 521, 523, 522, 134, 139, 138, 158, 321, 510, 377 }, RunLabel::Sampling },
        { "CIt2602C", 917, "CParam26C", 5, { 1e-5, 10 }, { 0.01, 10000000 }, kDecades2To9,
          { 521, 523, 522, 134, 139, 138, 158, 321, 510, 377 }, RunLabel::Sampling },
        { "CIT56C", 795, "CParam21C,CParam21D", 10, { 1e-6, 50 }, { 0.001, 500000 }, DecadesOrListR(),
          { 134, 139, 158, 138, 1062, 321, 377, 521, 523, 510, 522 }, RunLabel::Run, kAux005, nullptr, nullptr,
          FilterLayout() },
        // Eight electrodes: the group without its Scan boxes, or electrodes 5 to 8 as switches.
        { "CIt23", 427, "CParam23", 3.276, { 0.0002, 100 }, { 10, 10000000 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 377, 321, 510, 511, 512, 513, 514, 515, 516,
            522, 535, 532, 523, 536, 533, 529, 134, 139, 138, 158, 1012, 531, 517, 541 },
          RunLabel::Sampling, nullptr, nullptr, nullptr, FullLayout(2, Handlers::Direct) },
        { "CIt23A", 688, "CParam23A", 10, { 1e-6, 100 }, { 0.002, 10000000 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 377, 321, 510, 511, 512, 513, 514, 515, 516,
            522, 535, 532, 523, 536, 533, 529, 134, 139, 138, 158, 1012, 201, 1449, 531, 517, 541 },
          RunLabel::Sampling, nullptr, nullptr, nullptr, FullLayout(10, Handlers::ReadFirst), { { 201, "Mode" } } },
        { "CIt28", 839, "CParam28", 10, { 1e-6, 100 }, { 0.002, 10000000 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 377, 321, 510, 511, 512, 522, 535, 532, 134, 139, 138, 158,
            1012, 201, 1449, 1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700 },
          RunLabel::Sampling, nullptr, nullptr, nullptr, ReducedLayout(10) },
        // One channel of eight.
        { "CIt30", 803, "CParam30", 5, { 0.2, 50 }, { 1, 10000000 }, kEightChannelList,
          { 134, 158, 138, 321, 1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752 },
          RunLabel::Run, nullptr, nullptr, nullptr, ChannelLayout(), { { 134, "Charge-Discharge E (V)" } } },
    });
    // clang-format on
    return classes;
}

} // namespace variants
