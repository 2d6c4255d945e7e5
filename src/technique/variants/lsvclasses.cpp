// The linear sweep voltammetry dialogs: 32 classes, one per instrument series and revision.
#include "technique/variants/families.h"
#include "technique/variants/sensitivitylists.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the descriptions of the linear sweep dialogs from this table of shared controls and one
// LsvRow per class. Lsv turns a row into a VariantClass, joining the control tables with the row's
// exchange order, limits, lists, texts and layout, and LsvClasses keeps the results in a vector
// that is built once. A class uses only the controls its order names, so an entry here may be
// absent from a dialog: CLsv30, for instance, leaves out the quiet time. An entry whose text is
// nullptr depends on the row's labels for its wording.
constexpr ControlDef kLsvControls[] = {
    kInitEDef,
    kFinalEDef,
    { IDC_SCAN_RATE, Exch::Float, "m_fScanRate", "Scan Rate (V/s)" },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (V)" },
    kQuietTimeDef,
    kSensitivityDef,
    // The check boxes' texts name the scan rate up to which they act, by class.
    { IDC_AUTO_SENS, Exch::Check, "m_bAutoSens", nullptr },
    { IDC_AUX_RECORDING, Exch::Check, "m_bAuxRecording", nullptr },
    { IDC_HIGH_RES_ADC, Exch::Check, "m_bHighResAdc", nullptr },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", nullptr },
    { IDC_OCP_AS_CENTER, Exch::Check, "m_bOcpAsCenter", "Open Circuit Potential as the Center Potential" },
    { IDC_SWAP_ELECTRODES, Exch::Check, "m_bSwapElectrodes", nullptr },
};

// These constants hold the texts that kLsvControls leaves as nullptr. The threshold is wording
// only: Lsv passes the text on and derives no limit from it, so editing it changes what the user
// reads and no bound in this file.
constexpr LabelText kAutoSens001 = { IDC_AUTO_SENS, "Auto Sens if Scan Rate <= 0.01 V/s" };
// Used by CLsv20B, CLsv20C, CLsv2102C and CLsv2102D, which all have a ModeGroupLayout. The layout
// does not imply the box, though: CLsv2202B has the same layout and no Auto Sens.
constexpr LabelText kAutoSens0005 = { IDC_AUTO_SENS, "Auto Sens if Scan Rate <= 0.005 V/s" };
// The named rate is unrelated to the top of the scan rate range: CLsv2200C accepts rates up to
// 10000 V/s and still shows 0.1 here.
constexpr LabelText kAux01 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.1 V/s" };
// Each box has its own threshold. CLsv20C pairs this text with kAutoSens0005, so at 0.1 V/s its
// texts announce auxiliary recording (0.1 <= 0.25) but not Auto Sens (0.1 > 0.005).
constexpr LabelText kAux025 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s" };
constexpr LabelText kAux05 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.5 V/s" };
// Apart from name, template and record, this text is all that separates CLsv19A from CLsv19B,
// which takes kHighRes05. The two rows must therefore stay separate although their limits, list
// and order are equal.
constexpr LabelText kHighRes02 = { IDC_HIGH_RES_ADC, "High Resolution ADC if Scan Rate <= 0.2 V/s" };
constexpr LabelText kHighRes05 = { IDC_HIGH_RES_ADC, "High Resolution ADC if Scan Rate <= 0.5 V/s" };
// For CLsv17 alone; CLsv17A and CLsv17B show kQcm025 for the same control.
constexpr LabelText kQcm1 = { IDC_QCM_ON, "QCM on if Scan Rate <= 1V/s" };
constexpr LabelText kQcm025 = { IDC_QCM_ON, "QCM on if Scan Rate <= 0.25 V/s" };
// The two blanks at the end belong to the text. Only CLsv2102D uses it.
constexpr LabelText kSwap25 = { IDC_SWAP_ELECTRODES, "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s  " };
// The form without a threshold, for CLsv2202B. It carries the same control id as kSwap25, so a row
// takes one or the other, not both.
constexpr LabelText kSwap = { IDC_SWAP_ELECTRODES, "Swap Electrode 1 and 2" };

// Default for LsvRow::caption, replaced by CLsv20 with a text of its own. The unnamed namespace
// keeps the name local to this source file, so the other dialog families can have their own
// kCaption.
constexpr const char* kCaption = "Linear Sweep Voltammetry Parameters";

// A row of the family's class table.
struct LsvRow
{
    // The members are filled by position, so their sequence here is the sequence of values in
    // every row of LsvClasses; moving one means rewriting all rows.
    const char* name;
    int templateId;
    // One or more record names separated by commas without blanks. A record does not identify a
    // class: CParam21 stands in both CLsv2100 and CLsv2102. The string is empty for CLsv2200C.
    const char* openedBy;
    // One number serves both potentials, so their limits are always symmetric about zero: 3.275
    // gives -3.275 .. 3.275. The number passed to a layout function is separate and may differ, as
    // in CLsv23 with 3.276 here and 2 in FullLayout.
    double window; ///< Init E and Final E within -window .. window
    Range scanRate;
    // In volts, as the control's text says, so it is a step of potential and not of time.
    Range sampleInterval;
    // Lsv enters this list under IDC_SENSITIVITY only; a different list for the second electrode
    // has to come through electrode2List.
    ComboList sensitivity; ///< the sensitivity combo and every electrode combo
    // The ids of the class's controls, in the order of exchange. It has no default, yet a row
    // without it would still compile and get an empty order, so check that every new row gives
    // one.
    std::vector<int> order;
    // Needs an entry for each check box in the order whose text in kLsvControls is nullptr. From
    // this member on the values are optional, but only from the end: a row that sets a later one
    // writes {} for those it skips, as CLsv2102 does before its layout.
    std::vector<LabelText> labels = {};
    Layout layout = {};
    // Null means that no separate list is entered. Lsv reads through the pointer while it converts
    // the row, so the list must exist at that time; the rows point to named lists, not to
    // temporaries.
    const ListDef* electrode2List = nullptr; ///< the second electrode's list where it differs
    const char* caption = kCaption;
};

// Converts one row. What all classes of the family share, namely the "lsv" key, the control tables
// and the four limited fields, is written here once; everything that differs comes from the row.
// MakeClasses receives this function together with the rows.
VariantClass Lsv(const LsvRow& r)
{
    // Filled by position up to the order; the remaining members are assigned by name below. The
    // multi-electrode table is given to every class, even one without a second electrode, because
    // the order decides which controls are used.
    VariantClass c{ r.name, r.templateId, r.caption, "lsv", 18, r.openedBy, { kLsvControls, kMultiElectrodeControls },
                    r.order };
    // These four ids occur in the order of every row, so no limit is set for a control the class
    // lacks. A new row that omits one of them would break this.
    c.bounds = { { IDC_INIT_E, Window(r.window) },
                 { IDC_FINAL_E, Window(r.window) },
                 { IDC_SCAN_RATE, r.scanRate },
                 { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    // Stays empty for a row without labels, which is right only if its order has no check box that
    // lacks a text in kLsvControls.
    c.labels = r.labels;
    // This assignment replaces the whole collection, so it must come before the second electrode's
    // list is appended; the other way round that list would be lost.
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    // CLsv20A ends up with two entries, kSteps1To12 for the first electrode and kSteps1To10 for
    // the second. CLsv20 likewise pairs kDecades1To12 with kDecades1To7. The other rows keep the
    // single entry.
    if (r.electrode2List)
        c.lists.push_back({ IDC_SENSITIVITY2, *r.electrode2List });
    // Set before the placement call below, so that the call gets a class whose layout is already
    // complete.
    c.layout = r.layout;
    // The electrode group below the other controls.
    PlaceBoxesAboveElectrodes(c, {}, 1);
    return c;
}

} // namespace

const std::vector<VariantClass>& LsvClasses()
{
    // Per class: template, records, potential window, scan rate, sample interval, sensitivity
    // list; then the exchange order, the check boxes' texts, the electrode layout.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<LsvRow>(Lsv, {
        { "CLsv17", 362, "CParam17", 10, { 1e-6, 20000 }, { 0.001, 0.05 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_SENSITIVITY, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SCAN_RATE, IDC_SAMPLE_INTERVAL,
            IDC_QCM_ON }, { kAutoSens001, kQcm1 } },
        { "CLsv17A", 583, "CParam17A", 10, { 1e-6, 2000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_HIGH_RES_ADC, IDC_QCM_ON },
          { kAutoSens001, kAux025, kHighRes05, kQcm025 } },
        { "CLsv17B", 774, "CParam17B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kDecades1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_OCP_AS_CENTER, IDC_QCM_ON }, { kAutoSens001, kAux025, kQcm025 } },
        { "CLsv19", 163, "CParam19", 10, { 1e-6, 20000 }, { 0.001, 0.064 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE,
            IDC_SENSITIVITY }, { kAutoSens001 } },
        { "CLsv19A", 346, "CParam19A", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_HIGH_RES_ADC, IDC_OCP_AS_CENTER },
          { kAutoSens001, kAux05, kHighRes02 } },
        { "CLsv19B", 523, "CParam19B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_HIGH_RES_ADC, IDC_OCP_AS_CENTER },
          { kAutoSens001, kAux05, kHighRes05 } },
        { "CLsv20", 204, "CParam20", 10, { 1e-6, 10000 }, { 0.001, 0.064 }, kDecades1To12,
          { IDC_E2_ON, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE,
            IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowLayout(10), &kDecades1To7,
          "Linear Sweep voltammetry Parametrs" },
        { "CLsv20A", 348, "CParam20A", 10, { 1e-6, 10000 }, { 0.001, 0.064 }, kSteps1To12,
          { IDC_AUX_RECORDING, IDC_E2_ON, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME,
            IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_AUTO_SENS, IDC_HIGH_RES_ADC },
          { kAutoSens001, kAux05, kHighRes02 },
          RowLayout(10), &kSteps1To10 },
        { "CLsv20B", 524, "CParam20B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_HIGH_RES_ADC, IDC_OCP_AS_CENTER, IDC_E2_POTENTIAL, IDC_SENSITIVITY2,
            IDC_DIFFERENTIAL_E, IDC_ELECTRODE2_MODE },
          { kAutoSens0005, kAux05, kHighRes05 }, ModeGroupLayout(10) },
        { "CLsv20C", 647, "CParam20C", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kDecades1To12,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_OCP_AS_CENTER, IDC_E2_POTENTIAL, IDC_SENSITIVITY2, IDC_DIFFERENTIAL_E,
            IDC_ELECTRODE2_MODE }, { kAutoSens0005, kAux025 },
          ModeGroupLayout(10) },
        { "CLsv2100", 205, "CParam21", 2, { 1e-6, 0.5 }, { 0.001, 0.064 }, kSteps3To5e11,
          { IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY } },
        { "CLsv2100C", 745, "CParam21C,CParam21D", 10, { 1e-6, 500 }, { 0.0001, 0.064 }, kDecades3To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SCAN_RATE, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_AUTO_SENS,
            IDC_AUX_RECORDING, IDC_FINAL_E, IDC_OCP_AS_CENTER }, { kAutoSens001, kAux01 } },
        { "CLsv2102", 206, "CParam21", 2, { 1e-6, 0.5 }, { 0.001, 0.064 }, kSteps3To5e11,
          { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowScanLayout(2) },
        { "CLsv2102C", 746, "CParam21C", 10, { 1e-6, 500 }, { 0.001, 0.064 }, kDecades3To12,
          { IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY,
            IDC_SENSITIVITY2, IDC_DIFFERENTIAL_E, IDC_ELECTRODE2_MODE, IDC_AUX_RECORDING, IDC_FINAL_E,
            IDC_OCP_AS_CENTER, IDC_AUTO_SENS }, { kAutoSens0005, kAux01 },
          ModeGroupLayout(10) },
        { "CLsv2102D", 830, "CParam21D", 10, { 1e-6, 500 }, { 0.0001, 0.064 }, kDecades3To12,
          { IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY,
            IDC_SENSITIVITY2, IDC_DIFFERENTIAL_E, IDC_ELECTRODE2_MODE, IDC_AUX_RECORDING, IDC_FINAL_E,
            IDC_OCP_AS_CENTER, IDC_AUTO_SENS, IDC_SWAP_ELECTRODES },
          { kAutoSens0005, kAux01, kSwap25 }, ModeGroupLayout(10) },
        { "CLsv2200", 317, "CParam22", 3.275, { 1e-6, 0.5 }, { 0.001, 0.064 }, kDecades3To12,
          { IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY } },
        { "CLsv2200B", 554, "CParam22B", 10, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SCAN_RATE, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_AUX_RECORDING,
            IDC_FINAL_E, IDC_HIGH_RES_ADC }, { kAux01, kHighRes05 } },
        { "CLsv2200C", 719, "", 10, { 0.001, 10000 }, { 0.0001, 0.064 }, kDecades1To12,
          { IDC_INIT_E, IDC_QUIET_TIME, IDC_SCAN_RATE, IDC_SAMPLE_INTERVAL, IDC_SENSITIVITY, IDC_AUTO_SENS,
            IDC_AUX_RECORDING, IDC_FINAL_E }, { kAutoSens001, kAux01 } },
        { "CLsv2202", 318, "CParam22", 3.275, { 1e-6, 0.5 }, { 0.001, 0.064 }, kDecades3To12,
          { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowScanLayout(3.275) },
        { "CLsv2202B", 555, "CParam22B", 10, { 1e-6, 100 }, { 0.001, 0.064 }, kDecades3To12,
          { IDC_E2_POTENTIAL, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SWAP_ELECTRODES,
            IDC_SENSITIVITY, IDC_SENSITIVITY2, IDC_DIFFERENTIAL_E, IDC_ELECTRODE2_MODE, IDC_AUX_RECORDING, IDC_FINAL_E,
            IDC_HIGH_RES_ADC }, { kSwap, kAux01, kHighRes05 },
          ModeGroupLayout(10) },
        { "CLsv23", 426, "CParam23", 3.276, { 1e-6, 500 }, { 0.001, 0.02 }, kDecades3To9,
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kElectrodeIds.sensitivity,
                   kElectrodeIds.potential, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE,
                   IDC_SCAN_MODE, IDC_E1_ON, IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E),
          {}, FullLayout(2, Handlers::Direct) },
        { "CLsv23A", 686, "CParam23A", 10, { 1e-6, 10000 }, { 0.001, 0.02 }, kDecades3To9,
          Sequence(kElectrodeIds.on, kElectrodeIds.scan, IDC_SENSITIVITY, kElectrodeIds.sensitivity,
                   kElectrodeIds.potential, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE,
                   IDC_SCAN_MODE, IDC_E1_ON, IDC_INDEPENDENT_CELL, IDC_ALL_ON, IDC_ALL_SCAN, IDC_ALL_SENS, IDC_ALL_E),
          {}, FullLayout(10, Handlers::ReadFirst) },
        { "CLsv24", 461, "CParam24", 10, { 1e-6, 500 }, { 0.001, 0.064 }, kListQ,
          { IDC_AUTO_SENS, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY,
            IDC_OCP_AS_CENTER }, { kAutoSens001 } },
        { "CLsv24A", 597, "CParam24A", 10, { 1e-6, 2000 }, { 1e-6, 0.064 }, kListP,
          { IDC_AUTO_SENS, IDC_AUX_RECORDING, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_OCP_AS_CENTER }, { kAutoSens001, kAux025 } },
        { "CLsv26", 482, "CParam26", 2, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To9,
          { IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY } },
        { "CLsv26A", 608, "CParam26A", 2.4, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades2To9,
          { IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY } },
        { "CLsv26C", 920, "CParam26C", 5, { 1e-6, 80 }, { 0.001, 0.064 }, kDecades2To9,
          { IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY } },
        { "CLsv2602", 483, "CParam26", 2, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To9,
          { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowScanLayout(2) },
        { "CLsv2602A", 609, "CParam26A", 2.4, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades2To9,
          { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowScanLayout(2.4) },
        { "CLsv2602C", 919, "CParam26C", 5, { 1e-6, 80 }, { 0.001, 0.064 }, kDecades2To9,
          { IDC_E2_ON, IDC_E2_FOLLOW, IDC_E2_POTENTIAL, IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL,
            IDC_SCAN_RATE, IDC_SENSITIVITY, IDC_SENSITIVITY2 }, {}, RowScanLayout(5) },
        { "CLsv28", 847, "CParam28", 10, { 1e-6, 10000 }, { 0.001, 0.02 }, kDecades3To9,
          Sequence(kElectrodeIds.on, kFirstThreeScan, IDC_SENSITIVITY, kFirstThreeSens, kFirstThreePotentials,
                   IDC_FINAL_E, IDC_INIT_E, IDC_QUIET_TIME, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SCAN_MODE,
                   IDC_E1_ON, IDC_INDEPENDENT_CELL, kUpperSwitches),
          {}, ReducedLayout(10) },
        { "CLsv30", 858, "CParam30", 5, { 1e-6, 0.005 }, { 0.0002, 0.064 }, kEightChannelList,
          Sequence(IDC_FINAL_E, IDC_INIT_E, IDC_SAMPLE_INTERVAL, IDC_SCAN_RATE, IDC_SENSITIVITY, kChannelBoxes),
          {}, ChannelLayout() },
    });
    // clang-format on
    return classes;
}

} // namespace variants
