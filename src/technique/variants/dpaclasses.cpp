// The differential and double differential pulse amperometry dialogs the single-electrode series
// records open: cleaning and pulse potentials with their times, cycles and scales.
#include "technique/techdialog.h"
#include "technique/variants/families.h"

namespace variants {

namespace {

using namespace techdlg;

constexpr const char* kFirst = "First DPA";
constexpr const char* kSecond = "Second DPA";

// The potentials share m_fStepE and the times share m_fStepTime; the last number of an entry is
// the element it belongs to, 0 for cleaning, 1 and 2 for the pulses. Cleaning may take 0 seconds,
// while a pulse lasts at least 0.001. The table holds both a number of cycles and a running time,
// and each order below picks exactly one of them.
constexpr ControlDef kDpaControls[] = {
    Shared(techdlg::kInitEEdit, "m_fInitE", "Initial E (V)"),
    { IDC_STEP_E1, Exch::Float, "m_fStepE", "Cleaning E (V)", { -10, 10 }, {}, nullptr, 0 },
    { IDC_STEP_E2, Exch::Float, "m_fStepE", "Pulse E1 (V)", { -10, 10 }, {}, nullptr, 1 },
    { IDC_STEP_E3, Exch::Float, "m_fStepE", "Pulse E2 (V)", { -10, 10 }, {}, nullptr, 2 },
    { IDC_STEP_T1, Exch::Float, "m_fStepTime", "Cleaning Time (sec)", { 0, 100 }, {}, nullptr, 0 },
    { IDC_STEP_T2, Exch::Float, "m_fStepTime", "Pulse T1 (sec)", { 0.001, 100 }, {}, nullptr, 1 },
    { IDC_STEP_T3, Exch::Float, "m_fStepTime", "Pulse T2 (sec)", { 0.001, 100 }, {}, nullptr, 2 },
    { IDC_SEGMENTS, Exch::Int, "m_iCycles", "Number of Cycles", { 1, 100000 } },
    kQuietTimeDef,
    { IDC_SCALES, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    kSensitivityDef,
    { IDC_OPEN_CIRCUIT, Exch::Check, "m_bOpenCircuit", "Open Circuit during Cleaning" },
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Running Time (sec)", { 0.001, 10000000 } },
    { IDC_EXT_TRIGGER, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
};

// The second DPA continues in the same arrays: E4 to E6 and T4 to T6 use elements 3 to 5. The
// group text tells apart captions that occur twice, such as "Cleaning Time (sec)", and each group
// has an open circuit box with a field of its own.
constexpr ControlDef kDdpaControls[] = {
    kInitEDef,
    { IDC_STEP_E1, Exch::Float, "m_fStepE", "Cleaning E1 (V)", { -10, 10 }, {}, kFirst, 0 },
    { IDC_STEP_E2, Exch::Float, "m_fStepE", "Pulse E1 (V)", { -10, 10 }, {}, kFirst, 1 },
    { IDC_STEP_E3, Exch::Float, "m_fStepE", "Pulse E2 (V)", { -10, 10 }, {}, kFirst, 2 },
    { IDC_STEP_T1, Exch::Float, "m_fStepTime", "Cleaning Time (sec)", { 0, 100 }, {}, kFirst, 0 },
    { IDC_STEP_T2, Exch::Float, "m_fStepTime", "Pulse T1 (sec)", { 0.001, 100 }, {}, kFirst, 1 },
    { IDC_STEP_T3, Exch::Float, "m_fStepTime", "Pulse T2 (sec)", { 0.001, 100 }, {}, kFirst, 2 },
    { IDC_OPEN_CIRCUIT, Exch::Check, "m_bOpenCircuit", "Open Circuit during Cleaning", kByClass, {}, kFirst },
    { IDC_STEP_E4, Exch::Float, "m_fStepE", "Cleaning E2 (V)", { -10, 10 }, {}, kSecond, 3 },
    { IDC_STEP_E5, Exch::Float, "m_fStepE", "Pulse E3 (V)", { -10, 10 }, {}, kSecond, 4 },
    { IDC_STEP_E6, Exch::Float, "m_fStepE", "Pulse E4 (V)", { -10, 10 }, {}, kSecond, 5 },
    { IDC_STEP_T4, Exch::Float, "m_fStepTime", "Cleaning Time (sec)", { 0, 100 }, {}, kSecond, 3 },
    { IDC_STEP_T5, Exch::Float, "m_fStepTime", "Pulse T3 (sec)", { 0.001, 100 }, {}, kSecond, 4 },
    { IDC_STEP_T6, Exch::Float, "m_fStepTime", "Pulse T4 (sec)", { 0.001, 100 }, {}, kSecond, 5 },
    { IDC_OPEN_CIRCUIT2, Exch::Check, "m_bOpenCircuit2", "Open Circuit during Cleaning", kByClass, {}, kSecond },
    { IDC_SEGMENTS, Exch::Int, "m_iCycles", "Number of Cycles", { 1, 100000 } },
    kQuietTimeDef,
    { IDC_SCALES, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    kSensitivityDef,
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Running Time (sec)", { 0.001, 10000000 } },
    { IDC_EXT_TRIGGER, Exch::Check, "m_bExternalTrigger", "External Trigger Start" },
};

struct DpaRow
{
    const char* name;
    int templateId;
    const char* caption;
    // One or more record names, separated by commas without spaces. CDpa19 serves eight records
    // this way.
    const char* openedBy;
    bool doubled;
    ComboList sensitivity;
    std::optional<int> selector = {};
};

VariantClass Dpa(const DpaRow& r)
{
    std::vector<int> order;
    // The tables differ in length, so both branches are brought to one type through std::span. The
    // exchange order is the table's own order, which means that moving an entry in a table also
    // moves it in these dialogs.
    for (const ControlDef& d : r.doubled ? std::span<const ControlDef>(kDdpaControls) : kDpaControls) {
        // Both tables also hold controls that only the series added in DpaClasses use. Leaving
        // these two out gives 12 of 14 ids for the single dialog and 19 of 21 for the double one.
        if (d.id != IDC_RUN_TIME && d.id != IDC_EXT_TRIGGER)
            order.push_back(d.id);
    }
    // The class receives the full table, including the two controls skipped above; it is the order
    // that keeps them out of the dialog.
    VariantClass c{ r.name,
                    r.templateId,
                    r.caption,
                    "dpa",
                    17,
                    r.openedBy,
                    { r.doubled ? std::span<const ControlDef>(kDdpaControls) : kDpaControls },
                    order };
    c.lists = { { IDC_SENSITIVITY, r.sensitivity }, { IDC_SCALES, kScalesList } };
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

// The static classes has to be defined before all, because the initializer of all starts from a
// copy of it. Both are built once, on the first call, and the returned vector holds 4 + 9 + 6 = 19
// dialogs.
const std::vector<VariantClass>& DpaClasses()
{
    // Per class: template, caption, records, two DPAs, sensitivity list, the selector's
    // constructor value. Only the older double dialog's caption leaves "Parameters" out.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<DpaRow>(Dpa, {
        { "CDpa19", 194, "Differential Pulse Amperometry Parameters",
          "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A", false, StepsOrListP(), 0 },
        { "CDpa24", 457, "Differential Pulse Amperometry Parameters", "CParam24", false, kListQ },
        { "CDdpa19", 191, "Double Differential Pulse Amperometry",
          "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A", true, StepsOrListP(), 0 },
        { "CDdpa24", 456, "Double Differential Pulse Amperometry Parameters", "CParam24", true, kListQ },
    });
    // clang-format on
    static const std::vector<VariantClass> all = [] {
        // The two-electrode and eight-electrode series: a running time instead of the cycles, no
        // open circuit.
        std::vector<VariantClass> out = classes;
        const std::vector<int> eight = { IDC_INIT_E,  IDC_STEP_E1, IDC_STEP_E2,  IDC_STEP_E3,    IDC_STEP_T1,
                                         IDC_STEP_T2, IDC_STEP_T3, IDC_RUN_TIME, IDC_QUIET_TIME, IDC_SCALES };
        // The longer orders are made by copying and appending: eight has 10 ids, single 11 and
        // triggered 12. An id added to eight therefore reaches all three, but not the double
        // dialogs, which are assembled separately.
        std::vector<int> single = eight;
        single.push_back(IDC_SENSITIVITY);
        std::vector<int> doubled = { IDC_INIT_E };
        // Relies on IDC_STEP_E1 to E6 and IDC_STEP_T1 to T6 being consecutive ids: k = 0 adds E1
        // and T1, k = 5 adds E6 and T6. Each potential is followed by its time, unlike in eight,
        // where the three potentials come first.
        for (int k = 0; k < 6; ++k)
            doubled.insert(doubled.end(), { IDC_STEP_E1 + k, IDC_STEP_T1 + k });
        // Completes 1 + 12 + 4 = 17 ids.
        doubled.insert(doubled.end(), { IDC_RUN_TIME, IDC_QUIET_TIME, IDC_SCALES, IDC_SENSITIVITY });
        std::vector<int> triggered = single;
        triggered.push_back(IDC_EXT_TRIGGER);
        // A copy, so that doubled itself stays without the trigger for the 26, 26A and 26C
        // dialogs.
        std::vector<int> doubledTriggered = doubled;
        doubledTriggered.push_back(IDC_EXT_TRIGGER);
        // The 22B series counts cycles and opens the circuit while cleaning.
        const std::vector<int> cycles22B = { IDC_OPEN_CIRCUIT, IDC_SEGMENTS,   IDC_STEP_E1,    IDC_STEP_E2, IDC_STEP_E3,
                                             IDC_INIT_E,       IDC_QUIET_TIME, IDC_STEP_T1,    IDC_STEP_T2, IDC_STEP_T3,
                                             IDC_SENSITIVITY,  IDC_SCALES,     IDC_EXT_TRIGGER };
        std::vector<int> doubled22B = { IDC_OPEN_CIRCUIT, IDC_OPEN_CIRCUIT2, IDC_SEGMENTS };
        // The six potentials go in as one block and the six times as another further down, not in
        // pairs as in doubled. This loop needs the consecutive ids as well.
        for (int k = 0; k < 6; ++k)
            doubled22B.push_back(IDC_STEP_E1 + k);
        doubled22B.insert(doubled22B.end(), { IDC_INIT_E, IDC_QUIET_TIME });
        for (int k = 0; k < 6; ++k)
            doubled22B.push_back(IDC_STEP_T1 + k);
        // Ends at 3 + 6 + 2 + 6 + 3 = 20 ids, which is each control of kDdpaControls except the
        // running time.
        doubled22B.insert(doubled22B.end(), { IDC_SENSITIVITY, IDC_SCALES, IDC_EXT_TRIGGER });
        const char* dpa = "Differential Pulse Amperometry Parameters";
        const char* ddpa = "Double Differential Pulse Amperometry Parameters";
        // Used by CDpa23A and CDpa28, whose rows add IDC_SCAN_MODE. CDpa23 does not list that
        // control and takes no label for it.
        const std::vector<LabelText> stepMode = { { IDC_SCAN_MODE, "Step Mode" } };
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CDpa23",
                   442,
                   "Parameters for Differential Pulse Amperometry",
                   "CParam23",
                   eight,
                   Group::Full,
                   kDecades3To9,
                   {},
                   "Step" },
                 { "CDpa23A",
                   689,
                   dpa,
                   "CParam23A",
                   eight,
                   Group::FullReadFirst,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step",
                   stepMode },
                 { "CDpa28",
                   844,
                   dpa,
                   "CParam28",
                   eight,
                   Group::Reduced,
                   kDecades3To9,
                   { IDC_SCAN_MODE, IDC_INDEPENDENT_CELL },
                   "Step",
                   stepMode },
                 { "CDpa26",
                   493,
                   "Parameters for Differential Pulse Amperometry",
                   "CParam26",
                   single,
                   Group::None,
                   kDecades3To12 },
                 { "CDpa26A", 624, dpa, "CParam26A", single, Group::None, kDecades2To10 },
                 { "CDpa26C", 914, dpa, "CParam26C", single, Group::None, kDecades2To10 },
                 // The 21, 22 and 22B series start on an external trigger.
                 { "CDpa21", 195, dpa, "CParam21", triggered, Group::None, kSteps3To5e11 },
                 { "CDpa22", 315, dpa, "CParam22", triggered, Group::None, kDecades3To12 },
                 { "CDpa22B", 568, dpa, "CParam22B", cycles22B, Group::None, kDecades3To12 } }) {
            out.push_back(Grouped(r, "dpa", kDpaControls));
            // IDC_SCALES is a list without entries in the control table and occurs in each of
            // these orders, so each class needs this right after it is appended.
            out.back().lists.push_back({ IDC_SCALES, kScalesList });
        }
        // A loop of its own because these orders use ids such as IDC_STEP_E4 and IDC_STEP_T6,
        // which are defined in kDdpaControls and not in the table the loop above passes.
        for (const GroupedRow& r : std::initializer_list<GroupedRow>{
                 { "CDdpa26",
                   494,
                   "Parameters for Double Differential Pulse Amperometry",
                   "CParam26",
                   doubled,
                   Group::None,
                   kDecades3To12 },
                 { "CDdpa26A", 625, ddpa, "CParam26A", doubled, Group::None, kDecades2To10 },
                 { "CDdpa26C", 911, ddpa, "CParam26C", doubled, Group::None, kDecades2To10 },
                 { "CDdpa21", 192, ddpa, "CParam21", doubledTriggered, Group::None, kSteps3To5e11 },
                 { "CDdpa22", 316, ddpa, "CParam22", doubledTriggered, Group::None, kDecades3To12 },
                 { "CDdpa22B",
                   569,
                   "Double Differential Pulse Amperometry",
                   "CParam22B",
                   doubled22B,
                   Group::None,
                   kDecades3To12 } }) {
            out.push_back(Grouped(r, "dpa", kDdpaControls));
            out.back().lists.push_back({ IDC_SCALES, kScalesList });
        }
        return out;
    }();
    return all;
}

} // namespace variants
