// The square-wave generator dialog: one class, a square wave between two potentials for a
// number of cycles that may be fractional.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

constexpr ControlDef kSwgControls[] = {
    { IDC_SWG_STEP_EI, Exch::Float, "m_fStepEi", "Step Ei (V)", { -10, 10 } },
    { IDC_SWG_STEP_EF, Exch::Float, "m_fStepEf", "Step Ef (V)", { -10, 10 } },
    { IDC_FREQUENCY, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.001, 100000 } },
    { IDC_SWG_CYCLES, Exch::Float, "m_fCycles", "Number of Cycles", { 1, 1e14 } },
};

} // namespace

const std::vector<VariantClass>& SwgClasses()
{
    static const std::vector<VariantClass> classes = {
        { "CSwg",
          587,
          "Parameters for Sqaure Wave Generator",
          "swg",
          18,
          "CParam18A,CParam19B,CParam19C,CParam20B,CParam20C",
          { kSwgControls },
          { IDC_SWG_CYCLES, IDC_FREQUENCY, IDC_SWG_STEP_EI, IDC_SWG_STEP_EF } },
    };
    return classes;
}

} // namespace variants
