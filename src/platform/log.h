// The platform log: one time-stamped line per event, for the reader of a fault report (a port
// that did not open and why, a link that failed, the system's debug trace). With ECSTUDIO_LOG
// set it goes to stderr; else to "ecstudio.log" in the settings folder, kept under a fixed size
// (to stderr while that file cannot be written).
// It holds device names, byte counts and the system's error texts: no data, no settings values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

enum class LogLevel {
    Error,
    Warning,
    Info,
    Debug,
};

/// Size at which the log file is moved to "<file>.1" (replacing the older one) and a new file
/// starts, so that the two never hold much more than twice this.
inline constexpr std::size_t kLogFileLimit = std::size_t(1) << 20;

/// True when a line of the level goes anywhere. Debug lines (the system's trace, which can come
/// at every redraw) go to stderr with ECSTUDIO_LOG set and nowhere else, unless SetDebugToFile
/// or SetLogTap asked for them; the others always go. Costs a few loads when the answer is no.
bool LogWanted(LogLevel level);

/// Writes one line: local time to the millisecond, the process id, the level and the formatted
/// message with its line breaks turned into blanks. Safe from any thread, the serial port's
/// reader included; returns at once when the level is not wanted. A line that the log file does
/// not take goes to stderr instead, the first of them after a line naming the file and why.
void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// The file of the log without ECSTUDIO_LOG: "<base path>.log", chosen at the first line
/// written, unless SetLogFile named another.
std::string LogFilePath();

/// Sends the file log to path from now on; an empty path goes back to the settings folder.
void SetLogFile(const std::string& path);

/// With on set, debug lines go to the log file as well (with ECSTUDIO_LOG to stderr too): a
/// tool's "--debug-log FILE", together with SetLogFile.
void SetDebugToFile(bool on);

/// Hands every message from now on, debug ones included whatever the destinations want, to tap
/// as well (the message alone, its line breaks turned into blanks); an empty function removes
/// it. For tools and tests that show the trace of what they ran.
void SetLogTap(std::function<void(LogLevel level, const std::string& message)> tap);

} // namespace plat

/// The system's debug trace: the line (at most 299 characters) goes into the platform log at
/// Debug level. Returns the formatted length, 0 when nobody reads the trace (nothing is then
/// formatted).
int DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
