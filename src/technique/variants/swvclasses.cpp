// The square wave voltammetry dialogs: 19 classes with one electrode, a second one, or eight.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Frequency has no range here because its limits differ by class: Swv adds them through c.bounds,
// together with those of Init E, Final E and Incr E. Amplitude and Quiet Time get no bounds there.
constexpr ControlDef kSwvControls[] = {
    kInitEDef,
    kFinalEDef,
    kIncrEDef,
    kAmplitudeDef,
    { IDC_FREQUENCY, Exch::Float, "m_fFrequency", "Frequency (Hz)" },
    kQuietTimeDef,
    kSensitivityDef,
};

constexpr const char* kCaption = "Square Wave Voltammetry Parameters";

// The exchange orders of the one- and two-electrode classes; the eight-electrode classes give
// their own.
enum class Order {
    RowLast,  ///< the common controls, then the electrode-2 row
    RowFirst, ///< the row's On and Scan first, its potential after Amplitude, its sensitivity last
    Own,
};

// One line of the table in SwvClasses. The rows are filled by position, so a member added or moved
// here shifts the values of every row. The last five members have defaults, which lets a row stop
// after its sensitivity list: CSwv2100 does so and takes RowLast, a default layout, no order, no
// selector and kCaption.
struct SwvRow
{
    const char* name;
    int templateId;
    // Class names separated by commas, without spaces. A name may stand in more than one row:
    // CParam21 is in both CSwv2100 and CSwv2102.
    const char* openedBy;
    double window;
    Range frequency;
    // Only the upper end of Incr E; the lower end is 0.001 for every class and is set in Swv.
    double incrMax;
    ComboList sensitivity;
    Order form = Order::RowLast;
    Layout layout = {};
    // Read only with Order::Own. Under the other two forms Swv overwrites it, so an order given
    // there has no effect.
    std::vector<int> order = {};
    // Optional because 0 is a real value: CSwv19 gives 0 and CSwv20 gives 1, while an empty one
    // means that the row names no value.
    std::optional<int> selector = {};
    const char* caption = kCaption;
};

// Turns a table row into a dialog class: it settles the exchange order first, since the
// VariantClass is constructed with it, then fills in the limits, the list, the layout and the
// selector's value.
VariantClass Swv(const SwvRow& r)
{
    std::vector<int> lacking;
    // Without a second electrode the four controls of its row must drop out of the exchange order.
    // The RowLast list then shrinks from 11 ids to 7, the same number as kSwvControls defines.
    if (r.layout.electrodes == Electrodes::None)
        lacking = { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_SENSITIVITY2 };
    std::vector<int> order = r.order;
    // Order::Own matches neither branch, so the row's own order, copied above, stays as it is and
    // nothing is taken out of it.
    if (r.form == Order::RowLast)
        order = Without({ IDC_AMPLITUDE,
                          IDC_FINAL_E,
                          IDC_INIT_E,
                          IDC_FREQUENCY,
                          IDC_INCR_E,
                          IDC_QUIET_TIME,
                          IDC_SENSITIVITY,
                          IDC_E2_ON,
                          IDC_E2_FOLLOW,
                          IDC_E2_POTENTIAL,
                          IDC_SENSITIVITY2 },
                        lacking);
    else if (r.form == Order::RowFirst)
        order = Without({ IDC_E2_ON,
                          IDC_E2_FOLLOW,
                          IDC_AMPLITUDE,
                          IDC_E2_POTENTIAL,
                          IDC_FINAL_E,
                          IDC_INIT_E,
                          IDC_FREQUENCY,
                          IDC_INCR_E,
                          IDC_QUIET_TIME,
                          IDC_SENSITIVITY,
                          IDC_SENSITIVITY2 },
                        lacking);
    // Both control tables go into each class, including those with one electrode; the order passed
    // last is what differs between them.
    VariantClass c{ r.name, r.templateId, r.caption, "swv", 18, r.openedBy, { kSwvControls, kMultiElectrodeControls },
                    order };
    // Init E and Final E share one window. For CSwv2100 this gives Window(2) for both, Frequency 1
    // to 40 and Incr E 0.001 to 0.02. The electrode layout takes its limit separately: CSwv23 has
    // 3.276 here but passes 2 to FullLayout.
    c.bounds = { { IDC_INIT_E, Window(r.window) },
                 { IDC_FINAL_E, Window(r.window) },
                 { IDC_FREQUENCY, r.frequency },
                 { IDC_INCR_E, { 0.001, r.incrMax } } };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    c.layout = r.layout;
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

// The table is built on the first call and kept for the rest of the run, so each caller gets a
// reference to the same vector. MakeClasses takes the rows through Swv, and InOneColumn then
// arranges the finished classes.
const std::vector<VariantClass>& SwvClasses()
{
    // Per class: template, records, potential window, Frequency, largest Incr E, sensitivity
    // list, exchange order, electrode layout (and the eight-electrode classes' own order), the
    // selector's constructor value, a caption of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<SwvRow>(Swv, {
        { "CSwv19", 250, "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam24A",
          10, { 1, 100000 }, 0.05, StepsOrListP(), Order::RowLast, {}, {}, 0 },
        { "CSwv20", 214, "CParam20,CParam20A", 10, { 1, 100000 }, 0.05, DecadesOrSteps(),
          Order::RowLast, {}, {}, 1 },
        { "CSwv2100",  215, "CParam21",  2,     { 1, 40 },     0.02, kSteps3To5e11 },
        { "CSwv2200",  322, "CParam22",  3.275, { 1, 40 },     0.02, kDecades3To12 },
        { "CSwv2200B", 564, "CParam22B", 10,    { 1, 10000 },  0.05, kDecades3To12 },
        { "CSwv24",    466, "CParam24",  10,    { 0.1, 10000 }, 0.05, kListQ },
        { "CSwv26",    491, "CParam26",  2,     { 1, 5000 },   0.02, kDecades3To9 },
        { "CSwv26A",   618, "CParam26A", 2.4,   { 1, 5000 },   0.02, kDecades2To9 },
        { "CSwv26C",   928, "CParam26C", 5,     { 1, 5000 },   0.02, kDecades2To9 },
        { "CSwv20B",   535, "CParam20B", 10,    { 1, 100000 }, 0.05, kSteps1To12,
          Order::RowLast, RowScanLayout(10) },
        { "CSwv2102",  216, "CParam21",  2,     { 1, 40 },     0.04, kSteps3To5e11,
          Order::RowFirst, RowScanLayout(2) },
        { "CSwv2202",  323, "CParam22",  3.275, { 1, 40 },     0.02, kDecades3To12,
          Order::RowFirst, RowScanLayout(3.275) },
        { "CSwv2202B", 565, "CParam22B", 10,    { 1, 10000 },  0.05, kDecades3To12,
          Order::RowLast, RowScanLayout(10) },
        { "CSwv2602",  492, "CParam26",  2,     { 1, 5000 },   0.04, kDecades3To9,
          Order::RowFirst, RowScanLayout(2) },
        { "CSwv2602A", 619, "CParam26A", 2.4,   { 1, 5000 },   0.04, kDecades2To9,
          Order::RowFirst, RowScanLayout(2.4) },
        { "CSwv2602C", 927, "CParam26C", 5,     { 1, 5000 },   0.04, kDecades2To9,
          Order::RowFirst, RowScanLayout(5) },
        { "CSwv28", 852, "CParam28", 10, { 1, 100000 }, 0.05, kDecades3To9, Order::Own, ReducedLayout(10),
          Sequence(kFirstThreeOn, kFirstThreeScan, IDC_SENSITIVITY, kFirstThreeSens, kFirstThreePotentials,
                   IDC_AMPLITUDE, IDC_FINAL_E, IDC_INIT_E, IDC_FREQUENCY, IDC_INCR_E, IDC_QUIET_TIME, IDC_E1_ON,
                   IDC_SCAN_MODE, IDC_INDEPENDENT_CELL, kUpperSwitchesWithOn) },
        { "CSwv23", 441, "CParam23", 3.276, { 1, 250 }, 0.05, kDecades3To9, Order::Own,
          FullLayout(2, Handlers::Direct, Binding::Crosswise),
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens, kElectrodeIds.potential,
                   IDC_AMPLITUDE, IDC_FINAL_E, IDC_INIT_E, IDC_FREQUENCY, IDC_INCR_E, IDC_QUIET_TIME, IDC_E1_ON,
                   IDC_SCAN_MODE, IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E),
          {}, "Parameters for Square Wave Voltammetry" },
        { "CSwv23A", 687, "CParam23A", 10, { 1, 100000 }, 0.05, kDecades3To9, Order::Own,
          FullLayout(10, Handlers::ReadFirst, Binding::Crosswise),
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kCrosswiseSens, kElectrodeIds.potential,
                   IDC_AMPLITUDE, IDC_FINAL_E, IDC_INIT_E, IDC_FREQUENCY, IDC_INCR_E, IDC_QUIET_TIME, IDC_E1_ON,
                   IDC_SCAN_MODE, IDC_INDEPENDENT_CELL, IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E) },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
