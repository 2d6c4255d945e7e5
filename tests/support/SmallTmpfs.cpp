/*
 * Gives a test a disk of limited size by mounting a tmpfs where the rest of the machine does not
 * see it. The constructor enters the private mount namespace first, then mounts on a fresh
 * temporary folder, and keeps the first failure as text in m_error. An empty m_error is what tells
 * the destructor to unmount, so a test checks Error() before it calls Fill or MakeReadOnly.
 */
#include "support/SmallTmpfs.h"

#include "support/TempHome.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ectest {

namespace {

bool WriteProcFile(const char* path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// The mount namespace of the process's own, once; empty when it is there, else why not. Its
// mounts do not propagate to the machine's.
std::string OwnMountNamespace()
{
    // The static runs the lambda once, so a failure is remembered too and later objects report the
    // same text.
    static const std::string error = [] {
        if (::geteuid() != 0) {
            // Read before unshare: inside the new user namespace the ids are unmapped until the
            // maps are written.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("unshare a user and mount namespace: ") + std::strerror(errno);
            // Without privileges gid_map can be written only after setgroups is denied.
            if (!WriteProcFile("/proc/self/setgroups", "deny")
                || !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
                || !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return std::string("map the user into its namespace");
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("unshare a mount namespace: ") + std::strerror(errno);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("make the mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return error;
}

} // namespace

SmallTmpfs::SmallTmpfs(std::size_t bytes)
    : m_path(MakeTempDir("tmpfs"))
{
    m_error = OwnMountNamespace();
    if (m_error.empty() && m_path.empty())
        m_error = "no folder to mount on";
    if (m_error.empty()
        && ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + std::to_string(bytes)).c_str())
            != 0)
        m_error = "mount a tmpfs on " + m_path + ": " + std::strerror(errno);
}

SmallTmpfs::~SmallTmpfs()
{
    if (m_error.empty())
        (void)::umount2(m_path.c_str(), MNT_DETACH);
}

bool SmallTmpfs::Fill() const
{
    const int fd = ::open((m_path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // What a block left: byte by byte up to the last.
    while (::write(fd, block.data(), 1) > 0) {
    }
    // Taken before close, which may change errno.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallTmpfs::MakeReadOnly() const
{
    // A remount replaces the flags, so nosuid and nodev are named again; a file still open for
    // writing makes it fail with EBUSY.
    return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

} // namespace ectest
