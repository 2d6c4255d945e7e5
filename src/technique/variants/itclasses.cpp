// The amperometric i-t curve dialogs: 31 classes with one electrode, a second one, eight, or one
// channel of eight; two of them with the two-stage real-time filter.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Shared by the four rows of the second electrode, so that they fall into one group under one
// title.
constexpr const char* kE2 = "Electrode 2";

// One table for all the classes; the order in each ItRow picks the controls a class exchanges. A
// null label marks a text that depends on the class and that It supplies: the run time's for each
// class, the auxiliary and QCM texts where the row gives one.
constexpr ControlDef kItControls[] = {
    kInitEDef,
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    // Run Time, Sampling Time or Running Time, by class.
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", nullptr },
    kQuietTimeDef,
    { IDC_SCALES, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    kSensitivityDef,
    // The texts name the sample intervals at which they act, by class.
    { IDC_AUX_RECORDING, Exch::Check, "m_bAuxRecording", nullptr },
    { IDC_HIGH_RES_ADC, Exch::Check, "m_bHighResAdc", "High Resolution ADC if SI >= 0.002s" },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", nullptr },
    { IDC_EXTERNAL_TRIGGER, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
    // The second electrode's row, with its current switch beside its own.
    { IDC_E2_ON, Exch::Check, "m_bElectrode2On", "E2 On", kByClass, {}, kE2 },
    { IDC_I2_ON, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kE2 },
    { IDC_E2_POTENTIAL, Exch::Float, "m_fElectrode2E", "Potential (V)", kByClass, {}, kE2 },
    { IDC_SENSITIVITY2, Exch::List, "m_iElectrode2Sens", "Sensitivity (A/V)", kByClass, {}, kE2 },
};

// The default of ItRow::caption; CIt17B replaces it with a shorter one.
constexpr const char* kCaption = "Amperometric i-t Curve Parameters";

// Chooses among the three texts of the run time, which It spells out. An enumerator added here
// without a branch there would show as "Run Time (sec)".
enum class RunLabel {
    Run,
    Sampling,
    Running,
};

// These strings are labels: they tell the user the limit and enforce nothing here. This one
// excludes 0.005 s itself, while the next includes it, so the two are not interchangeable.
constexpr const char* kAux005 = "Auxiliary Signal Recording When SI > 0.005 s";
constexpr const char* kAuxFrom005 = "Auxiliary Signal Recording When SI >= 0.005 s";
// The limit in this text is 0.01 s, twice that of the two above, and is itself excluded; the next
// text has the same limit but includes it.
constexpr const char* kAux001 = "Auxiliary Signal Recording When SI > 0.01 s";
constexpr const char* kAuxInterval001 = "Auxiliary Signal Recording if Sample Interval >= 0.01 s";
/// The text CIt19C and CIt20C give the box when they open.
constexpr const char* kAux = "Auxiliary Signal Recording";
// For CIt17; CIt17A and CIt17B take the next text, whose limit is five times as long.
constexpr const char* kQcm0001 = "QCM On When SI >= 0.001 s";
constexpr const char* kQcm0005 = "QCM On When SI >= 0.005 s";

// The filter classes exchange the filter's six controls last.
constexpr int kFilter[] = { IDC_FILTER1_TYPE,   IDC_FILTER2_TYPE,   IDC_FILTER1_POINTS,
                            IDC_FILTER2_POINTS, IDC_FILTER1_CUTOFF, IDC_FILTER2_CUTOFF };

// One class per row, filled by position. The fields from runLabel on have defaults, so a row may
// stop early, but reaching a late field means writing out those before it: CIT21C passes nullptr
// for the QCM text and the second list to get to its layout.
struct ItRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    // One number serves both potentials, so electrode 2 cannot have a window of its own. It turns
    // the number into a range with Window().
    double window; ///< Init E and the second electrode's potential
    Range sampleInterval;
    Range runTime;
    ComboList sensitivity; ///< the sensitivity combo, and electrode 2's unless electrode2List gives its own
    // Without the filter's controls, even for a filter class: It appends them by the layout, and
    // naming them here as well would list them twice.
    std::vector<int> order;
    RunLabel runLabel = RunLabel::Run;
    // Needed where the order names IDC_AUX_RECORDING, because the control table has no text for
    // that box. Null adds no label.
    const char* aux = nullptr;
    // The same rule for IDC_QCM_ON: the three CIt17 classes name the box and give its text.
    const char* qcm = nullptr;
    // A pointer, so that null can mean "the same list as the sensitivity combo". CIt20 and CIt20A
    // set it, both to a constant that outlives the row.
    const ListDef* electrode2List = nullptr;
    // Read twice by It before being handed on: its filter flag lengthens the order, and its
    // electrodes decide whether the second electrode is set up there.
    Layout layout = {};
    // Texts for further controls, such as "Charge-Discharge E (V)" for CIt30's IDC_INIT_E. The run
    // time, auxiliary and QCM texts have their own fields and do not belong here.
    std::vector<LabelText> labels = {};
    const char* caption = kCaption;
};

// Lets It tell from the exchange order which controls a class has, so that a row needs no separate
// flag for its second electrode.
bool Has(const std::vector<int>& order, int id)
{
    return std::find(order.begin(), order.end(), id) != order.end();
}

// Turns one row into a class. The order is completed first, because the class is built from it and
// the test for a second electrode searches it; bounds, lists, labels and layout follow.
// MakeClasses is given this function along with the rows of ItClasses.
VariantClass It(const ItRow& r)
{
    // A copy, since the row is const and the filter's ids may have to be added.
    std::vector<int> order = r.order;
    // Added at the end, which keeps the class's own controls ahead of the filter's. CIT21C names 7
    // controls and so exchanges 13; CIT56C goes from 11 to 17.
    if (r.layout.filter)
        order.insert(order.end(), std::begin(kFilter), std::end(kFilter));
    // The completed order goes in here, not r.order, which lacks the filter's controls. Both
    // control tables are passed for every class, whether it has one electrode or eight.
    VariantClass c{ r.name, r.templateId, r.caption, "it", 18, r.openedBy, { kItControls, kMultiElectrodeControls },
                    order };
    // These three limits come from the row because the control table gives none for the sample
    // interval and the run time, and the potential window varies from 2 for CIt26 to 10 for CIt19.
    c.bounds = { { IDC_INIT_E, Window(r.window) },
                 { IDC_SAMPLE_INTERVAL, r.sampleInterval },
                 { IDC_RUN_TIME, r.runTime } };
    // Classes without a scales combo, such as CIt19, get its list too; their order does not name
    // IDC_SCALES.
    c.lists = { { IDC_SENSITIVITY, r.sensitivity }, { IDC_SCALES, kScalesList } };
    // Both tests matter. The order keeps out classes with one electrode, which have no
    // IDC_SENSITIVITY2; the layout keeps out those that bring their own electrode group, whatever
    // ids their order holds.
    if (r.layout.electrodes == Electrodes::None && Has(order, IDC_SENSITIVITY2)) {
        c.bounds.push_back({ IDC_E2_POTENTIAL, Window(r.window) });
        // CIt20 offers kDecades1To12 for the first electrode but kDecades1To7 for the second.
        // CIt20B gives no second list, so both of its combos offer kSteps1To12.
        c.lists.push_back({ IDC_SENSITIVITY2, r.electrode2List ? ComboList(*r.electrode2List) : r.sensitivity });
    }
    // The last branch is also the default, matching ItRow::runLabel, so a row that says nothing
    // gets "Run Time (sec)".
    const char* run = r.runLabel == RunLabel::Sampling ? "Sampling Time (sec)"
        : r.runLabel == RunLabel::Running              ? "Running Time (sec)"
                                                       : "Run Time (sec)";
    // The row's own labels come first and the generated ones after them: CIt23A ends up with
    // "Mode" for IDC_SCAN_MODE, then "Sampling Time (sec)".
    c.labels = r.labels;
    // Added without a test, unlike the two below, because every class exchanges the run time and
    // the control table leaves its text null.
    c.labels.push_back({ IDC_RUN_TIME, run });
    if (r.aux)
        c.labels.push_back({ IDC_AUX_RECORDING, r.aux });
    // Tested apart from the auxiliary text, since a class may have either box without the other:
    // CIt17 has just the QCM box, CIt19A just the auxiliary one.
    if (r.qcm)
        c.labels.push_back({ IDC_QCM_ON, r.qcm });
    c.layout = r.layout;
    // The list itself tells whether it depends on the selector, so no flag is needed in the row as
    // there is in ImptRow. A class with a fixed list gets no initial selector value.
    if (r.sensitivity.BySelector())
        c.inits = SelectorInit(1);
    return c;
}

// Gives the two filter classes, CIT21C and CIT56C, a layout that can be written as a single value
// within their rows.
Layout FilterLayout()
{
    // Everything but the flag keeps its default, so a filter class is otherwise laid out like one
    // that gives no layout.
    Layout l;
    // The flag It reads to append the six ids of kFilter to the order.
    l.filter = true;
    return l;
}

} // namespace

// The table is turned into classes on the first call and kept until the program ends; later calls
// return the same vector. A new dialog is a new row, with no change to It as long as its
// differences fit the fields of ItRow. The buttons go below the column here, not at the right as
// in the impedance dialogs.
const std::vector<VariantClass>& ItClasses()
{
    // Per class: template, records, potential window, sample interval, run time, sensitivity
    // list, exchange order (the filter's controls follow by the layout); the label of the run
    // time, the texts of the auxiliary-signal and QCM boxes, the second electrode's own list, the
    // layout and further labels.
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<ItRow>(It, {
        // One electrode.
        { "CIt19", 253, "CParam19", 10, { 3e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY } },
        { "CIt19A", 335, "CParam19A", 10, { 2e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES }, RunLabel::Run, kAux001 },
        { "CIt19B", 519, "CParam19B", 10, { 4e-7, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_HIGH_RES_ADC }, RunLabel::Run, kAux005 },
        { "CIt19C", 644, "CParam18A,CParam19C,CParam22C,CParam22D,CParam24B", 10, { 4e-7, 50 },
          { 0.001, 10000000 }, DecadesOrListR(), { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL,
                                                   IDC_AUX_RECORDING, IDC_SENSITIVITY, IDC_SCALES },
          RunLabel::Run, kAux },
        { "CIt17", 364, "CParam17", 10, { 5e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_SENSITIVITY, IDC_SCALES, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_QCM_ON },
          RunLabel::Run, nullptr, kQcm0001 },
        { "CIt17A", 585, "CParam17A", 10, { 5e-6, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_SENSITIVITY, IDC_SCALES, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_AUX_RECORDING, IDC_HIGH_RES_ADC, IDC_QCM_ON }, RunLabel::Run, kAux005, kQcm0005 },
        { "CIt17B", 775, "CParam17B", 10, { 1e-6, 50 }, { 0.001, 500000 }, kDecades1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_QCM_ON }, RunLabel::Run, kAuxFrom005, kQcm0005, nullptr, {}, {},
          "Amperometric i-t Curve" },
        { "CIt24", 460, "CParam24", 10, { 2e-5, 50 }, { 0.001, 500000 }, kListQ,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_SCALES } },
        { "CIt24A", 599, "CParam24A", 10, { 5e-6, 50 }, { 0.001, 500000 }, kListP,
          { IDC_SENSITIVITY, IDC_SCALES, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_AUX_RECORDING }, RunLabel::Run, kAux005 },
        { "CIt26", 484, "CParam26", 2, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades3To9,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY, IDC_SCALES },
          RunLabel::Running },
        { "CIt26A", 620, "CParam26A", 2.4, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades2To10,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY, IDC_SCALES },
          RunLabel::Running },
        { "CIt26C", 918, "CParam26C", 5, { 1e-5, 10 }, { 0.01, 10000000 }, kDecades2To10,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY, IDC_SCALES },
          RunLabel::Running },
        { "CIt2100", 202, "CParam21", 2, { 0.0025, 100 }, { 20, 10000000 }, kSteps3To5e11,
          { IDC_EXTERNAL_TRIGGER, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY,
            IDC_SCALES }, RunLabel::Running },
        { "CIt2200", 313, "CParam22", 3.275, { 0.0025, 100 }, { 20, 10000000 }, kDecades3To12,
          { IDC_EXTERNAL_TRIGGER, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY,
            IDC_SCALES }, RunLabel::Running },
        { "CIt2200B", 566, "CParam22B", 10, { 2e-5, 50 }, { 0.001, 500000 }, kDecades3To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_EXTERNAL_TRIGGER }, RunLabel::Run, kAux005 },
        { "CIT21C", 794, "CParam21C,CParam21D", 10, { 1e-6, 50 }, { 0.001, 500000 }, DecadesOrListR(),
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES }, RunLabel::Run, kAuxFrom005, nullptr, nullptr, FilterLayout() },
        // A second electrode.
        { "CIt20", 201, "CParam20", 10, { 3e-6, 100 }, { 0.001, 500000 }, kDecades1To12,
          { IDC_E2_ON, IDC_I2_ON, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_SENSITIVITY, IDC_SENSITIVITY2 }, RunLabel::Run, nullptr, nullptr, &kDecades1To7 },
        { "CIt20A", 350, "CParam20A", 10, { 2e-6, 100 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_AUX_RECORDING, IDC_E2_ON, IDC_I2_ON, IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_E2_POTENTIAL, IDC_INIT_E,
            IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SCALES }, RunLabel::Run, kAuxInterval001, nullptr,
          &kSteps1To10 },
        { "CIt20B", 528, "CParam20B", 10, { 4e-7, 50 }, { 0.001, 500000 }, kSteps1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_HIGH_RES_ADC, IDC_E2_ON, IDC_I2_ON, IDC_SENSITIVITY2, IDC_E2_POTENTIAL },
          RunLabel::Run, kAux005 },
        { "CIt20C", 645, "CParam20C,CParam22C,CParam22D", 10, { 4e-7, 50 }, { 0.001, 10000000 }, DecadesOrListR(),
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_E2_ON, IDC_I2_ON, IDC_SENSITIVITY2, IDC_E2_POTENTIAL }, RunLabel::Run, kAux },
        { "CIt2102", 203, "CParam21", 2, { 0.0025, 100 }, { 20, 10000000 }, kSteps3To5e11,
          { IDC_E2_ON, IDC_I2_ON, IDC_EXTERNAL_TRIGGER, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME,
            IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_SCALES }, RunLabel::Sampling },
        { "CIt2202", 314, "CParam22", 3.275, { 0.0025, 100 }, { 20, 10000000 }, kDecades3To12,
          { IDC_E2_ON, IDC_I2_ON, IDC_EXTERNAL_TRIGGER, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME,
            IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_SCALES }, RunLabel::Sampling },
        { "CIt2202B", 567, "CParam22B", 10, { 2e-5, 50 }, { 0.001, 500000 }, kDecades3To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_E2_ON, IDC_I2_ON, IDC_SENSITIVITY2, IDC_E2_POTENTIAL, IDC_EXTERNAL_TRIGGER },
          RunLabel::Run, kAux005 },
        { "CIt2602", 485, "CParam26", 2, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades3To9,
          { IDC_E2_ON, IDC_I2_ON, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_SCALES }, RunLabel::Sampling },
        { "CIt2602A", 621, "CParam26A", 2.4, { 5e-5, 10 }, { 0.01, 10000000 }, kDecades2To9,
          { IDC_E2_ON, IDC_I2_ON, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_SCALES }, RunLabel::Sampling },
        { "CIt2602C", 917, "CParam26C", 5, { 1e-5, 10 }, { 0.01, 10000000 }, kDecades2To9,
          { IDC_E2_ON, IDC_I2_ON, IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME,
            IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_SCALES }, RunLabel::Sampling },
        { "CIT56C", 795, "CParam21C,CParam21D", 10, { 1e-6, 50 }, { 0.001, 500000 }, DecadesOrListR(),
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_AUX_RECORDING, IDC_SENSITIVITY,
            IDC_SCALES, IDC_E2_ON, IDC_I2_ON, IDC_SENSITIVITY2, IDC_E2_POTENTIAL },
          RunLabel::Run, kAux005, nullptr, nullptr,
          FilterLayout() },
        // Eight electrodes: the group without its Scan boxes, or electrodes 5 to 8 as switches.
        { "CIt23", 427, "CParam23", 3.276, { 0.0002, 100 }, { 10, 10000000 }, kDecades3To9,
          Sequence(kElectrodeIds.on, IDC_SCALES, IDC_SENSITIVITY, kElectrodeIds.sensitivity, kElectrodeIds.potential,
                   IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_E1_ON, IDC_ALL_ON, IDC_ALL_SENS,
                   IDC_ALL_E),
          RunLabel::Sampling, nullptr, nullptr, nullptr, FullLayout(2, Handlers::Direct) },
        { "CIt23A", 688, "CParam23A", 10, { 1e-6, 100 }, { 0.002, 10000000 }, kDecades3To9,
          Sequence(kElectrodeIds.on, IDC_SCALES, IDC_SENSITIVITY, kElectrodeIds.sensitivity, kElectrodeIds.potential,
                   IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_E1_ON, IDC_SCAN_MODE,
                   IDC_INDEPENDENT_CELL, IDC_ALL_ON, IDC_ALL_SENS, IDC_ALL_E),
          RunLabel::Sampling, nullptr, nullptr, nullptr, FullLayout(10, Handlers::ReadFirst),
          { { IDC_SCAN_MODE, "Mode" } } },
        { "CIt28", 839, "CParam28", 10, { 1e-6, 100 }, { 0.002, 10000000 }, kDecades3To9,
          Sequence(kElectrodeIds.on, IDC_SCALES, IDC_SENSITIVITY, kFirstThreeSens, kFirstThreePotentials, IDC_INIT_E,
                   IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_RUN_TIME, IDC_E1_ON, IDC_SCAN_MODE, IDC_INDEPENDENT_CELL,
                   kUpperSwitches),
          RunLabel::Sampling, nullptr, nullptr, nullptr, ReducedLayout(10) },
        // One channel of eight.
        { "CIt30", 803, "CParam30", 5, { 0.2, 50 }, { 1, 10000000 }, kEightChannelList,
          Sequence(IDC_INIT_E, IDC_RUN_TIME, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, kChannelBoxes),
          RunLabel::Run, nullptr, nullptr, nullptr, ChannelLayout(), { { IDC_INIT_E, "Charge-Discharge E (V)" } } },
    }), Buttons::Below);
    // clang-format on
    return classes;
}

} // namespace variants
