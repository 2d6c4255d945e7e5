// Names that nothing stands at: the numbered names of a file that must not replace another, and
// the names under which a damaged file is kept.
#include "platform/asciicase.h"
#include "platform/fileinternals.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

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

} // namespace

namespace filedetail {

std::string RenameToFirstFree(const std::string& from, int count, const std::function<std::string(int)>& name, int& err)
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

} // namespace filedetail

std::size_t SystemExtensionDot(const std::string& path)
{
    static constexpr std::string_view kExtensions[] = { "bin", "txt", "csv", "mcr", "sim", "imp", "cal", "sa",
                                                        "rep", "td",  "xy",  "mpl", "pz",  "hex", "dy20" };
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name)
        return std::string::npos;
    const std::string_view ext = std::string_view(path).substr(dot + 1);
    const bool known = std::ranges::any_of(kExtensions, [&](std::string_view e) { return EqualsAsciiNoCase(e, ext); });
    return known ? dot : std::string::npos;
}

std::string NumberedPath(const std::string& path, int k)
{
    if (k <= 1)
        return path;
    // The number goes before the extension, so that a name with decimals in it keeps them whole.
    const std::size_t dot = SystemExtensionDot(path);
    const std::size_t stem = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, stem) + "-" + std::to_string(k) + path.substr(stem);
}

std::string MoveAsideAsBad(const std::string& path)
{
    // Every damaged file is kept: it takes the first of "<path>.bad", "<path>.bad.1", ... that
    // nothing stands at, so that an older one (a file or a folder) stays as it is.
    constexpr int kMostKept = 1000;
    int err = 0;
    const std::string bad = filedetail::RenameToFirstFree(
        path, kMostKept, [&path](int n) { return path + ".bad" + (n ? "." + std::to_string(n) : std::string()); }, err);
    if (bad.empty())
        filedetail::Fail("rename", path, err);
    return bad;
}

} // namespace plat
