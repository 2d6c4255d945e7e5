// The chronocoulometry dialogs the single-electrode series records open: the two potentials, the
// step count, the pulse width and the sample interval.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kCcControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 128, Exch::Int, "m_fSweepSegments", "Number of Steps" },
    { 152, Exch::Float, "m_fPulseWidth", "Pulse Width (sec)", { 0.0001, 1000 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 138, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

struct CcRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range steps;
    Range sampleInterval;
    ComboList sensitivity;
    std::optional<int> selector = {};
};

VariantClass Cc(const CcRow& r)
{
    VariantClass c{ r.name,     r.templateId,    "Chronocoulometry Parameters",        "cc", 17,
                    r.openedBy, { kCcControls }, { 134, 135, 128, 152, 139, 138, 321 } };
    c.bounds = { { 128, r.steps }, { 138, r.sampleInterval } };
    c.lists = { { 321, r.sensitivity } };
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& CcClasses()
{
    // Per class: template, records, steps, sample interval, sensitivity list, the selector's
    // constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<CcRow>(Cc, {
        { "CCc19", 139, "CParam19", { 1, 2 }, { 3e-6, 10 }, kSteps1To12 },
        { "CCc19A", 334, "CParam17,CParam17A,CParam19A,CParam24A", { 1, 320 }, { 2e-6, 10 }, StepsOrListP(), 0 },
        { "CCc24", 455, "CParam24", { 1, 320 }, { 2e-6, 10 }, kListQ },
    });
    // clang-format on
    return classes;
}

} // namespace variants
