// The scanning electrochemical microscope dialogs: 2 classes that raster the probe over an area.
// CSecm22 keeps its four radio groups by click handlers and hides its constant-current controls
// and its sampling scheme; CSecm22B exchanges its groups and shows the constant-current mode.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kSubstrate = "Substrate Electrode";
constexpr const char* kReposition = "Reposition Probe before Run";
constexpr const char* kTravel = "Probe Travel";
constexpr const char* kConstantCurrent = "Constant Current Mode";

constexpr const char* kEndButtons[] = { "End i Ratio (%)", "End i Level (A)" };
constexpr const char* kSchemeButtons[] = { "Single Direction", "Both Directions" };

constexpr ControlDef kSecmProbe[] = {
    { 1006, Exch::Float, "m_fProbeE", "Probe E (V)", kByClass, {}, kProbe },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
};
/// CSecm22B's quiet time stands in the probe's group.
constexpr ControlDef kSecmProbeQuietTime[] = {
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (s)", { 1, 100000 }, {}, kProbe },
};

constexpr ControlDef kSecmSubstrate[] = {
    { 1007, Exch::Float, "m_fSubstrateE", "Substrate E (V)", kByClass, {}, kSubstrate },
    { 510, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { 521, Exch::Check, "m_bE2On", "E On", kByClass, {}, kSubstrate },
    { 523, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kSubstrate },
};

// The edits beside the two buttons are named after them.
constexpr ControlDef kSecm22Reposition[] = {
    { 207, Exch::KeptRadio, "m_iRepositionEnd", kReposition, kByClass, kEndButtons },
    { 477, Exch::Float, "m_fEndIRatio", "End i Ratio (%):", { 1, 1000 }, {}, kReposition },
    { 1061, Exch::Float, "m_fEndILevel", "End i Level (A):", { 0, 0.01 }, {}, kReposition },
    { 1043, Exch::Float, "m_fMaxZIncr", "Max. Incr (um)", { 0, 1 }, {}, kReposition },
    { 1056, Exch::Float, "m_fWithdrawDist", "Withdraw Dist (um)", { 0, 10000 }, {}, kReposition },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (s)", { 1, 100000 }, {}, kReposition },
};

constexpr ControlDef kSecmTravel[] = {
    { 1010, Exch::Float, "m_fXDistance", "X Distance (um)", kByClass, {}, kTravel },
    { 1011, Exch::Float, "m_fYDistance", "Y Distance (um)", { -50000, 50000 }, {}, kTravel },
    { 1013, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)", { 0.0001, 100 }, {}, kTravel },
    { 1014, Exch::Float, "m_fIncrTime", "Incr Time (s)", kByClass, {}, kTravel },
};

constexpr ControlDef kSecm22Groups[] = {
    { 201, Exch::KeptRadio, "m_iLongDirection", "Long Travel Direction", kByClass, kLongDirectionButtons },
    { 1059, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { 1192, Exch::Check, "m_bApproachSurface", "Approach Surface before Imaging" },
    { 1106, Exch::KeptRadio, "m_iMode", "SECM Mode", kByClass, kProbeModeButtons },
    { 1109, Exch::Float, "m_fCurrentTolerance", "Current Tolerance (%)", { 1, 20 } },
    { 205, Exch::KeptRadio, "m_iSamplingScheme", "Data Sampling Scheme", kByClass, kSchemeButtons },
};

constexpr ControlDef kSecm22BGroups[] = {
    { 201, Exch::Radio, "m_iLongDirection", "Long Travel Direction", kByClass, kLongDirectionButtons },
    { 1059, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { 1106, Exch::Radio, "m_iMode", "SECM Mode", kByClass, kProbeModeButtons },
    { 1110, Exch::Float, "m_fConstantCurrent", "Constant Current (A)", { 5e-12, 1e-6 }, {}, kConstantCurrent },
    { 1109, Exch::Float, "m_fCurrentTolerance", "Current Tolerance (%)", { 0.01, 5 }, {}, kConstantCurrent },
    { 1043, Exch::Float, "m_fMaxZIncr", "Max Z Incr (um)", { 0.0001, 10 }, {}, kConstantCurrent },
    { 203, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { 1111, Exch::Check, "m_bHighResAdc", "High Resolution ADC" },
};

constexpr const char* kCaption = "Scanning Electrochemical Microscope Parameters";

} // namespace

const std::vector<VariantClass>& SecmClasses()
{
    static const std::vector<VariantClass> classes = [] {
        VariantClass secm22{
            "CSecm22",
            298,
            kCaption,
            "secm",
            18,
            "CParam22",
            { kSecmProbe, kSecmSubstrate, kSecm22Reposition, kSecmTravel, kSecm22Groups },
            { 1013, 1014, 1006, 1007, 1010, 1011, 521, 477, 1043, 139, 1056, 1059, 1061, 321, 510, 1109, 1192, 523 }
        };
        secm22.unexchanged = { 207, 201, 1106, 205 };
        secm22.bounds = {
            { 1006, Window(3.276) }, { 1007, Window(3.276) }, { 1010, { -50000, 2550000 } }, { 1014, { 0.002, 0.8 } }
        };
        // Every group starts at its first button.
        secm22.inits = { { 207, 0 }, { 201, 0 }, { 1106, 0 }, { 205, 0 } };
        secm22.hidden = { 1108, 1109, 205, 206 };

        VariantClass secm22B{ "CSecm22B",
                              552,
                              kCaption,
                              "secm",
                              18,
                              "CParam22B",
                              { kSecmProbe, kSecmProbeQuietTime, kSecmSubstrate, kSecmTravel, kSecm22BGroups },
                              { 1013,
                                1014,
                                1006,
                                1007,
                                1010,
                                1011,
                                521,
                                139,
                                1059,
                                321,
                                510,
                                1109,
                                523,
                                201,
                                1106,
                                203,
                                1043,
                                1110,
                                1111 } };
        secm22B.bounds = {
            { 1006, Window(10) }, { 1007, Window(10) }, { 1010, { -50000, 2550000 } }, { 1014, { 0.002, 60 } }
        };
        secm22B.labels = { { 1014, "Incr. Time (s)" } };
        for (VariantClass* c : { &secm22, &secm22B })
            c->lists = { { 321, kDecades3To12 }, { 510, kDecades3To12 } };
        return std::vector<VariantClass>{ secm22, secm22B };
    }();
    return classes;
}

} // namespace variants
