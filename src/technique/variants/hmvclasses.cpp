// The hydrodynamic modulation voltammetry dialogs: 3 classes with the same controls, exchanged
// in two orders, with their sensitivity lists chosen in different ways.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Describes three dialogs that share one vocabulary and differ in template, exchange order and
// sensitivity list. HmvClasses passes each row through Hmv, which fills in the controls, lists and
// constructor values, and then through InOneColumn, which adds the placement. Incr E binds
// m_fIncrE like the shared kIncrEDef but takes its id and bounds from kHmvIncrEEdit, so the two
// entries are not interchangeable.
constexpr ControlDef kHmvControls[] = {
    kInitEDef,
    kFinalEDef,
    Shared(kHmvIncrEEdit, "m_fIncrE", "Incr E (V)"),
    { IDC_SERIES_ROTATION_RATE, Exch::Float, "m_fRotationRate", "Rotation Rate (rpm)", { 0, 10000 } },
    { IDC_SERIES_MODUL_FREQUENCY, Exch::Int, "m_iModulFrequency", "Modul Frequency (Hz)", { 1, 5 } },
    { IDC_SERIES_MODUL_AMPLITUDE, Exch::Float, "m_fModulAmplitude", "Modul Amplitude (rpm)", { 0, 3600 } },
    { IDC_SERIES_MODUL_CYCLES, Exch::Int, "m_iNumberOfCycles", "Number of cycles", { 1, 10 } },
    kQuietTimeDef,
    kSensitivityDef,
};

// Sets neither layout nor placement: the layout keeps its defaults, and the placement is left to
// InOneColumn.
VariantClass Hmv(const char* name,
                 int templateId,
                 const char* openedBy,
                 std::vector<int> order,
                 ComboList sensitivity,
                 std::optional<int> selector = {})
{
    VariantClass c{ name,
                    templateId,
                    "Hydrodynamic Modulation Voltammetry Parameters",
                    "hmv",
                    18,
                    openedBy,
                    { kHmvControls },
                    std::move(order) };
    c.lists = { { IDC_SENSITIVITY, std::move(sensitivity) } };
    // The optional tells a selector of 0 from none at all: CHmv19 passes 0 and still gets an
    // initial value, while CHmv22B passes nothing and gets an empty list.
    c.inits = SelectorInit(selector);
    return c;
}

} // namespace

// Each starting selector must suit its list. CHmv19 starts at 0, which StepsOrListP maps to the
// 1-2-5 steps; CHmv20 starts at 1, which DecadesOrSteps maps to the twelve decades, where 0 would
// match no list. CHmv22B has one fixed list and needs no selector.
const std::vector<VariantClass>& HmvClasses()
{
    // CHmv20 exchanges the modulation frequency right after Init E.
    static const std::vector<VariantClass> classes = InOneColumn({
        Hmv("CHmv19",
            155,
            "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20B,CParam24A",
            { IDC_SERIES_MODUL_AMPLITUDE,
              IDC_SERIES_MODUL_CYCLES,
              IDC_FINAL_E,
              IDC_INIT_E,
              IDC_INCR_E,
              IDC_QUIET_TIME,
              IDC_SERIES_ROTATION_RATE,
              IDC_SERIES_MODUL_FREQUENCY,
              IDC_SENSITIVITY },
            StepsOrListP(),
            0),
        Hmv("CHmv20",
            199,
            "CParam20,CParam20A",
            { IDC_SERIES_MODUL_AMPLITUDE,
              IDC_SERIES_MODUL_CYCLES,
              IDC_FINAL_E,
              IDC_INIT_E,
              IDC_SERIES_MODUL_FREQUENCY,
              IDC_INCR_E,
              IDC_QUIET_TIME,
              IDC_SERIES_ROTATION_RATE,
              IDC_SENSITIVITY },
            DecadesOrSteps(),
            1),
        Hmv("CHmv22B",
            700,
            "CParam22B",
            { IDC_SERIES_MODUL_AMPLITUDE,
              IDC_SERIES_MODUL_CYCLES,
              IDC_FINAL_E,
              IDC_INIT_E,
              IDC_INCR_E,
              IDC_QUIET_TIME,
              IDC_SERIES_ROTATION_RATE,
              IDC_SERIES_MODUL_FREQUENCY,
              IDC_SENSITIVITY },
            kDecades3To12),
    }, Buttons::Right);
    // The static table is built once, on the first call, so the reference stays valid for later
    // use.
    return classes;
}

} // namespace variants
