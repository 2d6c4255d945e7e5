/*
 * Chooses the settings folder from the environment and builds the base path in it. HomeFolder
 * reads the variables afresh on each call, so a change to them moves the later results.
 */
#include "platform/basepath.h"

#include "platform/filenotices.h"

#include <cstdlib>
#include <filesystem>

namespace plat {

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set, so the next choice is tried.
    return value && *value;
}

// The working folder by its full name ("." when it has none to give).
std::string WorkingFolder()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string(".") : folder.string();
}

} // namespace

std::string HomeFolder()
{
    if (Set("ECSTUDIO_HOME"))
        return std::getenv("ECSTUDIO_HOME");
    if (Set("XDG_CONFIG_HOME"))
        return std::string(std::getenv("XDG_CONFIG_HOME")) + "/ecstudio";
    if (Set("HOME"))
        return std::string(std::getenv("HOME")) + "/.config/ecstudio";
    return WorkingFolder();
}

void SayWorkingFolderHome()
{
    // Tests the same variables as HomeFolder; a new choice there must be added here too.
    if (Set("ECSTUDIO_HOME") || Set("XDG_CONFIG_HOME") || Set("HOME"))
        return;
    NoteFileNotice("ECSTUDIO_HOME, XDG_CONFIG_HOME and HOME are not set: the settings folder is the working "
                   "folder, "
                   + HomeFolder() + ".");
}

std::string BasePath()
{
    const std::string home = HomeFolder();
    std::error_code ec;
    // With ec a failure does not throw, and the path is returned even then.
    std::filesystem::create_directories(home, ec);
    return home + "/ecstudio";
}

} // namespace plat
