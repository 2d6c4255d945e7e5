// The macro files' codec.
#include "macro/macrofile.h"

#include "macro/macrosyntax.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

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

std::string FirstCharacters(const std::string& text, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < text.size(); ++count)
        plat::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

plat::FileKind FileKindOf(bool mcr, std::size_t limit)
{
    return { "macro file", mcr ? plat::kAnySize : limit };
}

bool ReadMacroText(const std::string& path, bool mcr, std::size_t limit, std::string& text, std::string& why)
{
    why.clear();
    // A pipe or a device is refused before it is opened: its open or its read could wait for ever.
    if (const std::string kind = plat::NotAFile(path); !kind.empty() && kind != "is a folder") {
        why = kind;
        return false;
    }
    // A text file larger than the longest text is no macro file: refused before it is read,
    // whatever its first bytes say. An mcr's bytes after its counted text are not read.
    const std::size_t head = mcr ? 4 : 0;
    if (std::string large = plat::TooLargeFor(path, FileKindOf(mcr, limit)); !large.empty()) {
        why = std::move(large);
        return false;
    }
    // A folder opens but does not read: both are the same failure to the user.
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    // The count and one byte more than the longest text: enough to tell every refusal.
    std::string bytes(head + limit + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get()) != 0)
        return false;
    const bool more = bytes.size() == head + limit + 1; // the file may go on
    std::size_t length = bytes.size();
    if (mcr) {
        // Shorter than its count: no text (an empty file among them).
        if (bytes.size() < head) {
            text.clear();
            return true;
        }
        const auto byte = [&bytes](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[i])); };
        length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        if (!more && length > bytes.size() - head) {
            why = plat::Format("counts %zu bytes of text after its length but holds %zu: it is no length-prefixed "
                               "macro file (a macro of plain text is named .txt)",
                               length,
                               bytes.size() - head);
            return false;
        }
    }
    if (length > limit) {
        why = plat::Format("holds more than the %zu bytes of text a macro holds", limit);
        return false;
    }
    // A zero byte would end the text there and drop the lines after it unseen: such a file is
    // something else. Every other byte is text of the code page, control bytes too (a form feed,
    // an end-of-file byte that an old editor left).
    const std::string_view body = std::string_view(bytes).substr(head, length);
    if (const std::size_t zero = body.find('\0'); zero != std::string_view::npos) {
        why = plat::Format("holds a zero byte at byte %zu: it is no macro text", head + zero);
        return false;
    }
    // A file of well-formed UTF-8 (what an editor of this system writes) is read as UTF-8,
    // any other as the code page, so every macro written before reads as it did.
    text = plat::TextBytesToUtf8(body);
    return true;
}

bool ReadMacroTextOrSay(const std::string& path, bool mcr, std::size_t limit, std::string& text)
{
    std::string why;
    if (ReadMacroText(path, mcr, limit, text, why))
        return true;
    plat::ShowMessage(why.empty() ? "Can not open file for read." : path + " " + why + ".", "Error");
    return false;
}

bool EncodeMacroText(const std::string& text, bool mcr, std::size_t limit, std::string& out)
{
    out.clear();
    // The code page when it keeps every character and reads back as the same text (code-page
    // bytes that happen to form UTF-8 would be read as UTF-8); else UTF-8. The code page holds
    // one byte a character, so its cut at the limit is the editor's cut of the longest text.
    std::string bytes = plat::Utf8ToCodePage(text);
    if (bytes.size() > limit)
        bytes.resize(limit);
    const bool codePage = plat::SurvivesCodePage(text) && plat::TextBytesToUtf8(bytes) == plat::CodePageToUtf8(bytes);
    if (!codePage) {
        if (text.size() > limit)
            return false;
        bytes = text;
    }
    if (mcr) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        out = { static_cast<char>(n & 0xFF),
                static_cast<char>((n >> 8) & 0xFF),
                static_cast<char>((n >> 16) & 0xFF),
                static_cast<char>(n >> 24) };
    }
    out += bytes;
    return true;
}

std::string TooLongToSave(const std::string& text, std::size_t limit)
{
    // The code page may hold every character and still not serve: its bytes would read back as
    // UTF-8, as other characters.
    const std::string missing = plat::CharactersNotInCodePage(text);
    const std::string why = missing.empty()
        ? "The macro text's code-page bytes would read back as other characters"
        : "The macro text holds characters that the code page lacks (" + missing + ")";
    return plat::Format("%s, so it is saved in UTF-8, where it takes %zu bytes: a macro file holds at most %zu. "
                        "Nothing was saved.",
                        why.c_str(),
                        text.size(),
                        limit);
}

} // namespace macro
