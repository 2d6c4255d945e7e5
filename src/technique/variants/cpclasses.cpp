// The galvanostatic dialogs the single-electrode series records open: chronopotentiometry, its
// current ramp and the multi-current steps.
#include "technique/galvanostaticdialogs.h"
#include "technique/variants/families.h"

#include <string>

namespace variants {

namespace {

using namespace techdlg;

// Builds the class rows of the galvanostatic dialogs in one static table. Three kinds of dialog
// each have their own vocabulary: plain chronopotentiometry, the current ramp and the twelve
// multi-current steps; the eight-channel chronopotentiometry adds a fourth because its controls
// use other ids. Cp, Cpcr and Cpcs make the single-electrode rows, while Cp30 and Cpcs30 go
// through Grouped to get the channel group. The step vocabulary is shared by the single and
// eight-channel versions.
constexpr const char* kPolarityTexts[] = { "Cathodic", "Anodic" };
constexpr ListDef kPolarityList = Texts(kPolarityTexts);
// In button order, Potential first. Both chronopotentiometry vocabularies use it for m_iPriority.
constexpr const char* kPriorityButtons[] = { "Potential", "Time" };

// The storage interval has no range here, and Cp replaces the range of both currents, so those
// limits come from the row. The auxiliary box has no text: a row that lists IDC_AUX_RECORDING must
// bring one, as the 0.005 s and 0.0005 s labels do.
constexpr ControlDef kCpControls[] = {
    { IDC_CURRENT, Exch::Float, "m_fCathodicCurrent", "Cathodic Current (A)", { -2, 2 } },
    { IDC_CURRENT2, Exch::Float, "m_fAnodicCurrent", "Anodic Current (A)", { -2, 2 } },
    Shared(techdlg::kHighEEdit, "m_fHighE", "High E Limit (V)"),
    Shared(techdlg::kLowEEdit, "m_fLowE", "Low E Limit (V)"),
    { IDC_CATHODIC_TIME, Exch::Float, "m_fCathodicTime", "Cathodic Time (sec)", { 0.005, 100000 } },
    { IDC_ANODIC_TIME, Exch::Float, "m_fAnodicTime", "Anodic Time (sec)", { 0.005, 100000 } },
    { IDC_HIGH_HOLD, Exch::Float, "m_fHighHoldTime", "High E Hold Time (sec)", { 0, 100000 } },
    { IDC_LOW_HOLD, Exch::Float, "m_fLowHoldTime", "Low E Hold time (sec)", { 0, 100000 } },
    { IDC_POLARITY, Exch::List, "m_fInitPolarity", "Initial Polarity" },
    { IDC_SEGMENTS, Exch::Int, "m_fSweepSegments", "Number of Segments", { 1, 1000000 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Data Storage Intvl (sec)" },
    { IDC_PRIORITY_POTENTIAL, Exch::Radio, "m_iPriority", "Current Switching Priority", kByClass, kPriorityButtons },
    { IDC_AUX_RECORDING, Exch::Check, "m_bAuxRecording", nullptr },
    { IDC_QCM_ON, Exch::Check, "m_bQcmOn", "QCM On if Sample Interval >= 0.005s" },
};

struct CpRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    // One range for both the cathodic and the anodic current. It is signed, so -0.25 to 0.25 A
    // admits either direction in either field.
    Range current;
    Range sampleInterval;
    // Appended after the ten common ids in the order given. CCp17B adds four: both hold times,
    // then the auxiliary and QCM boxes.
    std::vector<int> further; ///< the hold times and check boxes it adds
    std::vector<LabelText> labels = {};
};

VariantClass Cp(const CpRow& r)
{
    // The priority radio group is listed by its first button, IDC_PRIORITY_POTENTIAL, which stands
    // for the whole group.
    std::vector<int> order = {
        IDC_CURRENT,     IDC_CURRENT2, IDC_HIGH_E,   IDC_LOW_E,           IDC_CATHODIC_TIME,
        IDC_ANODIC_TIME, IDC_POLARITY, IDC_SEGMENTS, IDC_SAMPLE_INTERVAL, IDC_PRIORITY_POTENTIAL
    };
    order.insert(order.end(), r.further.begin(), r.further.end());
    VariantClass c{ r.name, r.templateId, r.caption, "cp", 17, r.openedBy, { kCpControls }, order };
    // The row's current range is entered twice, once per control. For CCp17 this narrows the
    // vocabulary's -2 to 2 A to -0.25 to 0.25 A.
    c.bounds = { { IDC_CURRENT, r.current }, { IDC_CURRENT2, r.current }, { IDC_SAMPLE_INTERVAL, r.sampleInterval } };
    c.lists = { { IDC_POLARITY, kPolarityList } };
    c.labels = r.labels;
    return c;
}

constexpr const char* kCp = "Chronopotentiometry Parameters";
constexpr LabelText kAux0005 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording When Sample Interval >= 0.005 s" };
constexpr LabelText kAux00005 = { IDC_AUX_RECORDING, "Auxiliary Signal Recording When Sample Interval >= 0.0005 s" };
constexpr LabelText kCathdic = { IDC_CATHODIC_TIME, "Cathdic Time (sec)" };

// The current ramp.
constexpr ControlDef kCpcrControls[] = {
    { IDC_CURRENT, Exch::Float, "m_fInitialCurrent", "Initial Current (A)", { -2, 2 } },
    { IDC_CURRENT2, Exch::Float, "m_fFinalCurrent", "Final Current (A)", { -2, 2 } },
    Shared(techdlg::kHighEEdit, "m_fHighE", "High E Limit (V)"),
    Shared(techdlg::kLowEEdit, "m_fLowE", "Low E Limit (V)"),
    { IDC_SCAN_RATE, Exch::Float, "m_fScanRate", "Current Scan Rate (A/s)", { 1e-12, 0.1 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Data Storage Intvl (sec)", { 0.0001, 32 } },
};

// The ramp classes share their controls, order and ranges and differ in name, template and opening
// records, so no bounds or lists are set here.
VariantClass Cpcr(const char* name, int templateId, const char* openedBy)
{
    return { name,
             templateId,
             "Chronopotentiometry with Current Ramp Parameters",
             "cp",
             17,
             openedBy,
             { kCpcrControls },
             { IDC_CURRENT, IDC_CURRENT2, IDC_HIGH_E, IDC_LOW_E, IDC_SCAN_RATE, IDC_SAMPLE_INTERVAL } };
}

// The multi-current steps: twelve currents and times, each pair in the box of its step.
constexpr const char* kStepBoxes[] = { "Step 1", "Step 2", "Step 3", "Step 4",  "Step 5",  "Step 6",
                                       "Step 7", "Step 8", "Step 9", "Step 10", "Step 11", "Step 12" };
// Runs parallel to kStepBoxes: entry k of both belongs to the same step, so k = 9 gives "Step 10
// (A)" in the box "Step 10".
constexpr const char* kStepLabels[] = { "Step 1 (A)", "Step 2 (A)",  "Step 3 (A)",  "Step 4 (A)",
                                        "Step 5 (A)", "Step 6 (A)",  "Step 7 (A)",  "Step 8 (A)",
                                        "Step 9 (A)", "Step 10 (A)", "Step 11 (A)", "Step 12 (A)" };

// Built by a loop because the twelve pairs differ just by index. The static keeps one vector alive
// for the three rows that use it.
const std::vector<ControlDef>& CpcsControls()
{
    static const std::vector<ControlDef> controls = [] {
        std::vector<ControlDef> out;
        for (int k = 0; k < 12; ++k) {
            // Relies on the twelve current ids being consecutive, and the twelve time ids
            // likewise. The pairs share two member names and are told apart by element: k = 2 is
            // id IDC_STEP_CURRENT + 2, element 2, labelled "Step 3 (A)".
            out.push_back(
                { IDC_STEP_CURRENT + k, Exch::Float, "m_fStep", kStepLabels[k], { -2, 2 }, {}, kStepBoxes[k], k });
            // The first step must last at least 0.001 s, while the later ones may be 0, so a
            // sequence has at least one step with a duration.
            out.push_back({ IDC_STEP_TIME + k,
                            Exch::Float,
                            "m_fStepTime",
                            "Step Time (s)",
                            k == 0 ? Range{ 0.001, 100000 } : Range{ 0, 100000 },
                            {},
                            kStepBoxes[k],
                            k });
        }
        out.push_back({ IDC_STEP_SI, Exch::Float, "m_fSampleInterval", "Smpl Intv (s)", { 0.0001, 1 } });
        out.push_back(Shared(techdlg::kHighEEdit, "m_fHighE", "High E Limit (V)"));
        out.push_back(Shared(techdlg::kLowEEdit, "m_fLowE", "Low E Limit (V)"));
        // The id other dialogs use for the segment count is bound to m_iCycles here, with 1 to
        // 10000 as its range.
        out.push_back({ IDC_SEGMENTS, Exch::Int, "m_iCycles", "No. of Cycles", { 1, 10000 } });
        return out;
    }();
    return controls;
}

// Lists each of the 28 controls of the vocabulary once: the cycle count, 24 step fields, the
// interval and two limits.
VariantClass Cpcs()
{
    std::vector<int> order = { IDC_SEGMENTS };
    // Exchanges the steps in pairs: current 1, time 1, current 2, time 2, and so on. Two separate
    // runs of twelve would change the exchange order.
    for (int k = 0; k < 12; ++k)
        order.insert(order.end(), { IDC_STEP_CURRENT + k, IDC_STEP_TIME + k });
    order.insert(order.end(), { IDC_STEP_SI, IDC_HIGH_E, IDC_LOW_E });
    return { "CCpcs",
             512,
             "Multi-Current Steps Parameters",
             "cp",
             17,
             "CParam17,CParam17A,CParam18A,CParam19,CParam19A,CParam19B,CParam20A,CParam20B,CParam24,CParam24A",
             { CpcsControls() },
             order };
}

// The eight-channel series' chronopotentiometry: charging and discharging instead of cathodic and
// anodic, hold times at the limits, and the channel group (whose ids the other classes' currents
// take, so these controls have their own).
constexpr int kCharging = IDC_CHARGING_CURRENT;
constexpr int kDischarging = IDC_DISCHARGING_CURRENT;
constexpr int kHighHold30 = IDC_HIGH_E_HOLD_TIME;
constexpr int kLowHold30 = IDC_LOW_E_HOLD_TIME;
constexpr int kChargeTime = IDC_CHARGE_TIME;
constexpr int kDischargeTime = IDC_DISCHARGE_TIME;
constexpr int kPriority30 = IDC_CHARGE_PRIORITY;
constexpr const char* kChargePolarityTexts[] = { "Discharge", "Charge" };
// Discharge comes first, at index 0, and Charge at index 1.
constexpr ListDef kChargePolarityList = Texts(kChargePolarityTexts);

constexpr ControlDef kCp30Controls[] = {
    { kCharging, Exch::Float, "m_fChargingCurrent", "Charging Current (A)", { -2, 2 } },
    { kDischarging, Exch::Float, "m_fDischargingCurrent", "Discharging Current (A)", { -2, 2 } },
    Shared(techdlg::kHighEEdit, "m_fHighE", "High E Limit (V)"),
    { kHighHold30, Exch::Float, "m_fHighEHoldTime", "High E Hold Time (sec)", { 0, 100000 } },
    Shared(techdlg::kLowEEdit, "m_fLowE", "Low E Limit (V)"),
    { kLowHold30, Exch::Float, "m_fLowEHoldTime", "Low E Hold Time (sec)", { 0, 100000 } },
    { kChargeTime, Exch::Float, "m_fChargeTime", "Charge Time (sec)", { 0, 1000000 } },
    { kDischargeTime, Exch::Float, "m_fDischargeTime", "Discharge Time (sec)", { 0, 1000000 } },
    { IDC_POLARITY, Exch::List, "m_fInitPolarity", "Initial Polarity" },
    { IDC_SEGMENTS, Exch::Int, "m_fSweepSegments", "Number of Segments", { 1, 1000000 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Data Storage Intvl (sec)", { 0.2, 50 } },
    { kPriority30, Exch::Radio, "m_iPriority", "Current Switching Priority", kByClass, kPriorityButtons },
};

// Lists just its own twelve controls; Group::Channels asks Grouped for the channel part. No
// sensitivity list is passed.
VariantClass Cp30()
{
    VariantClass c = Grouped({ "CCp30",
                               802,
                               "Chronopotentiometry Parameters",
                               "CParam30",
                               { kCharging,
                                 kDischarging,
                                 IDC_HIGH_E,
                                 kHighHold30,
                                 IDC_LOW_E,
                                 kLowHold30,
                                 kChargeTime,
                                 kDischargeTime,
                                 IDC_POLARITY,
                                 IDC_SEGMENTS,
                                 IDC_SAMPLE_INTERVAL,
                                 kPriority30 },
                               Group::Channels },
                             "cp",
                             kCp30Controls);
    // Added afterwards because the row given to Grouped has no place for a polarity list.
    c.lists.push_back({ IDC_POLARITY, kChargePolarityList });
    return c;
}

// Uses the same step vocabulary as Cpcs, so a changed range or label in CpcsControls affects both
// dialogs.
VariantClass Cpcs30()
{
    std::vector<int> own = { IDC_SEGMENTS };
    for (int k = 0; k < 12; ++k)
        own.insert(own.end(), { IDC_STEP_CURRENT + k, IDC_STEP_TIME + k });
    // The potential limits come before the sample interval here; Cpcs has the interval first.
    own.insert(own.end(), { IDC_HIGH_E, IDC_LOW_E, IDC_STEP_SI });
    return Grouped({ "CCpcs30", 890, "Parameters for Multi-Current Steps", "CParam30", own, Group::Channels },
                   "cp",
                   CpcsControls());
}

} // namespace

// Returns the same 16 rows on each call: nine plain, three ramps, two step dialogs and the two
// eight-channel ones.
const std::vector<VariantClass>& CpClasses()
{
    // Per class: template, caption, records, currents, storage interval, the further controls and
    // their texts.
    // clang-format off
    static const std::vector<VariantClass> classes = [] {
        std::vector<VariantClass> out = MakeClasses<CpRow>(Cp, {
            { "CCp17", 377, kCp, "CParam17", { -0.25, 0.25 }, { 0.0025, 32 }, { IDC_QCM_ON }, { kCathdic } },
            { "CCp17A", 586, kCp, "CParam17A", { -0.25, 0.25 }, { 0.0001, 32 }, { IDC_QCM_ON, IDC_AUX_RECORDING },
              { kCathdic, kAux0005 } },
            { "CCp19", 150, kCp, "CParam19", { -2, 2 }, { 0.0025, 32 }, {} },
            { "CCp19a", 447, "Parameters of Chronopotentiometry", "CParam19A,CParam20A", { -2, 2 }, { 0.0025, 32 }, { IDC_AUX_RECORDING },
              { kAux0005 } },
            { "CCp19C", 760, kCp, "CParam24A,CParam24B", { -2, 2 }, { 0.0001, 32 },
              { IDC_HIGH_HOLD, IDC_LOW_HOLD, IDC_AUX_RECORDING }, { kAux00005 } },
            { "CCp24", 469, kCp, "CParam24", { -2, 2 }, { 0.0025, 32 }, {} },
            { "CCp17B", 777, kCp, "CParam17B", { -0.25, 0.25 }, { 0.0001, 32 },
              { IDC_HIGH_HOLD, IDC_LOW_HOLD, IDC_AUX_RECORDING, IDC_QCM_ON }, { kAux00005 } },
            { "CCp19B", 530, kCp, "CParam18A,CParam19B,CParam20B", { -2, 2 }, { 0.0001, 32 }, { IDC_AUX_RECORDING },
              { kAux00005 } },
            { "CCp22B", 572, kCp, "CParam22B", { -2, 2 }, { 0.0001, 32 }, { IDC_AUX_RECORDING }, { kAux00005 } },
        });
        out.push_back(Cpcr("CCpcr19", 186, "CParam17,CParam17A,CParam18A,CParam19,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A"));
        out.push_back(Cpcr("CCpcr24", 470, "CParam24"));
        out.push_back(Cpcr("CCpcr22B", 577, "CParam22B"));
        out.push_back(Cpcs());
        // The 22B series' twelve steps under the same template pattern.
        out.push_back(Cpcs());
        // Changes the copy just pushed and leaves the first Cpcs row alone. These three
        // assignments must come before the next push_back, because back() would then be another
        // row. Caption, controls and order stay those of CCpcs.
        out.back().name = "CCpcs22B";
        out.back().templateId = 573;
        out.back().openedBy = "CParam22B";
        out.push_back(Cp30());
        out.push_back(Cpcs30());
        return out;
    }();
    // clang-format on
    return classes;
}

} // namespace variants
