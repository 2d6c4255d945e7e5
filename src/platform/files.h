// Files: the last error of a file operation and what stands at a path (files.cpp), free names
// (freenames.cpp), the writers' opens, the atomic replace and the little-endian writer
// (filewriters.cpp), the locks of shared files (filelocks.cpp), whole-file reads and the
// little-endian reader (filereaders.cpp).
#pragma once

#include "platform/bulkmemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace plat {

/// The errno text of the last failed file operation of this unit on this thread, with the
/// path: "open /x/y.bin: No such file or directory".
const std::string& LastFileError();

/// The system's reason alone of the last failed file operation ("Permission denied").
std::string LastFileErrorReason();

/// Notes why a file operation failed where no call of the system said so ("write PATH: REASON"),
/// so that LastFileError() gives this reason rather than that of an earlier operation. Returns
/// false.
bool NoteFileFailure(const std::string& what, const std::string& path, const std::string& reason);

/// True when the last failed file operation of this thread was a FileLock that another program
/// held for the whole wait: no fault of the file or of what was to be written.
bool LastFileErrorIsLockHeld();

/// True when the status of the file (or folder) at path can be read.
[[nodiscard]] bool FileExists(const std::string& path);

/// True when path names a regular file (a symbolic link to one included).
[[nodiscard]] bool IsRegularFile(const std::string& path);

/// True when both paths name one file that exists: the same path, a symbolic link to the other
/// or a hard link beside it. False when either cannot be found.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);

/// Why what stands at path cannot be read as a file, known from its status alone and so at once:
/// "is a folder", "is a pipe", "is a socket", "is a device". Empty for a regular file (a link to
/// one included), a missing path or one whose status cannot be read: an open then says why.
std::string NotAFile(const std::string& path);

/// Opens path to write with flags (O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND as asked),
/// refusing at once what stands there and is no regular file (NotAFile: a folder, a pipe, a socket,
/// a device), which a write could wait on for ever: its status is looked at before the open, the
/// open itself does not wait (O_NONBLOCK, cleared once it is open) and what it opened is looked at
/// again, in case one was put there in between. -1 on failure, with why saying it ("is a pipe",
/// "Permission denied"); LastFileError() is left as it was.
int OpenToWrite(const std::string& path, int flags, unsigned mode, std::string& why);

/// OpenToWrite as a stdio stream of mode "w", "a", "r+", "w+" or "a+" (with "b" or not). Null on
/// failure; LastFileError() says why ("write PATH: is a pipe").
std::FILE* OpenStreamToWrite(const std::string& path, const char* mode);

/// No bound on the size of a file read whole.
constexpr std::uint64_t kAnySize = ~std::uint64_t(0);

/// A kind of file that a reader takes: its name in messages ("data file") and the largest file
/// that its format can hold, so that a larger one is refused before it is read.
struct FileKind
{
    const char* name;
    std::uint64_t maxBytes;
};

/// "is too large for a KIND (N bytes, at most M)" for a regular file (a link to one included)
/// larger than kind.maxBytes, known from its status alone and so before a byte of it is read;
/// empty otherwise (NotAFile tells a pipe or a device).
std::string TooLargeFor(const std::string& path, const FileKind& kind);

/// Reads a whole file into out (replacing its content). False (out unchanged) when the file
/// cannot be opened or read or memory runs short, at once for a pipe, a socket or a device
/// (NotAFile), which a read could wait on for ever, and at once for a file larger than maxBytes
/// (LastFileError(): "read PATH: is too large (N bytes, at most M)"), as for one that grows past
/// it while it is read.
[[nodiscard]] bool
ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes = kAnySize);

/// Replaces the file at path by n bytes: writes a temporary file in the same folder, flushes it
/// to the disk and renames it over the target, so the target holds either its old or its new
/// content and never a part. A symbolic link is followed: the file it names is replaced. What
/// stands there and is no regular file (a folder, a pipe, a device) is refused at once.
/// An existing target keeps its permissions. False (target untouched, no temporary left) on
/// any failure; LastFileError() says why.
[[nodiscard]] bool WriteFileAtomic(const std::string& path, const void* data, std::size_t n);

/// How a new file takes its name.
enum class Placement {
    Replace, ///< the path asked for, over what stands there
    NewName, ///< the first of NumberedPath(path, 1 .. kNumberedNames) that nothing stands at
};

/// How many numbered names a file that must not replace another may take.
constexpr int kNumberedNames = 999;

/// The position of the '.' that starts the extension of the path's file name when that names a
/// kind of file the system reads or writes ("bin", "txt", "csv", "mcr", "sim", "imp", "cal",
/// "sa", "rep", "td", "xy", "mpl", "pz", "hex" or "dy20", in any case of its letters) and the '.'
/// is not the name's first character; npos otherwise. Every other '.' belongs to the name as it
/// was typed ("cv_0.05Vs"), so that names made from it keep it whole.
std::size_t SystemExtensionDot(const std::string& path);

/// The k-th name of a file that must not replace another: path itself for k = 1, else NAME-k.EXT
/// in its folder (.EXT the extension that SystemExtensionDot finds; none when it finds none, so
/// that "cv_0.05Vs" gives "cv_0.05Vs-2").
std::string NumberedPath(const std::string& path, int k);

/// A file written in pieces that replaces its target as WriteFileAtomic does: the bytes go to a
/// temporary beside the target, and Close flushes them to the disk and renames the temporary
/// over the target, so the target holds its old or its whole new content. A target that exists
/// and is no regular file (a folder, a pipe, a socket, a device) is refused by Open at once
/// ("write PATH: is a pipe"): nothing waits on it, and nothing replaces it. A failed write is
/// kept and reported by Close; an output file destroyed before Close leaves the target as it
/// was. LastFileError() says why an operation failed. Open removes the temporaries of the same
/// target that writers killed before their rename left behind (those whose process is gone).
/// With Placement::NewName, Close replaces nothing: the rename itself takes the first numbered
/// name that nothing stands at (a link, a folder or a device included), so that two writers,
/// also in two processes, never take one name; Path() then says which.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path, Placement placement = Placement::Replace);
    /// The file the output goes to: after a Close of a new name, the name it took.
    const std::string& Path() const { return m_target; }
    /// Buffers n bytes, writing them out as the buffer fills. False once any write has failed.
    bool Write(const void* data, std::size_t n);
    /// Writes what is buffered, syncs, closes and renames. False when any step since Open failed.
    [[nodiscard]] bool Close();
    /// Closes without renaming; the temporary is removed.
    void Abandon();
    bool IsOpen() const { return m_fd >= 0; }
    /// The system's text of the first failure ("No space left on device"), empty while none.
    const std::string& ErrorText() const { return m_errorText; }

private:
    bool WriteOut(const char* p, std::size_t n);
    bool Failed(const char* what, const std::string& path, int err);

    int m_fd = -1;
    bool m_failed = false;
    Placement m_placement = Placement::Replace;
    std::string m_target;
    std::string m_temp;
    std::string m_folder;
    std::string m_errorText;
    std::vector<char> m_buffer;
};

/// An exclusive lock on the file at path, held while the object lives, so that a read, change and
/// rewrite of a file that several programs share is not interleaved with another's. The lock is
/// taken on "<file>.lock" beside the file a link names, not on the file itself: a rewrite renames
/// a new file over the target, and a lock on the old one would go with it. The lock file stays.
/// Locks in one process exclude each other too, so a holder must not lock the same file again.
/// Held() is false, and LastFileError() says why, when the lock cannot be taken: another program
/// held it for the whole wait of kFileLockWaitMs (LastFileErrorIsLockHeld()), or the lock file
/// cannot serve ("its lock file /p/x.ini.lock is a folder", "... is a link to nothing", "... is a
/// pipe", "... cannot be opened (Permission denied)"). Nothing but the lock itself is waited for:
/// a pipe or a device in the lock file's place is refused before it is opened; the caller says so.
class FileLock
{
public:
    static constexpr int kFileLockWaitMs = 10000;

    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_held; }

private:
    void Refuse(const std::string& path, const std::string& lockPath, const std::string& why);

    int m_fd = -1;
    bool m_held = false;
};

/// While it lives, the FileLocks of this thread share one wait for other holders: none waits past
/// waitMs after the scope began, so that a row of writes (the settings kept at a program's end)
/// waits once for a lock that another program keeps, and the writes after it fail at once. Each
/// lock still tries once. A scope inside another keeps the outer one's end.
class FileLockWaitScope
{
public:
    explicit FileLockWaitScope(int waitMs = FileLock::kFileLockWaitMs);
    ~FileLockWaitScope();
    FileLockWaitScope(const FileLockWaitScope&) = delete;
    FileLockWaitScope& operator=(const FileLockWaitScope&) = delete;

private:
    bool m_outer = false;
};

/// Deletes the file at path; a folder is never removed. False when it could not be deleted;
/// LastFileError() says why.
[[nodiscard]] bool RemoveFile(const std::string& path);

/// True when something stands at path: a file, a folder, a link (one to nothing included).
[[nodiscard]] bool PathTaken(const std::string& path);

/// Moves what stands at path (a damaged file, a folder in a file's place) to "<path>.bad", or when
/// something stands there already to the first free one of "<path>.bad.1", "<path>.bad.2" ..., so
/// that a new file can take its place while every old one stays for the user. Returns the new
/// path; empty when it could not be moved (LastFileError() says why).
std::string MoveAsideAsBad(const std::string& path);

/// True when a file can be created at path: creates it only when nothing stands there, then
/// removes it again. Never opens, truncates or removes what was there before.
[[nodiscard]] bool ProbeCreateFile(const std::string& path);

/// True when a new file can be created in the folder: probes with a fresh name of its own.
[[nodiscard]] bool ProbeCreateInFolder(const std::string& folder);

/// Little-endian values read one at a time from a byte buffer. A read past the end returns
/// false, leaves its destination unchanged and sets the sticky Short() flag.
class BinaryReader
{
public:
    BinaryReader() = default;
    /// Reads from caller-owned bytes, which must outlive the reader.
    BinaryReader(const void* data, std::size_t n);
    /// Reads from bytes it owns.
    explicit BinaryReader(std::vector<std::uint8_t> bytes);
    // Moving keeps the owned buffer (and so the data pointer); a copy would not.
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    BinaryReader(BinaryReader&&) = default;
    BinaryReader& operator=(BinaryReader&&) = default;

    /// Reads the whole file and positions at its start (a 130 MB file in well under a second).
    /// False (reader empty) on failure, at once for a file larger than maxBytes.
    [[nodiscard]] bool OpenFile(const std::string& path, std::uint64_t maxBytes = kAnySize);
    /// Opens a regular file for reading as it is used: the reads take its bytes from the file a
    /// chunk at a time, and CopyAt takes long runs straight into the caller's memory, so a file
    /// of large arrays is read once, into the arrays, with no copy of it in between. False (reader
    /// empty) on failure, at once for a pipe, a socket or a device and for a file larger than
    /// maxBytes.
    [[nodiscard]] bool OpenFileLazily(const std::string& path, std::uint64_t maxBytes = kAnySize);

    [[nodiscard]] bool ReadI8(std::int8_t& v);
    [[nodiscard]] bool ReadU8(std::uint8_t& v);
    [[nodiscard]] bool ReadI16(std::int16_t& v);
    [[nodiscard]] bool ReadU16(std::uint16_t& v);
    [[nodiscard]] bool ReadI32(std::int32_t& v);
    [[nodiscard]] bool ReadU32(std::uint32_t& v);
    [[nodiscard]] bool ReadF32(float& v);
    [[nodiscard]] bool ReadF64(double& v);
    /// Copies n bytes; on a short read nothing is copied.
    [[nodiscard]] bool ReadBytes(void* dest, std::size_t n);
    /// Moves n bytes on; past the end the position stays and Short() is set.
    [[nodiscard]] bool Skip(std::size_t n);
    /// Moves to an absolute position (at most Size()); beyond it the position stays and Short()
    /// is set.
    [[nodiscard]] bool Seek(std::size_t pos);

    std::size_t Tell() const { return m_pos; }
    std::size_t Size() const { return m_size; }
    std::size_t Remaining() const { return m_size - m_pos; }
    /// The bytes in memory; a reader opened lazily holds only what At has asked for.
    const std::uint8_t* Data() const { return m_data; }
    /// The n bytes from offset on (offset + n at most Size()), in memory; null beyond the end.
    const std::uint8_t* At(std::size_t offset, std::size_t n);
    /// Copies the n bytes from offset on (offset + n at most Size()) into dest, long runs of a
    /// lazily opened file straight from the file. False (dest unchanged) beyond the end.
    bool CopyAt(std::size_t offset, void* dest, std::size_t n);
    /// True once any read, skip or seek went past the end.
    bool Short() const { return m_short; }
    /// True for a reader that takes its bytes from its file (opened lazily).
    bool ReadsFromFile() const { return m_lazy.fd >= 0; }
    /// Reads the n bytes from offset on of a lazily opened file straight into dest, a long run in
    /// parts side by side. Returns the bytes read before the first one the file no longer holds;
    /// dest is zero from there on. StraightRead reads a run while the reader goes on.
    std::size_t ReadStraight(std::size_t offset, void* dest, std::size_t n) const;
    /// Counts the reader as short (a run read straight came back short).
    void MarkShort() { m_short = true; }

private:
    friend class StraightRead;

    const std::uint8_t* Take(std::size_t n);
    /// Makes the chunks of [offset, offset + n) of a lazily opened file present in m_file.
    void Load(std::size_t offset, std::size_t n);
    /// Reads [offset, offset + n) of the lazily opened file into dest; what the file no longer
    /// holds reads as zeros and marks the reader short.
    void ReadFromFile(std::size_t offset, std::uint8_t* dest, std::size_t n);

    /// The descriptor of a lazily opened file, closed with the reader.
    struct Descriptor
    {
        Descriptor() = default;
        explicit Descriptor(int f)
            : fd(f)
        { }
        Descriptor(Descriptor&& other) noexcept
            : fd(std::exchange(other.fd, -1))
        { }
        Descriptor& operator=(Descriptor&& other) noexcept;
        ~Descriptor();
        int fd = -1;
    };

    std::vector<std::uint8_t> m_owned;
    BulkBytes m_file;
    /// The memory the chunks of a lazily opened file are read into. Given back with the reader,
    /// that of a large file of which little was read is kept, with the pages it touched, for the
    /// next one: a page fresh from the system costs a clearing (on some machines far more), a
    /// kept one nothing.
    class LazyBytes
    {
    public:
        LazyBytes() = default;
        LazyBytes(LazyBytes&& other) noexcept;
        LazyBytes& operator=(LazyBytes&& other) noexcept;
        ~LazyBytes() { Release(); }
        /// Memory for size bytes (uninitialised, on small pages); false when there is none.
        [[nodiscard]] bool Allocate(std::size_t size);
        std::uint8_t* Get() const { return m_p; }
        /// Counts n bytes read into the memory.
        void Touch(std::size_t n) { m_touched += n; }

    private:
        void Release();

        std::uint8_t* m_p = nullptr;
        std::size_t m_capacity = 0;
        std::size_t m_touched = 0;
    };
    LazyBytes m_lazyBytes; ///< a lazily opened file's bytes, as asked for
    Descriptor m_lazy;
    std::vector<bool> m_chunkLoaded; ///< per chunk of a lazily opened file: present in m_file
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_short = false;
};

class BackgroundParts;

/// The n bytes from offset on of a lazily opened file read straight into dest in parts on the
/// threads of the pool (plat::BackgroundParts), while the caller goes on: nothing of the reader
/// but its file is touched, so the reader may go on reading, and dest must not be used before
/// Finish. Finish returns the bytes read before the first one the file no longer holds; dest is
/// zero from there on. The reader must outlive it.
class StraightRead
{
public:
    StraightRead(const BinaryReader& reader, std::size_t offset, void* dest, std::size_t n);
    ~StraightRead();
    StraightRead(const StraightRead&) = delete;
    StraightRead& operator=(const StraightRead&) = delete;

    /// Waits for the run (taking the parts no thread has begun); the same count on every call.
    std::size_t Finish();

private:
    std::uint8_t* m_dest;
    std::size_t m_n;
    std::atomic<std::size_t> m_firstShort;
    std::size_t m_read = 0;
    std::unique_ptr<BackgroundParts> m_parts;
};

/// Little-endian values appended to a growing buffer.
class BinaryWriter
{
public:
    void Reserve(std::size_t n) { m_bytes.reserve(n); }

    void WriteI8(std::int8_t v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
    void WriteU8(std::uint8_t v) { m_bytes.push_back(v); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteU16(std::uint16_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU32(std::uint32_t v);
    void WriteF32(float v);
    void WriteF64(double v);
    void WriteBytes(const void* data, std::size_t n);

    std::size_t Tell() const { return m_bytes.size(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    /// Hands the buffer over and leaves the writer empty.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

    /// WriteFileAtomic of the buffer.
    [[nodiscard]] bool WriteToFile(const std::string& path) const;

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace plat
