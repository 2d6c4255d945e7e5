// Running the build's command-line tools from tests.
#include "support/RunCommand.h"

#include "support/TempHome.h"

#include <cstdio>
#include <fstream>
#include <iterator>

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

CommandResult RunEcctlApart(const std::string& env, const std::string& args, std::string& err)
{
    const std::string file = MakeTempDir("stderr") + "/stderr";
    const CommandResult run = RunCommand(env + " " + EC_BIN_DIR + "/ecctl " + args + " 2>'" + file + "'");
    std::ifstream in(file, std::ios::binary);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace ectest
