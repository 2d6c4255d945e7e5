/*
 * Runs the cyclic voltammetry dialog for two electrodes. The sweep controls are handled here,
 * while the base class takes part at each stage: DeclareElectrode2 in the constructor,
 * ExchangeElectrode2 in the exchange and OpenElectrode2 on opening.
 */
#include "technique/CCv2202D.h"

#include "technique/techdialog.h"

using namespace techdlg;

CCv2202D::CCv2202D()
    : CElectrode2Sweep(IDD, "Cyclic Voltammetry Parameters")
{
    AddEdit(IDC_SEGMENTS, kSweepSegments);
    AddEdit(IDC_HIGH_E, kHighE);
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_LOW_E, kLowE);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddEdit(IDC_SAMPLE_INTERVAL, kSampleIntervalV);
    AddEdit(IDC_SCAN_RATE, kScanRate);
    AddCombo(IDC_POLARITY, kScanPolarity);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUTO_SENS, kAutoSensSweep);
    AddCheck(IDC_AUX_RECORDING, kAuxRecording);
    AddCheck(IDC_FINAL_E_ON, "Enable Final E");
    AddEdit(IDC_FINAL_E, "Final E (V)");
    DeclareElectrode2();
    AddOkCancel();
}

void CCv2202D::DoDataExchange(plat::DataExchange& dx)
{
    dx.Int(IDC_SEGMENTS, m_iSegments, 1, kMaxWordCount);
    // The potential of electrode 2 and the swap flag below are inherited members, but they are
    // exchanged here directly.
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kLowEEdit, m_fLowE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // simbounds builds the simulation's accepted sample interval from these same bounds, so
    // changing them also changes what CheckSettings takes. A static_assert there stops the build
    // if they no longer cover the simulation's own range.
    Exchange(dx, kSweepSampleIntervalEdit, m_fSampleInterval);
    dx.Float(IDC_SCAN_RATE, m_fScanRate, 0.000001f, 10000.f);
    dx.ListIndex(IDC_POLARITY, m_iPolarity);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    ExchangeElectrode2(dx, 5.f);
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
    dx.Check(IDC_FINAL_E_ON, m_bFinalEOn);
    // Final E is exchanged with its bounds whether or not its check is set.
    Exchange(dx, kFinalEEdit, m_fFinalE);
    dx.Check(IDC_SWAP, m_bSwapElectrodes);
}

bool CCv2202D::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_POLARITY, TechList::ScanPolarity, m_iPolarity);
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    OpenElectrode2();
    return true;
}
