// The sweep-step functions dialogs: 5 classes with twelve segments that alternate between a
// sweep and a step, on one electrode, a second one or eight.
#include "technique/variants/families.h"

#include <array>

namespace variants {

namespace {

// Sweep k (0..5) is sequence 2k+1, step k sequence 2k+2.
constexpr std::array<int, 6> kSweepInitE = { 1070, 1073, 1078, 1082, 1086, 1090 };
constexpr std::array<int, 6> kSweepFinalE = { 1071, 1074, 1079, 1083, 1087, 1091 };
constexpr std::array<int, 6> kScanRate = { 351, 352, 353, 354, 355, 356 };
constexpr std::array<int, 6> kStepE = { 1076, 1077, 1080, 1084, 1088, 1092 };
constexpr std::array<int, 6> kStepTime = { 1072, 1075, 1081, 1085, 1089, 1093 };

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
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 1094, Exch::Float, "m_fSweepSampleInterval", "Sweep S.I. (V)", { 0.001, 0.05 } },
    { 1095, Exch::Float, "m_fStepSampleInterval", "Step S.I. (s)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (S)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

/// CSsf23A's group, whose "E2-8 (V):" is edit 534.
const ElectrodeIds kSsf23AElectrodeIds = [] {
    ElectrodeIds ids = kElectrodeIds;
    ids.allE = 534;
    return ids;
}();

struct SsfRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    double window;     ///< every sweep and step potential
    double initWindow; ///< Init E (134)
    double scanRateMax;
    double stepIntervalMin;
    ComboList sensitivity;
    Layout layout = {};
};

// The segments' part of the exchange, the same in every class.
std::vector<int> SegmentOrder()
{
    constexpr int kTail[] = { 134, 139, 1095, 1094 };
    return Joined({ kSweepFinalE, kSweepInitE, kStepE, kStepTime, kScanRate, kTail });
}

std::vector<int> OrderOf(const Layout& l)
{
    const std::vector<int> segments = SegmentOrder();
    switch (l.electrodes) {
    case Electrodes::Full: {
        constexpr int kHead[] = { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 321,
                                  510, 511, 512, 513, 515, 514, 516, 522,  535,  532,  523,  536,  533,  529 };
        // The read-first CSsf23A adds "Scan Mode" and "Independent Cell".
        constexpr int kDirectTail[] = { 1012, 531, 1206, 517 };
        constexpr int kReadFirstTail[] = { 1012, 201, 1449, 531, 1206, 517 };
        std::vector<int> order =
            Joined({ kHead,
                     segments,
                     l.readFirst ? std::span<const int>(kReadFirstTail) : std::span<const int>(kDirectTail) });
        order.push_back(l.ids->allE);
        return order;
    }
    case Electrodes::Reduced: {
        constexpr int kHead[] = {
            521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532
        };
        constexpr int kTail[] = { 1012, 201, 1449, 1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700 };
        return Joined({ kHead, segments, kTail });
    }
    case Electrodes::Row: {
        constexpr int kTail[] = { 321, 521, 522, 510 };
        return Joined({ segments, kTail });
    }
    default: {
        constexpr int kTail[] = { 321 };
        return Joined({ segments, kTail });
    }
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
    c.bounds = { { 134, Window(r.initWindow) }, { 1095, { r.stepIntervalMin, 1 } } };
    for (std::size_t k = 0; k < 6; ++k) {
        c.bounds.insert(c.bounds.end(),
                        { { kSweepInitE[k], Window(r.window) },
                          { kSweepFinalE[k], Window(r.window) },
                          { kStepE[k], Window(r.window) },
                          { kScanRate[k], { 0.0001, r.scanRateMax } } });
    }
    c.lists = { { 321, r.sensitivity } };
    if (r.layout.electrodes == Electrodes::Row)
        c.lists.push_back({ 510, kSteps1To10 });
    // The electrodes' "Scan" boxes read "SSF".
    if (r.layout.electrodes == Electrodes::Full || r.layout.electrodes == Electrodes::Reduced) {
        for (const int id : { 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206 })
            c.labels.push_back({ id, "SSF" });
    }
    c.layout = r.layout;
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
