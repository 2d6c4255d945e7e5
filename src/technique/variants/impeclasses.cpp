// The impedance - potential dialogs: 2 classes that step the potential at one frequency.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// In template order; the sensitivity last.
constexpr ControlDef kImpeControls[] = {
    kInitEDef,
    kFinalEDef,
    Shared(kImpeIncrEEdit, "m_fIncrE", "Incr E (V)"),
    kAmplitudeDef,
    { IDC_FREQUENCY, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.0001, 100000 } },
    Shared(kCyclesBelow10HzEdit, "m_iCyclesBelow10Hz", "Cycles (below 10 Hz)"),
    kQuietTimeDef,
    { IDC_BIAS, Exch::List, "m_iBiasDcCurrent", "Bias DC Current" },
    kSensitivityDef,
};

// Fills in what the two classes share and takes the rest as arguments. The control table holds the
// bias row for both, so what tells the classes apart is the exchange order, the amplitude range
// and the lists.
VariantClass Impe(const char* name, int templateId, const char* openedBy, Range amplitude, bool bias)
{
    VariantClass c{ name,
                    templateId,
                    "Impedance - Potential Parameters",
                    "impe",
                    18,
                    openedBy,
                    { kImpeControls },
                    { IDC_AMPLITUDE,
                      IDC_FINAL_E,
                      IDC_INIT_E,
                      IDC_FREQUENCY,
                      IDC_INCR_E,
                      IDC_QUIET_TIME,
                      IDC_SENSITIVITY,
                      IDC_CYCLES_BELOW_10HZ } };
    c.bounds = { { IDC_AMPLITUDE, amplitude } };
    c.lists = { { IDC_SENSITIVITY, kAutomaticSteps1To5e10 } };
    // The bias id joins the order and the lists together, because a combo needs its entries as
    // well as its place. It goes last: CImpe19B exchanges nine controls, CImpE19 the eight above.
    if (bias) {
        c.order.push_back(IDC_BIAS);
        c.lists.push_back({ IDC_BIAS, kBiasDcCurrentList });
    }
    return c;
}

} // namespace

const std::vector<VariantClass>& ImpeClasses()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<VariantClass> classes = InOneColumn({
        Impe("CImpE19",
             352,
             "CParam17,CParam17A,CParam19,CParam19A,CParam20,CParam20A,CParam24A",
             { 0.001, 0.4 },
             false),
        Impe("CImpe19B", 545, "CParam19B,CParam20B", { 0.001, 1.5 }, true),
    }, Buttons::Right);
    return classes;
}

} // namespace variants
