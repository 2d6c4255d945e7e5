// The impedance - time dialogs: 3 classes that sample the impedance at one frequency and one
// potential; CImpt20's sensitivity list is chosen by its selector.
#include "technique/variants/families.h"

namespace variants {

namespace {

// In template order; the sensitivity last.
constexpr ControlDef kImptControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 154, Exch::Float, "m_fAmplitude", "Amplitude (V)" },
    { 157, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.0001, 100000 } },
    { 156, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    { 158, Exch::Float, "m_fRunTime", "Run Time (sec)" },
    { 465, Exch::Int, "m_iCyclesBelow10Hz", "Cycles (below 10 Hz)", { 1, 100 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 1338, Exch::List, "m_iBiasDcCurrent", "Bias DC Current" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

constexpr ListDef kAutomaticDecades1To7 = WithAutomatic(kDecades1To7);
constexpr ListDef kAutomaticSteps1To12 = WithAutomatic(kSteps1To12);

struct ImptRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range amplitude;
    Range sampleInterval;
    Range runTime;
    std::vector<int> order;
    /// The list by m_iSensListSelector: 1 "Automatic" and the decades "1.e-001" .. "1.e-007",
    /// 2 "Automatic" and the 1-2-5 steps "1.e-001" .. "1.e-012", any other none.
    bool selector = false;
};

VariantClass Impt(const ImptRow& r)
{
    VariantClass c{ r.name, r.templateId, "Impedance - Time Parameters", "impt", 18, r.openedBy, { kImptControls },
                    r.order };
    c.bounds = { { 154, r.amplitude }, { 156, r.sampleInterval }, { 158, r.runTime } };
    const ComboList bySelector = { { 1, &kAutomaticDecades1To7 }, { 2, &kAutomaticSteps1To12 } };
    c.lists = { { 321, r.selector ? bySelector : ComboList(kAutomaticSteps1To5e10) }, { 1338, kBiasDcCurrentList } };
    if (r.selector)
        c.inits = SelectorInit(1);
    return c;
}

} // namespace

const std::vector<VariantClass>& ImptClasses()
{
    // clang-format off
    static const std::vector<VariantClass> classes = MakeClasses<ImptRow>(Impt, {
        { "CImpt19", 133, "CParam17,CParam17A,CParam19,CParam19A,CParam24A", { 0.001, 0.25 }, { 5, 20000 },
          { 100, 500000 }, { 154, 465, 134, 157, 156, 139, 158, 321 } },
        { "CImpt19b", 544, "CParam19B,CParam20B", { 0.001, 1.5 }, { 2, 20000 }, { 1, 500000 },
          { 154, 465, 134, 157, 156, 139, 158, 321, 1338 } },
        { "CImpt20", 200, "CParam20,CParam20A", { 0.001, 0.25 }, { 5, 20000 }, { 100, 500000 },
          { 154, 465, 134, 157, 139, 158, 156, 321 }, true },
    });
    // clang-format on
    return classes;
}

} // namespace variants
