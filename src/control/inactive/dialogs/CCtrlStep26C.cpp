/*
 * Edits a start level and two step levels with their times and runs them from the dialog. Both Run
 * and OK read and check the controls first, but only OK closes the dialog. The model is not among
 * the controls and must be set before Run.
 */
#include "control/inactive/dialogs/CCtrlStep26C.h"

#include "control/stepfunctionrun.h"

CCtrlStep26C::CCtrlStep26C()
    : Dialog(IDD, "Step Functions")
{
    AddEdit(kIdStartE, "Start E (V)");
    AddEdit(kIdDuration, "Duration (s)");
    AddEdit(kIdLevel1, "Step E1 (V)");
    AddEdit(kIdTime1, "Step Time 1 (s)");
    AddEdit(kIdLevel2, "Step E2 (V)");
    AddEdit(kIdTime2, "Step Time 2 (s)");
    AddEdit(kIdSteps, "Step Segment");
    AddButton(kIdRun, "&Run");
    AddOkCancel();
    OnClicked(kIdRun, &CCtrlStep26C::OnRunSteps);
}

void CCtrlStep26C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdStartE, m_fStartE, -5.0f, 5.0f);
    dx.Float(kIdLevel1, m_fLevel1, -5.0f, 5.0f);
    dx.Float(kIdLevel2, m_fLevel2, -5.0f, 5.0f);
    dx.Float(kIdDuration, m_fDuration, 0.0f, 100000.0f);
    dx.Float(kIdTime1, m_fTime1, 0.0001f, 100000.0f);
    dx.Float(kIdTime2, m_fTime2, 0.0001f, 100000.0f);
    dx.Int(kIdSteps, m_iSteps, 1, 2147483647);
}

void CCtrlStep26C::OnOK()
{
    // A failed read leaves the dialog open so that the entry can be corrected.
    if (UpdateData(true))
        EndDialog(plat::kIdOk);
}

void CCtrlStep26C::OnRunSteps()
{
    if (!UpdateData(true) || m_iSteps == 0)
        return;
    // The two arrays are matched by index: the start potential goes with the duration, and each
    // step level with its own step time.
    const float levels[3] = { m_fStartE, m_fLevel1, m_fLevel2 };
    const float times[3] = { m_fDuration, m_fTime1, m_fTime2 };
    (void)control::RunStepFunctions(m_iModel, levels, times, m_iSteps, 0);
}
