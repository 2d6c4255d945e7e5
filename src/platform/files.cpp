// The last error of a file operation, what stands at a path, removal and the probes that a file
// can be made.
#include "platform/files.h"

#include "platform/fileinternals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Kept per thread, so a failure on one thread does not replace the reason another is about to
// report. The functions here set it on failure and leave it alone on success, so it means
// something only right after a call that failed.
thread_local std::string t_lastError;
thread_local bool t_lastErrorLockHeld = false;

} // namespace

namespace filedetail {

// Returns false in every case, so that a caller can record the failure and return it in one
// statement. err comes as an argument because building the text or closing a descriptor may change
// errno.
bool Fail(const char* what, const std::string& path, int err)
{
    SetLastFileError(std::string(what) + " " + path + ": " + std::strerror(err), false);
    return false;
}

bool FailNotAFile(const std::string& path, const std::string& why)
{
    SetLastFileError("read " + path + ": " + why, false);
    return false;
}

bool FailNotAFileToWrite(const std::string& path, const std::string& why)
{
    SetLastFileError("write " + path + ": " + why, false);
    return false;
}

// Sets text and flag together, so the flag never describes an earlier error.
void SetLastFileError(std::string text, bool lockHeld)
{
    t_lastError = std::move(text);
    t_lastErrorLockHeld = lockHeld;
}

// Empty for a regular file and for a folder alike; a caller that must refuse folders too uses
// NoFileKind or checks for them itself.
std::string OtherKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "is a pipe";
    if (S_ISSOCK(mode))
        return "is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    if (!S_ISREG(mode) && !S_ISDIR(mode))
        return "is not a regular file";
    return {};
}

std::string NoFileKind(mode_t mode)
{
    return S_ISDIR(mode) ? std::string("is a folder") : OtherKind(mode);
}

// Gives a link and the file it leads to one name, and so one lock file. Only a link at the path
// itself is resolved: a path through a linked folder comes back unchanged, as does a link that
// leads nowhere.
std::string ResolveTarget(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

} // namespace filedetail

using namespace filedetail;

// The reference is to the thread's own string, which the next failure overwrites; copy it to keep
// it.
const std::string& LastFileError()
{
    return t_lastError;
}

bool NoteFileFailure(const std::string& what, const std::string& path, const std::string& reason)
{
    SetLastFileError(what + " " + path + ": " + reason, false);
    return false;
}

bool LastFileErrorIsLockHeld()
{
    return t_lastErrorLockHeld;
}

std::string LastFileErrorReason()
{
    const std::string& e = LastFileError();
    // Searches from the end because the path may hold ": " as well: "unlink /a: b: Permission
    // denied" gives "Permission denied".
    const std::size_t colon = e.rfind(": ");
    return colon == std::string::npos ? e : e.substr(colon + 2);
}

bool RemoveFile(const std::string& path)
{
    // Removes a link itself, not what it leads to. A missing file counts as a failure.
    if (::unlink(path.c_str()) != 0)
        return Fail("unlink", path, errno);
    return true;
}

bool PathTaken(const std::string& path)
{
    struct stat st;
    // Does not follow links, so a link to nothing counts as taken here while FileExists says
    // false.
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// Creates path only when nothing stands there and removes it again; 0 or the errno of the open.
int ProbeCreate(const std::string& path)
{
    // O_EXCL never opens what is there (a file, a link, a folder): only a new name is created,
    // so the one removed below is the one made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Saved first, since the calls made in Fail may change errno before it is returned.
        const int err = errno;
        Fail("open", path, err);
        return err;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

} // namespace

bool ProbeCreateFile(const std::string& path)
{
    return ProbeCreate(path) == 0;
}

bool ProbeCreateInFolder(const std::string& folder)
{
    // Shared by the threads of this process, while the process id in the name keeps other
    // processes apart.
    static std::atomic<unsigned> counter{ 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            folder + "/.ecstudio-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        const int err = ProbeCreate(path);
        // Only a name already taken is worth another try; an error such as EACCES would meet the
        // next name too, so it ends the probe at once.
        if (err != EEXIST)
            return err == 0;
    }
    return false;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string NotAFile(const std::string& path)
{
    struct stat st;
    // Nothing there gives the same empty answer as a regular file, so empty does not prove that a
    // file exists.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return NoFileKind(st.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa;
    struct stat sb;
    // Device and inode together identify a file, so hard links and symbolic links to it match. If
    // either path has no status, the answer is false.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

} // namespace plat
