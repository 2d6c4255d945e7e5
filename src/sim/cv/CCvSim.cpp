/*
 * Sets up a parameter dialog for cyclic voltammetry: the constructor creates the controls,
 * initialisation fills the polarity list, and the data exchange ties the controls to the members
 * within their bounds. The control numbers link these steps, so a control must use the same one
 * throughout.
 */
#include "sim/cv/CCvSim.h"

#include "sim/cv/simbounds.h"

namespace {

constexpr int kIdSegments = 128;
constexpr int kIdHighE = 149;
constexpr int kIdInitE = 134;
constexpr int kIdLowE = 150;
constexpr int kIdSampleInterval = 138;
constexpr int kIdScanRate = 137;
constexpr int kIdPolarity = 436;

} // namespace

CCvSim::CCvSim()
    : Dialog(190, "Cyclic Voltammetry Simulator Parameters")
{
    AddEdit(kIdSegments, simbounds::kSweepSegments.label);
    AddEdit(kIdHighE, simbounds::kHighE.label);
    AddEdit(kIdInitE, simbounds::kInitE.label);
    AddEdit(kIdLowE, simbounds::kLowE.label);
    AddEdit(kIdSampleInterval, simbounds::kSampleInterval.label);
    AddEdit(kIdScanRate, simbounds::kScanRate.label);
    AddCombo(kIdPolarity, simbounds::kScanPolarity.label);
    AddOkCancel();
}

bool CCvSim::OnInitDialog()
{
    AddStrings(kIdPolarity, { "Negative", "Positive" });
    return Dialog::OnInitDialog();
}

void CCvSim::DoDataExchange(plat::DataExchange& dx)
{
    using namespace simbounds;
    // Label and bounds of a control come from the same simbounds entry; keep the pairs matched
    // with the constructor.
    dx.Field(kIdSegments, m_sweepSegments, kSweepSegments.bounds);
    dx.Field(kIdHighE, m_highE, kHighE.bounds);
    dx.Field(kIdInitE, m_initE, kInitE.bounds);
    dx.Field(kIdLowE, m_lowE, kLowE.bounds);
    dx.Field(kIdSampleInterval, m_sampleInterval, kSampleInterval.bounds);
    dx.Field(kIdScanRate, m_scanRate, kScanRate.bounds);
    dx.Field(kIdPolarity, m_polarity, kScanPolarity.bounds);
}
