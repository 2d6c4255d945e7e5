// The differential pulse and differential normal pulse voltammetry dialogs the single-electrode
// series records open.
#include "technique/variants/families.h"

namespace variants {

namespace {

// The second pulse width and the open circuit box have no ids in the shared vocabulary.
constexpr int kSecondWidth = 1730;
constexpr int kOpenCircuit = 1620;

constexpr ControlDef kDpvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0.001, 0.05 } },
    { 154, Exch::Float, "m_fAmplitude", "Amplitude (V)", { 0.001, 0.5 } },
    { 152, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.001, 10 } },
    { kSecondWidth, Exch::Float, "m_f2ndPulseWidth", "2nd Pulse Width (sec)", { 0.001, 10 } },
    { 155, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)", { 0.0001, 5 } },
    { 156, Exch::Float, "m_fPulsePeriod", "Pulse Period (sec)", { 0.01, 50 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
    { kOpenCircuit, Exch::Check, "m_bOpenCircuit", "Open Circuit at Initial E" },
};

struct DpvRow
{
    const char* name;
    int templateId;
    const char* caption;
    const char* openedBy;
    bool doublePulse;
    ComboList sensitivity;
    std::optional<int> selector = {};
};

VariantClass Dpv(const DpvRow& r)
{
    std::vector<int> order = { 134, 135, 153, 154, 152, 155, 156, 139, 321 };
    if (r.doublePulse)
        order.insert(order.end(), { kSecondWidth, kOpenCircuit });
    VariantClass c{ r.name, r.templateId, r.caption, "dpv", 17, r.openedBy, { kDpvControls }, order };
    c.lists = { { 321, r.sensitivity } };
    c.inits = SelectorInit(r.selector);
    if (r.doublePulse)
        c.labels = { { 152, "1st Pulse Width (sec)" } };
    return c;
}

constexpr const char* kDpv = "Differential Pulse Voltammetry Parameters";
constexpr const char* kDnpv = "Differential Normal Pulse Voltammetry";

} // namespace

const std::vector<VariantClass>& DpvClasses()
{
    // Per class: template, caption, records, the second pulse, sensitivity list, the selector's
    // constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<DpvRow>(Dpv, {
        { "CDpv19", 148, kDpv, "CParam17,CParam17A,CParam19,CParam19A,CParam24A", false, StepsOrListP(), 0 },
        { "CDpv24", 459, kDpv, "CParam24", false, kListQ },
        { "CDnpv19", 193, kDnpv, "CParam17,CParam17A,CParam19,CParam19A,CParam24A", true, StepsOrListP(), 0 },
        { "CDnpv24", 458, kDnpv, "CParam24", true, kListQ },
    });
    // clang-format on
    return classes;
}

} // namespace variants
