// The notices of files that could not be used: the log line, the kept list and the tap.
#include "platform/filenotices.h"

#include "platform/basepath.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Guards the kept list and the tap below. It is held only while they are read or changed: the log
// call and the tap run after it is released, so a tap that itself raises a notice does not block
// on this non-recursive mutex.
std::mutex g_noticeMutex;
std::vector<std::string> g_notices;
std::function<void(const std::string&)> g_noticeTap;

// Notes are separated by a line that holds a form feed alone, which no note holds.
constexpr const char* kNoteEnd = "\n\f\n";

std::string NotesFile()
{
    return BasePath() + ".notes";
}

} // namespace

// Appends by reading the whole notes file, adding the note and rewriting the file atomically, all
// while the lock is held so that two sessions ending together do not drop each other's notes.
bool LeaveNoteForNextStart(const std::string& text)
{
    const std::string file = NotesFile();
    bool written = false;
    {
        const FileLock lock(file);
        if (lock.Held()) {
            std::vector<std::uint8_t> bytes;
            if (IsRegularFile(file) && !ReadFileBytes(file, bytes))
                bytes.clear();
            bytes.insert(bytes.end(), text.begin(), text.end());
            // The separator follows each note, the last one too, so a later note can simply be
            // added at the end.
            const std::string end = kNoteEnd;
            bytes.insert(bytes.end(), end.begin(), end.end());
            written = WriteFileAtomic(file, bytes.data(), bytes.size());
        }
    }
    if (written)
        return true;
    // No next start will show it: what it says goes to stderr now.
    const std::string said = std::string(program_invocation_short_name)
        + ": the note for the next start could not be written to " + file + " (" + LastFileError() + "); it says:\n"
        + text + "\n";
    // The result is taken but not acted on: stderr is the last place left to report to.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said.data(), said.size());
    return false;
}

std::vector<std::string> TakeNotesOfEarlierSessions()
{
    std::vector<std::string> notes;
    const std::string file = NotesFile();
    // Checked before the lock is taken, because taking it creates the lock file; a start without
    // notes leaves nothing behind.
    if (!IsRegularFile(file))
        return notes;
    const FileLock lock(file);
    std::vector<std::uint8_t> bytes;
    // Far larger than a few sessions' notes: anything else there is no notes file of ours.
    constexpr std::size_t kMaxNotesBytes = std::size_t(1) << 20;
    // A refused or unreadable file returns here, before the removal, and so stays where it is.
    if (!ShapeDamage(file, "notes file", kMaxNotesBytes).empty() || !ReadFileBytes(file, bytes))
        return notes;
    (void)RemoveFile(file);
    const std::string text(bytes.begin(), bytes.end());
    const std::string end = kNoteEnd;
    // For notes a and b the text is "a\n\f\nb\n\f\n", 8 bytes: the first pass takes [0, 1) and
    // goes on at 4, the second takes [4, 5) and ends at 8. A last note without its separator runs
    // to the end of the text.
    for (std::size_t from = 0; from < text.size();) {
        std::size_t at = text.find(end, from);
        if (at == std::string::npos)
            at = text.size();
        if (at > from)
            notes.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    return notes;
}

void NoteUnusableFile(const std::string& path, const std::string& why, const std::string& instead)
{
    NoteFileNotice(path + " " + why + "; " + instead + ".");
}

void NoteFileNotice(const std::string& text)
{
    std::function<void(const std::string&)> tap;
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        // Compares the whole text. A repeat returns before the log and the tap as well as the
        // list.
        if (std::find(g_notices.begin(), g_notices.end(), text) != g_notices.end())
            return;
        g_notices.push_back(text);
        // The tap is copied so that it can be called without the mutex; a call already under way
        // may thus still reach a tap that has just been replaced.
        tap = g_noticeTap;
    }
    // Passed as an argument, not as the format, since a path in the text may hold percent signs.
    Log(LogLevel::Warning, "%s", text.c_str());
    if (tap)
        tap(text);
}

void SayFileTrouble(const std::string& text)
{
    std::function<void(const std::string&)> tap;
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        tap = g_noticeTap;
    }
    Log(LogLevel::Warning, "%s", text.c_str());
    if (tap)
        tap(text);
}

std::string ShapeDamage(const std::string& path, const char* kind, std::size_t maxBytes)
{
    struct stat st;
    // Tells an empty place from a link to nothing, for which the stat below would give the same
    // ENOENT.
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    // A link is followed; one that leads nowhere is named for what it is.
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        return err == ENOENT ? "is a link to nothing"
            : err == ELOOP   ? "is a link that leads round in a loop"
                             : std::string("cannot be read (") + std::strerror(err) + ")";
    }
    if (S_ISDIR(st.st_mode))
        return std::string("is a folder, not a ") + kind;
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    // A file of exactly maxBytes still passes.
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
        return Format("is too large for a %s (%lld bytes)", kind, static_cast<long long>(st.st_size));
    return {};
}

std::string SetAsideDamaged(const std::string& path, bool* moved)
{
    const std::string bad = MoveAsideAsBad(path);
    if (moved)
        *moved = !bad.empty();
    return bad.empty() ? ", and they are not saved: the file could not be moved aside (" + LastFileErrorReason() + ")"
                       : ", and the file is kept as " + bad;
}

std::vector<std::string> TakeFileNotices()
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    // Taken and emptied in one step under the mutex, so a notice from another thread lands either
    // in this batch or in the next. Once taken, the same text can be said again.
    return std::exchange(g_notices, {});
}

void SetFileNoticeTap(std::function<void(const std::string& notice)> tap)
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_noticeTap = std::move(tap);
}

} // namespace plat
