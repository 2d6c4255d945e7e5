// The integrated pulsed amperometric detection dialog: one class, a six-step waveform repeated
// for a number of cycles.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr Range kPotential = { -3.276, 3.276 };
constexpr Range kHold = { 0.05, 1 };
constexpr Range kScan = { 0.15, 1 };

// Steps 1 to 3 in the left column, 4 to 6 in the middle one, each a potential above a time;
// the cycles, quiet time and lists on the right.
constexpr ControlDef kIpadControls[] = {
    { 1076, Exch::Float, "m_fStartE", "Start E (V)", kPotential, {}, "Step 1: Start" },
    { 1072, Exch::Float, "m_fStartHoldTime", "Hold Time (s)", kHold, {}, "Step 1: Start" },
    { 1077, Exch::Float, "m_fPeakE", "Peak E (V)", kPotential, {}, "Step 2: Forward Scan" },
    { 1075, Exch::Float, "m_fForwardScanTime", "Scan Time (s)", kScan, {}, "Step 2: Forward Scan" },
    { 1080, Exch::Float, "m_fReturnE", "Return E (V)", kPotential, {}, "Step 3: Reverse Scan" },
    { 1081, Exch::Float, "m_fReverseScanTime", "Scan Time (s)", kScan, {}, "Step 3: Reverse Scan" },
    { 1084, Exch::Float, "m_fHoldE", "Hold E (V)", kPotential, {}, "Step 4: Hold" },
    { 1085, Exch::Float, "m_fHoldTime", "Hold Time (s)", kHold, {}, "Step 4: Hold" },
    { 1088, Exch::Float, "m_fOxdE", "Oxd E (V)", kPotential, {}, "Step 5: Oxidation" },
    { 1089, Exch::Float, "m_fOxdTime", "Oxd Time (s)", kHold, {}, "Step 5: Oxidation" },
    { 1092, Exch::Float, "m_fRedE", "Red E (V)", kPotential, {}, "Step 6: Reduction" },
    { 1093, Exch::Float, "m_fRedTime", "Red Time (s)", kHold, {}, "Step 6: Reduction" },
    { 128, Exch::Int, "m_iNumberOfCycles", "No. of Cycles", { 5, 65535 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 377, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

} // namespace

const std::vector<VariantClass>& IpadClasses()
{
    static const std::vector<VariantClass> classes = [] {
        VariantClass c{
            "CIpad",
            515,
            "Parameters for Integrated Pulsed Amperometric Detection",
            "ipad",
            18,
            "CParam19A,CParam19B,CParam20B",
            { kIpadControls },
            { 128, 1076, 1077, 1080, 1084, 1088, 1092, 1072, 1075, 1081, 1085, 1089, 1093, 321, 139, 377 }
        };
        c.lists = { { 321, kSteps1To12 }, { 377, kScalesList } };
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
