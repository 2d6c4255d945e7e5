// A macro's run as the macro's end names it when it failed or was refused: the line of its run
// command, the passes of the loops it ran in, what it measured and the files the saves after it
// wrote or left unwritten.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct FailedRun
{
    int line = 0; ///< the line of the run command, from 1; 0 for none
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
