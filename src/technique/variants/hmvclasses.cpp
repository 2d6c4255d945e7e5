// The hydrodynamic modulation voltammetry dialogs: 3 classes with the same controls, exchanged
// in two orders, with their sensitivity lists chosen in different ways.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kHmvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0.001, 0.02 } },
    { 155, Exch::Float, "m_fRotationRate", "Rotation Rate (rpm)", { 0, 10000 } },
    { 157, Exch::Int, "m_iModulFrequency", "Modul Frequency (Hz)", { 1, 5 } },
    { 154, Exch::Float, "m_fModulAmplitude", "Modul Amplitude (rpm)", { 0, 3600 } },
    { 465, Exch::Int, "m_iNumberOfCycles", "Number of cycles", { 1, 10 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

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
    c.lists = { { 321, std::move(sensitivity) } };
    c.inits = SelectorInit(selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& HmvClasses()
{
    // CHmv20 exchanges the modulation frequency right after Init E.
    static const std::vector<VariantClass> classes = {
        Hmv("CHmv19",
            155,
            "CParam17,CParam17A,CParam19,CParam19A,CParam19B,CParam20B,CParam24A",
            { 154, 465, 135, 134, 153, 139, 155, 157, 321 },
            StepsOrListP(),
            0),
        Hmv("CHmv20", 199, "CParam20,CParam20A", { 154, 465, 135, 134, 157, 153, 139, 155, 321 }, DecadesOrSteps(), 1),
        Hmv("CHmv22B", 700, "CParam22B", { 154, 465, 135, 134, 153, 139, 155, 157, 321 }, kDecades3To12),
    };
    return classes;
}

} // namespace variants
