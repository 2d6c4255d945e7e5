// The File menu's commands on files other than the present document's: the multi-file dialog
// and its '|'-separated list, Delete, Convert to Text, List Data File, Update Instrument
// Program and Text File Format.
#include "control/CDownld.h"
#include "datafile/CExpData.h"
#include "datafile/CTextForm.h"
#include "datafile/filelists.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "listing/CListData.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <memory>
#include <string>

namespace {

// The 21 settings of File > Text File Format and the dialog's members that show them.
struct TextSetting
{
    int* setting;
    int CTextForm::*member;
};
const TextSetting kTextSettings[] = {
    { &g_iTextMemo, &CTextForm::m_iMemo },
    { &g_iTextParameters, &CTextForm::m_iParameters },
    { &g_iTextResults, &CTextForm::m_iResults },
    { &g_iTextNumericData, &CTextForm::m_iNumericData },
    { &g_iTextSeparator, &CTextForm::m_iSeparator },
    { &g_iTextSigFigures, &CTextForm::m_iSigFigures },
    { &g_iDataPointInterval, &CTextForm::m_iPointInterval },
    { &g_iTextDigiSim, &CTextForm::m_iDigiSim },
    { &g_iTextExcel3D, &CTextForm::m_iExcel3D },
    { &g_iTextNanoscope, &CTextForm::m_iNanoscope },
    { &g_iTextCpBattery, &CTextForm::m_iCpBattery },
    { &g_iTextCompare, &CTextForm::m_iCompare },
    { &g_iText3ColumnImp, &CTextForm::m_i3ColumnImp },
    { &g_iTextSegmentSeparator, &CTextForm::m_iSegmentSeparator },
    { &g_iTextCvSegments, &CTextForm::m_iCvSegments },
    { &g_iTextSegFrom, &CTextForm::m_iSegFrom },
    { &g_iTextSegTo, &CTextForm::m_iSegTo },
    { &g_iTextCharge, &CTextForm::m_iCharge },
    { &g_iTextChargeReset, &CTextForm::m_iChargeReset },
    { &g_iTextTime, &CTextForm::m_iTime },
    { &g_iTextMottSchottky, &CTextForm::m_iMottSchottky },
};

// The characters of the multi-file dialog's name buffer.
constexpr std::size_t kFileNameBuffer = 20480;

// A text longer than this goes into a box as a count only.
constexpr std::size_t kLongestListShown = 65535;

constexpr const char* kDeleteFilter = "Data Files (*.bin)|*.bin|Text Files (*.txt)|*.txt|Macro Files (*.mcr)|*.mcr|"
                                      "Sim Files (*.sim)|*.sim|XY Files (*.xy)|*.xy|Calibration Curve Files "
                                      "(*.cal)|*.cal|Standard addition Files (*.sa)|*.sa|Report Files "
                                      "(*.rep)|*.rep|Time Dependence Files (*.td)|*.td|All Files (*.*)|*.*||";
constexpr const char* kDataFileFilter = "Data Files (*.bin) |*.bin||";

} // namespace

int CEcDoc::ChooseDataFiles(int* override)
{
    plat::FileDialogRequest request;
    if (override) {
        request.checkLabel = "Override";
        request.checked = *override != 0;
    }
    request.title = m_strFileDlgTitle;
    request.filter = m_strFileFilter;
    request.initialFolder = g_strDataFolder;
    request.fileName = m_strFileDefExt;
    request.multiSelect = true;
    request.overwritePrompt = false;
    for (;;) {
        const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
        if (!chosen.ok || chosen.paths.empty())
            return 0;
        // The names have to fit the dialog's buffer, as every list of the system has.
        if (filelists::ChooserBufferLength(chosen.paths) > kFileNameBuffer) {
            plat::ShowAppMessage("Buffer overflow - directory/file name(s) too long or too many files selected.");
            continue;
        }
        m_strFileList = filelists::JoinFileList(chosen.paths);
        m_iFileCount = static_cast<int>(chosen.paths.size());
        m_strFileListShown = m_strFileList;
        RememberDataFolder();
        if (override)
            *override = chosen.checked ? 1 : 0;
        return 1;
    }
}

void CEcDoc::TakeNextFileName()
{
    m_strCurrentFile = filelists::TakeNextFileEntry(m_strFileList, m_strFileListDir);
}

void CEcDoc::RememberDataFolder()
{
    filelists::ListFolder(m_strFileListShown, g_strDataFolder);
}

void CEcDoc::OnFileDelete()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_strFileFilter = kDeleteFilter;
    m_strFileDefExt = "*.bin";
    m_strFileDlgTitle = "File Deletion";
    if (!ChooseDataFiles())
        return;

    const std::string count = std::to_string(m_iFileCount);
    const std::string question = m_strFileListShown.size() > kLongestListShown
        ? count + "files will be deleted. Are you sure?"
        : count + " files: \n" + m_strFileListShown + "\nwill be deleted. Are you sure?";
    plat::Ui().Beep(plat::BeepKind::Default);
    if (plat::ShowMessage(question, "Warning", plat::MsgButtons::YesNo, plat::MsgIcon::Warning) != plat::Answer::Yes)
        return;

    // Deletion stops at the first file that cannot be deleted (read-only folder, gone
    // meanwhile): it and the files after it stay, and one box says so.
    for (int i = 0; i < m_iFileCount; ++i) {
        TakeNextFileName();
        if (plat::RemoveFile(m_strCurrentFile))
            continue;
        std::string text = m_strCurrentFile + " could not be deleted: " + plat::LastFileErrorReason() + ".";
        const int left = m_iFileCount - i - 1;
        if (left == 1)
            text += "\nThe file after it was not deleted.";
        else if (left > 1)
            text += "\nThe " + std::to_string(left) + " files after it were not deleted.";
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        return;
    }
}

void CEcDoc::OnConvertToText()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_strFileFilter = kDataFileFilter;
    m_strFileDefExt = "*.bin";
    m_strFileDlgTitle = "File Conversion";
    if (!ChooseDataFiles())
        return;
    for (int i = 0; i < m_iFileCount; ++i)
        ConvertNextFile();
}

void CEcDoc::ConvertNextFile()
{
    TakeNextFileName();
    // The text file stands beside the data file, also when its name has no extension.
    m_strTextFilePath = filelists::TextFilePathOf(m_strCurrentFile);
    (void)ConvertFileToText(m_strCurrentFile, m_strTextFilePath);
}

int CEcDoc::ConvertFileToText(const std::string& dataPath, const std::string& textPath)
{
    const std::unique_ptr<CExpData> data = NewReadContainer();
    if (!data)
        return 0;
    // A file of any technique converts: no instrument model judges it.
    data->m_iInstrumentModel = 0;
    data->m_strPathName = dataPath;
    if (!data->m_file.OpenFileLazily(dataPath, CExpData::kDataFile.maxBytes))
        return 0;
    data->m_iLoad = 1;
    ShowViewsCursor(m_hCursorWait);
    const int read = data->Serialize();
    ShowViewsCursor(m_hCursorArrow);
    return read ? ContainerToText(*data, textPath, true) : 0;
}

void CEcDoc::OnListDataFile()
{
    if (m_iRunning || g_iEditorMode)
        return;
    plat::FileDialogRequest request;
    request.title = "List Data File";
    request.filter = kDataFileFilter;
    request.initialFolder = g_strDataFolder;
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    const std::size_t dot = filelists::ExtensionDot(path);
    if (dot == std::string::npos || !plat::EqualsAsciiNoCase(path.substr(dot + 1), "bin")) {
        ShowError(kDocErrNotBinary);
        return;
    }

    const std::unique_ptr<CExpData> data = NewReadContainer();
    if (!data)
        return;
    // A file of any technique is listed: no instrument model judges it.
    data->m_iInstrumentModel = 0;
    data->m_strPathName = path;
    if (!data->m_file.OpenFileLazily(path, CExpData::kDataFile.maxBytes)) {
        data->ShowCannotRead();
        return;
    }
    data->m_iLoad = 1;
    ShowViewsCursor(m_hCursorWait);
    const int read = data->Serialize();
    ShowViewsCursor(m_hCursorArrow);
    if (!read)
        return;
    const std::unique_ptr<CListData> list = NewContainerListing(*data, path);
    list->m_bToDialog = 1;
    (void)list->DoModal();
}

void CEcDoc::OnUpdateInstrumentProgram()
{
    // The dialog chooses the firmware file and sends it; the document only keeps its name.
    CDownld dlg;
    dlg.m_strFileName = g_strFirmwareFile;
    dlg.m_hCursorArrow = m_hCursorArrow;
    dlg.m_hCursorWait = m_hCursorWait;
    dlg.m_iInstrumentModel = m_setup.m_iInstrumentModel;
    dlg.DoModal();
    // Kept in the settings file at once, as every setting changed by a command is.
    if (g_strFirmwareFile != dlg.m_strFileName) {
        g_strFirmwareFile = dlg.m_strFileName;
        WriteSettingsFile(0);
    }
}

void CEcDoc::ShowTechniqueDialog()
{
    OnTechnique();
}

void CEcDoc::OnTextFileFormat()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CTextForm dlg;
    for (const TextSetting& t : kTextSettings)
        dlg.*t.member = *t.setting;
    dlg.m_iTechnique = m_setup.m_iTechnique;
    dlg.m_fSegments = m_setup.m_fSegments;
    if (dlg.DoModal() != plat::kIdOk)
        return;
    for (const TextSetting& t : kTextSettings)
        *t.setting = dlg.*t.member;

    // The Mott-Schottky layout belongs to impedance against potential only.
    if (m_setup.m_iTechnique != tech::IMPE)
        g_iTextMottSchottky = 0;
    if (g_iTextCpBattery && g_iDataPointInterval > 1) {
        g_iDataPointInterval = 1;
        ShowError(kDocErrBatteryInterval);
    }
    WriteSettingsFile(0);
}
