// Whole-file reads, the atomic replace, and the little-endian reader and writer.
#include "platform/files.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

thread_local std::string t_lastError;
thread_local bool t_lastErrorLockHeld = false;

// A write past the process's file-size limit would end the process with SIGXFSZ and leave a
// temporary behind; ignored, it fails with EFBIG like any other write error, which the writers
// report and clean up after.
[[maybe_unused]] const bool g_fileSizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();

bool Fail(const char* what, const std::string& path, int err)
{
    t_lastError = std::string(what) + " " + path + ": " + std::strerror(err);
    t_lastErrorLockHeld = false;
    return false;
}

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

// The file a path stands for: a symbolic link is replaced by what it names, so that a
// rewrite through the link keeps the link.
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

std::uint32_t LoadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t LoadU64(const std::uint8_t* p)
{
    return std::uint64_t(LoadU32(p)) | std::uint64_t(LoadU32(p + 4)) << 32;
}

} // namespace

bool RemoveFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return Fail("unlink", path, errno);
    return true;
}

bool PathTaken(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// Moves from to to only when nothing stands at to; false with errno (EEXIST when something does).
bool RenameIfFree(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exclusive rename: a hard link takes the name only when it is
    // free, as that rename would. A folder, or a file system without hard links, is moved after a
    // look.
    if (::link(from.c_str(), to.c_str()) == 0) {
        (void)::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM)
        return false;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves from to the first of name(0) .. name(count - 1) that nothing stands at, each tried by
// RenameIfFree, and returns that name; "" when none took it, err saying why (EEXIST when every
// one was taken).
template <typename Name>
std::string RenameToFirstFree(const std::string& from, int count, const Name& name, int& err)
{
    err = EEXIST;
    for (int i = 0; i < count; ++i) {
        std::string to = name(i);
        if (RenameIfFree(from, to))
            return to;
        err = errno;
        if (err != EEXIST && err != ENOTEMPTY)
            break;
    }
    return {};
}

} // namespace

std::string NumberedPath(const std::string& path, int k)
{
    if (k <= 1)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find('.', name);
    if (dot == name)
        dot = std::string::npos;
    const std::size_t stem = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, stem) + "-" + std::to_string(k) + path.substr(stem);
}

std::string MoveAsideAsBad(const std::string& path)
{
    // Every damaged file is kept: it takes the first of "<path>.bad", "<path>.bad.1", ... that
    // nothing stands at, so that an older one (a file or a folder) stays as it is.
    constexpr int kMostKept = 1000;
    int err = 0;
    const std::string bad = RenameToFirstFree(
        path, kMostKept, [&path](int n) { return path + ".bad" + (n ? "." + std::to_string(n) : std::string()); }, err);
    if (bad.empty())
        Fail("rename", path, err);
    return bad;
}

namespace {

// Creates path only when nothing stands there and removes it again; 0 or the errno of the open.
int ProbeCreate(const std::string& path)
{
    // O_EXCL never opens what is there (a file, a link, a folder): only a new name is created,
    // so the one removed below is the one made here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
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
    static std::atomic<unsigned> counter{ 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            folder + "/.ecstudio-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        const int err = ProbeCreate(path);
        if (err != EEXIST)
            return err == 0;
    }
    return false;
}

const std::string& LastFileError()
{
    return t_lastError;
}

bool NoteFileFailure(const std::string& what, const std::string& path, const std::string& reason)
{
    t_lastError = what + " " + path + ": " + reason;
    t_lastErrorLockHeld = false;
    return false;
}

bool LastFileErrorIsLockHeld()
{
    return t_lastErrorLockHeld;
}

std::string LastFileErrorReason()
{
    const std::string& e = LastFileError();
    const std::size_t colon = e.rfind(": ");
    return colon == std::string::npos ? e : e.substr(colon + 2);
}

namespace {

// The kind of a file that is neither a regular file nor a folder; empty for those two.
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

// What stands at a path that is no regular file, a folder included ("is a folder"); empty for
// a regular file.
std::string NoFileKind(mode_t mode)
{
    return S_ISDIR(mode) ? std::string("is a folder") : OtherKind(mode);
}

bool FailNotAFile(const std::string& path, const std::string& why)
{
    t_lastError = "read " + path + ": " + why;
    t_lastErrorLockHeld = false;
    return false;
}

// "is too large (N bytes, at most M)", the reason of a read refused by the size of its file.
std::string TooLargeReason(std::uint64_t size, std::uint64_t maxBytes)
{
    return "is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

// Opens a file to read, refusing a pipe, a socket or a device before it is opened (a pipe's open
// waits for a writer, a read of a device may never end) and once more after, with the open not
// waiting, in case one was put there in between. -1 on failure, LastFileError() says why.
int OpenToRead(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !OtherKind(st.st_mode).empty()) {
        FailNotAFile(path, OtherKind(st.st_mode));
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Fail("open", path, errno);
        return -1;
    }
    if (::fstat(fd, &st) == 0 && !OtherKind(st.st_mode).empty()) {
        ::close(fd);
        FailNotAFile(path, OtherKind(st.st_mode));
        return -1;
    }
    return fd;
}

bool FailNotAFileToWrite(const std::string& path, const std::string& why)
{
    t_lastError = "write " + path + ": " + why;
    t_lastErrorLockHeld = false;
    return false;
}

// Reads the whole file into bytes (replacing its content only on success). Byte vectors whose
// allocator leaves new elements uninitialised are filled by read() directly.
template <typename Bytes>
bool ReadWholeFile(const std::string& path, Bytes& out, std::uint64_t maxBytes)
{
    const int fd = OpenToRead(path);
    if (fd < 0)
        return false;
    struct stat st;
    std::size_t expected = 0;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            return FailNotAFile(path, "is a folder");
        }
        // A file larger than its format can hold is refused before a byte of it is read.
        if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
            ::close(fd);
            return FailNotAFile(path, TooLargeReason(static_cast<std::uint64_t>(st.st_size), maxBytes));
        }
        if (S_ISREG(st.st_mode))
            expected = static_cast<std::size_t>(st.st_size);
    }

    Bytes bytes;
    std::size_t used = 0;
    try {
        // One read of the announced size; files that grow or announce no size (/proc) are read
        // on in chunks until the end.
        bytes.resize(expected + 1);
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() + 65536);
            const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                ::close(fd);
                return Fail("read", path, err);
            }
            if (got == 0)
                break;
            used += static_cast<std::size_t>(got);
            // A file that grows past the bound while it is read is refused as well.
            if (used > maxBytes) {
                ::close(fd);
                return FailNotAFile(path, TooLargeReason(used, maxBytes));
            }
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return Fail("read", path, ENOMEM);
    }
    ::close(fd);
    bytes.resize(used);
    out.swap(bytes);
    return true;
}

} // namespace

namespace {

// The blocks kept for reuse: at most two, of one size.
constexpr std::size_t kSmallestKept = std::size_t(16) << 20;
constexpr std::size_t kKeptBlocks = 2;

struct KeptBlocks
{
    std::mutex lock;
    std::size_t bytes = 0;
    std::vector<void*> blocks;
};

KeptBlocks& Kept()
{
    // Never destroyed: a block may be kept after the statics have gone at exit.
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

} // namespace

void KeepBulk(void* p, std::size_t bytes)
{
    if (!p)
        return;
    if (bytes < kSmallestKept) {
        FreeBulk(p);
        return;
    }
    std::vector<void*> dropped;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.bytes != bytes) {
            dropped.swap(kept.blocks);
            kept.bytes = bytes;
        }
        if (kept.blocks.size() == kKeptBlocks) {
            dropped.push_back(kept.blocks.front());
            kept.blocks.erase(kept.blocks.begin());
        }
        kept.blocks.push_back(p);
    }
    for (void* q : dropped)
        FreeBulk(q);
}

void* TakeKeptBulk(std::size_t bytes)
{
    KeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes != bytes || kept.blocks.empty())
        return nullptr;
    void* p = kept.blocks.back();
    kept.blocks.pop_back();
    return p;
}

namespace {

bool ReleaseKeptSparse();

} // namespace

bool ReleaseKeptBulk()
{
    std::vector<void*> dropped;
    {
        KeptBlocks& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped.swap(kept.blocks);
    }
    for (void* q : dropped)
        FreeBulk(q);
    const bool sparse = ReleaseKeptSparse();
    return !dropped.empty() || sparse;
}

namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;

// Blocks of this size and more are mappings of their own: fresh from the system (and so cleared),
// on 2 MB pages where they are meant to be filled, and given back whole. A block no page of which
// was ever touched has nothing mapped, so giving it back costs no other processor a flush.
constexpr std::size_t kMappedBlock = 2 * kHuge;

struct Mappings
{
    std::mutex lock;
    std::unordered_map<void*, std::size_t> lengths;
};

Mappings& LiveMappings()
{
    // Never destroyed: a block may be freed after the statics have gone at exit.
    static Mappings* const mappings = new Mappings;
    return *mappings;
}

// A mapping of bytes on 2 MB boundaries: on huge pages when huge, on small pages only otherwise.
// Null when the system or the table of mappings has no room.
void* MapBlock(std::size_t bytes, bool huge)
{
    const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge;
    void* const raw = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // The 2 MB boundary inside, and what lies before and after it given back (never touched).
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(std::uintptr_t(kHuge) - 1);
    if (begin > at)
        (void)::munmap(raw, begin - at);
    if (const std::size_t tail = at + length + kHuge - (begin + length))
        (void)::munmap(reinterpret_cast<void*>(begin + length), tail);
    void* const p = reinterpret_cast<void*>(begin);
    (void)::madvise(p, length, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    try {
        Mappings& mappings = LiveMappings();
        const std::lock_guard<std::mutex> hold(mappings.lock);
        mappings.lengths.emplace(p, length);
    } catch (const std::bad_alloc&) {
        (void)::munmap(p, length);
        return nullptr;
    }
    return p;
}

// Gives back a block of MapBlock; false for any other.
bool UnmapBlock(void* p)
{
    std::size_t length = 0;
    {
        Mappings& mappings = LiveMappings();
        const std::lock_guard<std::mutex> hold(mappings.lock);
        const auto found = mappings.lengths.find(p);
        if (found == mappings.lengths.end())
            return false;
        length = found->second;
        mappings.lengths.erase(found);
    }
    (void)::munmap(p, length);
    return true;
}

// A block of bytes: large ones mapped (huge: on 2 MB pages), smaller ones from malloc, cleared
// when zeroed asks for it (a mapping is cleared already). When memory runs short, the blocks kept
// for reuse are freed and the allocation is tried once more.
void* AllocateBlock(std::size_t bytes, bool huge, bool zeroed)
{
    const auto once = [&]() -> void* {
        if (bytes >= kMappedBlock)
            return MapBlock(bytes, huge);
        return zeroed ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    };
    void* p = once();
    if (!p && ReleaseKeptBulk())
        p = once();
    return p;
}

} // namespace

void* AllocateBulk(std::size_t bytes)
{
    // Large buffers on 2 MB pages: faulting in a 130 MB file page by page costs several times
    // the read itself.
    return AllocateBlock(bytes, true, false);
}

void* AllocateBulkZeroed(std::size_t bytes)
{
    return AllocateBlock(bytes, true, true);
}

void* AllocateSparse(std::size_t bytes)
{
    return AllocateBlock(bytes, false, false);
}

void FreeBulk(void* p)
{
    if (p && !UnmapBlock(p))
        std::free(p);
}

namespace {

// The memory of a lazily read file kept for the next: one block, while at most this much of it
// was read into.
constexpr std::size_t kKeptSparseTouched = std::size_t(4) << 20;

struct KeptSparse
{
    std::mutex lock;
    void* p = nullptr;
    std::size_t bytes = 0;
};

KeptSparse& Sparse()
{
    // Never destroyed: a reader may go after the statics at exit.
    static KeptSparse* const kept = new KeptSparse;
    return *kept;
}

// Frees the kept memory of a lazily read file; false when none was kept.
bool ReleaseKeptSparse()
{
    void* dropped = nullptr;
    {
        KeptSparse& kept = Sparse();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped = std::exchange(kept.p, nullptr);
        kept.bytes = 0;
    }
    FreeBulk(dropped);
    return dropped != nullptr;
}

} // namespace

BinaryReader::LazyBytes::LazyBytes(LazyBytes&& other) noexcept
    : m_p(std::exchange(other.m_p, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_touched(std::exchange(other.m_touched, 0))
{ }

BinaryReader::LazyBytes& BinaryReader::LazyBytes::operator=(LazyBytes&& other) noexcept
{
    if (this != &other) {
        Release();
        m_p = std::exchange(other.m_p, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_touched = std::exchange(other.m_touched, 0);
    }
    return *this;
}

bool BinaryReader::LazyBytes::Allocate(std::size_t size)
{
    Release();
    if (size >= kMappedBlock) {
        KeptSparse& kept = Sparse();
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.p && kept.bytes >= size) {
            m_p = static_cast<std::uint8_t*>(std::exchange(kept.p, nullptr));
            m_capacity = std::exchange(kept.bytes, 0);
        }
    }
    if (!m_p) {
        m_p = static_cast<std::uint8_t*>(AllocateSparse(size));
        m_capacity = size;
    }
    return m_p != nullptr;
}

void BinaryReader::LazyBytes::Release()
{
    if (!m_p)
        return;
    void* dropped = m_p;
    if (m_capacity >= kMappedBlock && m_touched <= kKeptSparseTouched) {
        KeptSparse& kept = Sparse();
        const std::lock_guard<std::mutex> hold(kept.lock);
        dropped = kept.p;
        kept.p = m_p;
        kept.bytes = m_capacity;
    }
    FreeBulk(dropped);
    m_p = nullptr;
    m_capacity = 0;
    m_touched = 0;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string NotAFile(const std::string& path)
{
    struct stat st;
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
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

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

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes)
{
    return ReadWholeFile(path, out, maxBytes);
}

std::string TooLargeFor(const std::string& path, const FileKind& kind)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
        || static_cast<std::uint64_t>(st.st_size) <= kind.maxBytes)
        return {};
    return std::string("is too large for a ") + kind.name + " (" + std::to_string(st.st_size) + " bytes, at most "
        + std::to_string(kind.maxBytes) + ")";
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
    t_lastError = "lock " + path + ": its lock file " + lockPath + " " + why;
    t_lastErrorLockHeld = false;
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
    t_lastError = "lock " + path + ": another program holds it";
    t_lastErrorLockHeld = true;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OutputFile::Failed(const char* what, const std::string& path, int err)
{
    if (!m_failed) {
        m_failed = true;
        m_errorText = std::strerror(err);
        Fail(what, path, err);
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
    const std::string prefix = TemporaryPrefix(slash == std::string::npos ? m_target : m_target.substr(slash + 1));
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

BinaryReader::BinaryReader(const void* data, std::size_t n)
    : m_data(static_cast<const std::uint8_t*>(data))
    , m_size(data ? n : 0)
{ }

BinaryReader::BinaryReader(std::vector<std::uint8_t> bytes)
    : m_owned(std::move(bytes))
    , m_data(m_owned.data())
    , m_size(m_owned.size())
{ }

bool BinaryReader::OpenFile(const std::string& path, std::uint64_t maxBytes)
{
    *this = BinaryReader();
    if (!ReadWholeFile(path, m_file, maxBytes))
        return false;
    m_data = m_file.data();
    m_size = m_file.size();
    return true;
}

namespace {

// A lazily opened file is read in chunks of this many bytes.
constexpr std::size_t kLazyChunk = std::size_t(1) << 16;

} // namespace

BinaryReader::Descriptor& BinaryReader::Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

BinaryReader::Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

bool BinaryReader::OpenFileLazily(const std::string& path, std::uint64_t maxBytes)
{
    *this = BinaryReader();
    const int fd = OpenToRead(path);
    if (fd < 0)
        return false;
    Descriptor file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return OpenFile(path, maxBytes);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return FailNotAFile(path, TooLargeReason(static_cast<std::uint64_t>(st.st_size), maxBytes));
    const auto size = static_cast<std::size_t>(st.st_size);
    try {
        // Uninitialised memory of the file's size, on small pages: only the chunks that are asked
        // for are ever touched (the runs that go straight to their arrays never are), and each
        // costs its own pages, where a huge page would be cleared whole for a chunk of a header.
        if (!m_lazyBytes.Allocate(size))
            throw std::bad_alloc();
        m_chunkLoaded.assign((size + kLazyChunk - 1) / kLazyChunk, false);
    } catch (const std::bad_alloc&) {
        *this = BinaryReader();
        return Fail("read", path, ENOMEM);
    }
    m_lazy = std::move(file);
    m_data = m_lazyBytes.Get();
    m_size = size;
    return true;
}

namespace {

// A large run is read in parts side by side (its pages may be fresh memory, cleared as they are
// first written), of this size at least.
constexpr std::size_t kStraightPart = std::size_t(8) << 20;
constexpr std::size_t kStraightAlign = std::size_t(2) << 20;

// Reads [begin, end) of the run of n bytes at offset into dest and lowers firstShort to where the
// read stopped when the file no longer held the whole part.
void ReadStraightPart(int fd,
                      std::size_t offset,
                      std::uint8_t* dest,
                      std::size_t begin,
                      std::size_t end,
                      std::atomic<std::size_t>& firstShort)
{
    std::size_t done = begin;
    while (done < end && fd >= 0) {
        const ssize_t got = ::pread(fd, dest + done, end - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done < end) {
        std::size_t seen = firstShort.load();
        while (done < seen && !firstShort.compare_exchange_weak(seen, done)) {
        }
    }
}

// The bytes read before the first one missing; the file shrank or could not be read since it was
// opened, so nothing after that byte counts and dest is zero from there on.
std::size_t SettleStraight(std::uint8_t* dest, std::size_t n, const std::atomic<std::size_t>& firstShort)
{
    const std::size_t done = firstShort.load();
    if (done < n)
        std::memset(dest + done, 0, n - done);
    return done;
}

} // namespace

std::size_t BinaryReader::ReadStraight(std::size_t offset, void* destination, std::size_t n) const
{
    auto* dest = static_cast<std::uint8_t*>(destination);
    const int fd = m_lazy.fd;
    std::atomic<std::size_t> firstShort{ n };
    ForParts(n, kStraightPart, kStraightAlign, [&](std::size_t begin, std::size_t end) {
        ReadStraightPart(fd, offset, dest, begin, end, firstShort);
    });
    return SettleStraight(dest, n, firstShort);
}

StraightRead::StraightRead(const BinaryReader& reader, std::size_t offset, void* dest, std::size_t n)
    : m_dest(static_cast<std::uint8_t*>(dest))
    , m_n(n)
    , m_firstShort(n)
{
    const int fd = reader.m_lazy.fd;
    m_parts = std::make_unique<BackgroundParts>(
        n, kStraightPart, kStraightAlign, [this, fd, offset](std::size_t begin, std::size_t end) {
            ReadStraightPart(fd, offset, m_dest, begin, end, m_firstShort);
        });
}

StraightRead::~StraightRead()
{
    (void)Finish();
}

std::size_t StraightRead::Finish()
{
    if (m_parts) {
        m_parts->Finish();
        m_parts.reset();
        m_read = SettleStraight(m_dest, m_n, m_firstShort);
    }
    return m_read;
}

void BinaryReader::ReadFromFile(std::size_t offset, std::uint8_t* dest, std::size_t n)
{
    if (ReadStraight(offset, dest, n) < n)
        m_short = true;
}

void BinaryReader::Load(std::size_t offset, std::size_t n)
{
    if (m_lazy.fd < 0 || n == 0)
        return;
    const std::size_t last = (offset + n - 1) / kLazyChunk;
    for (std::size_t c = offset / kLazyChunk; c <= last; ++c) {
        if (m_chunkLoaded[c])
            continue;
        // Runs of chunks not yet present are read in one go.
        std::size_t end = c + 1;
        while (end <= last && !m_chunkLoaded[end])
            ++end;
        const std::size_t from = c * kLazyChunk;
        const std::size_t to = std::min(end * kLazyChunk, m_size);
        ReadFromFile(from, m_lazyBytes.Get() + from, to - from);
        m_lazyBytes.Touch(to - from);
        for (std::size_t k = c; k < end; ++k)
            m_chunkLoaded[k] = true;
        c = end - 1;
    }
}

const std::uint8_t* BinaryReader::At(std::size_t offset, std::size_t n)
{
    if (offset > m_size || n > m_size - offset)
        return nullptr;
    Load(offset, n);
    return m_data + offset;
}

bool BinaryReader::CopyAt(std::size_t offset, void* dest, std::size_t n)
{
    if (offset > m_size || n > m_size - offset)
        return false;
    auto* out = static_cast<std::uint8_t*>(dest);
    if (m_lazy.fd < 0) {
        if (n)
            std::memcpy(out, m_data + offset, n);
        return true;
    }
    // Chunks already present are copied; the others are read from the file into dest.
    std::size_t at = offset;
    const std::size_t end = offset + n;
    while (at < end) {
        const std::size_t c = at / kLazyChunk;
        const bool present = m_chunkLoaded[c];
        std::size_t stop = std::min(end, (c + 1) * kLazyChunk);
        while (stop < end && m_chunkLoaded[stop / kLazyChunk] == present)
            stop = std::min(end, stop + kLazyChunk);
        if (present)
            std::memcpy(out + (at - offset), m_data + at, stop - at);
        else
            ReadFromFile(at, out + (at - offset), stop - at);
        at = stop;
    }
    return true;
}

const std::uint8_t* BinaryReader::Take(std::size_t n)
{
    if (n > m_size - m_pos) {
        m_short = true;
        return nullptr;
    }
    Load(m_pos, n);
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
}

bool BinaryReader::ReadI8(std::int8_t& v)
{
    const std::uint8_t* p = Take(1);
    if (p)
        v = static_cast<std::int8_t>(p[0]);
    return p != nullptr;
}

bool BinaryReader::ReadU8(std::uint8_t& v)
{
    const std::uint8_t* p = Take(1);
    if (p)
        v = p[0];
    return p != nullptr;
}

bool BinaryReader::ReadI16(std::int16_t& v)
{
    std::uint16_t u = 0;
    if (!ReadU16(u))
        return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool BinaryReader::ReadU16(std::uint16_t& v)
{
    const std::uint8_t* p = Take(2);
    if (p)
        v = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    return p != nullptr;
}

bool BinaryReader::ReadI32(std::int32_t& v)
{
    std::uint32_t u = 0;
    if (!ReadU32(u))
        return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool BinaryReader::ReadU32(std::uint32_t& v)
{
    const std::uint8_t* p = Take(4);
    if (p)
        v = LoadU32(p);
    return p != nullptr;
}

bool BinaryReader::ReadF32(float& v)
{
    const std::uint8_t* p = Take(4);
    if (p) {
        const std::uint32_t u = LoadU32(p);
        std::memcpy(&v, &u, sizeof v);
    }
    return p != nullptr;
}

bool BinaryReader::ReadF64(double& v)
{
    const std::uint8_t* p = Take(8);
    if (p) {
        const std::uint64_t u = LoadU64(p);
        std::memcpy(&v, &u, sizeof v);
    }
    return p != nullptr;
}

bool BinaryReader::ReadBytes(void* dest, std::size_t n)
{
    const std::uint8_t* p = Take(n);
    if (p && n)
        std::memcpy(dest, p, n);
    return p != nullptr;
}

bool BinaryReader::Skip(std::size_t n)
{
    // Only moves on: bytes skipped are never read.
    if (n > m_size - m_pos) {
        m_short = true;
        return false;
    }
    m_pos += n;
    return true;
}

bool BinaryReader::Seek(std::size_t pos)
{
    if (pos > m_size) {
        m_short = true;
        return false;
    }
    m_pos = pos;
    return true;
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
