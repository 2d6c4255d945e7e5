#include "control/intelhex.h"

#include "platform/numtext.h"

namespace intelhex {

namespace {

int HexDigit(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr std::uint8_t kEndOfFile = 0x1A;

bool IsBlank(std::uint8_t c)
{
    return c == ' ' || c == '\t';
}

// True when the text holds end-of-file bytes and blanks only.
bool OnlyEndOfFile(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != kEndOfFile && !IsBlank(p[i]))
            return false;
    }
    return true;
}

// One record's text without its line end, numbered from 1.
std::string CheckRecord(const std::uint8_t* p, std::size_t n, int line, bool& end)
{
    const std::string where = plat::Format("Line %d: ", line);
    if (n == 0 || p[0] != ':')
        return where + "a record must begin with ':'.";
    if ((n - 1) % 2 != 0 || n < 11)
        return where + "the record is cut short.";
    std::vector<int> bytes;
    for (std::size_t i = 1; i + 1 < n; i += 2) {
        const int hi = HexDigit(p[i]);
        const int lo = HexDigit(p[i + 1]);
        if (hi < 0 || lo < 0)
            return where + "the record holds a character that is not a hexadecimal digit.";
        bytes.push_back(hi * 16 + lo);
    }
    const int length = bytes[0];
    if (static_cast<std::size_t>(length) + 5 != bytes.size())
        return where + "the record's length does not match its data.";
    int sum = 0;
    for (const int b : bytes)
        sum += b;
    if ((sum & 0xFF) != 0)
        return where + "the checksum does not match.";
    const int address = bytes[1] * 256 + bytes[2];
    const int type = bytes[3];
    switch (type) {
    case 0:
        if (address + length > 0x10000)
            return where + "the data run past the end of their 64 KiB window.";
        break;
    case 1:
        if (length != 0)
            return where + "the end record holds data.";
        end = true;
        break;
    case 2:
    case 4:
        if (length != 2 || address != 0)
            return where + "a wrong extended address record.";
        break;
    case 3:
    case 5:
        if (length != 4 || address != 0)
            return where + "a wrong start address record.";
        break;
    default:
        return where + plat::Format("unknown record type %02X.", type);
    }
    return {};
}

} // namespace

std::string Validate(const std::vector<std::uint8_t>& text)
{
    if (text.size() > kMaxImageBytes)
        return "The file holds more than the 196,608 bytes the instrument takes.";
    if (text.size() < kMinImageBytes)
        return "The file is too short to hold a program.";
    if (text[0] != ':')
        return "The file does not begin with a record.";
    bool ended = false;
    int line = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t stop = pos;
        while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r')
            ++stop;
        // Blanks and tabs after a record, and lines of nothing else, are what editors leave.
        std::size_t length = stop - pos;
        while (length > 0 && IsBlank(text[pos + length - 1]))
            --length;
        if (length > 0) {
            ++line;
            // After the end record an end-of-file byte (0x1A) may stand, alone or repeated,
            // and blanks around it: the file ends there.
            if (ended && !OnlyEndOfFile(text.data() + pos, length))
                return plat::Format("Line %d: something follows the end record.", line);
            if (!ended) {
                // The end record may carry its end-of-file bytes on its own line, as after a line end.
                std::size_t record = length;
                while (record > 0 && (text[pos + record - 1] == kEndOfFile || IsBlank(text[pos + record - 1])))
                    --record;
                bool end = false;
                if (record < length && CheckRecord(text.data() + pos, record, line, end).empty() && end)
                    ended = true;
                else if (const std::string why = CheckRecord(text.data() + pos, length, line, ended); !why.empty())
                    return why;
            }
        }
        pos = stop;
        // One line end: LF, CR LF or a lone CR.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    if (!ended)
        return "The file has no end record.";
    return {};
}

} // namespace intelhex
