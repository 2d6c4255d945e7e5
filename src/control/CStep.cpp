/*
 * Collects a start level, two step levels with their times and a step count, and can start the
 * waveform without closing. The handlers bring the controls into the members with
 * UpdateData(true), which goes through DoDataExchange, and stop when it fails. OK then applies the
 * current limits and closes the dialog. Run applies the potential window instead and hands the
 * members to RunStepFunctions.
 */
#include "control/CStep.h"

#include "control/stepfunctionrun.h"
#include "platform/ui.h"

#include <algorithm>

CStep::CStep()
    : Dialog(kResource, "Step Functions")
{
    AddEdit(kIdStartE, "Start &E (V) ...................");
    AddEdit(kIdDuration, "&Duration (s) .................");
    AddEdit(kIdLevel1, "Step E&1 (V) / i1 (A) ...");
    AddEdit(kIdTime1, "Step &Time 1 (s) ...........");
    AddEdit(kIdLevel2, "Step E&2 (V) / i2 (A) ....");
    AddEdit(kIdTime2, "Step &Time 2 (s) ............");
    AddEdit(kIdSteps, "Step &Segment .............");
    AddCheck(kIdGalvanostatic, "Galvanostatic Mode");
    AddButton(kIdRun, "&Run");
    AddOkCancel();
    OnClicked(kIdRun, &CStep::OnRun);
    OnClicked(kIdGalvanostatic, &CStep::OnGalvanostatic);
}

void CStep::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdStartE, m_fStartE, -10.0f, 10.0f);
    dx.Float(kIdDuration, m_fDuration, 0.0f, 100000.0f);
    dx.Float(kIdLevel1, m_fLevel1, -10.0f, 10.0f);
    dx.Float(kIdTime1, m_fTime1, 4e-6f, 100000.0f);
    dx.Float(kIdLevel2, m_fLevel2, -10.0f, 10.0f);
    dx.Float(kIdTime2, m_fTime2, 4e-6f, 100000.0f);
    dx.Int(kIdSteps, m_iSteps, 1, 2147483647);
    dx.Check(kIdGalvanostatic, m_bGalvanostatic);
}

void CStep::ShowStepMessage(const char* text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

bool CStep::CurrentsFit()
{
    if (!m_bGalvanostatic)
        return true;
    // Exactly 2 A either way still passes.
    if (m_fLevel1 > 2 || m_fLevel1 < -2) {
        ShowStepMessage("Current 1 should be less than 2A.");
        return false;
    }
    if (m_fLevel2 > 2 || m_fLevel2 < -2) {
        ShowStepMessage("Current 2 should be less than 2A.");
        return false;
    }
    return true;
}

bool CStep::WindowFits()
{
    // The start level counts too: a start of 0 with levels 5 and -3 spans 8 V, which the default
    // limit of 6.552 refuses.
    const float window = std::max({ m_fStartE, m_fLevel1, m_fLevel2 }) - std::min({ m_fStartE, m_fLevel1, m_fLevel2 });
    // The caller's limit picks the message: below 7 this one, above 7 the one further down.
    if (m_fWindowLimit < 7 && window > m_fWindowLimit) {
        ShowStepMessage("Potential window should be less than 6.552 V.");
        return false;
    }
    // Beyond the reach of the DAC words a level would wrap round to the other end, so a wider
    // window is refused whatever limit the caller gave.
    if ((m_fWindowLimit > 7 && window > std::min(m_fWindowLimit, kWidestWindow)) || window > kWidestWindow) {
        ShowStepMessage("Potential window should be less than 13.1 V.");
        return false;
    }
    return true;
}

// Without a galvanostat the box is put back at once and the other fields are not read. With one,
// levels beyond 2 A only bring up the message here: the box stays ticked, and it is OK that
// refuses them.
void CStep::OnGalvanostatic()
{
    if (!m_bGalvanostatAvailable) {
        m_bGalvanostatic = 0;
        SetCheck(kIdGalvanostatic, 0);
        return;
    }
    if (!UpdateData(true))
        return;
    (void)CurrentsFit();
}

void CStep::OnOK()
{
    if (!UpdateData(true) || !CurrentsFit())
        return;
    EndDialog(plat::kIdOk);
}

void CStep::OnRun()
{
    if (!UpdateData(true) || m_iSteps == 0)
        return;
    // A window the generator cannot make is refused before anything is sent. The current checks
    // belong to OK: they do not hold a run back.
    if (!WindowFits())
        return;
    // Both arrays share one order, so each level sits at the index of its time: the start first,
    // then step 1 and step 2.
    const float levels[3] = { m_fStartE, m_fLevel1, m_fLevel2 };
    const float times[3] = { m_fDuration, m_fTime1, m_fTime2 };
    (void)control::RunStepFunctions(m_iModel, levels, times, m_iSteps, m_bGalvanostatic);
}
