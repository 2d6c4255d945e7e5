// The surface patterned conditioning dialogs: 2 classes that move the probe over an area and
// condition the substrate point by point; "Create New Pattern" asks for a new pattern and
// confirms the dialog.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kProbe = "Probe Electrode";
constexpr const char* kSubstrate = "Substrate Electrode";
constexpr const char* kTravel = "Probe Travel";

constexpr ControlDef kSpcControls[] = {
    { 1006, Exch::Float, "m_fProbeE", "Probe E1 (V)", kByClass, {}, kProbe },
    { 524, Exch::Float, "m_fHoldTime1", "Hold Time 1 (s)", { 0, 4000 }, {}, kProbe },
    { 539, Exch::Float, "m_fProbeE2", "Probe E2 (V)", kByClass, {}, kProbe },
    { 525, Exch::Float, "m_fHoldTime2", "Hold Time 2 (s)", { 0, 4000 }, {}, kProbe },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)", kByClass, {}, kProbe },
    { 1007, Exch::Float, "m_fSubstrateE", "Substrate E1 (V)", kByClass, {}, kSubstrate },
    { 1009, Exch::Float, "m_fSubstrateE2", "Substrate E2 (V)", kByClass, {}, kSubstrate },
    { 510, Exch::List, "m_iSubstrateSens", "Sensitivity (A/V)", kByClass, {}, kSubstrate },
    { 521, Exch::Check, "m_bE2On", "E On", kByClass, {}, kSubstrate },
    { 1010, Exch::Float, "m_fXDistance", "X Distance (um)", { -50000, 50000 }, {}, kTravel },
    { 1011, Exch::Float, "m_fYDistance", "Y Distance (um)", { -50000, 50000 }, {}, kTravel },
    { 1013, Exch::Float, "m_fIncrDist", "Incr. Dist. (um)", { 0.0001, 100 }, {}, kTravel },
    { 1059, Exch::Check, "m_bReturnToOrigin", "Return to Origin after Run" },
    { 201, Exch::Radio, "m_iLongDirection", "Long Travel Direction", kByClass, kLongDirectionButtons },
    { 203, Exch::Radio, "m_iMotorSelection", "Motor Selection", kByClass, kMotorButtons },
    { kCreateNewPattern, Exch::Button, "", "Create New Pattern" },
};

constexpr int kPotentials[] = { 1006, 539, 1007, 1009 };

VariantClass Spc(const char* name, int templateId, const char* openedBy, double window, bool motor)
{
    VariantClass c{ name,
                    templateId,
                    "Surface Patterned Conditioning Parameters",
                    "spc",
                    18,
                    openedBy,
                    { kSpcControls },
                    { 521, 1059, 321, 510, 1013, 1007, 1009, 1010, 1011, 1006, 539, 524, 525, 201 } };
    if (motor)
        c.order.push_back(203);
    for (const int id : kPotentials)
        c.bounds.push_back({ id, Window(window) });
    c.lists = { { 321, kDecades3To12 }, { 510, kDecades3To12 } };
    c.layout.newPattern = true;
    return c;
}

} // namespace

const std::vector<VariantClass>& SpcClasses()
{
    static const std::vector<VariantClass> classes = {
        Spc("CSc22", 542, "CParam22", 3.276, false),
        Spc("CSpc22B", 553, "CParam22B", 10, true),
    };
    return classes;
}

} // namespace variants
