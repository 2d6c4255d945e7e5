// The locks through which programs that share a file take turns rewriting it.
#include "platform/fileinternals.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

using namespace filedetail;

namespace {

// The end of the wait that the FileLockWaitScope of this thread allows, when one lives.
thread_local std::optional<std::chrono::steady_clock::time_point> t_lockWaitEnd;

// What a lock file that is no regular file is, for the refusal.
std::string LockFileShape(const std::string& lockPath, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        return ::stat(lockPath.c_str(), &target) == 0 ? "is a link" : "is a link to nothing";
    }
    return OtherKind(st.st_mode);
}

} // namespace

FileLockWaitScope::FileLockWaitScope(int waitMs)
{
    if (t_lockWaitEnd)
        return;
    m_outer = true;
    t_lockWaitEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
}

FileLockWaitScope::~FileLockWaitScope()
{
    if (m_outer)
        t_lockWaitEnd.reset();
}

void FileLock::Refuse(const std::string& path, const std::string& lockPath, const std::string& why)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
    SetLastFileError("lock " + path + ": its lock file " + lockPath + " " + why, false);
}

FileLock::FileLock(const std::string& path)
{
    const std::string lockPath = ResolveTarget(path) + ".lock";
    // Only a regular file serves as the lock. Whatever else stands there is refused before it is
    // opened (a pipe would block the open until a writer came), and the open itself neither
    // follows a link nor waits on a pipe put there in between.
    struct stat st;
    const bool existed = ::lstat(lockPath.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        Refuse(path, lockPath, LockFileShape(lockPath, st));
        return;
    }
    m_fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (m_fd < 0) {
        const int err = errno;
        struct stat now;
        if (::lstat(lockPath.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
            Refuse(path, lockPath, LockFileShape(lockPath, now));
        else
            Refuse(path,
                   lockPath,
                   std::string(existed ? "cannot be opened (" : "cannot be made (") + std::strerror(err) + ")");
        return;
    }
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Refuse(path, lockPath, "is not a regular file");
        return;
    }
    // Tried again with short pauses rather than waited for outright, so that a holder that
    // hangs keeps this program waiting no longer than the limit, or the scope's end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileLockWaitMs);
    if (t_lockWaitEnd)
        deadline = std::min(deadline, *t_lockWaitEnd);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (const int err = errno; err != EWOULDBLOCK && err != EINTR) {
            Refuse(path, lockPath, std::string("cannot be locked (") + std::strerror(err) + ")");
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    ::close(m_fd);
    m_fd = -1;
    SetLastFileError("lock " + path + ": another program holds it", true);
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace plat
