// Runs a program of the build as a shell command line, for tests of the command-line tools.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace ectest {

struct CommandResult
{
    int status = -1; ///< exit status, -1 when it did not exit normally
    std::string out; ///< what it wrote on its standard output
};

/// Runs the shell command line and collects its output; "2>&1" in the line joins stderr.
CommandResult RunCommand(const std::string& commandLine);

/// ecctl of this build with the arguments (already quoted for the shell), stderr joined.
CommandResult RunEcctl(const std::string& args);

/// The same with the environment assignments of env before it ("TMPDIR='/x'") and its standard
/// error apart, in err.
CommandResult RunEcctlApart(const std::string& env, const std::string& args, std::string& err);

/// Starts the program with args, its standard output and error into the files, with the
/// environment of this process and the assignments of env ("NAME=value") over it. SIGINT,
/// SIGTERM and SIGHUP take their default action in it, whatever this process was started with,
/// so that the program's own handling of them is what a test sees. -1 when it did not start.
pid_t SpawnProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   const std::string& out,
                   const std::string& err,
                   const std::vector<std::string>& env = {});

/// The wait status of the spawned program once it has ended; -1 when it has not ended within
/// timeoutMs (it is then killed).
int WaitForExit(pid_t pid, int timeoutMs = 30000);

} // namespace ectest
