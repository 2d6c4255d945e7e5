// The macro files' codec.
#include "macro/macrofile.h"

#include "macro/macrosyntax.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

namespace macro {

bool IsMcr(const std::string& extension)
{
    return SameWord(extension, "mcr");
}

bool IsMacroExtension(const std::string& extension)
{
    return IsMcr(extension) || SameWord(extension, "txt");
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

std::string FirstCharacters(const std::string& text, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < text.size(); ++count)
        plat::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

bool ReadMacroText(const std::string& path, bool mcr, std::size_t limit, std::string& text)
{
    // A folder opens but does not read: both are the same failure to the user.
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    if (mcr) {
        unsigned char count[4] = {};
        const std::size_t got = std::fread(count, 1, sizeof count, file.get());
        const std::uint32_t n = got == sizeof count ? std::uint32_t(count[0]) | std::uint32_t(count[1]) << 8
                | std::uint32_t(count[2]) << 16 | std::uint32_t(count[3]) << 24
                                                    : 0;
        limit = std::min<std::size_t>(limit, n);
    }
    std::string bytes(limit, '\0');
    bytes.resize(std::fread(bytes.data(), 1, limit, file.get()));
    if (std::ferror(file.get()) != 0)
        return false;
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    text = plat::CodePageToUtf8(bytes);
    return true;
}

std::string EncodeMacroText(const std::string& text, bool mcr, std::size_t limit)
{
    std::string bytes = plat::Utf8ToCodePage(text);
    if (bytes.size() > limit)
        bytes.resize(limit);
    if (!mcr)
        return bytes;
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string out{ static_cast<char>(n & 0xFF),
                     static_cast<char>((n >> 8) & 0xFF),
                     static_cast<char>((n >> 16) & 0xFF),
                     static_cast<char>(n >> 24) };
    return out + bytes;
}

} // namespace macro
