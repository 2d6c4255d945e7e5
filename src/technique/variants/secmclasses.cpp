// The scanning electrochemical microscope dialogs: 2 classes that raster the probe over an area.
// CSecm22 keeps its four radio groups by click handlers and hides its constant-current controls
// and its sampling scheme; CSecm22B exchanges its groups and shows the constant-current mode.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// These texts fill the last field of the control entries. Controls from different tables can name
// the same group this way, as the probe's quiet time does with kProbe.
constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kSubstrate = "Substrate Electrode";
constexpr const char* kReposition = "Reposition Probe before Run";
constexpr const char* kTravel = "Probe Travel";
constexpr const char* kConstantCurrent = "Constant Current Mode";

// A group's value is the index of its button, so the order matters: 0 is the ratio and 1 is the
// level.
constexpr const char* kEndButtons[] = { "End i Ratio (%)", "End i Level (A)" };
constexpr const char* kSchemeButtons[] = { "Single Direction", "Both Directions" };

// The potential has no range of its own because the two dialogs differ: Window(3.276) for CSecm22
// and Window(10) for CSecm22B. The sensitivity entries are filled in by the loop at the end of
// SecmClasses().
constexpr ControlDef kSecmProbe[] = {
    { IDC_SERIES_PROBE_E, Exch::Float, "m_fProbeE", "Probe E (V)", kByClass, {}, kProbe },
    { IDC_SENSITIVITY, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
};
/// CSecm22B's quiet time stands in the probe's group.
constexpr ControlDef kSecmProbeQuietTime[] = {
    { IDC_QUIET_TIME, Exch::Float, "m_fQuietTime", "Quiet Time (s)", { 1, 100000 }, {}, kProbe },
};

// For the check boxes, kByClass and the empty braces only hold the places of the range and the
// button texts, so that the group name lands in the last field.
constexpr ControlDef kSecmSubstrate[] = {
    { IDC_SERIES_SUBSTRATE_E, Exch::Float, "m_fSubstrateE", "Substrate E (V)", kByClass, {}, kSubstrate },
    { IDC_SENSITIVITY2, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { IDC_E2_ON, Exch::Check, "m_bE2On", "E On", kByClass, {}, kSubstrate },
    { IDC_I2_ON, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kSubstrate },
};

// The edits beside the two buttons are named after them.
constexpr ControlDef kSecm22Reposition[] = {
    { IDC_REPOSITION_END, Exch::KeptRadio, "m_iRepositionEnd", kReposition, kByClass, kEndButtons },
    { IDC_END_I_RATIO, Exch::Float, "m_fEndIRatio", "End i Ratio (%):", { 1, 1000 }, {}, kReposition },
    { IDC_END_I_LEVEL, Exch::Float, "m_fEndILevel", "End i Level (A):", { 0, 0.01 }, {}, kReposition },
    { IDC_SERIES_MAX_Z_INCR, Exch::Float, "m_fMaxZIncr", "Max. Incr (um)", { 0, 1 }, {}, kReposition },
    { IDC_WITHDRAW_DIST, Exch::Float, "m_fWithdrawDist", "Withdraw Dist (um)", { 0, 10000 }, {}, kReposition },
    { IDC_QUIET_TIME, Exch::Float, "m_fQuietTime", "Quiet Time (s)", { 1, 100000 }, {}, kReposition },
};

// Y Distance and Incr. Dist. have the same range in both dialogs and keep it here. X Distance and
// Incr Time get theirs from each class's bounds; Incr Time ends at 0.8 s in CSecm22 and at 60 s in
// CSecm22B.
constexpr ControlDef kSecmTravel[] = {
    { IDC_SERIES_X_DISTANCE, Exch::Float, "m_fXDistance", "X Distance (um)", kByClass, {}, kTravel },
    { IDC_SERIES_Y_DISTANCE, Exch::Float, "m_fYDistance", "Y Distance (um)", { -50000, 50000 }, {}, kTravel },
    { IDC_SERIES_INCR_DIST, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)", { 0.0001, 100 }, {}, kTravel },
    { IDC_SERIES_INCR_TIME, Exch::Float, "m_fIncrTime", "Incr Time (s)", kByClass, {}, kTravel },
};

// The three KeptRadio groups here, and the one in kSecm22Reposition, must also be named in
// secm22.unexchanged and given a start value in secm22.inits.
constexpr ControlDef kSecm22Groups[] = {
    { IDC_LONG_DIRECTION,
      Exch::KeptRadio,
      "m_iLongDirection",
      "Long Travel Direction",
      kByClass,
      kLongDirectionButtons },
    { IDC_RETURN_TO_ORIGIN, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { IDC_APPROACH_SURFACE, Exch::Check, "m_bApproachSurface", "Approach Surface before Imaging" },
    { IDC_SERIES_PROBE_MODE, Exch::KeptRadio, "m_iMode", "SECM Mode", kByClass, kProbeModeButtons },
    { IDC_CURRENT_TOLERANCE, Exch::Float, "m_fCurrentTolerance", "Current Tolerance (%)", { 1, 20 } },
    { IDC_SAMPLING_SCHEME, Exch::KeptRadio, "m_iSamplingScheme", "Data Sampling Scheme", kByClass, kSchemeButtons },
};

constexpr ControlDef kSecm22BGroups[] = {
    { IDC_LONG_DIRECTION, Exch::Radio, "m_iLongDirection", "Long Travel Direction", kByClass, kLongDirectionButtons },
    { IDC_RETURN_TO_ORIGIN, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { IDC_SERIES_PROBE_MODE, Exch::Radio, "m_iMode", "SECM Mode", kByClass, kProbeModeButtons },
    { IDC_SERIES_CONSTANT_CURRENT,
      Exch::Float,
      "m_fConstantCurrent",
      "Constant Current (A)",
      { 5e-12, 1e-6 },
      {},
      kConstantCurrent },
    { IDC_CURRENT_TOLERANCE,
      Exch::Float,
      "m_fCurrentTolerance",
      "Current Tolerance (%)",
      { 0.01, 5 },
      {},
      kConstantCurrent },
    { IDC_SERIES_MAX_Z_INCR, Exch::Float, "m_fMaxZIncr", "Max Z Incr (um)", { 0.0001, 10 }, {}, kConstantCurrent },
    { IDC_MOTOR_SELECTION, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { IDC_HIGH_RES_ADC, Exch::Check, "m_bHighResAdc", "High Resolution ADC" },
};

constexpr const char* kCaption = "Scanning Electrochemical Microscope Parameters";

} // namespace

const std::vector<VariantClass>& SecmClasses()
{
    // The lambda runs once, on the first call, so both classes can be completed field by field
    // before the list becomes const.
    static const std::vector<VariantClass> classes = [] {
        // The five tables hold 22 controls. The order list names 18 of them and unexchanged the
        // other four, so each control is accounted for exactly once; keep that balance when adding
        // one.
        VariantClass secm22{ "CSecm22",
                             298,
                             kCaption,
                             "secm",
                             18,
                             "CParam22",
                             { kSecmProbe, kSecmSubstrate, kSecm22Reposition, kSecmTravel, kSecm22Groups },
                             { IDC_SERIES_INCR_DIST,
                               IDC_SERIES_INCR_TIME,
                               IDC_SERIES_PROBE_E,
                               IDC_SERIES_SUBSTRATE_E,
                               IDC_SERIES_X_DISTANCE,
                               IDC_SERIES_Y_DISTANCE,
                               IDC_E2_ON,
                               IDC_END_I_RATIO,
                               IDC_SERIES_MAX_Z_INCR,
                               IDC_QUIET_TIME,
                               IDC_WITHDRAW_DIST,
                               IDC_RETURN_TO_ORIGIN,
                               IDC_END_I_LEVEL,
                               IDC_SENSITIVITY,
                               IDC_SENSITIVITY2,
                               IDC_CURRENT_TOLERANCE,
                               IDC_APPROACH_SURFACE,
                               IDC_I2_ON } };
        // These are the KeptRadio groups of the tables above, which is why none of them appears in
        // the order list.
        secm22.unexchanged = { IDC_REPOSITION_END, IDC_LONG_DIRECTION, IDC_SERIES_PROBE_MODE, IDC_SAMPLING_SCHEME };
        // Covers the numeric controls whose table entry says kByClass; the other edits carry their
        // limits in the tables.
        secm22.bounds = { { IDC_SERIES_PROBE_E, Window(3.276) },
                          { IDC_SERIES_SUBSTRATE_E, Window(3.276) },
                          { IDC_SERIES_X_DISTANCE, { -50000, 2550000 } },
                          { IDC_SERIES_INCR_TIME, { 0.002, 0.8 } } };
        // Every group starts at its first button.
        secm22.inits = { { IDC_REPOSITION_END, 0 },
                         { IDC_LONG_DIRECTION, 0 },
                         { IDC_SERIES_PROBE_MODE, 0 },
                         { IDC_SAMPLING_SCHEME, 0 } };
        // Current Tolerance stays in the order list although it is hidden, and the sampling scheme
        // still gets its start value of 0. The scheme takes two ids, the group's own and
        // IDC_SAMPLING_BOTH. Of the mode group only the constant-current button is listed, so the
        // group itself is not hidden.
        secm22.hidden = { IDC_MODE_CONSTANT_CURRENT, IDC_CURRENT_TOLERANCE, IDC_SAMPLING_SCHEME, IDC_SAMPLING_BOTH };

        // Here the tables and the order list both come to 19 controls, radio groups included, so
        // nothing is left for unexchanged. The reposition table is left out; Quiet Time and Max Z
        // Incr, which CSecm22 takes from it, come from kSecmProbeQuietTime and kSecm22BGroups
        // instead.
        VariantClass secm22B{ "CSecm22B",
                              552,
                              kCaption,
                              "secm",
                              18,
                              "CParam22B",
                              { kSecmProbe, kSecmProbeQuietTime, kSecmSubstrate, kSecmTravel, kSecm22BGroups },
                              { IDC_SERIES_INCR_DIST,
                                IDC_SERIES_INCR_TIME,
                                IDC_SERIES_PROBE_E,
                                IDC_SERIES_SUBSTRATE_E,
                                IDC_SERIES_X_DISTANCE,
                                IDC_SERIES_Y_DISTANCE,
                                IDC_E2_ON,
                                IDC_QUIET_TIME,
                                IDC_RETURN_TO_ORIGIN,
                                IDC_SENSITIVITY,
                                IDC_SENSITIVITY2,
                                IDC_CURRENT_TOLERANCE,
                                IDC_I2_ON,
                                IDC_LONG_DIRECTION,
                                IDC_SERIES_PROBE_MODE,
                                IDC_MOTOR_SELECTION,
                                IDC_SERIES_MAX_Z_INCR,
                                IDC_SERIES_CONSTANT_CURRENT,
                                IDC_HIGH_RES_ADC } };
        // The same four ids as for CSecm22, since both dialogs use the same probe, substrate and
        // travel tables. Only the X Distance range is equal in the two.
        secm22B.bounds = { { IDC_SERIES_PROBE_E, Window(10) },
                           { IDC_SERIES_SUBSTRATE_E, Window(10) },
                           { IDC_SERIES_X_DISTANCE, { -50000, 2550000 } },
                           { IDC_SERIES_INCR_TIME, { 0.002, 60 } } };
        // kSecmTravel is shared and writes "Incr Time (s)" without the period, so the different
        // wording is set for this class alone.
        secm22B.labels = { { IDC_SERIES_INCR_TIME, "Incr. Time (s)" } };
        // Iterates over pointers so that the assignments reach the two locals themselves. Both
        // must be complete before the return statement copies them into the vector.
        for (VariantClass* c : { &secm22, &secm22B }) {
            // Probe and substrate get the same ten entries, 1.e-003 down to 1.e-012.
            c->lists = { { IDC_SENSITIVITY, kDecades3To12 }, { IDC_SENSITIVITY2, kDecades3To12 } };
            // With these entries text order and list order agree: "1.e-003" sorts before
            // "1.e-004", and so on to "1.e-012".
            c->sorted = { IDC_SENSITIVITY, IDC_SENSITIVITY2 };
        }
        return std::vector<VariantClass>{ secm22, secm22B };
    }();
    return classes;
}

} // namespace variants
