// The normal pulse voltammetry dialogs: 19 classes with one electrode, a second one, or eight.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the descriptions of the normal pulse dialogs from this control table and one NpvRow per
// class. Most rows name one of two standard exchange orders, which Npv trims to the controls the
// class has; the eight-electrode rows bring a complete order. Npv then adds limits, lists, layout
// and the selector's start value, and NpvClasses arranges the results in one column and keeps them
// in a vector built once.
constexpr ControlDef kNpvControls[] = {
    kInitEDef,
    kFinalEDef,
    kIncrEDef,
    { IDC_SERIES_PULSE_WIDTH, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)" },
    { IDC_SAMPLING_WIDTH, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)" },
    { IDC_PULSE_PERIOD, Exch::Float, "m_fPulsePeriod", "Pulse Period (sec)" },
    kQuietTimeDef,
    kSensitivityDef,
};

// Default for NpvRow::caption; CNpv2200B and CNpv23 replace it.
constexpr const char* kCaption = "Normal Pulse Voltammetry Parameters";

// The two exchange orders of the one- and two-electrode classes; the eight-electrode classes
// give their own.
enum class Order {
    // Sampling Width stands before the sensitivity here and after it in Second. For a class with
    // neither Sampling Width nor electrode 2 the two forms give the same sequence.
    First,  ///< the common controls, then the electrode-2 row
    Second, ///< the row's On, Scan and potential first, its sensitivity before Sampling Width
    // Npv takes the row's order unchanged and removes nothing, so the row itself must leave out
    // what the class lacks.
    Own,
};

struct NpvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window;
    // Only the upper limit varies by class; the lower one is fixed at 0.001 in Npv.
    double incrMax;
    Range pulsePeriod;
    Range pulseWidth;
    Range samplingWidth; ///< kByClass: the class has no Sampling Width
    ComboList sensitivity;
    Order form;
    Layout layout = {};
    // Read only with Order::Own. With First or Second, Npv overwrites whatever is given here.
    std::vector<int> order = {};
    // Zero is a value and not the same as absent: CNpv19 passes 0, CNpv20 passes 1, and the other
    // rows leave it unset.
    std::optional<int> selector = {};
    const char* caption = kCaption;
};

// Works out which controls the class lacks, picks the order and trims it, then fills in the class.
// The trimming must come first, because the order is handed over when the class is created.
VariantClass Npv(const NpvRow& r)
{
    std::vector<int> lacking;
    // A lower limit above the upper one marks the field as absent. Equal limits would count as a
    // present field with a single value.
    if (r.samplingWidth.lo > r.samplingWidth.hi)
        lacking.push_back(IDC_SAMPLING_WIDTH);
    // Together with Sampling Width this makes five ids at most, so such a class keeps seven of the
    // twelve in a standard order.
    if (r.layout.electrodes == Electrodes::None)
        lacking.insert(lacking.end(), { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_SENSITIVITY2 });
    // Already final for Order::Own; the branches below replace it for the two standard forms.
    std::vector<int> order = r.order;
    if (r.form == Order::First)
        order = Without({ IDC_FINAL_E,
                          IDC_INIT_E,
                          IDC_INCR_E,
                          IDC_PULSE_PERIOD,
                          IDC_SERIES_PULSE_WIDTH,
                          IDC_QUIET_TIME,
                          IDC_SAMPLING_WIDTH,
                          IDC_SENSITIVITY,
                          IDC_E2_ON,
                          IDC_E2_FOLLOW,
                          IDC_E2_POTENTIAL,
                          IDC_SENSITIVITY2 },
                        lacking);
    else if (r.form == Order::Second)
        order = Without({ IDC_E2_ON,
                          IDC_E2_FOLLOW,
                          IDC_E2_POTENTIAL,
                          IDC_FINAL_E,
                          IDC_INIT_E,
                          IDC_INCR_E,
                          IDC_PULSE_PERIOD,
                          IDC_SERIES_PULSE_WIDTH,
                          IDC_QUIET_TIME,
                          IDC_SENSITIVITY,
                          IDC_SENSITIVITY2,
                          IDC_SAMPLING_WIDTH },
                        lacking);
    VariantClass c{ r.name, r.templateId, r.caption, "npv", 18, r.openedBy, { kNpvControls, kMultiElectrodeControls },
                    order };
    // The Sampling Width entry is made even where the class has no such field. It then carries the
    // inverted range, and the id is missing from the order.
    c.bounds = { { IDC_INIT_E, Window(r.window) },         { IDC_FINAL_E, Window(r.window) },
                 { IDC_INCR_E, { 0.001, r.incrMax } },     { IDC_PULSE_PERIOD, r.pulsePeriod },
                 { IDC_SERIES_PULSE_WIDTH, r.pulseWidth }, { IDC_SAMPLING_WIDTH, r.samplingWidth } };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    c.layout = r.layout;
    // Called for every row, including those whose selector is unset.
    c.inits = SelectorInit(r.selector);
    return c;
}

// Gives the marker a readable name in the rows. Npv tests the limits and not this name, so the
// value must keep its lower limit above its upper one.
constexpr Range kNoSamplingWidth = kByClass;

} // namespace

// Converts the rows on the first call and returns the same vector afterwards. In the rows of
// CNpv23 and CNpv23A, Binding::Crosswise in the layout goes with kCrosswiseSens in the order;
// change both together. A row that needs only a late member writes {} for those before it, as
// CNpv2200B does for layout, order and selector ahead of its caption.
const std::vector<VariantClass>& NpvClasses()
{
    // Per class: template, records; potential window, largest Incr E, Pulse Period, Pulse Width,
    // Sampling Width, sensitivity list, exchange order, electrode layout (and the eight-electrode
    // classes' own order), the selector's constructor value, a caption of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<NpvRow>(Npv, {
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
          Sequence(kElectrodeIds.on, kFirstThreeScan, IDC_SENSITIVITY, kFirstThreeSens, kFirstThreePotentials,
                   IDC_FINAL_E, IDC_INIT_E, IDC_INCR_E, IDC_PULSE_PERIOD, IDC_SERIES_PULSE_WIDTH, IDC_QUIET_TIME,
                   IDC_SAMPLING_WIDTH, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL, kUpperSwitches) },
        { "CNpv23", 438, "CParam23",
          3.276, 0.05, { 0.01, 50 }, { 0.005, 10 }, { 0.002, 10 }, kDecades3To9, Order::Own,
          FullLayout(2, Handlers::Direct, Binding::Crosswise),
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens, kElectrodeIds.potential,
                   IDC_FINAL_E, IDC_INIT_E, IDC_INCR_E, IDC_PULSE_PERIOD, IDC_SERIES_PULSE_WIDTH, IDC_QUIET_TIME,
                   IDC_SAMPLING_WIDTH, IDC_E1_ON, IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E),
          {}, "Parameters for Normal Pulse Voltammetry" },
        { "CNpv23A", 682, "CParam23A",
          10, 0.05, { 0.005, 50 }, { 0.001, 10 }, { 0.0001, 10 }, kDecades3To9, Order::Own,
          FullLayout(10, Handlers::ReadFirst, Binding::Crosswise),
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens, kElectrodeIds.potential,
                   IDC_FINAL_E, IDC_INIT_E, IDC_INCR_E, IDC_PULSE_PERIOD, IDC_SERIES_PULSE_WIDTH, IDC_QUIET_TIME,
                   IDC_SAMPLING_WIDTH, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL, IDC_ALL_ON, IDC_ALL_SCAN,
                   IDC_ALL_SENS, IDC_ALL_E) },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
