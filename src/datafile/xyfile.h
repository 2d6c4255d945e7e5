// X-Y plot files "*.xy" and the X-Y table text: the one reader and writer of the file format
// (the X-Y Plot dialog and the document's overlay loader both use them) and the parser of the
// "x, y" lines the dialog's editor holds.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xyfile {

/// The identifier an X-Y file begins with, the version written and the most points a file or a
/// table may hold (the dialog's arrays).
constexpr int kFileId = 62080;
constexpr int kWrittenVersion = 100;
constexpr int kMaxPoints = 1024;
/// Characters of the editor's text that a plot or a save takes (all the editor holds, so that
/// none of its characters is dropped without a word), and of each label written.
constexpr std::size_t kMaxTableChars = 4095;
constexpr std::size_t kMaxLabelChars = 255;
/// The largest X-Y file: kMaxPoints pairs of floats and seven texts of 2-byte lengths (older
/// versions) hold under 0.5 MB; 1 MB leaves room for longer texts of 4-byte lengths.
constexpr plat::FileKind kXYFile{ "X-Y file", std::uint64_t(1) << 20 };

/// The seven texts in file order.
enum Text : int { kTable, kXTitle, kXUnit, kYTitle, kYUnit, kHeader, kNote, kTextCount };

struct XYFile
{
    int version = kWrittenVersion;
    /// Bytes of each count and text length: 2 for versions 1..12, 4 from 13.
    int width = 4;
    std::vector<float> x;
    std::vector<float> y;
    std::string texts[kTextCount]; ///< UTF-8
    int linearFit = 0;
};

/// The width of counts and lengths of a version.
int CountWidth(int version);

/// Reads the bytes of an X-Y file whose identifier must be fileId. False, with out unchanged,
/// when they are not one: another identifier, a point count above kMaxPoints or beyond the
/// file's bytes, a text length beyond them, or a file cut before its linear-fit flag.
bool Read(const std::uint8_t* bytes, std::size_t size, XYFile& out, int fileId = kFileId);

/// The bytes of an X-Y file of version kWrittenVersion (4-byte counts) with fileId; the table
/// text is cut to kMaxTableChars and the labels to kMaxLabelChars code-page characters.
std::vector<std::uint8_t> Write(const XYFile& file, int fileId = kFileId);

/// The bytes of an X-Y file of another version, counts and lengths of its width (tests and
/// tools that need older files).
std::vector<std::uint8_t> WriteVersion(const XYFile& file, int version, int fileId = kFileId);

/// One line of the table: true with x and y set and point true, true with point false for an
/// empty line. False when the line has no separator after its first character or a part holds
/// no character of a number (reason empty), or, with reason saying so, when a part's number
/// characters do not read as the one number written in it or that number lies beyond a float.
/// Characters around a number (a label, a unit, blanks) are dropped: "a1" reads 1, "1.5 V" 1.5.
bool ParseLine(std::string_view line, float& x, float& y, bool& point, std::string& reason);

/// The whole table, line by line (the text after the last '\n' is the last line): the points in
/// x and y. False at the first line that fails, with its number (from 1), text and reason (as
/// ParseLine gives it); a line that would make point kMaxPoints + 1 fails too.
bool ParseTable(std::string_view text,
                std::vector<float>& x,
                std::vector<float>& y,
                int& line,
                std::string& lineText,
                std::string& reason);

} // namespace xyfile
