// The multi-potential steps dialogs: 12 classes with a table of six or twelve steps, on one
// electrode, a second one, eight, or one channel of eight.
#include "technique/variants/families.h"

#include <array>

namespace variants {

namespace {

constexpr const char* kStepBoxTitles[] = {
    "Step 1", "Step 2", "Step 3", "Step 4",  "Step 5",  "Step 6",
    "Step 7", "Step 8", "Step 9", "Step 10", "Step 11", "Step 12",
};

// A step table: the box "Step k" holds the potential and the time of step k (m_fStepE[k-1],
// m_fStepTime[k-1]). Times run from 0 unless the class bounds the first steps otherwise.
template <std::size_t N>
constexpr std::array<ControlDef, 2 * N> StepTable(const std::array<int, N>& potentials, const std::array<int, N>& times)
{
    std::array<ControlDef, 2 * N> out{};
    for (std::size_t s = 0; s < N; ++s) {
        const int step = static_cast<int>(s);
        out[2 * s] = { potentials[s], Exch::Float, "m_fStepE", "Step E (V)", kByClass, {}, kStepBoxTitles[s], step };
        out[2 * s + 1] = { times[s],     Exch::Float, "m_fStepTime",     "Step Time (s)",
                           { 0, 10000 }, {},          kStepBoxTitles[s], step };
    }
    return out;
}

// Three layouts of ids: 1094, 1096 and 1097 are potentials in one and times in another.
constexpr std::array<int, 6> kSixE = { 1076, 1077, 1080, 1084, 1088, 1092 };
constexpr std::array<int, 6> kSixTime = { 1072, 1075, 1081, 1085, 1089, 1093 };
constexpr std::array<int, 12> kTwelveAE = { 1076, 1077, 1080, 1084, 1088, 1092, 1078, 1079, 1083, 1087, 1091, 1096 };
constexpr std::array<int, 12> kTwelveATime = { 1072, 1075, 1081, 1085, 1089, 1093, 1073, 1082, 1086, 1090, 1094, 1097 };
constexpr std::array<int, 12> kTwelveBE = { 1076, 1077, 1080, 1084, 1088, 1092, 1094, 1097, 1099, 1101, 1103, 1105 };
constexpr std::array<int, 12> kTwelveBTime = { 1072, 1075, 1081, 1085, 1089, 1093, 1096, 1098, 1100, 1102, 1104, 1106 };

constexpr auto kSixSteps = StepTable(kSixE, kSixTime);
constexpr auto kTwelveStepsA = StepTable(kTwelveAE, kTwelveATime);
constexpr auto kTwelveStepsB = StepTable(kTwelveBE, kTwelveBTime);

constexpr ControlDef kStepHead[] = {
    { 128, Exch::Int, "m_iNumberOfCycles", "No. of Cycles", { 1, 10000 } },
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
};
constexpr ControlDef kStepTail[] = {
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (S)", { 0, 100000 } },
    { 1095, Exch::Float, "m_fStepSampleInterval", "Smpl Intv (s)" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

enum class Steps {
    Six,
    TwelveA,
    TwelveB,
};

struct StepLayout
{
    std::span<const ControlDef> table;
    std::span<const int> potentials;
    std::span<const int> times;
};

StepLayout LayoutOf(Steps steps)
{
    switch (steps) {
    case Steps::Six:
        return { kSixSteps, kSixE, kSixTime };
    case Steps::TwelveA:
        return { kTwelveStepsA, kTwelveAE, kTwelveATime };
    case Steps::TwelveB:
        break;
    }
    return { kTwelveStepsB, kTwelveBE, kTwelveBTime };
}

constexpr const char* kCaption = "Multi-Potential Steps Parameters";

struct StepRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    Steps steps;
    double window;    ///< Init E and every step potential
    double firstTime; ///< the least time of step 1 (of steps 1 and 2 with the channel group)
    Range sampleInterval;
    ComboList sensitivity;
    Layout layout = {};
    std::optional<int> selector = {};
    std::vector<LabelText> labels = {};
};

// The exchange order: the electrode boxes, lists and potentials first in the multi-electrode
// classes; the common controls around the step potentials and times.
std::vector<int> OrderOf(const StepRow& r, const StepLayout& s)
{
    const Layout& l = r.layout;
    if (l.channels) {
        constexpr int kHead[] = { 128 };
        constexpr int kTail[] = { 1095, 321, 1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751, 1752 };
        return Joined({ kHead, s.potentials, s.times, kTail });
    }
    switch (l.electrodes) {
    case Electrodes::Full: {
        constexpr int kHead[] = { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 321,
                                  510, 511, 512, 513, 515, 514, 516, 522,  535,  532,  523,  536,  533,  529 };
        // Of the two full-group classes the read-first one, CStep23A, adds "Scan Mode" and
        // "Independent Cell".
        constexpr int kDirectTail[] = { 134, 139, 1095, 128, 1012, 531, 1206, 517, 541 };
        constexpr int kReadFirstTail[] = { 134, 139, 1095, 128, 1012, 201, 1449, 531, 1206, 517, 541 };
        return Joined({ kHead,
                        s.potentials,
                        s.times,
                        l.readFirst ? std::span<const int>(kReadFirstTail) : std::span<const int>(kDirectTail) });
    }
    case Electrodes::Reduced: {
        constexpr int kHead[] = {
            521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532
        };
        constexpr int kTail[] = {
            134, 139, 1095, 128, 1012, 201, 1449, 1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700
        };
        return Joined({ kHead, s.potentials, s.times, kTail });
    }
    case Electrodes::Row: {
        constexpr int kHead[] = { 128, 134 };
        constexpr int kMiddle[] = { 139 };
        constexpr int kTail[] = { 1095, 321, 521, 522, 510 };
        return Joined({ kHead, s.potentials, kMiddle, s.times, kTail });
    }
    default: {
        constexpr int kHead[] = { 128, 134 };
        constexpr int kMiddle[] = { 139 };
        constexpr int kTail[] = { 1095, 321 };
        return Joined({ kHead, s.potentials, kMiddle, s.times, kTail });
    }
    }
}

VariantClass Step(const StepRow& r)
{
    const StepLayout s = LayoutOf(r.steps);
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "step",
                    18,
                    r.openedBy,
                    { kStepHead, s.table, kStepTail, kMultiElectrodeControls },
                    OrderOf(r, s) };
    c.bounds = { { 134, Window(r.window) }, { 1095, r.sampleInterval }, { s.times[0], { r.firstTime, 10000 } } };
    if (r.layout.channels)
        c.bounds.push_back({ s.times[1], { r.firstTime, 10000 } });
    for (const int id : s.potentials)
        c.bounds.push_back({ id, Window(r.window) });
    c.lists = { { 321, r.sensitivity } };
    if (r.layout.electrodes == Electrodes::Row)
        c.lists.push_back({ 510, kSteps1To10 });
    c.labels = r.labels;
    // The multi-electrode templates word the cycles and the interval otherwise, and their
    // electrodes' "Scan" boxes read "Step".
    const bool group = r.layout.electrodes == Electrodes::Full || r.layout.electrodes == Electrodes::Reduced;
    if (group) {
        c.labels.insert(c.labels.end(), { { 128, "Number of Cycles" }, { 1095, "Step S.I. (s)" } });
        for (const int id : { 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206 })
            c.labels.push_back({ id, "Step" });
    }
    c.layout = r.layout;
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& StepClasses()
{
    // Per class: template, caption, records, steps, potential window, least first step time,
    // sampling interval, sensitivity list; the layout, the selector's constructor value, labels
    // of its own.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<StepRow>(Step, {
        { "CMps", 361, kCaption, "CParam17,CParam19,CParam19A,CParam20", Steps::Six, 10, 0.001, { 0.0001, 1 },
          ComboList{ { 0, &kSteps1To12 }, { 1, &kDecades1To12 } }, {}, 0 },
        { "CMps24", 465, "Multi-Potential Step Parameters", "CParam24", Steps::Six, 10, 0.001, { 0.0001, 1 },
          kListQ },
        { "CStep20A", 509, kCaption, "CParam20A", Steps::Six, 10, 0.001, { 0.0001, 1 }, kSteps1To12,
          RowLayout(10) },
        { "CStep23", 445, "Parameters for Multi-Potential Steps", "CParam23", Steps::Six, 3.276, 0, { 0.002, 1 },
          kDecades3To9, FullLayout(2, Handlers::Direct, Binding::Crosswise) },
        { "CStep26A", 627, kCaption, "CParam26A", Steps::TwelveB, 2.4, 0.001, { 0.0001, 1 }, kDecades2To9 },
        { "CStep26C", 926, kCaption, "CParam26C", Steps::TwelveB, 5, 0.001, { 0.0001, 1 }, kDecades2To9 },
        { "CStep19B", 536, kCaption, "CParam17A,CParam19B,CParam20B,CParam24A", Steps::TwelveB, 10, 0.001,
          { 0.0001, 1 }, StepsOrListP(), {}, 0 },
        { "CStep19C", 651, kCaption,
          "CParam17B,CParam18A,CParam19C,CParam20C,CParam21C,CParam21D,CParam22C,CParam24B", Steps::TwelveB, 10,
          0.001, { 0.00001, 1 }, DecadesOrListR(), {}, 1, { { 139, "Quiet Time (s)" } } },
        { "CStep22B", 576, "Multi-Potental Steps Parameters", "CParam22B", Steps::TwelveB, 10, 0.001, { 0.0001, 1 },
          kDecades3To12 },
        { "CStep30", 889, "Parameters for Multi-Potential Steps", "CParam30", Steps::TwelveB, 5, 1, { 0.2, 500 },
          kEightChannelList, ChannelLayout(), {}, { { 321, "Sensitivity (A/V) :" } } },
        { "CStep23A", 692, kCaption, "CParam23A", Steps::TwelveA, 10, 0, { 0.0001, 1 }, kDecades3To9,
          FullLayout(10, Handlers::ReadFirst, Binding::Crosswise) },
        { "CStep28", 851, kCaption, "CParam28", Steps::TwelveA, 10, 0, { 0.0001, 1 }, kDecades3To9,
          ReducedLayout(10) },
    });
    // clang-format on
    return classes;
}

} // namespace variants
