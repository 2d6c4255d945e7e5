#include "technique/CElectrode2Sweep.h"

#include "technique/techdialog.h"

using namespace techdlg;

CElectrode2Sweep::CElectrode2Sweep(int resourceId, std::string caption)
    : Dialog(resourceId, std::move(caption))
{ }

void CElectrode2Sweep::DeclareElectrode2()
{
    AddCheck(IDC_SWAP, "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s ");
    BeginGroup("Electrode 2");
    AddRadios(IDC_E2_MODE_OFF, { "Off", "Constant E", "Scan", "Diff Scan" });
    AddEdit(IDC_E2_POTENTIAL, kE2Potential);
    AddEdit(IDC_DIFF_E, "Differential E (V)");
    AddCombo(IDC_SENSITIVITY2, kSensitivity2);
    EndGroup();
    OnRange(plat::Notify::Clicked, IDC_E2_MODE_OFF, IDC_E2_MODE_DIFF, [this](int id) {
        SetElectrode2Mode(id - IDC_E2_MODE_OFF);
    });
}

void CElectrode2Sweep::ExchangeElectrode2(plat::DataExchange& dx, float diffLimit)
{
    dx.ListIndex(IDC_SENSITIVITY2, m_iSensIndex2);
    dx.Float(IDC_DIFF_E, m_fDiffE, -diffLimit, diffLimit);
    dx.Radio(IDC_E2_MODE_OFF, m_iE2Mode);
}

void CElectrode2Sweep::OpenElectrode2()
{
    FillList(*this, IDC_SENSITIVITY2, TechList::Sensitivity, m_iSensIndex2);
    // The last set flag wins. The flags stay as they came until a radio button is clicked.
    int mode = 0;
    if (m_bE2Constant)
        mode = 1;
    if (m_bE2Scan)
        mode = 2;
    if (m_bE2DiffScan)
        mode = 3;
    ShowElectrode2Mode(mode);
}

void CElectrode2Sweep::SetElectrode2Mode(int mode)
{
    m_bE2Constant = mode == 1;
    m_bE2Scan = mode == 2;
    m_bE2DiffScan = mode == 3;
    ShowElectrode2Mode(mode);
}

// Off, Constant E, Scan, Diff Scan: "Potential (V)" counts only at a constant potential and
// "Differential E (V)" only in the differential scan.
void CElectrode2Sweep::ShowElectrode2Mode(int mode)
{
    m_iE2Mode = mode;
    CheckRadio(IDC_E2_MODE_OFF, IDC_E2_MODE_DIFF, IDC_E2_MODE_OFF + mode);
    Enable(IDC_E2_POTENTIAL, mode == 1);
    Enable(IDC_DIFF_E, mode == 3);
}
