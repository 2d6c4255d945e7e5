// The ecinstrument program of this build as a child process: starting it, reading its first
// output line and its JSON event log, waiting for its end. VirtualInstrument and the instrument's
// own tests build on these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace ectest {

/// Starts ecinstrument with the arguments, its standard output on stdoutFd (-1 keeps it) and
/// its standard error into stderrPath; the pid, -1 when it could not start.
pid_t SpawnInstrument(const std::vector<std::string>& args, int stdoutFd, const std::string& stderrPath);

/// Waits for the child to end: its exit status (128 + signal when killed), -1 after the time-out.
int WaitChild(pid_t pid, int timeoutMs);

/// The first line written on fd (without its line end), empty after the time-out or at its end.
std::string ReadFirstLine(int fd, int timeoutMs);

/// Every event of a JSON-lines log so far, in order. A line still being written does not parse
/// yet; it is read the next time.
std::vector<nlohmann::json> ReadEventLog(const std::string& path);

/// Waits until an event of the log satisfies pred; false after the time-out.
bool WaitForLogEvent(const std::string& path, const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs);

/// The whole text of a file, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

} // namespace ectest
