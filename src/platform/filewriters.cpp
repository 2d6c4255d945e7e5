// The writers' opens, which refuse at once what is no regular file, the atomic replace through a
// temporary beside the target, and the little-endian writer.
#include "platform/fileinternals.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

using namespace filedetail;

namespace {

// A write past the process's file-size limit would end the process with SIGXFSZ and leave a
// temporary behind; ignored, it fails with EFBIG like any other write error, which the writers
// report and clean up after.
[[maybe_unused]] const bool g_fileSizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();

// A large file about to be replaced is held open across the rename and let go on a thread of its
// own: the file system frees its blocks when the last descriptor closes, which for a file of tens
// of megabytes takes about as long as writing the new one. -1 when there is nothing to hold.
int HoldReplaced(const std::string& path)
{
    constexpr off_t kHeld = off_t(8) << 20;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size >= kHeld)
        return fd;
    ::close(fd);
    return -1;
}

// The cached pages of a large file about to be replaced are given back at once rather than when
// it goes: the new file's pages then come from memory just freed, which the system hands out at
// once, where memory long unused may first have to be cleared or fetched back (on some virtual
// machines at a few hundred megabytes a second). The file itself stays as it is.
void DropCachedPages(const std::string& path)
{
    constexpr off_t kDropped = off_t(8) << 20;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kDropped)
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void ReleaseReplaced(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

// Writes all n bytes, going on after short writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n, int& err)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

void StoreU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void StoreU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

int OpenToWrite(const std::string& path, int flags, unsigned mode, std::string& why)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = NoFileKind(st.st_mode);
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(mode));
    if (fd < 0) {
        // A pipe put there since the look answers a write-only open without a reader so.
        const int err = errno;
        why = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? NoFileKind(st.st_mode)
                                                                     : std::string(std::strerror(err));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = NoFileKind(st.st_mode);
        ::close(fd);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenStreamToWrite(const std::string& path, const char* mode)
{
    const std::string_view m(mode);
    const bool update = m.find('+') != std::string_view::npos;
    int flags = update ? O_RDWR : O_WRONLY;
    if (m.starts_with('w'))
        flags |= O_CREAT | O_TRUNC;
    else if (m.starts_with('a'))
        flags |= O_CREAT | O_APPEND;
    std::string why;
    const int fd = OpenToWrite(path, flags, 0666, why);
    if (fd < 0) {
        NoteFileFailure(why.starts_with("is ") ? "write" : "open", path, why);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int err = errno;
        ::close(fd);
        Fail("open", path, err);
    }
    return f;
}

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t n)
{
    OutputFile file;
    if (!file.Open(path))
        return false;
    (void)file.Write(data, n);
    return file.Close();
}

namespace {

constexpr std::size_t kOutputBuffer = std::size_t(1) << 20;

// The start of the name of the hidden temporary through which a file of this name is written:
// ".NAME.tmp", then the writer's process id, "-" and a counter. A long name is shortened so that
// the temporary's name stays within the limit.
std::string TemporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, 200) + ".tmp";
}

// True for "<pid>-<n>" in decimal digits with a process id above 0.
bool ReadTemporarySuffix(std::string_view suffix, pid_t& pid)
{
    const std::size_t dash = suffix.find('-');
    if (dash == std::string_view::npos || dash + 1 == suffix.size())
        return false;
    const std::string_view counter = suffix.substr(dash + 1);
    if (!std::all_of(counter.begin(), counter.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const char* end = suffix.data() + dash;
    const auto [at, ec] = std::from_chars(suffix.data(), end, pid);
    return ec == std::errc() && at == end && pid > 0;
}

// Removes the temporaries of this pattern that writers killed before their rename have left in
// the folder. Only those whose process is gone: a live one (this process included) may still be
// writing its own.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        pid_t pid = 0;
        if (!name.starts_with(prefix) || !ReadTemporarySuffix(name.substr(prefix.size()), pid))
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            (void)::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

} // namespace

bool OutputFile::Failed(const char* what, const std::string& path, int err)
{
    if (!m_failed) {
        m_failed = true;
        m_errorText = std::strerror(err);
        // A name too long is said as a write of the target, whichever step met it: the temporary
        // and its rename are the writer's own affair.
        Fail(err == ENAMETOOLONG ? "write" : what, path, err);
    }
    return false;
}

bool OutputFile::Open(const std::string& path, Placement placement)
{
    static std::atomic<unsigned> counter{ 0 };
    Abandon();
    m_failed = false;
    m_errorText.clear();
    m_placement = placement;
    // A new name stands beside whatever is at the path, a link included.
    m_target = placement == Placement::NewName ? path : ResolveTarget(path);

    // What stands there and is no regular file is refused before anything waits on it, and a
    // temporary renamed over it would replace it.
    struct stat st;
    const bool exists = placement == Placement::Replace && ::stat(m_target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        m_failed = true;
        m_errorText = NoFileKind(st.st_mode);
        return FailNotAFileToWrite(m_target, m_errorText);
    }

    if (exists)
        DropCachedPages(m_target);

    // A hidden temporary beside the target, so that the rename stays on one file system. What an
    // earlier writer of the target left there when it was killed goes first.
    const std::size_t slash = m_target.rfind('/');
    m_folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_target.substr(0, slash));
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    // A name longer than the folder takes is refused before a byte is written.
    const long nameMax = ::pathconf(m_folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && name.size() > static_cast<std::size_t>(nameMax))
        return Failed("write", m_target, ENAMETOOLONG);
    const std::string prefix = TemporaryPrefix(name);
    RemoveStaleTemporaries(m_folder, prefix);
    // A failure names the target, the file the caller asked for.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = m_folder + "/" + prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            return Failed("create", m_target, errno);
    }
    if (m_fd < 0)
        return Failed("create", m_target, EEXIST);
    if (exists)
        (void)::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool OutputFile::WriteOut(const char* p, std::size_t n)
{
    // A large write goes out in pieces, each handed to the disk as soon as it is written, so that
    // the sync at the end waits for the last piece only. The pieces end on the file's 8 MiB
    // boundaries, and each hands over its whole window of the file (the bytes written before it
    // there too), so that no page is handed over twice.
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
    const off_t at = n >= 2 * kPiece ? ::lseek(m_fd, 0, SEEK_CUR) : off_t(-1);
    int err = 0;
    if (at < 0) {
        if (!WriteAll(m_fd, bytes, n, err))
            return Failed("write", m_target, err);
        return true;
    }
    const auto start = static_cast<std::size_t>(at);
    for (std::size_t done = 0; done < n;) {
        const std::size_t window = (start + done) / kPiece * kPiece;
        const std::size_t piece = std::min(window + kPiece - (start + done), n - done);
        if (!WriteAll(m_fd, bytes + done, piece, err))
            return Failed("write", m_target, err);
        done += piece;
        (void)::sync_file_range(
            m_fd, static_cast<off_t>(window), static_cast<off_t>(start + done - window), SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

bool OutputFile::Write(const void* data, std::size_t n)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* p = static_cast<const char*>(data);
    if (m_buffer.size() + n > kOutputBuffer) {
        if (!WriteOut(m_buffer.data(), m_buffer.size()))
            return false;
        m_buffer.clear();
        // A piece as large as the buffer goes out at once.
        if (n >= kOutputBuffer)
            return WriteOut(p, n);
    }
    m_buffer.insert(m_buffer.end(), p, p + n);
    return true;
}

bool OutputFile::Close()
{
    if (m_fd < 0)
        return false;
    if (!m_failed && !m_buffer.empty())
        (void)WriteOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    if (!m_failed && ::fsync(m_fd) != 0)
        Failed("sync", m_target, errno);
    if (::close(m_fd) != 0 && !m_failed)
        Failed("close", m_target, errno);
    m_fd = -1;
    if (!m_failed && m_placement == Placement::NewName) {
        // The rename takes the first free name in one step, so that no other writer can take
        // it between a look and the rename.
        int err = 0;
        const std::string name = RenameToFirstFree(
            m_temp, kNumberedNames, [this](int i) { return NumberedPath(m_target, i + 1); }, err);
        if (name.empty())
            Failed(err == EEXIST ? "create" : "rename", m_target, err);
        else
            m_target = name;
    }
    int replaced = -1;
    if (!m_failed && m_placement != Placement::NewName) {
        replaced = HoldReplaced(m_target);
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            Failed("rename", m_target, errno);
    }
    if (m_failed) {
        ReleaseReplaced(replaced);
        ::unlink(m_temp.c_str());
        return false;
    }

    // Make the rename itself durable; the file replaced is let go after, so that the freeing of
    // its blocks does not hold up the sync.
    const int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    ReleaseReplaced(replaced);
    return true;
}

void OutputFile::Abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    m_buffer.clear();
}

void BinaryWriter::WriteU16(std::uint16_t v)
{
    std::uint8_t b[2];
    StoreU16(b, v);
    m_bytes.insert(m_bytes.end(), b, b + 2);
}

void BinaryWriter::WriteU32(std::uint32_t v)
{
    std::uint8_t b[4];
    StoreU32(b, v);
    m_bytes.insert(m_bytes.end(), b, b + 4);
}

void BinaryWriter::WriteF32(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    WriteU32(u);
}

void BinaryWriter::WriteF64(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    WriteU32(static_cast<std::uint32_t>(u));
    WriteU32(static_cast<std::uint32_t>(u >> 32));
}

void BinaryWriter::WriteBytes(const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (n)
        m_bytes.insert(m_bytes.end(), p, p + n);
}

bool BinaryWriter::WriteToFile(const std::string& path) const
{
    return WriteFileAtomic(path, m_bytes.data(), m_bytes.size());
}

} // namespace plat
