// The chronopotentiometry with sonication dialog: one class, a current switched on and off with
// sonication while it is off or on; its template has no Help button.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Describes the dialog as data. The table ties a control id to the member it exchanges, its label
// and its range, and SonicClasses joins that table with a template number, a caption and an
// exchange order in one VariantClass. The order list names the same ids as the table but in
// another sequence, so a control that is added or given another id has to be changed in both
// places.
constexpr const char* kWhenButtons[] = { "Current Off", "Current On" };

// The number fields carry their limits here, so SonicClasses adds no bounds of its own. The cycle
// count goes through IDC_SEGMENTS into m_iCycles.
constexpr ControlDef kSonicControls[] = {
    { IDC_SONIC_CURRENT, Exch::Float, "m_fCurrent", "Current (A)", { -0.25, 0.25 } },
    { IDC_ON_TIMER, Exch::Float, "m_fOnTimer", "On Timer (s)", { 0.1, 30 } },
    { IDC_OFF_TIMER, Exch::Float, "m_fOffTimer", "Off Timer (s)", { 0.1, 30 } },
    { IDC_SONICATION_TIMER, Exch::Float, "m_fSonicationTimer", "Sonication Timer (s)", { 0.05, 25 } },
    { IDC_SONICATION_INTENSITY, Exch::Float, "m_fSonicationIntensity", "Sonication Intensity (%)", { 0, 100 } },
    { IDC_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (s)", { 0.005, 1 } },
    { IDC_SEGMENTS, Exch::Int, "m_iCycles", "Number of Cycles", { 1, 65000 } },
    { IDC_SONICATION_ON_WHEN, Exch::Radio, "m_iSonicationOnWhen", "Sonication On When", kByClass, kWhenButtons },
};

} // namespace

const std::vector<VariantClass>& SonicClasses()
{
    // Built on the first call; later calls return a reference to the same vector.
    static const std::vector<VariantClass> classes = [] {
        VariantClass c{ "CSonic19B",
                        666,
                        "Parameters for CP with  Sonication",
                        "sonic",
                        18,
                        "CParam19B,CParam19C",
                        { kSonicControls },
                        { IDC_SONIC_CURRENT,
                          IDC_SAMPLE_INTERVAL,
                          IDC_ON_TIMER,
                          IDC_OFF_TIMER,
                          IDC_SONICATION_TIMER,
                          IDC_SONICATION_INTENSITY,
                          IDC_SEGMENTS,
                          IDC_SONICATION_ON_WHEN } };
        // Set after construction, since the braces above end with the exchange order.
        c.help = false;
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
