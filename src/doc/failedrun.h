// A run that failed or was refused, as the end of a macro or a run sequence names it: the line
// of its macro run command and the passes of the loops it ran in, what it measured and the files
// that hold it or that the saves after it left unwritten.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct FailedRun
{
    int line = 0;     ///< the line of the run command, from 1; 0 for none
    std::string name; ///< a run sequence's name of it: "run 3 of 5", "the run of channel 17"
    /// The loops it ran in, loop J first and the plain loop last as in file-name suffixes: the
    /// loop's keyword ("for", "fora" ..) and its pass.
    std::vector<std::pair<std::string, int>> passes;
    int runsTaken = 0;                   ///< the document's m_iRunsTaken when the run was asked for
    bool measured = false;               ///< the driver took its points into the setup block
    int points = 0;                      ///< the points it measured
    std::vector<std::string> files;      ///< the files that hold its points
    std::vector<std::string> notWritten; ///< the saves after it that wrote nothing, as it measured nothing
    std::string refusal;                 ///< a run that Run Experiment refused: the text of its box
};

/// "a.bin was not written", "a.bin and b.txt were not written".
std::string FilesNotWritten(const std::vector<std::string>& files);

/// What the failed run measured and which files hold it: "it measured 48 points: c.bin holds
/// them", "it measured 48 points, which no file holds", "it measured no point: c.bin was not
/// written".
std::string FailedRunPoints(const FailedRun& run);
