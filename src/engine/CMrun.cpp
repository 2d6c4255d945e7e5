/*
 * Builds the settings dialog for a series of runs and moves its values between controls and
 * members. The constructor creates the controls and ties two buttons to their handlers,
 * OnInitDialog fills the lists and sets the selections, and DoDataExchange carries the values.
 * Browse runs that exchange in both directions around its file dialog, while Repetitive Run
 * reaches it through OnOK.
 */
#include "engine/CMrun.h"

#include "datafile/filelists.h"
#include "platform/ui.h"

CMrun::CMrun()
    : CMrun(kResource, true)
{ }

CMrun::CMrun(int resourceId, bool externalTrigger)
    : Dialog(resourceId, "Repetitive Runs")
{
    AddEdit(kIdRuns, "&Number of Runs ...");
    AddEdit(kIdInterval, "&Time Interval Between Runs (sec) .....");
    BeginGroup("Prompt Before Each Run");
    if (externalTrigger)
        AddRadios(kIdPromptNone, { "None", "Manual", "External Trigger" });
    else
        AddRadios(kIdPromptNone, { "None", "Manual" });
    EndGroup();
    AddCheck(kIdAverage, "&Data Averaging When Done");
    BeginGroup("Result Report File");
    AddCheck(kIdReport, "Enable");
    AddCombo(kIdPeakShape, "Peak Shape");
    AddCombo(kIdDataType, "Data Type");
    EndGroup();
    AddEdit(kIdBaseName, "&Base Filename ...");
    AddButton(kIdBrowse, "&Browse");
    AddButton(kIdRepetitiveRun, "Repetitive Run");
    AddOkCancel();
    OnClicked(kIdBrowse, &CMrun::OnBrowse);
    OnClicked(kIdRepetitiveRun, &CMrun::OnRepetitiveRun);
}

void CMrun::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdAverage, m_bAverage);
    dx.Text(kIdBaseName, m_strBaseName);
    dx.Int(kIdRuns, m_nRuns, 1, 999999);
    dx.Radio(kIdPromptNone, m_iPromptMode);
    dx.Check(kIdReport, m_bReport);
    dx.ListIndex(kIdDataType, m_iDataType);
    dx.ListIndex(kIdPeakShape, m_iPeakShape);
    dx.Int(kIdInterval, m_nInterval);
}

bool CMrun::OnInitDialog()
{
    Dialog::OnInitDialog();
    // A string's position is the value kept in the member, so the order matters: index 2 means
    // Diffusive here and derivative in the next list.
    AddStrings(kIdPeakShape, { "Default", "Gausian", "Diffusive", "Sygmoidal" });
    AddStrings(kIdDataType, { "Original", "Semi-derivative", "derivative" });
    SetCurSel(kIdPeakShape, m_iPeakShape);
    SetCurSel(kIdDataType, m_iDataType);
    // Relies on consecutive radio ids: mode 1 checks 201 + 1 = 202, Manual.
    CheckRadio(kIdPromptNone, kIdPromptNone + 2, kIdPromptNone + m_iPromptMode);
    return true;
}

void CMrun::OnBrowse()
{
    // Takes the typed entries into the members first; otherwise UpdateData(false) below would put
    // older values back over them.
    UpdateData(true);
    plat::FileDialogRequest request;
    request.title = "Open";
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = m_strFolder;
    request.overwritePrompt = false;
    // A cancelled dialog or an empty choice leaves the base name and folder as they were.
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (chosen.ok && !chosen.paths.empty())
        filelists::TakeBaseName(chosen.paths.front(), m_strBaseName, m_strFolder);
    UpdateData(false);
}

void CMrun::OnRepetitiveRun()
{
    // The request stands before the fields are checked: a refused entry keeps the dialog open
    // with the request made, so the OK that closes it once the entry is mended starts the runs.
    m_bStart = 1;
    OnOK();
}
