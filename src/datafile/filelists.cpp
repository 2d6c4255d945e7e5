// The '|'-separated file lists of the multi-file commands.
#include "datafile/filelists.h"

#include "platform/asciicase.h"
#include "platform/files.h"

#include <algorithm>

namespace filelists {

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash sits in a folder's name: in "/data.bin/run" the dot is at 5 and
    // the slash at 9, so the name has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool HasExtension(const std::string& path, std::string_view ext)
{
    const std::size_t dot = ExtensionDot(path);
    return dot != std::string::npos && plat::EqualsAsciiNoCase(std::string_view(path).substr(dot + 1), ext);
}

std::string StripExtension(const std::string& path)
{
    return path.substr(0, plat::SystemExtensionDot(path));
}

std::string TypedBaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    // Starting one past the name's first character keeps a leading dot in the name. In
    // "cv_0.05Vs.bin" the dot at 4 precedes a digit and is passed over; the one at 9 precedes a
    // letter and cuts.
    for (std::size_t dot = path.find('.', name + 1); dot != std::string::npos; dot = path.find('.', dot + 1)) {
        if (dot + 1 < path.size() && plat::IsAsciiLetter(path[dot + 1]))
            return path.substr(0, dot);
    }
    return path;
}

void TakeBaseName(const std::string& path, std::string& base, std::string& folder)
{
    base = TypedBaseName(path);
    const std::size_t slash = path.rfind('/');
    // A file at the root, or a bare name, leaves the caller's folder unchanged.
    if (slash != std::string::npos && slash > 0)
        folder = path.substr(0, slash);
}

std::string TextFilePathOf(const std::string& path)
{
    return StripExtension(path) + ".txt";
}

std::string JoinFileList(const std::vector<std::string>& paths)
{
    std::string list;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i == 0) {
            list = paths[i];
            continue;
        }
        list += '|';
        list += FileNameOf(paths[i]);
    }
    return list;
}

std::string TakeNextFileEntry(std::string& list, std::string& folder)
{
    // A "|" before the first "." of the list does not end the entry.
    std::size_t separator = std::string::npos;
    const std::size_t dot = list.find('.');
    if (dot != std::string::npos)
        separator = list.find('|', dot);

    std::string entry;
    if (separator != std::string::npos && separator > 0) {
        entry = list.substr(0, separator);
        list.erase(0, separator + 1);
    } else {
        entry = std::move(list);
        // A moved-from string has no specified content; ListPaths relies on an empty list to stop.
        list.clear();
    }

    // An entry with a folder (a file at the root included) names its file whole and sets the
    // folder of the bare names after it.
    const std::size_t slash = entry.rfind('/');
    if (slash != std::string::npos) {
        // For "/a.bin" the folder becomes empty, and a following "b.bin" still resolves to
        // "/b.bin".
        folder = entry.substr(0, slash);
        return entry;
    }
    return folder + "/" + entry;
}

void ListFolder(const std::string& list, std::string& folder)
{
    const std::size_t slash = list.rfind('/');
    if (slash != std::string::npos && slash >= 1)
        folder = list.substr(0, slash);
}

namespace {

// The UTF-16 units of a UTF-8 text: one per character, two for those beyond the basic plane.
std::size_t Utf16Length(const std::string& text)
{
    std::size_t n = 0;
    for (const unsigned char c : text) {
        // UTF-8 continuation bytes are 10xxxxxx and are skipped, so a character counts once, at
        // its lead byte. A lead byte from 0xF0 up starts a four-byte character, a surrogate pair
        // in UTF-16, and counts again below.
        if ((c & 0xC0) != 0x80)
            ++n;
        if (c >= 0xF0)
            ++n;
    }
    return n;
}

} // namespace

std::size_t ChooserBufferLength(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return 1;
    if (paths.size() == 1)
        return Utf16Length(paths[0]) + 2;
    const std::size_t slash = paths[0].rfind('/');
    // For "/d/a.bin" and "/d/b.bin" the folder takes 2 + 1, each name 5 + 1 and the closing zero
    // 1: 16 units.
    std::size_t n = Utf16Length(slash == std::string::npos ? std::string() : paths[0].substr(0, slash)) + 1;
    for (const std::string& path : paths)
        n += Utf16Length(FileNameOf(path)) + 1;
    return n + 1;
}

std::vector<std::string> ListPaths(const std::string& list, std::string folder, int count)
{
    std::vector<std::string> paths;
    std::string rest = list;
    // A count of zero or more is met exactly, even once rest is empty: each further entry is then
    // the folder followed by "/". The list and folder are copies, so the caller's stay intact.
    for (int i = 0; count < 0 ? !rest.empty() : i < count; ++i)
        paths.push_back(TakeNextFileEntry(rest, folder));
    return paths;
}

} // namespace filelists
