// The chronopotentiometry with sonication dialog: one class, a current switched on and off with
// sonication while it is off or on; its template has no Help button.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kWhenButtons[] = { "Current Off", "Current On" };

constexpr ControlDef kSonicControls[] = {
    { 458, Exch::Float, "m_fCurrent", "Current (A)", { -0.25, 0.25 } },
    { 524, Exch::Float, "m_fOnTimer", "On Timer (s)", { 0.1, 30 } },
    { 525, Exch::Float, "m_fOffTimer", "Off Timer (s)", { 0.1, 30 } },
    { 526, Exch::Float, "m_fSonicationTimer", "Sonication Timer (s)", { 0.05, 25 } },
    { 1392, Exch::Float, "m_fSonicationIntensity", "Sonication Intensity (%)", { 0, 100 } },
    { 138, Exch::Float, "m_fSampleInterval", "Sample Interval (s)", { 0.005, 1 } },
    { 128, Exch::Int, "m_iCycles", "Number of Cycles", { 1, 65000 } },
    { 201, Exch::Radio, "m_iSonicationOnWhen", "Sonication On When", kByClass, kWhenButtons },
};

} // namespace

const std::vector<VariantClass>& SonicClasses()
{
    static const std::vector<VariantClass> classes = [] {
        VariantClass c{ "CSonic19B",
                        666,
                        "Parameters for CP with  Sonication",
                        "sonic",
                        18,
                        "CParam19B,CParam19C",
                        { kSonicControls },
                        { 458, 138, 524, 525, 526, 1392, 128, 201 } };
        c.help = false;
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
