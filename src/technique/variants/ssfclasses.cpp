// The sweep-step functions dialogs: 5 classes with twelve segments that alternate between a
// sweep and a step, on one electrode, a second one or eight.
#include "technique/variants/families.h"

#include <array>

namespace variants {

using namespace techdlg;

namespace {

// Sweep k (0..5) is sequence 2k+1, step k sequence 2k+2.
constexpr std::array<int, 6> kSweepInitE = { IDC_SWEEP1_INIT_E, IDC_SWEEP2_INIT_E, IDC_SWEEP3_INIT_E,
                                             IDC_SWEEP4_INIT_E, IDC_SWEEP5_INIT_E, IDC_SWEEP6_INIT_E };
constexpr std::array<int, 6> kSweepFinalE = { IDC_SWEEP1_FINAL_E, IDC_SWEEP2_FINAL_E, IDC_SWEEP3_FINAL_E,
                                              IDC_SWEEP4_FINAL_E, IDC_SWEEP5_FINAL_E, IDC_SWEEP6_FINAL_E };
constexpr std::array<int, 6> kScanRate = { IDC_SWEEP1_RATE, IDC_SWEEP2_RATE, IDC_SWEEP3_RATE,
                                           IDC_SWEEP4_RATE, IDC_SWEEP5_RATE, IDC_SWEEP6_RATE };
constexpr std::array<int, 6> kStepE = { IDC_STEP1_E, IDC_STEP2_E, IDC_STEP3_E, IDC_STEP4_E, IDC_STEP5_E, IDC_STEP6_E };
constexpr std::array<int, 6> kStepTime = { IDC_STEP1_TIME, IDC_STEP2_TIME, IDC_STEP3_TIME,
                                           IDC_STEP4_TIME, IDC_STEP5_TIME, IDC_STEP6_TIME };

// The box of sequence 7 has no colon.
constexpr const char* kSweepBoxes[] = {
    "Sequence 1: Sweep", "Sequence 3: Sweep", "Sequence 5: Sweep",
    "Sequence 7 Sweep",  "Sequence 9: Sweep", "Sequence 11: Sweep",
};
constexpr const char* kStepBoxes[] = {
    "Sequence 2: Step", "Sequence 4: Step",  "Sequence 6: Step",
    "Sequence 8: Step", "Sequence 10: Step", "Sequence 12: Step",
};

// The twelve boxes in sequence; potentials and scan rates bounded by class.
constexpr std::array<ControlDef, 30> SegmentTable()
{
    std::array<ControlDef, 30> out{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const int i = static_cast<int>(k);
        out[n++] = { kSweepInitE[k], Exch::Float, "m_fSweepInitE", "Init E (V)", kByClass, {}, kSweepBoxes[k], i };
        out[n++] = { kSweepFinalE[k], Exch::Float, "m_fSweepFinalE", "Final E (V)", kByClass, {}, kSweepBoxes[k], i };
        out[n++] = {
            kScanRate[k], Exch::Float, "m_fSweepScanRate", "Scan Rate (V/s)", kByClass, {}, kSweepBoxes[k], i
        };
        out[n++] = { kStepE[k], Exch::Float, "m_fStepE", "Step E (V)", kByClass, {}, kStepBoxes[k], i };
        out[n++] = { kStepTime[k], Exch::Float, "m_fStepTime", "Step Time (s)", { 0, 10000 }, {}, kStepBoxes[k], i };
    }
    return out;
}

constexpr auto kSegments = SegmentTable();

constexpr ControlDef kSsfControls[] = {
    kInitEDef,
    { IDC_SWEEP_SI, Exch::Float, "m_fSweepSampleInterval", "Sweep S.I. (V)", { 0.001, 0.05 } },
    { IDC_STEP_SI, Exch::Float, "m_fStepSampleInterval", "Step S.I. (s)" },
    Shared(techdlg::kQuietTimeEdit, "m_fQuietTime", "Quiet Time (S)"),
    kSensitivityDef,
};

/// CSsf23A's group, whose "E2-8 (V):" has an id of its own.
const ElectrodeIds kSsf23AElectrodeIds = [] {
    ElectrodeIds ids = kElectrodeIds;
    ids.allE = IDC_ALT_ALL_E;
    return ids;
}();

struct SsfRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    double window;     ///< every sweep and step potential
    double initWindow; ///< Init E beside the segments
    double scanRateMax;
    double stepIntervalMin;
    ComboList sensitivity;
    Layout layout = {};
};

// The segments' part of the exchange, the same in every class.
std::vector<int> SegmentOrder()
{
    return Sequence(
        kSweepFinalE, kSweepInitE, kStepE, kStepTime, kScanRate, IDC_INIT_E, IDC_QUIET_TIME, IDC_STEP_SI, IDC_SWEEP_SI);
}

std::vector<int> OrderOf(const Layout& l)
{
    const std::vector<int> segments = SegmentOrder();
    switch (l.electrodes) {
    case Electrodes::Full:
        // The read-first CSsf23A adds "Scan Mode" and "Independent Cell".
        return Sequence(kElectrodeIds.on,
                        kElectrodeIds.scan,
                        IDC_SENSITIVITY,
                        kCrosswiseSens,
                        kElectrodeIds.potential,
                        segments,
                        IDC_E1_ON,
                        l.readFirst ? std::vector<int>{ IDC_SCAN_MODE, IDC_INDEPENDENT_CELL } : std::vector<int>{},
                        IDC_ALL_ON,
                        IDC_ALL_SCAN,
                        IDC_ALL_SENS,
                        l.ids->allE);
    case Electrodes::Reduced:
        return Sequence(kElectrodeIds.on,
                        kFirstThreeScan,
                        IDC_SENSITIVITY,
                        kFirstThreeSens,
                        kFirstThreePotentials,
                        segments,
                        IDC_E1_ON,
                        IDC_SCAN_MODE,
                        IDC_INDEPENDENT_CELL,
                        kUpperSwitches);
    case Electrodes::Row:
        return Sequence(segments, IDC_SENSITIVITY, IDC_E2_ON, IDC_E2_POTENTIAL, IDC_SENSITIVITY2);
    default:
        return Sequence(segments, IDC_SENSITIVITY);
    }
}

VariantClass Ssf(const SsfRow& r)
{
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "ssf",
                    18,
                    r.openedBy,
                    { kSegments, kSsfControls, kMultiElectrodeControls },
                    OrderOf(r.layout) };
    c.bounds = { { IDC_INIT_E, Window(r.initWindow) }, { IDC_STEP_SI, { r.stepIntervalMin, 1 } } };
    for (std::size_t k = 0; k < 6; ++k) {
        c.bounds.insert(c.bounds.end(),
                        { { kSweepInitE[k], Window(r.window) },
                          { kSweepFinalE[k], Window(r.window) },
                          { kStepE[k], Window(r.window) },
                          { kScanRate[k], { 0.0001, r.scanRateMax } } });
    }
    c.lists = { { IDC_SENSITIVITY, r.sensitivity } };
    if (r.layout.electrodes == Electrodes::Row)
        c.lists.push_back({ IDC_SENSITIVITY2, kSteps1To10 });
    // The electrodes' "Scan" boxes read "SSF".
    if (r.layout.electrodes == Electrodes::Full || r.layout.electrodes == Electrodes::Reduced) {
        for (const int id : kElectrodeIds.scan)
            c.labels.push_back({ id, "SSF" });
        c.labels.push_back({ IDC_ALL_SCAN, "SSF" });
    }
    c.layout = r.layout;
    // The sequences down columns, the other fields top to bottom beside them: sequences 1 to
    // 4, 5 to 8 and 9 to 12 in three columns, the box "Electrode 2" below everything; where the
    // electrode group stands below, four columns of three.
    std::vector<const char*> sequences;
    for (std::size_t k = 0; k < 6; ++k)
        sequences.insert(sequences.end(), { kSweepBoxes[k], kStepBoxes[k] });
    const std::initializer_list<int> side = { IDC_INIT_E, IDC_SWEEP_SI, IDC_STEP_SI, IDC_QUIET_TIME, IDC_SENSITIVITY };
    if (r.layout.electrodes == Electrodes::None || r.layout.electrodes == Electrodes::Row) {
        std::vector<std::vector<PlaceEntry>> columns(3);
        for (std::size_t k = 0; k < sequences.size(); ++k)
            columns[k / 4].push_back(Box(sequences[k]));
        columns.emplace_back();
        for (const int id : side)
            columns.back().push_back(At(id));
        columns.back().push_back(kRest);
        c.placement.columns = columns;
        if (r.layout.electrodes == Electrodes::Row)
            c.placement.rowsBelow = { { Box("Electrode 2") } };
    }
    PlaceBoxesAboveElectrodes(c, sequences, 3, side);
    return c;
}

Layout Ssf23A()
{
    Layout l = FullLayout(10, Handlers::ReadFirst, Binding::Crosswise);
    l.ids = &kSsf23AElectrodeIds;
    return l;
}

} // namespace

const std::vector<VariantClass>& SsfClasses()
{
    // Per class: template, caption, records, potential window, Init E window, largest scan rate,
    // least step sampling interval, sensitivity list, electrode layout.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<SsfRow>(Ssf, {
        { "CSsf26C", 930, "Sweep-Step Function Parameters", "CParam26C", 5, 5, 10, 0.0001, kDecades2To9 },
        { "CSsf20A", 508, "Sweep-Step Function Parameters", "CParam20A", 10, 10, 10, 0.0001, kSteps1To12,
          RowLayout(10) },
        { "CSsf23", 444, "Parameters for Sweep-Step Functions", "CParam23", 3.276, 3.276, 0.5, 0.002, kDecades3To9,
          FullLayout(2, Handlers::Direct, Binding::Crosswise) },
        { "CSsf23A", 691, "Sweep-Step Functions Parameters", "CParam23A", 10, 3.276, 10, 0.0001, kDecades3To9,
          Ssf23A() },
        { "CSsf28", 850, "Sweep-Step Functions Parameters", "CParam28", 10, 3.276, 10, 0.0001, kDecades3To9,
          ReducedLayout(10) },
    });
    // clang-format on
    return classes;
}

} // namespace variants
