// Running the build's command-line tools from tests.
#include "support/RunCommand.h"

#include <cstdio>

#include <sys/wait.h>

namespace ectest {

CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult run;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CommandResult RunEcctl(const std::string& args)
{
    return RunCommand(std::string(EC_BIN_DIR) + "/ecctl " + args + " 2>&1");
}

} // namespace ectest
