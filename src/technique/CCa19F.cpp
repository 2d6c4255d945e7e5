/*
 * Runs the chronoamperometry dialog and lends its parts to the second-electrode dialog derived
 * from it. Declaring and exchanging the step controls are separate methods, so the derived class
 * can call them with its swap check and add its own controls around them. OnInitDialog fills the
 * two lists, which the constructor leaves without entries.
 */
#include "technique/CCa19F.h"

#include "technique/techdialog.h"

using namespace techdlg;

CCa19F::CCa19F()
    : CCa19F(IDD)
{
    DeclareSteps(false);
    AddOkCancel();
}

// Adds no controls: the derived constructor calls DeclareSteps itself, so that its own group can
// come before the OK and Cancel buttons.
CCa19F::CCa19F(int resourceId)
    : Dialog(resourceId, "Chronoamperometry Parameters")
{ }

void CCa19F::DeclareSteps(bool swapCheck)
{
    AddEdit(IDC_INIT_E, kInitE);
    AddEdit(IDC_HIGH_E, kHighE);
    AddEdit(IDC_LOW_E, kLowE);
    AddCombo(IDC_POLARITY, kStepPolarity);
    AddEdit(IDC_SEGMENTS, kNumberOfSteps);
    AddEdit(IDC_PULSE_WIDTH, "Pulse &Width (sec) ......");
    AddEdit(IDC_SAMPLE_INTERVAL, kStepSampleInterval);
    AddEdit(IDC_QUIET_TIME, kQuietTime);
    AddCombo(IDC_SENSITIVITY, kSensitivity);
    AddCheck(IDC_AUX_RECORDING, "Auxiliary Signal Recording When Sample Interval >= 0.005 s");
    if (swapCheck)
        AddCheck(IDC_SWAP, "Swap electrodes when one step and one hold, and SI >=0.001s");
}

// Pass a null swap exactly when DeclareSteps was called with false, since the swap control then
// does not exist.
void CCa19F::ExchangeSteps(plat::DataExchange& dx, int* swap)
{
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
    if (swap)
        dx.Check(IDC_SWAP, *swap);
    dx.Int(IDC_SEGMENTS, m_iSteps, 1, 320);
    Exchange(dx, kHighEEdit, m_fHighE);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kLowEEdit, m_fLowE);
    dx.Float(IDC_PULSE_WIDTH, m_fPulseWidth, 0.0001f, 1000.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.0000004f, 10.f);
    dx.ListIndex(IDC_POLARITY, m_iPolarity);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
}

void CCa19F::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeSteps(dx, nullptr);
}

bool CCa19F::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The step polarity takes its entries from the same list as the scan polarity of the cyclic
    // voltammetry dialog.
    FillList(*this, IDC_POLARITY, TechList::ScanPolarity, m_iPolarity);
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    return true;
}
