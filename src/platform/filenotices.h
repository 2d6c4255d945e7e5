// Files of the system's own that could not be used as they stood (a damaged settings file or
// profile) or written as they should (a retrieve record): each is said in the log at once and to
// the program, which shows it to the user (the application in a box, a tool on stderr).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plat {

/// Says that the file at path could not be used: "PATH WHY; INSTEAD." goes into the log as one
/// line and is kept for TakeFileNotices and handed to the tap. A text already kept and not yet
/// taken is not said again (two documents reading the same damaged file).
void NoteUnusableFile(const std::string& path, const std::string& why, const std::string& instead);

/// Says text, a notice about the system's own files that the user is to know of, as
/// NoteUnusableFile says its notices: in the log, kept for TakeFileNotices and to the tap.
void NoteFileNotice(const std::string& text);

/// Says that a file of the system's own could not be written as it should (a run's retrieve
/// record): text goes into the log as one line and to the tap, and is not kept; the program that
/// shows boxes says it in one of its own.
void SayFileTrouble(const std::string& text);

/// Why what stands at path cannot be a file of this kind ("profile", "settings file"), known
/// before a byte of it is read: "is a link to nothing", "is a link that leads round in a loop",
/// "is a folder, not a KIND", "is not a regular file", "is too large for a KIND (N bytes)" past
/// maxBytes. Empty otherwise: nothing there, a file to read, or no status to be had.
std::string ShapeDamage(const std::string& path, const char* kind, std::size_t maxBytes);

/// Moves the damaged file at path aside (MoveAsideAsBad) and says what became of it, to follow
/// what is used instead in a notice: ", and the file is kept as PATH.bad" (PATH.bad.1 ... when an
/// older one is kept there), or when it could not be moved ", and they are not saved: the file
/// could not be moved aside (REASON)". moved, when given, tells which.
std::string SetAsideDamaged(const std::string& path, bool* moved = nullptr);

/// The notices kept since the last call, oldest first; the list is then empty.
std::vector<std::string> TakeFileNotices();

/// Keeps text for the program's next start (a session that ended on a signal says where its
/// data went): appended, under its lock, to the notes file beside the system's files
/// (BasePath() + ".notes"). False when it could not be written: the text then goes to stderr,
/// with the file and why, as no start will show it.
[[nodiscard]] bool LeaveNoteForNextStart(const std::string& text);

/// The notes that earlier sessions left, oldest first; the file is removed. Empty when none.
std::vector<std::string> TakeNotesOfEarlierSessions();

/// Hands every notice from now on to tap as well (a tool prints it); an empty function removes it.
void SetFileNoticeTap(std::function<void(const std::string& notice)> tap);

} // namespace plat
