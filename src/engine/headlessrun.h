// A run without a window: the document's technique chosen as Setup > Technique chooses it, and
// one run started as Control > Run Experiment starts it, with the view's paint on a recording
// device context and the Stop, Pause and Resume commands given at set times of the run.
#pragma once

#include "doc/savedfile.h"
#include "platform/files.h"

#include <functional>
#include <string>
#include <vector>

class CEcDoc;

namespace engine {

/// The times (ms after the run was started, -1 for never) at which Stop Run and Pause / Resume
/// are chosen during the run.
struct RunCommandTimes
{
    int stopAfterMs = -1;
    int pauseAtMs = -1;
    int resumeAtMs = -1;
};

/// Sets the technique of the setup block with its names and its default parameters.
void SetDocumentTechnique(CEcDoc& doc, int technique, int polarographic, int stripping);

/// Run Experiment, then the run itself inside the paint a view would make (640 x 480 pixels),
/// the commands given at their times. 1 when the run's results became the present data; 0 when
/// Run Experiment refused or the run failed (its box has been shown; a run that failed after it
/// had measured has made its points the present data all the same).
int RunDocumentHeadless(CEcDoc& doc, const RunCommandTimes& times);

/// The folder runs are saved in when the file asked for cannot be written: "runs" beside the
/// system's files.
std::string RunsFolder();

/// The system's folder for temporary files: $TMPDIR, else /tmp.
std::string TempFolder();

/// Writes one file at path: over what stands there (plat::Placement::Replace) or under the
/// first numbered name of path that nothing stands at (NewName), which the rename of a
/// plat::OutputFile takes. Returns the file written, "" when the write failed, with
/// plat::LastFileError() saying why.
using FileWriter = std::function<std::string(const std::string& path, plat::Placement placement)>;

/// Writes a file with write at path, placed as asked; when that fails, under name into
/// RunsFolder(), then into TempFolder(), each time under a name nothing stands at yet
/// (NAME-2.EXT, NAME-3.EXT ...), so that no earlier file is replaced nor a link followed that
/// someone put in a shared folder. The boxes write shows are held back until then: the first
/// goes on with where the data could not be written and the file that holds them, or that they
/// were not saved (SavedFile::named).
SavedFile
WriteWhereItCan(const std::string& path, const std::string& name, plat::Placement placement, const FileWriter& write);

/// Saves the present data without a dialog (in the document's save mode, 1 or 2) at path, placed
/// as asked, else under name into the runs folder, else into the temporary folder, as
/// WriteWhereItCan does. Only the first failure shows the document's error box, which says
/// where the data went. When no file could take them, the document's m_onDataNotSaved is called
/// while it still holds them.
SavedFile SaveDataWhereItCan(CEcDoc& doc,
                             const std::string& path,
                             const std::string& name,
                             plat::Placement placement = plat::Placement::Replace);

/// Writes the present data as a text file by the data listing (its text-format settings) at
/// path, placed as asked, else under name into the runs folder, else into the temporary folder,
/// as SaveDataWhereItCan does.
SavedFile SaveTextWhereItCan(CEcDoc& doc,
                             const std::string& path,
                             const std::string& name,
                             plat::Placement placement = plat::Placement::Replace);

/// Saves the present data of a run without a dialog at path, else under the run's automatic
/// name as SaveDataWhereItCan does, whose box names the files; with the document's boxes off, a
/// "Warning" box names the files that could not be written and the one that was, an "Error" box
/// says that the measured points were not saved when none could be. The log says it either way.
/// Without a path, under the run's automatic name beside the system's files, never over a file
/// there (plat::Placement::NewName).
SavedFile SaveRunFile(CEcDoc& doc, const std::string& path = {});

/// The box text of files that did not go where asked: for each, in a paragraph of its own, where
/// the writes failed and where the data went, or that they were not saved, or that the name was
/// taken and which free name they took; the first ten, then how many more.
std::string SavedElsewhereText(const std::vector<SavedFile>& files);

/// Logs each file of files that did not go where asked (a free name taken included) and says them
/// in one box, after lead when one is given: "Error" when one of them could not be written at all,
/// else "Warning". Nothing when every file went where asked and there is no lead.
void ShowSavedElsewhere(const std::vector<SavedFile>& files, const std::string& lead = {});

/// Waits for the run that Run Experiment has made pending: drains the message queue until a
/// view's paint has run it. A document that no window shows gets the paint a view would make
/// (640 x 480 pixels), so that commands that run experiments work without windows too.
void CompletePendingRun(CEcDoc& doc);

} // namespace engine
