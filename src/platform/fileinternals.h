// What the file units of the platform share among themselves: the last error of a file
// operation, the kinds of what stands at a path, links resolved and names taken in one step.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace plat::filedetail {

/// Notes "WHAT PATH: errno text" as the last file error of this thread; returns false.
bool Fail(const char* what, const std::string& path, int err);
/// Notes "read PATH: WHY" (a pipe, a folder, a file too large); returns false.
bool FailNotAFile(const std::string& path, const std::string& why);
/// Notes "write PATH: WHY"; returns false.
bool FailNotAFileToWrite(const std::string& path, const std::string& why);
/// Notes text as the last file error of this thread, lockHeld saying whether another program
/// held a lock for the whole wait.
void SetLastFileError(std::string text, bool lockHeld);

/// The kind of what is neither a regular file nor a folder ("is a pipe", "is a socket", "is a
/// device"); empty for those two.
std::string OtherKind(mode_t mode);
/// What stands at a path that is no regular file, a folder included ("is a folder"); empty for
/// a regular file.
std::string NoFileKind(mode_t mode);

/// The file a path stands for: a symbolic link is replaced by what it names, so that a rewrite
/// through the link keeps the link.
std::string ResolveTarget(const std::string& path);

/// Moves from to the first of name(0) .. name(count - 1) that nothing stands at, each taken in
/// one step (no other writer can take it between a look and the move), and returns that name;
/// "" when none took it, err saying why (EEXIST when every one was taken).
std::string
RenameToFirstFree(const std::string& from, int count, const std::function<std::string(int)>& name, int& err);

} // namespace plat::filedetail
