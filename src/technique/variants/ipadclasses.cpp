// The integrated pulsed amperometric detection dialog: one class, a six-step waveform repeated
// for a number of cycles.
#include "technique/variants/families.h"

namespace variants {

using namespace techdlg;

namespace {

// The limits stand in the control table itself rather than in the class's bounds, since a single
// class uses them. This range serves the potentials of all six steps.
constexpr Range kPotential = { -3.276, 3.276 };
// For the times of steps 1, 4, 5 and 6, where the potential is held.
constexpr Range kHold = { 0.05, 1 };
// For the times of the two scans, steps 2 and 3, whose lower limit is three times that of a hold.
constexpr Range kScan = { 0.15, 1 };

// Steps 1 to 3 in the left column, 4 to 6 in the middle one, each a potential above a time;
// the cycles, quiet time and lists on the right.
constexpr ControlDef kIpadControls[] = {
    { IDC_STEP1_E, Exch::Float, "m_fStartE", "Start E (V)", kPotential, {}, "Step 1: Start" },
    { IDC_STEP1_TIME, Exch::Float, "m_fStartHoldTime", "Hold Time (s)", kHold, {}, "Step 1: Start" },
    { IDC_STEP2_E, Exch::Float, "m_fPeakE", "Peak E (V)", kPotential, {}, "Step 2: Forward Scan" },
    { IDC_STEP2_TIME, Exch::Float, "m_fForwardScanTime", "Scan Time (s)", kScan, {}, "Step 2: Forward Scan" },
    { IDC_STEP3_E, Exch::Float, "m_fReturnE", "Return E (V)", kPotential, {}, "Step 3: Reverse Scan" },
    { IDC_STEP3_TIME, Exch::Float, "m_fReverseScanTime", "Scan Time (s)", kScan, {}, "Step 3: Reverse Scan" },
    { IDC_STEP4_E, Exch::Float, "m_fHoldE", "Hold E (V)", kPotential, {}, "Step 4: Hold" },
    { IDC_STEP4_TIME, Exch::Float, "m_fHoldTime", "Hold Time (s)", kHold, {}, "Step 4: Hold" },
    { IDC_STEP5_E, Exch::Float, "m_fOxdE", "Oxd E (V)", kPotential, {}, "Step 5: Oxidation" },
    { IDC_STEP5_TIME, Exch::Float, "m_fOxdTime", "Oxd Time (s)", kHold, {}, "Step 5: Oxidation" },
    { IDC_STEP6_E, Exch::Float, "m_fRedE", "Red E (V)", kPotential, {}, "Step 6: Reduction" },
    { IDC_STEP6_TIME, Exch::Float, "m_fRedTime", "Red Time (s)", kHold, {}, "Step 6: Reduction" },
    Shared(kIpadCyclesEdit, "m_iNumberOfCycles", "No. of Cycles"),
    kQuietTimeDef,
    { IDC_SCALES, Exch::List, "m_iScalesDuringRun", "Scales during Run" },
    kSensitivityDef,
};

} // namespace

const std::vector<VariantClass>& IpadClasses()
{
    // The lambda is called on the spot, so the class can be filled step by step and still
    // initialise a static: it runs once, on the first call.
    static const std::vector<VariantClass> classes = [] {
        // The exchange order differs from the control table: the table pairs each potential with
        // its time, while here the six potentials come first and then the six times. Rearranging
        // the rows for display therefore leaves the exchange order alone.
        VariantClass c{ "CIpad",
                        515,
                        "Parameters for Integrated Pulsed Amperometric Detection",
                        "ipad",
                        18,
                        "CParam19A,CParam19B,CParam20B",
                        { kIpadControls },
                        { IDC_SEGMENTS,
                          IDC_STEP1_E,
                          IDC_STEP2_E,
                          IDC_STEP3_E,
                          IDC_STEP4_E,
                          IDC_STEP5_E,
                          IDC_STEP6_E,
                          IDC_STEP1_TIME,
                          IDC_STEP2_TIME,
                          IDC_STEP3_TIME,
                          IDC_STEP4_TIME,
                          IDC_STEP5_TIME,
                          IDC_STEP6_TIME,
                          IDC_SENSITIVITY,
                          IDC_QUIET_TIME,
                          IDC_SCALES } };
        // One entry for each of the two combos, the sensitivity and the scales.
        c.lists = { { IDC_SENSITIVITY, kSteps1To12 }, { IDC_SCALES, kScalesList } };
        // A box is tied to its potential and time by its title, which must repeat the group text
        // in kIpadControls letter for letter. Renaming a step means changing its two rows and its
        // box together.
        c.placement = { { { Box("Step 1: Start"), Box("Step 2: Forward Scan"), Box("Step 3: Reverse Scan") },
                          { Box("Step 4: Hold"), Box("Step 5: Oxidation"), Box("Step 6: Reduction") },
                          { kRest } } };
        return std::vector<VariantClass>{ c };
    }();
    return classes;
}

} // namespace variants
