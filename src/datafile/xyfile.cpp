// X-Y files and the X-Y table text (see xyfile.h).
#include "datafile/xyfile.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdlib>

namespace xyfile {

namespace {

constexpr int kReservedShorts = 5;
constexpr int kReservedWide = 10;
constexpr int kReservedLongs = 10;

// A count or length of the file's width; false past the end or when negative.
bool ReadCount(plat::BinaryReader& in, int width, std::size_t& value)
{
    if (width == 2) {
        std::uint16_t v = 0;
        if (!in.ReadU16(v))
            return false;
        value = v;
        return true;
    }
    std::int32_t v = 0;
    if (!in.ReadI32(v) || v < 0)
        return false;
    value = static_cast<std::size_t>(v);
    return true;
}

void WriteCount(plat::BinaryWriter& out, int width, std::size_t value)
{
    if (width == 2)
        out.WriteU16(static_cast<std::uint16_t>(value));
    else
        out.WriteI32(static_cast<std::int32_t>(value));
}

} // namespace

int CountWidth(int version)
{
    return version >= 1 && version <= 12 ? 2 : 4;
}

bool Read(const std::uint8_t* bytes, std::size_t size, XYFile& out, int fileId)
{
    plat::BinaryReader in(bytes, size);
    std::uint16_t id = 0;
    std::uint16_t version = 0;
    if (!in.ReadU16(id) || id != static_cast<std::uint16_t>(fileId) || !in.ReadU16(version))
        return false;
    XYFile file;
    file.version = version;
    file.width = CountWidth(version);
    std::size_t count = 0;
    // Every count is checked against the dialog's arrays and the bytes that are left.
    if (!ReadCount(in, file.width, count) || count > kMaxPoints || count > in.Remaining() / 8)
        return false;
    file.x.resize(count);
    file.y.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!in.ReadF32(file.x[i]) || !in.ReadF32(file.y[i]))
            return false;
    for (std::string& text : file.texts) {
        std::size_t length = 0;
        if (!ReadCount(in, file.width, length) || length > in.Remaining())
            return false;
        std::string raw(length, '\0');
        if (!in.ReadBytes(raw.data(), length))
            return false;
        text = plat::CodePageToUtf8(raw);
    }
    std::int16_t flag = 0;
    if (!in.ReadI16(flag))
        return false;
    file.linearFit = flag != 0 ? 1 : 0;
    // The reserved fields that follow carry nothing; a file cut among them is still whole.
    out = std::move(file);
    return true;
}

std::vector<std::uint8_t> WriteVersion(const XYFile& file, int version, int fileId)
{
    const int width = CountWidth(version);
    plat::BinaryWriter out;
    out.WriteU16(static_cast<std::uint16_t>(fileId));
    out.WriteU16(static_cast<std::uint16_t>(version));
    const std::size_t count = std::min(file.x.size(), file.y.size());
    WriteCount(out, width, count);
    for (std::size_t i = 0; i < count; ++i) {
        out.WriteF32(file.x[i]);
        out.WriteF32(file.y[i]);
    }
    for (int k = 0; k < kTextCount; ++k) {
        std::string bytes = plat::Utf8ToCodePage(file.texts[k]);
        bytes.resize(std::min(bytes.size(), k == kTable ? kMaxTableChars : kMaxLabelChars));
        WriteCount(out, width, bytes.size());
        out.WriteBytes(bytes.data(), bytes.size());
    }
    out.WriteI16(static_cast<std::int16_t>(file.linearFit != 0 ? 1 : 0));
    for (int k = 0; k < kReservedShorts; ++k)
        out.WriteI16(0);
    for (int k = 0; k < kReservedWide; ++k)
        WriteCount(out, width, 0);
    for (int k = 0; k < kReservedLongs; ++k)
        out.WriteI32(0);
    return out.Bytes();
}

std::vector<std::uint8_t> Write(const XYFile& file, int fileId)
{
    return WriteVersion(file, kWrittenVersion, fileId);
}

namespace {

bool IsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// One part of a line as the table reads it: every character that cannot belong to a number is
// dropped (a label, a unit, blanks, a carriage return) and the longest number the rest begins with
// is the value. That reading is taken only where it is the one number written: it must lie within
// one stretch of number characters (else it joins two, "1 5" into 15), leave no digit behind
// ("1.2.3", "1.627r-6" cut to 1.2 and 1.627), be a number at all ("--4", and the e of a label in
// "time 5", give none) and fit a float. Returns 1 with value set, 0 when the part holds no number
// character, -1 with reason set when the reading is not the number written.
int ReadPart(std::string_view part, char axis, float& value, std::string& reason)
{
    std::string kept;
    std::size_t firstStretch = 0;
    bool inFirst = true;
    for (const char c : part) {
        if (IsNumberCharacter(c)) {
            kept.push_back(c);
            if (inFirst)
                ++firstStretch;
        } else if (!kept.empty()) {
            inFirst = false;
        }
    }
    if (kept.empty())
        return 0;
    const char* end = nullptr;
    const double read = plat::ParseDouble(kept.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - kept.c_str());
    const bool digitLeft = std::any_of(
        kept.begin() + static_cast<std::ptrdiff_t>(used), kept.end(), [](char c) { return c >= '0' && c <= '9'; });
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r'))
        part.remove_suffix(1);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
        part.remove_prefix(1);
    const std::string shown(part);
    if (used == 0 || used > firstStretch || digitLeft) {
        reason = plat::Format("%c \"%s\" would read as %s: a part keeps its digits, signs, points and the letter e, "
                              "and these must make one number.",
                              axis,
                              shown.c_str(),
                              plat::ShortestText(read).c_str());
        return -1;
    }
    if (!plat::FitsFloat(read)) {
        reason = plat::Format("%c \"%s\" lies beyond the range of the table's numbers, -3.4028235e38 to "
                              "3.4028235e38.",
                              axis,
                              shown.c_str());
        return -1;
    }
    value = static_cast<float>(read);
    return 1;
}

} // namespace

bool ParseLine(std::string_view line, float& x, float& y, bool& point, std::string& reason)
{
    point = false;
    reason.clear();
    if (line.empty())
        return true;
    std::size_t sep = std::string_view::npos;
    for (const char c : { ',', '\t', ' ' }) {
        sep = line.find(c);
        if (sep != std::string_view::npos && sep != 0)
            break;
        sep = std::string_view::npos;
    }
    if (sep == std::string_view::npos)
        return false;
    if (ReadPart(line.substr(0, sep), 'X', x, reason) != 1 || ReadPart(line.substr(sep + 1), 'Y', y, reason) != 1)
        return false;
    point = true;
    return true;
}

bool ParseTable(std::string_view text,
                std::vector<float>& x,
                std::vector<float>& y,
                int& line,
                std::string& lineText,
                std::string& reason)
{
    x.clear();
    y.clear();
    line = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view current =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++line;
        float px = 0.0f;
        float py = 0.0f;
        bool point = false;
        bool ok = ParseLine(current, px, py, point, reason);
        if (ok && point && x.size() >= kMaxPoints) {
            reason = plat::Format("The table holds at most %d points.", kMaxPoints);
            ok = false;
        }
        if (!ok) {
            lineText = std::string(current);
            return false;
        }
        if (point) {
            x.push_back(px);
            y.push_back(py);
        }
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

} // namespace xyfile
