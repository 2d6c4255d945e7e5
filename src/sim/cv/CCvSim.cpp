#include "sim/cv/CCvSim.h"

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
    AddEdit(kIdSegments, "S&weep Segments ..........");
    AddEdit(kIdHighE, "&High E (V) .....................");
    AddEdit(kIdInitE, "&Init E (V) ........................");
    AddEdit(kIdLowE, "&Low E (V) ......................");
    AddEdit(kIdSampleInterval, "Sa&mple Interval (V) ........");
    AddEdit(kIdScanRate, "Scan &Rate (V/s) ...........");
    AddCombo(kIdPolarity, "Initial Scan &Polarity........");
    AddOkCancel();
}

bool CCvSim::OnInitDialog()
{
    AddStrings(kIdPolarity, { "Negative", "Positive" });
    return Dialog::OnInitDialog();
}

void CCvSim::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(kIdSegments, m_sweepSegments, 1, 1000000);
    dx.Float(kIdHighE, m_highE, -10.0f, 10.0f);
    dx.Float(kIdInitE, m_initE, -10.0f, 10.0f);
    dx.Float(kIdLowE, m_lowE, -10.0f, 10.0f);
    dx.Float(kIdSampleInterval, m_sampleInterval, 0.001f, 0.05f);
    dx.Float(kIdScanRate, m_scanRate, 1e-6f, 1e7f);
    dx.ListIndex(kIdPolarity, m_polarity);
}
