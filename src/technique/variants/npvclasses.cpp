// The normal pulse voltammetry dialogs: 19 classes with one electrode, a second one, or eight.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kNpvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)" },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)" },
    { 152, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)" },
    { 155, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)" },
    { 156, Exch::Float, "m_fPulsePeriod", "Pulse Period (sec)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

constexpr const char* kCaption = "Normal Pulse Voltammetry Parameters";

// The two exchange orders of the one- and two-electrode classes; the eight-electrode classes
// give their own.
enum class Order {
    First,  ///< the common controls, then the electrode-2 row
    Second, ///< the row's On, Scan and potential first, its sensitivity before Sampling Width
    Own,
};

struct NpvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window;
    double incrMax;
    Range pulsePeriod;
    Range pulseWidth;
    Range samplingWidth; ///< kByClass: the class has no Sampling Width
    ComboList sensitivity;
    Order form;
    Layout layout = {};
    std::vector<int> order = {};
    std::optional<int> selector = {};
    const char* caption = kCaption;
};

VariantClass Npv(const NpvRow& r)
{
    std::vector<int> lacking;
    if (r.samplingWidth.lo > r.samplingWidth.hi)
        lacking.push_back(155);
    if (r.layout.electrodes == Electrodes::None)
        lacking.insert(lacking.end(), { 521, 538, 522, 510 });
    std::vector<int> order = r.order;
    if (r.form == Order::First)
        order = Without({ 135, 134, 153, 156, 152, 139, 155, 321, 521, 538, 522, 510 }, lacking);
    else if (r.form == Order::Second)
        order = Without({ 521, 538, 522, 135, 134, 153, 156, 152, 139, 321, 510, 155 }, lacking);
    VariantClass c{ r.name, r.templateId, r.caption, "npv", 18, r.openedBy, { kNpvControls, kMultiElectrodeControls },
                    order };
    c.bounds = { { 134, Window(r.window) }, { 135, Window(r.window) }, { 153, { 0.001, r.incrMax } },
                 { 156, r.pulsePeriod },    { 152, r.pulseWidth },     { 155, r.samplingWidth } };
    c.lists = { { 321, r.sensitivity } };
    c.layout = r.layout;
    c.inits = SelectorInit(r.selector);
    return c;
}

constexpr Range kNoSamplingWidth = kByClass;

} // namespace

const std::vector<VariantClass>& NpvClasses()
{
    // Per class: template, records; potential window, largest Incr E, Pulse Period, Pulse Width,
    // Sampling Width, sensitivity list, exchange order, electrode layout (and the eight-electrode
    // classes' own order), the selector's constructor value, a caption of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<NpvRow>(Npv, {
        { "CNpv19", 173, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam24A",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, StepsOrListP(), Order::First, {}, {}, 0 },
        { "CNpv20", 207, "CParam20,CParam20A",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, DecadesOrSteps(), Order::First, {}, {}, 1 },
        { "CNpv2100", 208, "CParam21",
          2, 0.02, { 0.02, 100 }, { 0.01, 10 }, kNoSamplingWidth, kSteps3To5e11, Order::Second },
        { "CNpv2200", 319, "CParam22",
          3.275, 0.02, { 0.02, 100 }, { 0.01, 10 }, kNoSamplingWidth, kDecades3To12, Order::Second },
        { "CNpv2200B", 560, "CParam22B",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kDecades3To12, Order::First, {}, {}, {},
          "Normal Pulse Voltammetry" },
        { "CNpv24", 462, "CParam24",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kListQ, Order::First },
        { "CNpv26", 489, "CParam26",
          2, 0.02, { 0.001, 100 }, { 0.0002, 10 }, { 0.0001, 5 }, kDecades3To9, Order::Second },
        { "CNpv26A", 614, "CParam26A",
          2.4, 0.02, { 0.001, 100 }, { 0.0002, 10 }, { 0.0001, 5 }, kDecades2To9, Order::Second },
        { "CNpv26C", 922, "CParam26C",
          5, 0.02, { 0.001, 100 }, { 0.0002, 10 }, { 0.0001, 5 }, kDecades2To9, Order::Second },
        { "CNpv20B", 533, "CParam20B",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kSteps1To12, Order::First, RowScanLayout(10) },
        { "CNpv2102", 209, "CParam21",
          2, 0.02, { 0.02, 100 }, { 0.01, 10 }, kNoSamplingWidth, kSteps3To5e11, Order::Second, RowScanLayout(2) },
        { "CNpv2202", 320, "CParam22",
          3.275, 0.02, { 0.02, 100 }, { 0.01, 10 }, kNoSamplingWidth, kDecades3To12, Order::Second,
          RowScanLayout(3.275) },
        { "CNpv2202B", 561, "CParam22B",
          10, 0.05, { 0.01, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kDecades3To12, Order::First, RowScanLayout(10) },
        { "CNpv2602", 490, "CParam26",
          2, 0.02, { 0.001, 100 }, { 0.0001, 10 }, { 0.0001, 5 }, kDecades3To9, Order::Second, RowScanLayout(2) },
        { "CNpv2602A", 615, "CParam26A",
          2.4, 0.02, { 0.001, 100 }, { 0.0002, 10 }, { 0.0001, 5 }, kDecades2To9, Order::Second, RowScanLayout(2.4) },
        { "CNpv2602C", 921, "CParam26C",
          5, 0.02, { 0.001, 100 }, { 0.0002, 10 }, { 0.0001, 5 }, kDecades2To9, Order::Second, RowScanLayout(5) },
        { "CNpv28", 848, "CParam28",
          10, 0.05, { 0.005, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kDecades3To9, Order::Own, ReducedLayout(10),
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532,
            135, 134, 153, 156, 152, 139, 155, 1012, 201, 1449, 1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700 } },
        { "CNpv23", 438, "CParam23",
          3.276, 0.05, { 0.01, 50 }, { 0.005, 10 }, { 0.002, 10 }, kDecades3To9, Order::Own,
          FullLayout(2, Handlers::Direct, Binding::Crosswise),
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 515, 514, 516, 522, 535, 532, 523, 536, 533, 529,
            135, 134, 153, 156, 152, 139, 155, 1012, 531, 1206, 517, 541 },
          {}, "Parameters for Normal Pulse Voltammetry" },
        { "CNpv23A", 682, "CParam23A",
          10, 0.05, { 0.005, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kDecades3To9, Order::Own,
          FullLayout(10, Handlers::ReadFirst, Binding::Crosswise),
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 515, 514, 516, 522, 535, 532, 523, 536, 533, 529,
            135, 134, 153, 156, 152, 139, 155, 1012, 201, 1449, 531, 1206, 517, 541 } },
    });
    // clang-format on
    return classes;
}

} // namespace variants
