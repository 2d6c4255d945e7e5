// The macro dialog: its controls, the "RunOnOK" setting, Test, Run Macro, OK, and the macro
// files that Read and Save exchange.
#include "macro/CMacro.h"

#include "datafile/filelists.h"
#include "doc/CProfileSection.h"
#include "macro/macrofile.h"
#include "macro/macrosyntax.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

// Builds the macro editor window and moves its text between the edit control, m_strText and macro
// files. Test, Run Macro and a ticked OK go through CheckAll before they report success or request
// a run, and the request is left in m_bRun for after the dialog has closed. Read and Save share
// the extension rules and the byte limit, and both record the path in m_strFilePath once they
// succeed. The tick box works on the static RunOnOK, which outlives a single dialog and is
// exchanged with the profile by LoadSettings and SaveSettings.
int CMacro::RunOnOK = 0;

using filelists::ExtensionOf;
using macro::FirstCharacters;
using macro::IsMacroExtension;
using macro::IsMcr;

namespace {

// OnSave relies on the order of these pairs: filterIndex 2 means the text files there, so a
// reordered or inserted pair changes the extension it appends.
constexpr const char* kFilter = "Macro Files (*.mcr) |*.mcr|Text Files (*.txt)|*.txt||";
// The editor's text limit: one more than a file holds, as the edit control sets it.
constexpr int kEditorLimit = 262144;

const CProfileSection& Section()
{
    static const CProfileSection section("CMacro");
    return section;
}

} // namespace

CMacro::CMacro()
    : Dialog(164, "Macro Command")
{
    AddButton(kIdRunMacro, "Run &Macro").At(366, 118, 50, 14);
    AddEdit(kIdEditor, "Macro Command &Editor:").MultiLine().NoWrap().At(7, 23, 332, 279);
    AddButton(plat::kIdOk, "OK").At(366, 22, 50, 14);
    AddButton(plat::kIdCancel, "Cancel").At(366, 38, 50, 14);
    AddButton(plat::kIdHelp, "&Help").At(366, 54, 50, 14);
    AddButton(kIdRead, "&Read").At(366, 70, 50, 14);
    AddButton(kIdSave, "&Save").At(366, 86, 50, 14);
    AddButton(kIdTest, "&Test").At(366, 102, 50, 14);
    AddCheck(kIdRunOnOK, "R&un on OK").At(366, 137, 51, 10);
    OnClicked(kIdRunMacro, &CMacro::OnRunMacro);
    OnClicked(kIdRead, &CMacro::OnRead);
    OnClicked(kIdSave, &CMacro::OnSave);
    OnClicked(kIdTest, &CMacro::OnTest);
}

CMacro::~CMacro() = default;

void CMacro::LoadSettings()
{
    RunOnOK = Section().GetInt("RunOnOK", RunOnOK);
}

void CMacro::SaveSettings()
{
    Section().WriteInt("RunOnOK", RunOnOK);
}

bool CMacro::OnInitDialog()
{
    // From here on BeginText takes the editor's text instead of m_strText.
    m_bWindow = true;
    return Dialog::OnInitDialog();
}

void CMacro::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdEditor, m_strText, kEditorLimit);
    dx.Check(kIdRunOnOK, RunOnOK);
}

void CMacro::OnTest()
{
    if (CheckAll())
        plat::ShowAppMessage("Macro test succeeded.");
}

void CMacro::OnRunMacro()
{
    if (!CheckAll())
        return;
    // OnOK sets the request itself only when the box is ticked, so without this line Run Macro
    // with a clear box would close the dialog and run nothing.
    m_bRun = 1;
    OnOK();
}

void CMacro::OnOK()
{
    if (IsChecked(kIdRunOnOK)) {
        // Returning without the base call keeps the dialog open, so the user can correct the text.
        if (!CheckAll())
            return;
        m_bRun = 1;
    }
    Dialog::OnOK();
}

void CMacro::OnRead()
{
    plat::FileDialogRequest request;
    request.filter = kFilter;
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return;
    const std::string& path = result.paths.front();
    const std::string extension = ExtensionOf(path);
    if (!IsMacroExtension(extension)) {
        ShowError(kMacroErrNotMacroFile);
        return;
    }
    if (ReadMacroFile(path, extension, 1))
        m_strFilePath = path;
}

int CMacro::ReadMacroFile(const std::string& path, const std::string& extension, int intoEditor)
{
    std::string text;
    // The file is read into a local string, so a refused file leaves both the editor and m_strText
    // as they were.
    if (!macro::ReadMacroTextOrSay(path, IsMcr(extension), macro::kMaxTextBytes, text))
        return 0;
    if (intoEditor)
        SetText(kIdEditor, text);
    else
        m_strText = text;
    return 1;
}

void CMacro::OnSave()
{
    const std::string text = FirstCharacters(GetText(kIdEditor), macro::kMaxTextBytes);
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = kFilter;
    request.initialFolder = m_strMacroFolder;
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return;
    std::string path = result.paths.front();
    std::string extension = ExtensionOf(path);
    if (extension.empty()) {
        extension = result.filterIndex == 2 ? "txt" : "mcr";
        path += "." + extension;
        // The file dialog returned the name without its extension, so the full name is looked up
        // here: "run1" with the first filter becomes "run1.mcr".
        if (plat::PathTaken(path)) {
            ShowError(kMacroErrSaveExists);
            return;
        }
    } else if (!IsMacroExtension(extension)) {
        ShowError(kMacroErrSaveExtension);
        return;
    }

    std::string bytes;
    // Encoding comes before the file is written, so a text that is too long leaves an existing
    // file untouched.
    if (!macro::EncodeMacroText(text, IsMcr(extension), macro::kMaxTextBytes, bytes)) {
        plat::ShowMessage(macro::TooLongToSave(text, macro::kMaxTextBytes), "Error");
        return;
    }
    plat::BinaryWriter out;
    out.WriteBytes(bytes.data(), bytes.size());
    if (!out.WriteToFile(path)) {
        plat::ShowMessage("Can not open file for write.", "Error");
        return;
    }
    m_strFilePath = path;
}
