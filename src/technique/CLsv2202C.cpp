/*
 * Builds the linear sweep dialog for two electrodes. The code here covers the sweep and electrode
 * 1, while CElectrode2Sweep supplies the second group and its mode buttons. The base does not hook
 * itself in: DeclareElectrode2, ExchangeElectrode2 and OpenElectrode2 each have to be called from
 * the matching method here.
 */
#include "technique/CLsv2202C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CLsv2202C::CLsv2202C()
    : CElectrode2Sweep(IDD, "Linear Sweep Voltammetry Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_SCAN_RATE, kScanRate);
    AddEdit(IDC_SAMPLE_INTERVAL, kSampleIntervalV);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUTO_SENS, "&Auto Sens if Scan Rate <= 0.005 V/s");
    AddCheck(IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.1 V/s");
    AddCheck(IDC_OCP_CENTER, "&Open Circuit Potential as the Center Potential");
    DeclareElectrode2();
    AddOkCancel();
}

void CLsv2202C::DoDataExchange(plat::DataExchange& dx)
{
    // ExchangeElectrode2 covers neither this potential nor the swap check, so both are exchanged
    // in this method.
    dx.Float(IDC_E2_POTENTIAL, m_fE2Potential, -10.f, 10.f);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    Exchange(dx, kSweepSampleIntervalEdit, m_fSampleInterval);
    dx.Float(IDC_SCAN_RATE, m_fScanRate, 0.000001f, 10000.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    ExchangeElectrode2(dx, 0.2f);
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    dx.Check(IDC_OCP_CENTER, m_bOcpCenter);
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    dx.Check(IDC_SWAP, m_bSwapElectrodes);
}

bool CLsv2202C::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    // The flags decide the mode shown, not m_iE2Mode: with only m_bE2Scan set, "Scan" is checked
    // and both electrode 2 edits are disabled.
    OpenElectrode2();
    return true;
}
