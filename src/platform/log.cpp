// The platform log: stderr with ECSTUDIO_LOG, else an append-only file beside the settings that
// is moved aside at a fixed size, and stderr while that file cannot be written. Each line goes
// out in one write, so that lines of two threads or of two programs (ecstudio and ecctl share the
// settings folder) never interleave.
#include "platform/log.h"

#include "platform/basepath.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// The most verbose level written: Debug with ECSTUDIO_LOG (to stderr), Info to the file.
// Read from the environment once, at the first question.
int WantedLevel()
{
    static const int wanted = [] {
        const char* env = std::getenv("ECSTUDIO_LOG");
        return static_cast<int>(env && *env ? LogLevel::Debug : LogLevel::Info);
    }();
    return wanted;
}

bool ToStderr()
{
    return WantedLevel() == static_cast<int>(LogLevel::Debug);
}

// Debug lines to the file as well (SetDebugToFile), and the tap (SetLogTap) with its guard.
std::atomic<bool> g_debugToFile{ false };
std::atomic<bool> g_tapSet{ false };
std::mutex g_tapMutex;
std::function<void(LogLevel, const std::string&)> g_tap;

// The file's path and the writes to it are guarded together: a move aside must not race with
// another thread's append. Both live to the very end of the process: a port's reader thread may
// still log while static objects are being destroyed at exit.
std::mutex& FileMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string& FilePath()
{
    static auto* path = new std::string;
    return *path;
}

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Info:
        return "info";
    case LogLevel::Debug:
        return "debug";
    }
    return "";
}

std::string Stamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

// False with errno set when a write failed (0 when nothing more could be written).
bool WriteAll(int fd, const std::string& line)
{
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    return true;
}

// Set while the log file takes no lines: the first line that goes to stderr instead says why.
std::atomic<bool> g_fileRefused{ false };

// Appends the line to the log file; false with the file and why when it cannot be written.
bool AppendToFile(const std::string& line, std::string& file, std::string& why)
{
    std::lock_guard lock(FileMutex());
    std::string& path = FilePath();
    if (path.empty())
        path = BasePath() + ".log";
    file = path;
    struct stat st
    { };
    if (::stat(path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) + line.size() > kLogFileLimit)
        (void)::rename(path.c_str(), (path + ".1").c_str());
    // A pipe, a device or a folder in the file's place is refused at once: an open or a write
    // that waits on it would hold every thread that logs.
    const int fd = OpenToWrite(path, O_WRONLY | O_APPEND | O_CREAT, 0600, why);
    bool written = fd >= 0 && WriteAll(fd, line);
    if (!written && fd >= 0)
        why = std::strerror(errno);
    if (fd >= 0 && ::close(fd) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    return written;
}

// A log file that takes no lines (a read-only or full disk, a folder in its place) does not
// swallow them: they go to stderr, the first after a line that names the file and why.
void AppendOrSayOnStderr(const std::string& line)
{
    std::string file;
    std::string why;
    if (AppendToFile(line, file, why)) {
        g_fileRefused = false;
        return;
    }
    if (!g_fileRefused.exchange(true))
        WriteAll(STDERR_FILENO,
                 Stamp() + ' ' + std::to_string(::getpid()) + " error the log " + file + " cannot be written (" + why
                     + "): its lines go to stderr\n");
    WriteAll(STDERR_FILENO, line);
}

void WriteLine(LogLevel level, std::string message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    for (char& c : message)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (g_tapSet.load(std::memory_order_relaxed)) {
        std::lock_guard lock(g_tapMutex);
        if (g_tap)
            g_tap(level, message);
    }
    const bool wanted = static_cast<int>(level) <= WantedLevel();
    const bool debugToFile = level == LogLevel::Debug && g_debugToFile.load(std::memory_order_relaxed);
    if (!wanted && !debugToFile)
        return;
    const std::string line = Stamp() + ' ' + std::to_string(::getpid()) + ' ' + LevelName(level) + ' ' + message + '\n';
    if (!ToStderr()) {
        AppendOrSayOnStderr(line);
        return;
    }
    if (wanted)
        (void)WriteAll(STDERR_FILENO, line);
    if (debugToFile) {
        std::string file;
        std::string why;
        (void)AppendToFile(line, file, why);
    }
}

} // namespace

bool LogWanted(LogLevel level)
{
    if (static_cast<int>(level) <= WantedLevel() || g_tapSet.load(std::memory_order_relaxed))
        return true;
    return level == LogLevel::Debug && g_debugToFile.load(std::memory_order_relaxed);
}

void Log(LogLevel level, const char* format, ...)
{
    if (!LogWanted(level))
        return;
    va_list args;
    va_start(args, format);
    std::string message = FormatV(format, args);
    va_end(args);
    WriteLine(level, std::move(message));
}

std::string LogFilePath()
{
    std::lock_guard lock(FileMutex());
    std::string& file = FilePath();
    if (file.empty())
        file = BasePath() + ".log";
    return file;
}

void SetLogFile(const std::string& path)
{
    std::lock_guard lock(FileMutex());
    std::string& file = FilePath();
    file = path;
}

void SetDebugToFile(bool on)
{
    g_debugToFile = on;
}

void SetLogTap(std::function<void(LogLevel level, const std::string& message)> tap)
{
    std::lock_guard lock(g_tapMutex);
    g_tapSet = static_cast<bool>(tap);
    g_tap = std::move(tap);
}

} // namespace plat

int DebugTrace(const char* format, ...)
{
    if (!plat::LogWanted(plat::LogLevel::Debug))
        return 0;
    va_list args;
    va_start(args, format);
    std::string line = plat::FormatV(format, args);
    va_end(args);
    if (line.size() > 299)
        line.resize(299);
    const int length = static_cast<int>(line.size());
    plat::Log(plat::LogLevel::Debug, "%s", line.c_str());
    return length;
}
