// The macro executor's command tables. CEcDoc::ExecuteMacroLine looks a command word up (letter
// case ignored) first among the rows that take their parameter as written, then, with the
// parameter filtered and read as m_fMacroValue, among the others; tables are searched in the
// order of ExecuteMacroLine's list and the first row that matches runs. A command family adds
// its own table there. A word that no row names does nothing and the macro goes on.
#pragma once

#include <span>

class CEcDoc;

namespace macro {

enum class Param {
    Raw,      ///< the parameter as written, blanks around it removed
    Filtered, ///< only digits, ".", "-", "_" and letters kept; also read as a number
};

struct Command
{
    const char* keyword;
    Param param;
    /// Performs the command on the document running the macro: 1 to go on, 0 to end the macro.
    int (*run)(CEcDoc& doc);
};

/// disp, call, sub, ret, the loops (for .. forj, next .. nextj), end, macrotest, forcequit.
std::span<const Command> FlowCommands();

/// tech, run, folder, save, tsave, csvsave, file, fileno .. filenoJ, fileoverride, note, header,
/// rdvers, mbox, wbox, beep, delay, wait.
std::span<const Command> RunCommands();

/// The cell, run-setting and data-processing words, purge and stir, the output lines and the
/// multiplexer.
std::span<const Command> CellCommands();

/// ch1 .. ch8 and chall: Channel > Ch 1 .. Ch 8 and All Ch.
std::span<const Command> ChannelCommands();

/// A loop count: the value plus 0.001, truncated toward zero (0 when out of the int range).
int CountOf(float value);

} // namespace macro
