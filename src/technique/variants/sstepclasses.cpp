// The special step functions dialog: one class, six steps from an initial potential repeated
// for a number of cycles, steps 2, 4 and 6 with a sampling width.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr Range kPotential = { -10, 10 };
constexpr Range kTime = { 0, 850 };
/// Just below the longest step time.
constexpr Range kWidth = { 0, 849.99 };

constexpr ControlDef kSstepControls[] = {
    { 1076, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 1", 0 },
    { 1072, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 1", 0 },
    { 1077, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 2", 1 },
    { 1075, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 2", 1 },
    { 1211, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 2", 0 },
    { 1080, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 3", 2 },
    { 1081, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 3", 2 },
    { 1084, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 4", 3 },
    { 1085, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 4", 3 },
    { 1212, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 4", 1 },
    { 1088, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 5", 4 },
    { 1089, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 5", 4 },
    { 1092, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 6", 5 },
    { 1093, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 6", 5 },
    { 1213, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 6", 2 },
    { 134, Exch::Float, "m_fInitE", "Init E (V)", kPotential },
    { 128, Exch::Int, "m_iCycles", "No. of Cycles", { 10, 128000 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (S)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

} // namespace

const std::vector<VariantClass>& SstepClasses()
{
    static const std::vector<VariantClass> classes = [] {
        VariantClass c{ "CSstep",
                        439,
                        "Special Step Functions Paramteres",
                        "sstep",
                        18,
                        "CParam18A,CParam19A,CParam19B,CParam19C,CParam20B,CParam20C",
                        { kSstepControls },
                        { 128,
                          134,
                          1076,
                          1077,
                          1080,
                          1084,
                          1088,
                          1092,
                          139,
                          1072,
                          1075,
                          1081,
                          1085,
                          1089,
                          1093,
                          321,
                          1211,
                          1212,
                          1213 } };
        c.lists = { { 321, kSteps1To12 } };
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
