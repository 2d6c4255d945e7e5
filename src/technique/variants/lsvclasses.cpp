// The linear sweep voltammetry dialogs: 32 classes, one per instrument series and revision.
#include "technique/variants/families.h"
#include "technique/variants/sensitivitylists.h"

namespace variants {

namespace {

constexpr ControlDef kLsvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)" },
    { 137, Exch::Float, "m_fScanRate", "Scan Rate (V/s)" },
    { 138, Exch::Float, "m_fSampleInterval", "Sample Interval (V)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    // The check boxes' texts name the scan rate up to which they act, by class.
    { 523, Exch::Check, "m_bAutoSens", nullptr },
    { 1062, Exch::Check, "m_bAuxRecording", nullptr },
    { 1111, Exch::Check, "m_bHighResAdc", nullptr },
    { 1113, Exch::Check, "m_bQcmOn", nullptr },
    { 1114, Exch::Check, "m_bOcpAsCenter", "Open Circuit Potential as the Center Potential" },
    { 1063, Exch::Check, "m_bSwapElectrodes", nullptr },
};

constexpr LabelText kAutoSens001 = { 523, "Auto Sens if Scan Rate <= 0.01 V/s" };
constexpr LabelText kAutoSens0005 = { 523, "Auto Sens if Scan Rate <= 0.005 V/s" };
constexpr LabelText kAux01 = { 1062, "Auxiliary Signal Recording if Scan Rate <= 0.1 V/s" };
constexpr LabelText kAux025 = { 1062, "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s" };
constexpr LabelText kAux05 = { 1062, "Auxiliary Signal Recording if Scan Rate <= 0.5 V/s" };
constexpr LabelText kHighRes02 = { 1111, "High Resolution ADC if Scan Rate <= 0.2 V/s" };
constexpr LabelText kHighRes05 = { 1111, "High Resolution ADC if Scan Rate <= 0.5 V/s" };
constexpr LabelText kQcm1 = { 1113, "QCM on if Scan Rate <= 1V/s" };
constexpr LabelText kQcm025 = { 1113, "QCM on if Scan Rate <= 0.25 V/s" };
constexpr LabelText kSwap25 = { 1063, "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s  " };
constexpr LabelText kSwap = { 1063, "Swap Electrode 1 and 2" };

constexpr const char* kCaption = "Linear Sweep Voltammetry Parameters";

// A row of the family's class table.
struct LsvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    double window; ///< Init E and Final E within -window .. window
    Range scanRate;
    Range sampleInterval;
    ComboList sensitivity; ///< 321 and every electrode combo
    std::vector<int> order;
    std::vector<LabelText> labels = {};
    Layout layout = {};
    const ListDef* list510 = nullptr; ///< the second electrode's list where it differs
    const char* caption = kCaption;
};

VariantClass Lsv(const LsvRow& r)
{
    VariantClass c{ r.name, r.templateId, r.caption, "lsv", 18, r.openedBy, { kLsvControls, kMultiElectrodeControls },
                    r.order };
    c.bounds = { { 134, Window(r.window) }, { 135, Window(r.window) }, { 137, r.scanRate }, { 138, r.sampleInterval } };
    c.labels = r.labels;
    c.lists = { { 321, r.sensitivity } };
    if (r.list510)
        c.lists.push_back({ 510, *r.list510 });
    c.layout = r.layout;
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
          { 523, 321, 135, 134, 139, 137, 138, 1113 }, { kAutoSens001, kQcm1 } },
        { "CLsv17A", 583, "CParam17A", 10, { 1e-6, 2000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1111, 1113 }, { kAutoSens001, kAux025, kHighRes05, kQcm025 } },
        { "CLsv17B", 774, "CParam17B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kDecades1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1114, 1113 }, { kAutoSens001, kAux025, kQcm025 } },
        { "CLsv19", 163, "CParam19", 10, { 1e-6, 20000 }, { 0.001, 0.064 }, kSteps1To12,
          { 523, 135, 134, 139, 138, 137, 321 }, { kAutoSens001 } },
        { "CLsv19A", 346, "CParam19A", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1111, 1114 }, { kAutoSens001, kAux05, kHighRes02 } },
        { "CLsv19B", 523, "CParam19B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1111, 1114 }, { kAutoSens001, kAux05, kHighRes05 } },
        { "CLsv20", 204, "CParam20", 10, { 1e-6, 10000 }, { 0.001, 0.064 }, kDecades1To12,
          { 521, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowLayout(10), &kDecades1To7,
          "Linear Sweep voltammetry Parametrs" },
        { "CLsv20A", 348, "CParam20A", 10, { 1e-6, 10000 }, { 0.001, 0.064 }, kSteps1To12,
          { 1062, 521, 522, 135, 134, 139, 138, 137, 321, 510, 523, 1111 }, { kAutoSens001, kAux05, kHighRes02 },
          RowLayout(10), &kSteps1To10 },
        { "CLsv20B", 524, "CParam20B", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kSteps1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1111, 1114, 522, 510, 1257, 201 },
          { kAutoSens0005, kAux05, kHighRes05 }, ModeGroupLayout(10) },
        { "CLsv20C", 647, "CParam20C", 10, { 1e-6, 20000 }, { 1e-6, 0.064 }, kDecades1To12,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1114, 522, 510, 1257, 201 }, { kAutoSens0005, kAux025 },
          ModeGroupLayout(10) },
        { "CLsv2100", 205, "CParam21", 2, { 1e-6, 0.5 }, { 0.001, 0.064 }, kSteps3To5e11,
          { 135, 134, 139, 138, 137, 321 } },
        { "CLsv2100C", 745, "CParam21C,CParam21D", 10, { 1e-6, 500 }, { 0.0001, 0.064 }, kDecades3To12,
          { 134, 139, 137, 138, 321, 523, 1062, 135, 1114 }, { kAutoSens001, kAux01 } },
        { "CLsv2102", 206, "CParam21", 2, { 1e-6, 0.5 }, { 0.001, 0.064 }, kSteps3To5e11,
          { 521, 538, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowScanLayout(2) },
        { "CLsv2102C", 746, "CParam21C", 10, { 1e-6, 500 }, { 0.001, 0.064 }, kDecades3To12,
          { 522, 134, 139, 138, 137, 321, 510, 1257, 201, 1062, 135, 1114, 523 }, { kAutoSens0005, kAux01 },
          ModeGroupLayout(10) },
        { "CLsv2102D", 830, "CParam21D", 10, { 1e-6, 500 }, { 0.0001, 0.064 }, kDecades3To12,
          { 522, 134, 139, 138, 137, 321, 510, 1257, 201, 1062, 135, 1114, 523, 1063 },
          { kAutoSens0005, kAux01, kSwap25 }, ModeGroupLayout(10) },
        { "CLsv2200", 317, "CParam22", 3.275, { 1e-6, 0.5 }, { 0.001, 0.064 }, kDecades3To12,
          { 135, 134, 139, 138, 137, 321 } },
        { "CLsv2200B", 554, "CParam22B", 10, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To12,
          { 134, 139, 137, 138, 321, 1062, 135, 1111 }, { kAux01, kHighRes05 } },
        { "CLsv2200C", 719, "", 10, { 0.001, 10000 }, { 0.0001, 0.064 }, kDecades1To12,
          { 134, 139, 137, 138, 321, 523, 1062, 135 }, { kAutoSens001, kAux01 } },
        { "CLsv2202", 318, "CParam22", 3.275, { 1e-6, 0.5 }, { 0.001, 0.064 }, kDecades3To12,
          { 521, 538, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowScanLayout(3.275) },
        { "CLsv2202B", 555, "CParam22B", 10, { 1e-6, 100 }, { 0.001, 0.064 }, kDecades3To12,
          { 522, 134, 139, 138, 137, 1063, 321, 510, 1257, 201, 1062, 135, 1111 }, { kSwap, kAux01, kHighRes05 },
          ModeGroupLayout(10) },
        { "CLsv23", 426, "CParam23", 3.276, { 1e-6, 500 }, { 0.001, 0.02 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 514, 515, 516, 522, 535, 532, 523, 536, 533, 529,
            135, 134, 139, 138, 137, 201, 1012, 531, 1206, 517, 541 },
          {}, FullLayout(2, Handlers::Direct) },
        { "CLsv23A", 686, "CParam23A", 10, { 1e-6, 10000 }, { 0.001, 0.02 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
            321, 510, 511, 512, 513, 514, 515, 516, 522, 535, 532, 523, 536, 533, 529,
            135, 134, 139, 138, 137, 201, 1012, 1449, 531, 1206, 517, 541 },
          {}, FullLayout(10, Handlers::ReadFirst) },
        { "CLsv24", 461, "CParam24", 10, { 1e-6, 500 }, { 0.001, 0.064 }, kListQ,
          { 523, 135, 134, 139, 138, 137, 321, 1114 }, { kAutoSens001 } },
        { "CLsv24A", 597, "CParam24A", 10, { 1e-6, 2000 }, { 1e-6, 0.064 }, kListP,
          { 523, 1062, 135, 134, 139, 138, 137, 321, 1114 }, { kAutoSens001, kAux025 } },
        { "CLsv26", 482, "CParam26", 2, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To9,
          { 135, 134, 139, 138, 137, 321 } },
        { "CLsv26A", 608, "CParam26A", 2.4, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades2To9,
          { 135, 134, 139, 138, 137, 321 } },
        { "CLsv26C", 920, "CParam26C", 5, { 1e-6, 80 }, { 0.001, 0.064 }, kDecades2To9,
          { 135, 134, 139, 138, 137, 321 } },
        { "CLsv2602", 483, "CParam26", 2, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades3To9,
          { 521, 538, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowScanLayout(2) },
        { "CLsv2602A", 609, "CParam26A", 2.4, { 1e-6, 10 }, { 0.001, 0.064 }, kDecades2To9,
          { 521, 538, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowScanLayout(2.4) },
        { "CLsv2602C", 919, "CParam26C", 5, { 1e-6, 80 }, { 0.001, 0.064 }, kDecades2To9,
          { 521, 538, 522, 135, 134, 139, 138, 137, 321, 510 }, {}, RowScanLayout(5) },
        { "CLsv28", 847, "CParam28", 10, { 1e-6, 10000 }, { 0.001, 0.02 }, kDecades3To9,
          { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532,
            135, 134, 139, 138, 137, 201, 1012, 1449, 1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700 },
          {}, ReducedLayout(10) },
        { "CLsv30", 858, "CParam30", 5, { 1e-6, 0.005 }, { 0.0002, 0.064 }, kEightChannelList,
          { 135, 134, 138, 137, 321, 1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752 }, {}, ChannelLayout() },
    });
    // clang-format on
    return classes;
}

} // namespace variants
