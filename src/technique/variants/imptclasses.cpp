// The impedance - time dialogs: 3 classes that sample the impedance at one frequency and one
// potential; CImpt20's sensitivity list is chosen by its selector.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// In template order; the sensitivity last.
constexpr ControlDef kImptControls[] = {
    kInitEDef,
    kAmplitudeDef,
    { IDC_FREQUENCY, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.0001, 100000 } },
    { IDC_IMP_SAMPLE_INTERVAL, Exch::Float, "m_fSampleInterval", "Sample Interval (sec)" },
    { IDC_RUN_TIME, Exch::Float, "m_fRunTime", "Run Time (sec)" },
    Shared(kCyclesBelow10HzEdit, "m_iCyclesBelow10Hz", "Cycles (below 10 Hz)"),
    kQuietTimeDef,
    { IDC_BIAS, Exch::List, "m_iBiasDcCurrent", "Bias DC Current" },
    kSensitivityDef,
};

// This list and the next stand at namespace scope because Impt takes their addresses for the
// selector's choice; as locals they would be gone once Impt returned.
constexpr ListDef kAutomaticDecades1To7 = WithAutomatic(kDecades1To7);
constexpr ListDef kAutomaticSteps1To12 = WithAutomatic(kSteps1To12);

// What differs between the classes, filled by position from the braces in ImptClasses: a field
// added or moved here shifts the meaning of each row's later values. The last field has a default,
// so CImpt19 and CImpt19b leave it out.
struct ImptRow
{
    const char* name;
    int templateId;
    const char* openedBy;
    Range amplitude;
    Range sampleInterval;
    Range runTime;
    // Passed on to the class as it stands. CImpt20 places the sample interval after the run time,
    // the other two before the quiet time, and CImpt19b alone ends with the bias combo.
    std::vector<int> order;
    /// The list by m_iSensListSelector: 1 "Automatic" and the decades "1.e-001" .. "1.e-007",
    /// 2 "Automatic" and the 1-2-5 steps "1.e-001" .. "1.e-012", any other none.
    bool selector = false;
};

VariantClass Impt(const ImptRow& r)
{
    VariantClass c{ r.name, r.templateId, "Impedance - Time Parameters", "impt", 18, r.openedBy, { kImptControls },
                    r.order };
    c.bounds = { { IDC_AMPLITUDE, r.amplitude },
                 { IDC_IMP_SAMPLE_INTERVAL, r.sampleInterval },
                 { IDC_RUN_TIME, r.runTime } };
    const ComboList bySelector = { { 1, &kAutomaticDecades1To7 }, { 2, &kAutomaticSteps1To12 } };
    // The fixed list is wrapped in a ComboList so that both branches of the choice have one type.
    // The bias list is given to all three classes, though CImpt19b is the one whose order names
    // IDC_BIAS.
    c.lists = { { IDC_SENSITIVITY, r.selector ? bySelector : ComboList(kAutomaticSteps1To5e10) },
                { IDC_BIAS, kBiasDcCurrentList } };
    // The 1 is a key of bySelector, that of the decades list; a value outside 1 and 2 would leave
    // the sensitivity combo without a list.
    if (r.selector)
        c.inits = SelectorInit(1);
    return c;
}

} // namespace

const std::vector<VariantClass>& ImptClasses()
{
    // clang-format off
    static const std::vector<VariantClass> classes = InOneColumn(MakeClasses<ImptRow>(Impt, {
        { "CImpt19", 133, "CParam17,CParam17A,CParam19,CParam19A,CParam24A", { 0.001, 0.25 }, { 5, 20000 },
          { 100, 500000 }, { IDC_AMPLITUDE, IDC_CYCLES_BELOW_10HZ, IDC_INIT_E, IDC_FREQUENCY, IDC_IMP_SAMPLE_INTERVAL,
                             IDC_QUIET_TIME, IDC_RUN_TIME, IDC_SENSITIVITY } },
        { "CImpt19b", 544, "CParam19B,CParam20B", { 0.001, 1.5 }, { 2, 20000 }, { 1, 500000 },
          { IDC_AMPLITUDE, IDC_CYCLES_BELOW_10HZ, IDC_INIT_E, IDC_FREQUENCY, IDC_IMP_SAMPLE_INTERVAL, IDC_QUIET_TIME,
            IDC_RUN_TIME, IDC_SENSITIVITY, IDC_BIAS } },
        { "CImpt20", 200, "CParam20,CParam20A", { 0.001, 0.25 }, { 5, 20000 }, { 100, 500000 },
          { IDC_AMPLITUDE, IDC_CYCLES_BELOW_10HZ, IDC_INIT_E, IDC_FREQUENCY, IDC_QUIET_TIME, IDC_RUN_TIME,
            IDC_IMP_SAMPLE_INTERVAL, IDC_SENSITIVITY }, true },
    }), Buttons::Right);
    // clang-format on
    return classes;
}

} // namespace variants
