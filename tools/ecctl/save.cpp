// ecctl save: opens a file into a document and saves it again. Without --dialog the save runs
// without a dialog to OUT, as a run's save does; with --dialog it runs File > Save As, whose
// dialog is answered with OUT and the file type of OUT's extension (bin, txt or csv), or the type
// --type names (bin, txt, csv or all: the dialog's four types, whatever OUT was typed with); --text-too
// switches "Save Text File As Well" on for that save, and writes the text file beside OUT, as File
// > Save then does, in both ways.
#include "commands.h"
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The status of a save whose file could not be written; its box and the reason are printed.
constexpr int kWriteFailed = 1;

// The filter index of the Save As dialog that --type names: 1 bin, 2 txt, 3 csv, 4 all; 0 none.
int FilterNamed(const std::string& type)
{
    const char* const names[] = { "bin", "txt", "csv", "all" };
    for (int k = 0; k < 4; ++k) {
        if (type == names[k])
            return k + 1;
    }
    return 0;
}

// The filter index of the Save As dialog for the extension of path: 1 bin, 2 txt, 3 csv.
int FilterOf(const std::string& path)
{
    if (filelists::HasExtension(path, "txt"))
        return 2;
    if (filelists::HasExtension(path, "csv"))
        return 3;
    return 1;
}

} // namespace

int ecctl::RunSave(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    bool dialog = false;
    bool textToo = false;
    bool takeRebuiltX = false;
    int filter = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--dialog")
            dialog = true;
        else if (a == "--text-too")
            textToo = true;
        else if (a == "--take-rebuilt-x")
            takeRebuiltX = true;
        else if (a == "--type") {
            filter = i + 1 < args.size() ? FilterNamed(args[++i]) : 0;
            if (filter == 0)
                return ecctl::Fail("save: --type takes bin, txt, csv or all");
        } else if (a.rfind("--", 0) == 0)
            return ecctl::Fail("save: unknown argument '" + a + "'");
        else
            files.push_back(a);
    }
    if (files.size() != 2)
        return ecctl::FailUsage("save");
    if (filter != 0 && !dialog)
        return ecctl::Fail("save: --type chooses the type in the Save As dialog: it needs --dialog");

    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = ecctl::OpenDocument(files[0], ui, error);
    if (!doc) {
        plat::SetUi(nullptr);
        return ecctl::Fail(error);
    }
    if (const int refused = ecctl::RefuseSaveOverCutRead(*doc, files[1])) {
        plat::SetUi(nullptr);
        return refused;
    }
    // A data file (the Save As dialog's first and fourth type) that would not reopen with the x
    // values of data from a text file is written only with --take-rebuilt-x.
    const int type = filter != 0 ? filter : FilterOf(files[1]);
    const bool dataFile = dialog ? type == 1 || type == 4 : type == 1;
    if (const int refused = dataFile ? ecctl::RefuseRebuiltX(*doc, files[1], takeRebuiltX) : 0) {
        plat::SetUi(nullptr);
        return refused;
    }
    // The companion text file goes beside OUT: never over IN (a text file opened).
    if (textToo) {
        if (const int refused = ecctl::RefuseOutputOverInput(filelists::TextFilePathOf(files[1]), { files[0] })) {
            plat::SetUi(nullptr);
            return refused;
        }
    }
    // The opening's boxes are reported with the save's; an "Error" among the save's own says that
    // the companion text file was not written.
    const std::size_t boxesAfterOpen = ui.Boxes().size();
    int saved = 0;
    // The document was marked saved by its open: only a write marks it again.
    doc->m_iDataSaved = 0;
    if (dialog) {
        // Replace questions are answered Yes, so that OUT is written.
        plat::FileDialogResult answer;
        answer.ok = true;
        answer.paths = { files[1] };
        answer.filterIndex = filter != 0 ? filter : FilterOf(files[1]);
        ui.AnswerFile(answer);
        for (int k = 0; k < 2; ++k)
            ui.QueueAnswer(plat::Answer::Yes);
        const int storedTextToo = g_iSaveTextToo;
        g_iSaveTextToo = textToo ? 1 : 0;
        doc->OnFileSave();
        g_iSaveTextToo = storedTextToo;
        saved = doc->m_iDataSaved;
    } else {
        doc->m_iSaveMode = 1;
        doc->m_strAutoSavePath = files[1];
        saved = doc->SaveDataFile();
        // The document now stands for the file written, as a macro's save leaves it: its
        // companion text file names OUT on its file line.
        if (saved)
            doc->m_strTitle = filelists::FileNameOf(files[1]);
        // The companion text file, as File > Save writes it with "Save Text File As Well".
        if (textToo && saved) {
            doc->m_strTextFilePath = filelists::TextFilePathOf(doc->m_strAutoSavePath);
            doc->ListData(1, plat::Placement::Replace, true);
        }
    }
    // A text file that could not be written after the binary one has shown its box.
    for (std::size_t k = boxesAfterOpen; k < ui.Boxes().size(); ++k)
        saved = saved && ui.Boxes()[k].caption != "Error";
    nlohmann::json out = ecctl::DocumentJson(*doc);
    out.erase("m_data");
    out["saved"] = saved;
    out["m_strTextFilePath"] = doc->m_strTextFilePath;
    out["boxes"] = ecctl::BoxesJson(ui);
    if (!saved) {
        out["error"] = plat::LastFileError();
        ecctl::SayNotWritten(plat::LastFileError());
    }
    doc.reset();
    plat::SetUi(nullptr);
    ecctl::Print(out);
    return saved ? 0 : kWriteFailed;
}
