// A run without a window: the document's technique chosen as Setup > Technique chooses it, and
// one run started as Control > Run Experiment starts it, with the view's paint on a recording
// device context and the Stop, Pause and Resume commands given at set times of the run.
#pragma once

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

/// Saves the present data of a run without a dialog at path. When path cannot be written they
/// go under the run's automatic name into RunsFolder(), and when that fails too into
/// TempFolder(), each time under a name nothing stands at yet; a "Warning" box names the files
/// that could not be written and the one that was. Returns the file written, "" when none could
/// be, after an "Error" box that says the measured points were not saved. Only the first failure
/// shows the document's error box. reasons gets the platform's reason of each write that failed.
std::string SaveRunFile(CEcDoc& doc, const std::string& path, std::vector<std::string>& reasons);

/// Waits for the run that Run Experiment has made pending: drains the message queue until a
/// view's paint has run it. A document that no window shows gets the paint a view would make
/// (640 x 480 pixels), so that commands that run experiments work without windows too.
void CompletePendingRun(CEcDoc& doc);

} // namespace engine
