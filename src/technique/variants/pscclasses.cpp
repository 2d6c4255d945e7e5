// The probe scan curve dialogs: 2 classes that step the probe along one axis; CPxc22 keeps its
// stop and direction groups by their click handlers, CPxc22B exchanges every group and adds the
// constant-current mode, the motor and the high-resolution converter.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kPulse = "Probe E Pulse before Sampling";
constexpr const char* kSubstrate = "Substrate Electrode";
constexpr const char* kStop = "Probe Stop at Current Level";
constexpr const char* kStopPotential = "Probe Stop at Current/Potential Level";

constexpr ControlDef kPxcElectrodes[] = {
    { 1006, Exch::Float, "m_fProbeE", "Probe E (V)", kByClass, {}, kProbe },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
    { 1008, Exch::Float, "m_fPulseE", "Pulse E (V)", kByClass, {}, kPulse },
    { 1260, Exch::Float, "m_fPulseDuration", "Pulse Duration (s)", { 0, 10 }, {}, kPulse },
    { 1261, Exch::Float, "m_fDelayTime", "Delay time (s)", { 0.1, 50 }, {}, kPulse },
    { 1259, Exch::Check, "m_bE1PulseOn", "E1 Pulse On", kByClass, {}, kPulse },
    { 1007, Exch::Float, "m_fSubstrateE", "Substrate E (V)", kByClass, {}, kSubstrate },
    { 510, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { 521, Exch::Check, "m_bE2On", "E2 On", kByClass, {}, kSubstrate },
    { 523, Exch::Check, "m_bI2On", "i2 On", kByClass, {}, kSubstrate },
};

constexpr const char* kStopButtons[] = { "No", "Absolute (A)" };
constexpr const char* kStopPotentialButtons[] = { "No", "Abs i (A) / E (V)" };
constexpr const char* kDirectionButtons[] = { "X", "Y", "Z" };

// CPxc22: the stop and the direction kept by their handlers, the mode exchanged.
constexpr ControlDef kPxc22Groups[] = {
    { 204, Exch::KeptRadio, "m_iProbeStop", kStop, kByClass, kStopButtons },
    { 1061, Exch::Float, "m_fStopLevelLess", "<", { 0, 0.01 }, {}, kStop },
    { 1062, Exch::Float, "m_fStopLevelGreater", ">", { 0, 0.01 }, {}, kStop },
    { 1106, Exch::Radio, "m_iMode", "Mode", kByClass, std::span(kProbeModeButtons).first(2) },
    { 201, Exch::KeptRadio, "m_iScanDirection", "Scan Direction", kByClass, kDirectionButtons },
};

// CPxc22B: every group exchanged; the levels are currents or potentials.
constexpr ControlDef kPxc22BGroups[] = {
    { 204, Exch::Radio, "m_iProbeStop", kStopPotential, kByClass, kStopPotentialButtons },
    { 1061, Exch::Float, "m_fStopLevelLess", "<", { 0, 10 }, {}, kStopPotential },
    { 1062, Exch::Float, "m_fStopLevelGreater", ">", { 0, 10 }, {}, kStopPotential },
    { 1106, Exch::Radio, "m_iMode", "Mode", kByClass, kProbeModeButtons },
    { 1110, Exch::Float, "m_fConstantCurrent", "Constant Current (A)", { 5e-12, 1e-6 }, {}, "Constant Current Mode" },
    { 1109, Exch::Float, "m_fCurrentTolerance", "Current Tolerance (%)", { 0.01, 5 }, {}, "Constant Current Mode" },
    { 1043, Exch::Float, "m_fMaxZIncr", "Max Z Incr (um)", { 0.0001, 10 }, {}, "Constant Current Mode" },
    { 206, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { 201, Exch::Radio, "m_iScanDirection", "Scan Direction", kByClass, kDirectionButtons },
};

constexpr ControlDef kPxcTravel[] = {
    { 1033, Exch::Float, "m_fTravelDistance", "Travel Distance (um)", { -50000, 50000 } },
    { 1013, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)" },
    { 1014, Exch::Float, "m_fIncrTime", "Incr Time (s)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (s)", { 0, 100000 } },
    { 1111, Exch::Check, "m_bHighResAdc", "High Resolution ADC" },
};

constexpr int kPotentials[] = { 1006, 1008, 1007 };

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
    for (const int id : kPotentials)
        c.bounds.push_back({ id, Window(window) });
    c.bounds.push_back({ 1013, incrDist });
    c.bounds.push_back({ 1014, incrTime });
    c.lists = { { 321, kDecades3To12 }, { 510, kDecades3To12 } };
    // The groups kept by handlers start at their first button.
    for (const ControlDef& d : groups) {
        if (d.kind == Exch::KeptRadio) {
            c.unexchanged.push_back(d.id);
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
            { 1006, 139, 1007, 521, 1259, 1008, 1260, 1261, 1033, 1014, 1013, 523, 1061, 1062, 321, 510, 1106 }),
        Pxc("CPxc22B", 551, "CParam22B", kPxc22BGroups, 10, { 0.001, 100 }, { 0.002, 60 },
            { 1006, 139, 1007, 521, 1259, 1008, 1260, 1261, 1033, 1014, 1013, 523, 1061, 1062, 321, 510, 1106, 206,
              204, 201, 1109, 1043, 1110, 1111 }),
    };
    // clang-format on
    return classes;
}

} // namespace variants
