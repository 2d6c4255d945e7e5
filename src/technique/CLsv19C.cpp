/*
 * Builds the single-electrode linear sweep dialog, exchanges its values with the public members
 * and fills the sensitivity list when the dialog opens.
 */
#include "technique/CLsv19C.h"

#include "technique/techdialog.h"

using namespace techdlg;

CLsv19C::CLsv19C()
    : Dialog(IDD, "Linear Sweep Voltammetry Parameters")
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_FINAL_E, kFinalE);
    AddEdit(IDC_SCAN_RATE, kScanRate);
    AddEdit(IDC_SAMPLE_INTERVAL, kSampleIntervalV);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUTO_SENS, kAutoSensSweep);
    AddCheck(IDC_AUX_RECORDING, "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s");
    AddCheck(IDC_OCP_CENTER, "&Open Circuit Potential as the Center Potential");
    AddOkCancel();
}

void CLsv19C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(IDC_AUTO_SENS, m_bAutoSens);
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
    Exchange(dx, kFinalEEdit, m_fFinalE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    Exchange(dx, kSweepSampleIntervalEdit, m_fSampleInterval);
    dx.Float(IDC_SCAN_RATE, m_fScanRate, 0.000001f, 10000.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.Check(IDC_OCP_CENTER, m_bOcpCenter);
}

bool CLsv19C::OnInitDialog()
{
    Dialog::OnInitDialog();
    // m_iSensitivityList chooses which sensitivities are offered, so it has to be set before the
    // dialog opens; nothing here refills the list after a later change.
    FillSensitivity(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList, m_iSensIndex);
    return true;
}
