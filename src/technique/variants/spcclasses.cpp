// The surface patterned conditioning dialogs: 2 classes that move the probe over an area and
// condition the substrate point by point; "Create New Pattern" asks for a new pattern and
// confirms the dialog.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Builds the records of both dialogs from one shared control table. The table fixes what the
// classes have in common and marks with kByClass what it leaves open; Spc then fills in the
// potential windows and the sensitivity lists and adds the motor choice where a class has it.
// SpcClasses calls Spc once per class and keeps the results, so a change to the table or to Spc
// reaches both dialogs.
constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kSubstrate = "Substrate Electrode";
constexpr const char* kTravel = "Probe Travel";

// Both sensitivity lists have the same label and are told apart by their id and their group, probe
// or substrate. The motor row stands here for both classes, although Spc puts its id into the
// exchange order of only one.
constexpr ControlDef kSpcControls[] = {
    { IDC_SERIES_PROBE_E, Exch::Float, "m_fProbeE", "Probe E1 (V)", kByClass, {}, kProbe },
    { IDC_SERIES_HOLD_TIME1, Exch::Float, "m_fHoldTime1", "Hold Time 1 (s)", { 0, 4000 }, {}, kProbe },
    { IDC_SERIES_PROBE_E2, Exch::Float, "m_fProbeE2", "Probe E2 (V)", kByClass, {}, kProbe },
    { IDC_SERIES_HOLD_TIME2, Exch::Float, "m_fHoldTime2", "Hold Time 2 (s)", { 0, 4000 }, {}, kProbe },
    { IDC_SENSITIVITY, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
    { IDC_SERIES_SUBSTRATE_E, Exch::Float, "m_fSubstrateE", "Substrate E1 (V)", kByClass, {}, kSubstrate },
    { IDC_SERIES_SUBSTRATE_E2, Exch::Float, "m_fSubstrateE2", "Substrate E2 (V)", kByClass, {}, kSubstrate },
    { IDC_SENSITIVITY2, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { IDC_E2_ON, Exch::Check, "m_bE2On", "E On", kByClass, {}, kSubstrate },
    { IDC_SERIES_X_DISTANCE, Exch::Float, "m_fXDistance", "X Distance (um)", { -50000, 50000 }, {}, kTravel },
    { IDC_SERIES_Y_DISTANCE, Exch::Float, "m_fYDistance", "Y Distance (um)", { -50000, 50000 }, {}, kTravel },
    { IDC_SERIES_INCR_DIST, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)", { 0.0001, 100 }, {}, kTravel },
    { IDC_RETURN_TO_ORIGIN, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { IDC_LONG_DIRECTION, Exch::Radio, "m_iLongDirection", "Long Travel Direction", kByClass, kLongDirectionButtons },
    { IDC_MOTOR_SELECTION, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { kCreateNewPattern, Exch::Button, "", "Create New Pattern" },
};

// The potentials that share one window per class; a further potential marked kByClass needs an
// entry here to get its bounds.
constexpr int kPotentials[] = {
    IDC_SERIES_PROBE_E, IDC_SERIES_PROBE_E2, IDC_SERIES_SUBSTRATE_E, IDC_SERIES_SUBSTRATE_E2
};

VariantClass Spc(const char* name, int templateId, const char* openedBy, double window, bool motor)
{
    VariantClass c{ name,
                    templateId,
                    "Surface Patterned Conditioning Parameters",
                    "spc",
                    18,
                    openedBy,
                    { kSpcControls },
                    { IDC_E2_ON,
                      IDC_RETURN_TO_ORIGIN,
                      IDC_SENSITIVITY,
                      IDC_SENSITIVITY2,
                      IDC_SERIES_INCR_DIST,
                      IDC_SERIES_SUBSTRATE_E,
                      IDC_SERIES_SUBSTRATE_E2,
                      IDC_SERIES_X_DISTANCE,
                      IDC_SERIES_Y_DISTANCE,
                      IDC_SERIES_PROBE_E,
                      IDC_SERIES_PROBE_E2,
                      IDC_SERIES_HOLD_TIME1,
                      IDC_SERIES_HOLD_TIME2,
                      IDC_LONG_DIRECTION } };
    // Appended last, so the order has 14 ids for CSc22 and 15 for CSpc22B, where the motor choice
    // follows the long travel direction.
    if (motor)
        c.order.push_back(IDC_MOTOR_SELECTION);
    // Gives the four kByClass potentials their limits: Window(3.276) for CSc22, Window(10) for
    // CSpc22B.
    for (const int id : kPotentials)
        c.bounds.push_back({ id, Window(window) });
    // Probe and substrate offer the same choice of sensitivities, but each list id needs its own
    // entry.
    c.lists = { { IDC_SENSITIVITY, kDecades3To12 }, { IDC_SENSITIVITY2, kDecades3To12 } };
    c.sorted = { IDC_SENSITIVITY, IDC_SENSITIVITY2 };
    c.layout.newPattern = true;
    return c;
}

} // namespace

const std::vector<VariantClass>& SpcClasses()
{
    // The classes differ in template, opening record, potential window and motor choice; the rest
    // comes from Spc.
    static const std::vector<VariantClass> classes = {
        Spc("CSc22", 542, "CParam22", 3.276, false),
        Spc("CSpc22B", 553, "CParam22B", 10, true),
    };
    return classes;
}

} // namespace variants
