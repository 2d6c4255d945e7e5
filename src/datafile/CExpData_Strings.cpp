// Strings of the data file (code-page bytes, or a 16-bit zero marker and UTF-16LE when the
// text does not survive the code page), the string lists and the line reader of the text
// importers.
#include "datafile/CExpData.h"
#include "datafile/TextFormat.h"
#include "datafile/xyfile.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The limits of the conversion buffers: 4096 code-page bytes or 4096 UTF-16 units, each with
// its terminator (the UTF-16 form also with its marker), and 8192 bytes read.
constexpr std::size_t kMaxCodePageBytes = 4095;
constexpr std::size_t kMaxUtf16Units = 4094;
constexpr int kMaxStoredString = 8192;
// A line of text ends after this many bytes without a line feed.
constexpr std::size_t kMaxLineBytes = 65536;

// Whether the bytes of file from offset to its end are well-formed UTF-8, looked at a part at a
// time: the first part that is not ends the look.
bool IsUtf8From(plat::BinaryReader& file, std::size_t offset)
{
    constexpr std::size_t kPart = std::size_t(1) << 20;
    const std::size_t size = file.Size();
    while (offset < size) {
        std::size_t n = std::min(kPart, size - offset);
        const auto* bytes = reinterpret_cast<const char*>(file.At(offset, n));
        if (!bytes)
            return false;
        // A character that the part's end cuts is looked at with the next part.
        if (offset + n < size) {
            std::size_t lead = n;
            while (lead > 0 && n - lead < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
                --lead;
            if (lead > 0 && static_cast<unsigned char>(bytes[lead - 1]) >= 0xC0)
                n = lead - 1;
        }
        if (!plat::IsValidUtf8(std::string_view(bytes, n)))
            return false;
        offset += n;
    }
    return true;
}

// The text as a C string would hold it: up to its first NUL.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// Code-page bytes of a text, cut at limit bytes.
std::string CodePageBytes(const std::string& text, std::size_t limit)
{
    std::string bytes = plat::Utf8ToCodePage(UpToNul(text));
    bytes = std::string(UpToNul(bytes));
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

// The UTF-16 units of a text as the UTF-16 form keeps them: at most kMaxUtf16Units, never
// ending on the first half of a surrogate pair.
std::u16string Utf16Units(std::string_view text)
{
    std::u16string units = plat::Utf8ToUtf16(text);
    if (units.size() > kMaxUtf16Units) {
        units.resize(kMaxUtf16Units);
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
            units.pop_back();
    }
    return units;
}

} // namespace

void CExpData::WriteString(const std::string& text)
{
    const std::string_view value = UpToNul(text);
    int length = 0;
    if (value.empty()) {
        RwInt(length);
        return;
    }
    if (plat::SurvivesCodePage(value)) {
        const std::string bytes = CodePageBytes(std::string(value), kMaxCodePageBytes);
        length = static_cast<int>(bytes.size());
        RwInt(length);
        m_fileOut.WriteBytes(bytes.data(), bytes.size());
        return;
    }
    const std::u16string units = Utf16Units(value);
    length = static_cast<int>(2 * (1 + units.size()));
    RwInt(length);
    m_fileOut.WriteU16(0);
    for (const char16_t u : units)
        m_fileOut.WriteU16(static_cast<std::uint16_t>(u));
}

std::string CExpData::StringCut(const std::string& text)
{
    const std::string_view value = UpToNul(text);
    if (plat::SurvivesCodePage(value)) {
        if (UpToNul(plat::Utf8ToCodePage(value)).size() <= kMaxCodePageBytes)
            return {};
        return "its first " + std::to_string(kMaxCodePageBytes) + " bytes";
    }
    const std::size_t all = plat::Utf8ToUtf16(value).size();
    const std::size_t kept = Utf16Units(value).size();
    return kept == all ? std::string() : "its first " + std::to_string(kept) + " UTF-16 units";
}

int CExpData::ReadString(std::string& text)
{
    int length = 0;
    RwInt(length);
    if (length <= 0)
        return 1;
    if (length > kMaxStoredString)
        return 0;
    // Two zero bytes beyond the stored ones end the UTF-16 form like the cleared buffer does.
    std::string bytes(static_cast<std::size_t>(length) + 2, '\0');
    if (!ReadFileBytes(bytes.data(), static_cast<std::size_t>(length)))
        return 1;
    if (bytes[0] != '\0') {
        text = plat::CodePageToUtf8(UpToNul(bytes));
        return 1;
    }
    std::size_t end = 2;
    while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0'))
        end += 2;
    text = plat::Utf16LeToUtf8(bytes.data() + 2, end - 2);
    return 1;
}

int CExpData::SerializeString(std::string& text)
{
    if (m_iLoad)
        return ReadString(text);
    WriteString(text);
    return 1;
}

int CExpData::SerializeStringArray(std::vector<std::string>& list)
{
    int count = static_cast<int>(list.size());
    RwInt(count);
    if (!m_iLoad) {
        for (auto& entry : list)
            WriteString(entry);
        return 1;
    }
    // Every entry needs at least its length field, so a count beyond what the file can hold
    // is not a proper list.
    const std::size_t width = m_iIntWidth == 2 ? 2 : 4;
    if (count < 0 || static_cast<std::size_t>(count) > m_file.Remaining() / width)
        return 0;
    for (int k = 0; k < count; ++k) {
        list.emplace_back();
        if (!ReadString(list.back()))
            return 0;
    }
    return 1;
}

int CExpData::RwCodePageString(std::string& text, int limit, bool keepOnEmpty)
{
    if (!m_iLoad) {
        const std::string bytes = CodePageBytes(text, static_cast<std::size_t>(limit));
        int length = static_cast<int>(bytes.size());
        RwInt(length);
        m_fileOut.WriteBytes(bytes.data(), bytes.size());
        return 1;
    }
    int length = 0;
    RwInt(length);
    if (length > limit)
        return 0;
    if (length <= 0) {
        if (!keepOnEmpty)
            text.clear();
        return 1;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (ReadFileBytes(bytes.data(), bytes.size()))
        text = plat::CodePageToUtf8(UpToNul(bytes));
    return 1;
}

int CExpData::ReadLine()
{
    // The line is looked for in the bytes ahead, at most the longest line and its line end: a
    // file read as it is used brings in only those, so that a file that holds no text is refused
    // from its first bytes. A line longer than that, or the end of the file, ends the text. A
    // carriage return that no line feed follows ends a line as well (a text saved with CR line
    // ends); the line then keeps it at its end, as a CR LF line does.
    m_strLine.clear();
    m_strLineText.clear();
    ++m_iLineNumber;
    const std::size_t start = m_file.Tell();
    const std::size_t remaining = m_file.Remaining();
    const std::size_t ahead = std::min(remaining, kMaxLineBytes);
    const std::size_t seen = std::min(remaining, kMaxLineBytes + 1);
    const auto* bytes = seen ? reinterpret_cast<const char*>(m_file.At(m_file.Tell(), seen)) : nullptr;
    for (std::size_t end = 0; end < seen; ++end) {
        std::size_t length = 0;
        if (bytes[end] == '\n')
            length = end;
        else if (bytes[end] == '\r' && end < ahead && (end + 1 == seen ? seen == remaining : bytes[end + 1] != '\n'))
            length = end + 1;
        else
            continue;
        m_strLine.assign(bytes, length);
        TakeLineCharacters(start);
        (void)m_file.Skip(end + 1);
        return m_iEndOfText ? 0 : 1;
    }
    if (bytes) {
        m_strLine.assign(bytes, ahead);
        TakeLineCharacters(start);
    }
    (void)m_file.Skip(ahead);
    // A last line that no line end follows is a line (an editor saves one so); the next read
    // ends the text. A line longer than the longest ends it at once.
    const bool lastLine = bytes && remaining <= kMaxLineBytes && !m_iEndOfText;
    m_iEndOfText = 1;
    return lastLine ? 1 : 0;
}

void CExpData::TakeLineCharacters(std::size_t start)
{
    if (m_iTextUtf8 == 0
        || std::all_of(m_strLine.begin(), m_strLine.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    // A text without a byte-order mark is UTF-8 when it is well-formed UTF-8 throughout; the
    // lines before this one hold ASCII alone.
    if (m_iTextUtf8 < 0)
        m_iTextUtf8 = IsUtf8From(m_file, start) ? 1 : 0;
    if (!m_iTextUtf8)
        return;
    // A byte that is no part of a character (in a text with its mark) reads as U+FFFD.
    std::string text;
    text.reserve(m_strLine.size());
    for (std::size_t pos = 0; pos < m_strLine.size();)
        plat::AppendUtf8(text, plat::NextCodePoint(m_strLine, pos));
    m_strLine = plat::Utf8ToCodePage(text, kNoCodePageByte);
    m_strLineText = std::move(text);
}

std::string CExpData::TypedText(std::string_view part) const
{
    if (m_strLineText.empty())
        return plat::CodePageToUtf8(part);
    // The line holds one byte a character: the part's place in it is its characters' place in
    // the text as typed.
    const std::less<const char*> before;
    const char* line = m_strLine.data();
    std::size_t at = std::string_view::npos;
    if (!before(part.data(), line) && !before(line + m_strLine.size(), part.data() + part.size()))
        at = static_cast<std::size_t>(part.data() - line);
    else
        at = m_strLine.find(part);
    if (at == std::string::npos)
        return plat::CodePageToUtf8(part);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < at && pos < m_strLineText.size(); ++k)
        (void)plat::NextCodePoint(m_strLineText, pos);
    std::size_t end = pos;
    for (std::size_t k = 0; k < part.size() && end < m_strLineText.size(); ++k)
        (void)plat::NextCodePoint(m_strLineText, end);
    return m_strLineText.substr(pos, end - pos);
}

std::string CExpData::QuotedText(std::string_view part) const
{
    return textformat::QuotedText(TypedText(part));
}

int CExpData::ReadXYForm()
{
    // The X-Y plot's reader, given the file's own identifier so that it is not examined.
    const std::uint8_t* bytes = m_file.Data();
    const std::size_t size = m_file.Size();
    if (!bytes || size < 2)
        return 0;
    const int id = bytes[0] | (bytes[1] << 8);
    xyfile::XYFile file;
    if (!xyfile::Read(bytes, size, file, id) || file.x.size() > static_cast<std::size_t>(m_nDataLength))
        return 0;
    m_iIntWidth = 4;
    m_iWordWidth = 4;
    m_iPointCount = static_cast<int>(file.x.size());
    std::copy(file.x.begin(), file.x.end(), m_pX);
    std::copy(file.y.begin(), file.y.end(), m_pY);
    m_strText5 = file.texts[xyfile::kXTitle];
    m_strText6 = file.texts[xyfile::kXUnit];
    m_strText7 = file.texts[xyfile::kYTitle];
    m_strText8 = file.texts[xyfile::kYUnit];
    m_strHeader = file.texts[xyfile::kHeader];
    m_strNote = file.texts[xyfile::kNote];
    return 1;
}
