// The special step functions dialog: one class, six steps from an initial potential repeated
// for a number of cycles, steps 2, 4 and 6 with a sampling width.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// Describes the dialog in one control table and one VariantClass. The six steps share the member
// arrays m_fStepE and m_fStepTime, and the number at the end of a row picks the element. Most
// limits are the constants below, written straight into the rows, while SstepClasses supplies the
// exchange order and the sensitivity list. The record is made on the first call and reused after
// that.
constexpr Range kPotential = { -10, 10 };
// The upper limit is tied to kWidth below, which ends 0.01 s earlier at 849.99; change the two
// together.
constexpr Range kTime = { 0, 850 };
/// Just below the longest step time.
constexpr Range kWidth = { 0, 849.99 };

// The last number is a zero-based element index. Step k uses element k-1 for potential and time,
// but the widths exist for even steps only and are packed, so step k uses m_fSmplWidth[k/2-1]:
// step 4 has potential and time at 3 and its width at 1.
constexpr ControlDef kSstepControls[] = {
    { IDC_STEP1_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 1", 0 },
    { IDC_STEP1_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 1", 0 },
    { IDC_STEP2_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 2", 1 },
    { IDC_STEP2_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 2", 1 },
    { IDC_STEP2_SMPL_WIDTH, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 2", 0 },
    { IDC_STEP3_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 3", 2 },
    { IDC_STEP3_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 3", 2 },
    { IDC_STEP4_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 4", 3 },
    { IDC_STEP4_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 4", 3 },
    { IDC_STEP4_SMPL_WIDTH, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 4", 1 },
    { IDC_STEP5_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 5", 4 },
    { IDC_STEP5_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 5", 4 },
    { IDC_STEP6_E, Exch::Float, "m_fStepE", "Step E (V)", kPotential, {}, "Step 6", 5 },
    { IDC_STEP6_TIME, Exch::Float, "m_fStepTime", "Step Time (s)", kTime, {}, "Step 6", 5 },
    { IDC_STEP6_SMPL_WIDTH, Exch::Float, "m_fSmplWidth", "Smpl Width (s)", kWidth, {}, "Step 6", 2 },
    kInitEDef,
    { IDC_SEGMENTS, Exch::Int, "m_iCycles", "No. of Cycles", { 10, 128000 } },
    Shared(techdlg::kQuietTimeEdit, "m_fQuietTime", "Quiet Time (S)"),
    kSensitivityDef,
};

} // namespace

const std::vector<VariantClass>& SstepClasses()
{
    static const std::vector<VariantClass> classes = [] {
        // The exchange order names the 19 ids of the table in another sequence: cycles and
        // potentials, then quiet time and step times, then sensitivity and the three widths.
        VariantClass c{ "CSstep",
                        439,
                        "Special Step Functions Paramteres",
                        "sstep",
                        18,
                        "CParam18A,CParam19A,CParam19B,CParam19C,CParam20B,CParam20C",
                        { kSstepControls },
                        { IDC_SEGMENTS,
                          IDC_INIT_E,
                          IDC_STEP1_E,
                          IDC_STEP2_E,
                          IDC_STEP3_E,
                          IDC_STEP4_E,
                          IDC_STEP5_E,
                          IDC_STEP6_E,
                          IDC_QUIET_TIME,
                          IDC_STEP1_TIME,
                          IDC_STEP2_TIME,
                          IDC_STEP3_TIME,
                          IDC_STEP4_TIME,
                          IDC_STEP5_TIME,
                          IDC_STEP6_TIME,
                          IDC_SENSITIVITY,
                          IDC_STEP2_SMPL_WIDTH,
                          IDC_STEP4_SMPL_WIDTH,
                          IDC_STEP6_SMPL_WIDTH } };
        // The sensitivity choices are not part of the table row, so they are attached here by
        // control id.
        c.lists = { { IDC_SENSITIVITY, kSteps1To12 } };
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
