// A run without a window: the document's technique chosen as Setup > Technique chooses it, and
// one run started as Control > Run Experiment starts it, with the view's paint on a recording
// device context and the Stop, Pause and Resume commands given at set times of the run.
#pragma once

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
/// Run Experiment refused or the run failed (its box has been shown).
int RunDocumentHeadless(CEcDoc& doc, const RunCommandTimes& times);

} // namespace engine
