// Running the build's command-line tools from tests.
#include "support/RunCommand.h"

#include "support/TempHome.h"
#include "support/Wait.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ectest {

CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult run;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n = 0;
    // Reads to end of file before pclose, so a command with much output neither stalls on a full
    // pipe nor loses its reader early.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code: a shell that exits with 3 yields 3 here, one
    // ended by a signal yields -1.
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
    // env stands before the program so that the shell applies its assignments to this command
    // alone; the quotes keep a path with spaces one word.
    const CommandResult run = RunCommand(env + " " + EC_BIN_DIR + "/ecctl " + args + " 2>'" + file + "'");
    std::ifstream in(file, std::ios::binary);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

pid_t SpawnProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   const std::string& out,
                   const std::string& err,
                   const std::vector<std::string>& env)
{
    std::vector<std::string> line = { program };
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : line)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // This process's environment with the assignments of env in place of the same names.
    std::vector<std::string> assignments = env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const std::string name(*e, eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e));
        bool replaced = false;
        // Including the '=' in the comparison prevents prefix matches: for HOME five characters
        // are compared, so HOME=/x replaces the inherited entry and HOMEDIR=/x does not.
        for (const std::string& a : env)
            replaced = replaced || a.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            assignments.emplace_back(*e);
    }
    // The pointers are taken once assignments has stopped growing, because a reallocation would
    // leave earlier ones dangling.
    std::vector<char*> envp;
    for (std::string& a : assignments)
        envp.push_back(a.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int sig : { SIGINT, SIGTERM, SIGHUP })
        sigaddset(&defaults, sig);
    // An ignored signal stays ignored across exec, so these three are reset explicitly; the set
    // takes effect only with the flag below.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program has to be a path.
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

int WaitForExit(pid_t pid, int timeoutMs)
{
    int status = -1;
    // Success returns the raw wait status, to be decoded with WIFEXITED and WEXITSTATUS: exit code
    // 3 arrives as 768 on Linux.
    if (PollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs))
        return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // The blocking waitpid collects the killed child so that no zombie stays; its status is
    // dropped in favour of -1.
    return -1;
}

} // namespace ectest
