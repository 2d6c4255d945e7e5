// The staircase voltammetry dialogs: 9 classes, three of them with a second working electrode.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kScvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)" },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)" },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0.001, 0.05 } },
    { 128, Exch::Int, "m_iSweepSegments", "Sweep Segments", { 1, 1000 } },
    { 155, Exch::Float, "m_fSamplingWidth", "Sampling Width (sec)", { 0.0001, 50 } },
    { 156, Exch::Float, "m_fStepPeriod", "Step Period (sec)" },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

struct ScvRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    bool sweepSegments;
    double window;
    double stepPeriodMax;
    ComboList sensitivity;
    bool electrode2;
    std::optional<int> selector = {};
};

VariantClass Scv(const ScvRow& r)
{
    std::vector<int> lacking;
    if (!r.sweepSegments)
        lacking.push_back(128);
    if (!r.electrode2)
        lacking.insert(lacking.end(), { 521, 538, 522, 510 });
    const std::vector<int> order = Without({ 128, 135, 134, 153, 156, 139, 155, 321, 521, 538, 522, 510 }, lacking);
    VariantClass c{ r.name,           r.templateId, "Staircase Voltammetry Parameters", "scv", 18, r.openedBy,
                    { kScvControls }, order };
    c.bounds = { { 134, Window(r.window) }, { 135, Window(r.window) }, { 156, { 0.001, r.stepPeriodMax } } };
    c.lists = { { 321, r.sensitivity } };
    if (r.electrode2)
        c.layout = RowScanLayout(r.window);
    c.inits = SelectorInit(r.selector);
    return c;
}

} // namespace

const std::vector<VariantClass>& ScvClasses()
{
    // Per class: template, records, Sweep Segments, potential window, longest step period,
    // sensitivity list, electrode 2, the selector's constructor value.
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<ScvRow>(Scv, {
        { "CScv24",    464, "CParam24",  true,  10,  2500, kListQ,         false },
        { "CScv2602A", 611, "CParam26A", true,  2.4, 2500, kDecades2To9,   true },
        { "CScv2602C", 923, "CParam26C", true,  5,   2500, kDecades2To9,   true },
        { "CScv26A",   610, "CParam26A", true,  2.4, 2500, kDecades2To9,   false },
        { "CScv26C",   924, "CParam26C", true,  5,   2500, kDecades2To9,   false },
        { "CScv19",    234, "CParam19",  false, 10,  50,   kSteps1To12,    false },
        { "CScv19A",   342, "CParam17,CParam17A,CParam19A,CParam19B,CParam20A,CParam24A",
                                         true,  10,  2500, StepsOrListP(),   false, 0 },
        { "CScv20",    212, "CParam20",  false, 10,  50,   DecadesOrSteps(), false, 1 },
        { "CScv20B",   532, "CParam20B", true,  10,  2500, kSteps1To12,    true },
    });
    // clang-format on
    return classes;
}

} // namespace variants
