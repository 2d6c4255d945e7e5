// The Tafel plot dialogs: 3 classes, one without a sensitivity.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kTafelControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 128, Exch::Int, "m_iSweepSegments", "Sweep Segment", { 1, 2 } },
    { 278, Exch::Float, "m_fHoldTimeAtFinalE", "Hold Time at Final E (s)", { 0, 100000 } },
    { 137, Exch::Float, "m_fScanRate", "Scan Rate (V/s)", { 0.000001, 0.01 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    { 523, Exch::Check, "m_bAutoSens", "Auto Sens" },
};

VariantClass Tafel(const char* name,
                   int templateId,
                   const char* openedBy,
                   std::optional<ComboList> sensitivity,
                   std::optional<int> selector = {})
{
    VariantClass c{ name,
                    templateId,
                    "Tafel Plot Parameters",
                    "tafel",
                    18,
                    openedBy,
                    { kTafelControls },
                    Without({ 523, 321, 128, 135, 134, 139, 278, 137 },
                            sensitivity ? std::vector<int>() : std::vector<int>{ 523, 321 }) };
    if (sensitivity)
        c.lists = { { 321, *sensitivity } };
    c.inits = SelectorInit(selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& TafelClasses()
{
    static const std::vector<VariantClass> classes = {
        Tafel("CTafel19", 252, "CParam17,CParam19,CParam20", {}),
        Tafel("CTafel19A", 386, "CParam17A,CParam19A,CParam19B,CParam20A,CParam20B,CParam24A", StepsOrListP(), 0),
        Tafel("CTafel24", 467, "CParam24", kListQ),
    };
    return classes;
}

} // namespace variants
