/*
 * Lays out twelve potential steps with a loop, then the settings that apply to the whole run
 * beside them. Step k lives in control id base + k and array element k in both the constructor and
 * the exchange, so each range of twelve ids must be consecutive.
 */
#include "technique/CStep19E.h"

#include "platform/numtext.h"
#include "technique/techdialog.h"

using namespace techdlg;

CStep19E::CStep19E()
    : Dialog(IDD, "Multi-Potential Steps Parameters")
{
    BlockGrid grid;
    for (int k = 0; k < 12; ++k) {
        // Captions count from 1 and elements from 0: "Step 12" edits m_fStepE[11] and
        // m_fStepTime[11].
        Put(BeginGroup(plat::Format("Step %d", k + 1)), grid.Block(2));
        Put(AddEdit(IDC_MULTI_STEP_E + k, "Step E (V)"), grid.Row(0));
        Put(AddEdit(IDC_MULTI_STEP_TIME + k, "Step Time (s)"), grid.Row(1));
        EndGroup();
    }
    Put(AddEdit(IDC_INIT_E, "Init E (V)"), grid.Side());
    Put(AddEdit(IDC_SEGMENTS, "No. of Cycles"), grid.Side());
    Put(AddEdit(IDC_SAMPLE_INTERVAL, "Smpl Intv (s)"), grid.Side());
    Put(AddEdit(IDC_QUIET_TIME, "Quiet Time (s)"), grid.Side());
    Put(AddCombo(IDC_SENSITIVITY, "Sensitivity (A/V)"), grid.Side());
    Put(AddCheck(IDC_AUX_RECORDING, "Aux Rec On if SI>=0.005"), grid.Side(true));
    AddOkCancel();
}

void CStep19E::DoDataExchange(plat::DataExchange& dx)
{
    Exchange(dx, kStepCyclesEdit, m_iCycles);
    Exchange(dx, kInitEEdit, m_fInitE);
    // Every step potential before the times; only the first step must last.
    for (int k = 0; k < 12; ++k)
        dx.Float(IDC_MULTI_STEP_E + k, m_fStepE[k], -10.f, 10.f);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    // The bound of 0.001 s here keeps a cycle from having zero length even when the other eleven
    // times are 0.
    dx.Float(IDC_MULTI_STEP_TIME, m_fStepTime[0], 0.001f, 10000.f);
    for (int k = 1; k < 12; ++k)
        dx.Float(IDC_MULTI_STEP_TIME + k, m_fStepTime[k], 0.f, 10000.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSampleInterval, 0.00001f, 1.f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
}

bool CStep19E::OnInitDialog()
{
    Dialog::OnInitDialog();
    FillList(*this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensIndex);
    return true;
}
