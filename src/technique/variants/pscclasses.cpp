// The probe scan curve dialogs: 2 classes that step the probe along one axis; CPxc22 keeps its
// stop and direction groups by their click handlers, CPxc22B exchanges every group and adds the
// constant-current mode, the motor and the high-resolution converter.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Describes two probe scan dialogs that share their electrode and travel controls and differ in
// the groups between them. Pxc joins the three control tables, adds the limits of the class, and
// records which radio groups stay out of the exchange. PscClasses calls it once per class on first
// use and keeps the result. A control's limits may therefore stand in its table or come from Pxc,
// and a change of range has to be made in the right one of the two.
constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kPulse = "Probe E Pulse before Sampling";
constexpr const char* kSubstrate = "Substrate Electrode";
// Serves both as the label of the stop radio group and as the group of its two level edits, so the
// three texts can't drift apart. CPxc22B does the same with kStopPotential.
constexpr const char* kStop = "Probe Stop at Current Level";
constexpr const char* kStopPotential = "Probe Stop at Current/Potential Level";

// The three potentials are marked kByClass because their limits come from the window passed to
// Pxc. The pulse duration and the delay time have the same limits in both classes and carry them
// here.
constexpr ControlDef kPxcElectrodes[] = {
    { IDC_SERIES_PROBE_E, Exch::Float, "m_fProbeE", "Probe E (V)", kByClass, {}, kProbe },
    { IDC_SENSITIVITY, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
    { IDC_PULSE_E, Exch::Float, "m_fPulseE", "Pulse E (V)", kByClass, {}, kPulse },
    { IDC_PULSE_DURATION, Exch::Float, "m_fPulseDuration", "Pulse Duration (s)", { 0, 10 }, {}, kPulse },
    { IDC_DELAY_TIME, Exch::Float, "m_fDelayTime", "Delay time (s)", { 0.1, 50 }, {}, kPulse },
    { IDC_E1_PULSE_ON, Exch::Check, "m_bE1PulseOn", "E1 Pulse On", kByClass, {}, kPulse },
    { IDC_SERIES_SUBSTRATE_E, Exch::Float, "m_fSubstrateE", "Substrate E (V)", kByClass, {}, kSubstrate },
    { IDC_SENSITIVITY2, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { IDC_E2_ON, Exch::Check, "m_bE2On", "E2 On", kByClass, {}, kSubstrate },
    { IDC_I2_ON, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kSubstrate },
};

// The order of the texts matters: button 0 is "No", and Pxc starts a kept group at button 0.
constexpr const char* kStopButtons[] = { "No", "Absolute (A)" };
constexpr const char* kStopPotentialButtons[] = { "No", "Abs i (A) / E (V)" };
// X comes first and so is the direction CPxc22 starts with.
constexpr const char* kDirectionButtons[] = { "X", "Y", "Z" };

// CPxc22: the stop and the direction kept by their handlers, the mode exchanged.
constexpr ControlDef kPxc22Groups[] = {
    { IDC_PROBE_STOP, Exch::KeptRadio, "m_iProbeStop", kStop, kByClass, kStopButtons },
    { IDC_STOP_LEVEL_LESS, Exch::Float, "m_fStopLevelLess", "<", { 0, 0.01 }, {}, kStop },
    { IDC_STOP_LEVEL_GREATER, Exch::Float, "m_fStopLevelGreater", ">", { 0, 0.01 }, {}, kStop },
    { IDC_SERIES_PROBE_MODE, Exch::Radio, "m_iMode", "Mode", kByClass, std::span(kProbeModeButtons).first(2) },
    { IDC_SCAN_DIRECTION, Exch::KeptRadio, "m_iScanDirection", "Scan Direction", kByClass, kDirectionButtons },
};

// CPxc22B: every group exchanged; the levels are currents or potentials.
constexpr ControlDef kPxc22BGroups[] = {
    { IDC_PROBE_STOP, Exch::Radio, "m_iProbeStop", kStopPotential, kByClass, kStopPotentialButtons },
    { IDC_STOP_LEVEL_LESS, Exch::Float, "m_fStopLevelLess", "<", { 0, 10 }, {}, kStopPotential },
    { IDC_STOP_LEVEL_GREATER, Exch::Float, "m_fStopLevelGreater", ">", { 0, 10 }, {}, kStopPotential },
    { IDC_SERIES_PROBE_MODE, Exch::Radio, "m_iMode", "Mode", kByClass, kProbeModeButtons },
    { IDC_SERIES_CONSTANT_CURRENT,
      Exch::Float,
      "m_fConstantCurrent",
      "Constant Current (A)",
      { 5e-12, 1e-6 },
      {},
      "Constant Current Mode" },
    { IDC_CURRENT_TOLERANCE,
      Exch::Float,
      "m_fCurrentTolerance",
      "Current Tolerance (%)",
      { 0.01, 5 },
      {},
      "Constant Current Mode" },
    { IDC_SERIES_MAX_Z_INCR,
      Exch::Float,
      "m_fMaxZIncr",
      "Max Z Incr (um)",
      { 0.0001, 10 },
      {},
      "Constant Current Mode" },
    { IDC_PSC_MOTOR_SELECTION, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { IDC_SCAN_DIRECTION, Exch::Radio, "m_iScanDirection", "Scan Direction", kByClass, kDirectionButtons },
};

// The two increments have no range here; Pxc adds it per class. The high resolution check box is
// in this shared table, but only CPxc22B's order names it.
constexpr ControlDef kPxcTravel[] = {
    { IDC_TRAVEL_DISTANCE, Exch::Float, "m_fTravelDistance", "Travel Distance (um)", { -50000, 50000 } },
    { IDC_SERIES_INCR_DIST, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)" },
    { IDC_SERIES_INCR_TIME, Exch::Float, "m_fIncrTime", "Incr Time (s)" },
    Shared(techdlg::kQuietTimeEdit, "m_fQuietTime", "Quiet Time (s)"),
    { IDC_HIGH_RES_ADC, Exch::Check, "m_bHighResAdc", "High Resolution ADC" },
};

// The potentials that share one window: CPxc22 passes 3.276 for all three, CPxc22B passes 10. A
// potential added to the tables needs its id here to get that limit.
constexpr int kPotentials[] = { IDC_SERIES_PROBE_E, IDC_PULSE_E, IDC_SERIES_SUBSTRATE_E };

// The two ranges have the same type, so swapping them still compiles: the distance comes first,
// then the time, although the order lists name the time first. The groups are a view that owns
// nothing; both callers pass a constant array that lives as long as the program.
VariantClass Pxc(const char* name,
                 int templateId,
                 const char* openedBy,
                 std::span<const ControlDef> groups,
                 double window,
                 Range incrDist,
                 Range incrTime,
                 std::vector<int> order)
{
    VariantClass c{ name, templateId, "Probe Scan Curve Parameters",          "psc",
                    18,   openedBy,   { kPxcElectrodes, groups, kPxcTravel }, std::move(order) };
    // With the two increments below, each class ends up with five limits of its own. CPxc22B's
    // distance step, for example, runs from 0.001 to 100.
    for (const int id : kPotentials)
        c.bounds.push_back({ id, Window(window) });
    c.bounds.push_back({ IDC_SERIES_INCR_DIST, incrDist });
    c.bounds.push_back({ IDC_SERIES_INCR_TIME, incrTime });
    // Both sensitivity lists, probe and substrate, take the same choices, and both ids are named
    // again as sorted.
    c.lists = { { IDC_SENSITIVITY, kDecades3To12 }, { IDC_SENSITIVITY2, kDecades3To12 } };
    c.sorted = { IDC_SENSITIVITY, IDC_SENSITIVITY2 };
    // The groups kept by handlers start at their first button.
    for (const ControlDef& d : groups) {
        // Matches two groups of CPxc22, the probe stop and the scan direction, and none of
        // CPxc22B, whose groups are plain Radio.
        if (d.kind == Exch::KeptRadio) {
            // CPxc22's order leaves these ids out, so this list is where the class still names
            // them.
            c.unexchanged.push_back(d.id);
            // Zero selects the first button: "No" for the probe stop, "X" for the scan direction.
            c.inits.push_back({ d.id, 0 });
        }
    }
    return c;
}

} // namespace

const std::vector<VariantClass>& PscClasses()
{
    // clang-format off
    static const std::vector<VariantClass> classes = {
        Pxc("CPxc22", 327, "CParam22", kPxc22Groups, 3.276, { 0.0001, 100 }, { 0.002, 0.8 },
            { IDC_SERIES_PROBE_E, IDC_QUIET_TIME, IDC_SERIES_SUBSTRATE_E, IDC_E2_ON, IDC_E1_PULSE_ON, IDC_PULSE_E,
              IDC_PULSE_DURATION, IDC_DELAY_TIME, IDC_TRAVEL_DISTANCE, IDC_SERIES_INCR_TIME, IDC_SERIES_INCR_DIST,
              IDC_I2_ON, IDC_STOP_LEVEL_LESS, IDC_STOP_LEVEL_GREATER, IDC_SENSITIVITY, IDC_SENSITIVITY2,
              IDC_SERIES_PROBE_MODE }),
        Pxc("CPxc22B", 551, "CParam22B", kPxc22BGroups, 10, { 0.001, 100 }, { 0.002, 60 },
            { IDC_SERIES_PROBE_E, IDC_QUIET_TIME, IDC_SERIES_SUBSTRATE_E, IDC_E2_ON, IDC_E1_PULSE_ON, IDC_PULSE_E,
              IDC_PULSE_DURATION, IDC_DELAY_TIME, IDC_TRAVEL_DISTANCE, IDC_SERIES_INCR_TIME, IDC_SERIES_INCR_DIST,
              IDC_I2_ON, IDC_STOP_LEVEL_LESS, IDC_STOP_LEVEL_GREATER, IDC_SENSITIVITY, IDC_SENSITIVITY2,
              IDC_SERIES_PROBE_MODE, IDC_PSC_MOTOR_SELECTION, IDC_PROBE_STOP, IDC_SCAN_DIRECTION, IDC_CURRENT_TOLERANCE,
              IDC_SERIES_MAX_Z_INCR, IDC_SERIES_CONSTANT_CURRENT, IDC_HIGH_RES_ADC }),
    };
    // clang-format on
    return classes;
}

} // namespace variants
