// The container's file dialogs: Save As with its extension and overwrite rules, and the Open
// dialog for data files.
#include "datafile/CExpData.h"
#include "datafile/filelists.h"
#include "platform/asciicase.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kSaveFilter = "Data Files (*.bin) |*.bin|Text Files (*.txt) |*.txt|Excel Comma-Separated Value "
                                    "(*.csv) |*.csv|All Files(*.*) |*.*||";
// The extension of each entry of the filter list.
constexpr const char* kSaveTypes[4] = { "bin", "txt", "csv", "bin" };

using filelists::ExtensionDot;
using filelists::FileNameOf;

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The chosen name is the source's: the same text, or the same file by another path.
bool IsSource(const std::string& chosen, const std::string& source)
{
    return !source.empty() && (chosen == source || plat::SameFile(chosen, source));
}

bool Confirm(const std::string& text, const char* caption)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    return plat::ShowMessage(text, caption, plat::MsgButtons::YesNo, plat::MsgIcon::Warning) == plat::Answer::Yes;
}

} // namespace

int CExpData::SaveAs(std::string& path, std::string& ext, const std::string& sourceName)
{
    // Each No to a replace question opens the dialog again.
    for (;;) {
        plat::FileDialogRequest request;
        request.save = true;
        request.filter = kSaveFilter;
        request.initialFolder = m_strFolder;
        request.fileName = m_strFileTitle;
        request.overwritePrompt = false;
        const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
        if (!result.ok || result.paths.empty())
            return 0;
        const std::string type = kSaveTypes[std::clamp(result.filterIndex, 1, 4) - 1];
        std::string chosen = result.paths.front();
        m_strPathName = chosen;
        SetFolderFromPath();

        // The chosen type decides the file: its extension is added to a name typed without it
        // or with another one, and replaces the other one of a name equal to the source's (the
        // text file opened, proposed again, becomes a data file beside it; a source named without
        // an extension of the system's keeps its decimals: "cv_0.05Vs" gives "cv_0.05Vs.txt"). An extension that is
        // the type's in another letter case stays as typed: the file system keeps case, and the
        // file is then found under the name the user gave.
        const std::size_t dot = ExtensionDot(chosen);
        if (dot == std::string::npos)
            chosen += "." + type;
        else if (plat::AsciiLowered(chosen.substr(dot + 1)) != type)
            chosen = (IsSource(chosen, sourceName) ? filelists::StripExtension(chosen) : chosen) + "." + type;

        // Data that the data length cut from a file never replace that file: the points that
        // were not read would be lost with it.
        if (!m_cut.path.empty() && plat::SameFile(chosen, m_cut.path)) {
            plat::ShowMessage(CutReadText(m_cut)
                                  + ".\nSaved over it, the data would lose the points that were not read: nothing was "
                                    "written. Please save them under another name.",
                              "Error",
                              plat::MsgButtons::Ok,
                              plat::MsgIcon::Warning);
            return 0;
        }

        // The file to write is the chosen file itself. A data file is written here, always, also
        // when the source was a data file, so that a Save As never reports a file it did not write.
        // A text file is the caller's to write: it replaces the earlier file only once it is whole,
        // and a data file under a text name would leave a file that no longer opens when the text
        // cannot be written.
        // The question about the binary data file is asked only where one is written.
        const bool text = type == std::string_view("txt") || type == std::string_view("csv");
        // The caller's word on a data file of these data (one that would not reopen with the x
        // values they hold) comes first: No writes nothing, and no question about an earlier file.
        if (!text && m_confirmDataFile && !m_confirmDataFile(chosen))
            return 0;
        if (Exists(chosen) && !Confirm(chosen + " already exists.\nDo you want to replace it?", "Confirm Save As"))
            continue;
        if (!text && Exists(chosen)
            && !Confirm("Corresponding binary data file\n" + chosen + "\nalready exists. Overwrite?",
                        "Confirm Binary Data Overwrite"))
            continue;
        if (!text && !WriteDataFile(chosen)) {
            plat::ShowMessage("Can not open bin file for write.\n" + chosen + ": " + plat::LastFileErrorReason(),
                              "Error");
            return 0;
        }

        // The title keeps the name's case, as the file system does.
        m_strFileTitle = FileNameOf(chosen);
        path = chosen;
        ext = type;
        return 1;
    }
}

int CExpData::SaveAs()
{
    std::string path;
    std::string ext;
    return SaveAs(path, ext, std::string());
}

int CExpData::OpenWithDialog()
{
    plat::FileDialogRequest request;
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = m_strFolder;
    request.defaultExt = "bin";
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return 0;
    const std::string& path = result.paths.front();
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos || plat::AsciiLowered(path.substr(dot + 1)) != "bin") {
        ShowFileError(kFileErrNotBinary);
        return 0;
    }
    m_strPathName = path;
    m_strFileTitle = FileNameOf(path);
    return ReadFile();
}
