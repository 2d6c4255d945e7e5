// Whole-file reads and the little-endian reader, which takes a file whole or as it is used and
// reads long runs straight into their arrays; every read refuses at once what a read could wait on.
#include "platform/bulkmemory.h"
#include "platform/fileinternals.h"
#include "platform/files.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

using namespace filedetail;

namespace {

std::uint32_t LoadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t LoadU64(const std::uint8_t* p)
{
    return std::uint64_t(LoadU32(p)) | std::uint64_t(LoadU32(p + 4)) << 32;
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
    m_p = static_cast<std::uint8_t*>(TakeKeptSparse(size, m_capacity));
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
    KeepSparse(m_p, m_capacity, m_touched);
    m_p = nullptr;
    m_capacity = 0;
    m_touched = 0;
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

} // namespace plat
