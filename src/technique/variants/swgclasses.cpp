// The square-wave generator dialog: one class, a square wave between two potentials for a
// number of cycles that may be fractional.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr ControlDef kSwgControls[] = {
    { 531, Exch::Float, "m_fStepEi", "Step Ei (V)", { -10, 10 } },
    { 522, Exch::Float, "m_fStepEf", "Step Ef (V)", { -10, 10 } },
    { 157, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.001, 100000 } },
    { 465, Exch::Float, "m_fCycles", "Number of Cycles", { 1, 1e14 } },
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
          { 465, 157, 531, 522 } },
    };
    return classes;
}

} // namespace variants
