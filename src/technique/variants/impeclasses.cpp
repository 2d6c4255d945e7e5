// The impedance - potential dialogs: 2 classes that step the potential at one frequency.
#include "technique/variants/families.h"

namespace variants {

namespace {

// In template order; the sensitivity last.
constexpr ControlDef kImpeControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 153, Exch::Float, "m_fIncrE", "Incr E (V)", { 0.001, 0.25 } },
    { 154, Exch::Float, "m_fAmplitude", "Amplitude (V)" },
    { 157, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.0001, 100000 } },
    { 465, Exch::Int, "m_iCyclesBelow10Hz", "Cycles (below 10 Hz)", { 1, 100 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 1338, Exch::List, "m_iBiasDcCurrent", "Bias DC Current" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

VariantClass Impe(const char* name, int templateId, const char* openedBy, Range amplitude, bool bias)
{
    VariantClass c{ name,     templateId,        "Impedance - Potential Parameters",        "impe", 18,
                    openedBy, { kImpeControls }, { 154, 135, 134, 157, 153, 139, 321, 465 } };
    c.bounds = { { 154, amplitude } };
    c.lists = { { 321, kAutomaticSteps1To5e10 } };
    if (bias) {
        c.order.push_back(1338);
        c.lists.push_back({ 1338, kBiasDcCurrentList });
    }
    return c;
}

} // namespace

const std::vector<VariantClass>& ImpeClasses()
{
    static const std::vector<VariantClass> classes = {
        Impe("CImpE19",
             352,
             "CParam17,CParam17A,CParam19,CParam19A,CParam20,CParam20A,CParam24A",
             { 0.001, 0.4 },
             false),
        Impe("CImpe19B", 545, "CParam19B,CParam20B", { 0.001, 1.5 }, true),
    };
    return classes;
}

} // namespace variants
