#include "platform/basepath.h"

#include <cstdlib>
#include <filesystem>

namespace plat {

std::string HomeFolder()
{
    if (const char* home = std::getenv("ECSTUDIO_HOME"); home && *home)
        return home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/ecstudio";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::string(user) + "/.config/ecstudio";
    return ".";
}

std::string BasePath()
{
    const std::string home = HomeFolder();
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    return home + "/ecstudio";
}

} // namespace plat
