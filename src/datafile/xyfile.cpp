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

bool ParseLine(std::string_view line, float& x, float& y, bool& point)
{
    point = false;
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
    // Each part is one number as it stands, blanks, tabs and a carriage return around it aside:
    // a part with anything else in it ("1.627r-6", "0,5", "a1") is no number, not the digits
    // left of it. A number that no float holds makes the line a bad one rather than an infinity.
    const auto number = [](std::string_view part, float& value) {
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r'))
            part.remove_suffix(1);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        return !part.empty() && plat::ParseWhole(std::string(part), value);
    };
    if (!number(line.substr(0, sep), x) || !number(line.substr(sep + 1), y))
        return false;
    point = true;
    return true;
}

bool ParseTable(std::string_view text, std::vector<float>& x, std::vector<float>& y, int& line, std::string& lineText)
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
        const bool ok = ParseLine(current, px, py, point) && !(point && x.size() >= kMaxPoints);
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
