/*
 * Builds twelve alternating sweep and step blocks from one loop and keeps their values in arrays
 * of six, one entry per sweep or step. The constructor, the exchange and the arrays share one
 * rule: a base control id plus k addresses element k, so each run of six ids must be consecutive.
 * Opening the dialog then fills the sensitivity list that the record asks for.
 */
#include "technique/CSsf.h"

#include "platform/numtext.h"
#include "technique/techdialog.h"

using namespace techdlg;

CSsf::CSsf()
    : Dialog(IDD, "Sweep-Step Function Parameters")
{
    BlockGrid grid;
    for (int sequence = 1; sequence <= 12; ++sequence) {
        // Integer division pairs the sequences: 1 and 2 give k = 0, 11 and 12 give k = 5.
        const int k = (sequence - 1) / 2;
        if (sequence % 2 == 1) {
            // The seventh block's caption has no colon.
            const char* form = sequence == 7 ? "Sequence %d Sweep" : "Sequence %d: Sweep";
            Put(BeginGroup(plat::Format(form, sequence)), grid.Block(3));
            Put(AddEdit(IDC_SEQ_SWEEP_INIT_E + k, "Init E (V)"), grid.Row(0));
            Put(AddEdit(IDC_SEQ_SWEEP_FINAL_E + k, "Final E (V)"), grid.Row(1));
            Put(AddEdit(IDC_SEQ_SWEEP_RATE + k, "Scan Rate (V/s)"), grid.Row(2));
        } else {
            Put(BeginGroup(plat::Format("Sequence %d: Step", sequence)), grid.Block(2));
            Put(AddEdit(IDC_SEQ_STEP_E + k, "Step E (V)"), grid.Row(0));
            Put(AddEdit(IDC_SEQ_STEP_TIME + k, "Step Time (s)"), grid.Row(1));
        }
        EndGroup();
    }
    Put(AddEdit(IDC_INIT_E, "Init E (V)"), grid.Side());
    Put(AddEdit(IDC_QUIET_TIME, "Quiet Time (S)"), grid.Side());
    Put(AddEdit(IDC_STEP_INTERVAL, "Step S.I. (s)"), grid.Side());
    Put(AddEdit(IDC_SAMPLE_INTERVAL, "Sweep S.I. (V)"), grid.Side());
    Put(AddCombo(IDC_SENSITIVITY, "Sensitivity (A/V)"), grid.Side());
    Put(AddCheck(IDC_AUX_RECORDING, "Aux Rec On if v<=0.2 and Step SI>=0.005"), grid.Side(true));
    AddOkCancel();
}

void CSsf::DoDataExchange(plat::DataExchange& dx)
{
    for (int k = 0; k < 6; ++k)
        dx.Float(IDC_SEQ_SWEEP_FINAL_E + k, m_fSweepFinalE[k], -10.f, 10.f);
    for (int k = 0; k < 6; ++k)
        dx.Float(IDC_SEQ_SWEEP_INIT_E + k, m_fSweepInitE[k], -10.f, 10.f);
    for (int k = 0; k < 6; ++k)
        dx.Float(IDC_SEQ_STEP_E + k, m_fStepE[k], -10.f, 10.f);
    for (int k = 0; k < 6; ++k)
        dx.Float(IDC_SEQ_STEP_TIME + k, m_fStepTime[k], 0.f, 10000.f);
    // Each scan rate has a lower bound above zero, while a step time may be zero.
    for (int k = 0; k < 6; ++k)
        dx.Float(IDC_SEQ_SWEEP_RATE + k, m_fSweepRate[k], 0.0001f, 50.f);
    Exchange(dx, kInitEEdit, m_fInitE);
    Exchange(dx, kQuietTimeEdit, m_fQuietTime);
    dx.Float(IDC_STEP_INTERVAL, m_fStepInterval, 0.0001f, 1.f);
    dx.Float(IDC_SAMPLE_INTERVAL, m_fSweepInterval, 0.001f, 0.05f);
    dx.ListIndex(IDC_SENSITIVITY, m_iSensIndex);
    // Only the tick is carried over; the limits named in the caption are not tested here.
    dx.Check(IDC_AUX_RECORDING, m_bAuxRecording);
}

bool CSsf::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The record's number is reduced to two choices before the call, so a value such as 2 selects
    // kSensPointTwo and does not reach FillSensitivity as it is.
    FillSensitivity(
        *this, IDC_SENSITIVITY, TechList::Sensitivity, m_iSensitivityList == 0 ? kSensOwn : kSensPointTwo, m_iSensIndex);
    return true;
}
