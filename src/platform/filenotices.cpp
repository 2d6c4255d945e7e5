// The notices of files that could not be used: the log line, the kept list and the tap.
#include "platform/filenotices.h"

#include "platform/log.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace plat {

namespace {

std::mutex g_noticeMutex;
std::vector<std::string> g_notices;
std::function<void(const std::string&)> g_noticeTap;

} // namespace

void NoteUnusableFile(const std::string& path, const std::string& why, const std::string& instead)
{
    const std::string text = path + " " + why + "; " + instead + ".";
    std::function<void(const std::string&)> tap;
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        if (std::find(g_notices.begin(), g_notices.end(), text) != g_notices.end())
            return;
        g_notices.push_back(text);
        tap = g_noticeTap;
    }
    Log(LogLevel::Warning, "%s", text.c_str());
    if (tap)
        tap(text);
}

std::vector<std::string> TakeFileNotices()
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    return std::exchange(g_notices, {});
}

void SetFileNoticeTap(std::function<void(const std::string& notice)> tap)
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_noticeTap = std::move(tap);
}

} // namespace plat
