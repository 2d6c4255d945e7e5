// Runs a program of the build as a shell command line, for tests of the command-line tools.
#pragma once

#include <string>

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

} // namespace ectest
