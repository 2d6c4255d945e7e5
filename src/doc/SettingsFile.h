// The binary settings file: identifier 62080, version 41, then a fixed sequence of settings up to
// byte 1208, eight font records, two simulation text blocks and five UTF-16 strings. The layout
// is one table that the reader, the writer and the dump walk alike.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CParamBlock;
struct CSimSettings;

namespace settingsfile {

constexpr int kIdentifier = 62080;
constexpr int kVersion = 41;

/// The document values the file keeps besides the process-wide ones.
struct DocValues
{
    CSimSettings* simSetup = nullptr;
    CParamBlock* setup = nullptr;
    std::string* mechanism = nullptr;
};

enum class ItemKind {
    Int,    ///< int32 values
    Float,  ///< float32 values
    Color,  ///< 4-byte red-green-blue values
    Font,   ///< font records
    Utf16,  ///< a fixed number of bytes of a UTF-16 character array
    String, ///< int32 byte count, then UTF-16LE text
};

/// One item of the layout as the dump sees it: its owner's name, its kind, the number of values
/// and where they live (an int*, float*, ColorRef*, LogFont*, char16_t* or std::string*).
struct Item
{
    const char* name;
    ItemKind kind;
    int count; ///< values; bytes for Utf16
    void* values;
};

/// Reads the file's bytes into the process-wide settings and the document values. Returns 0 and
/// changes nothing when the identifier or the version differs. A file shorter than the layout
/// leaves the values after its end as they were, and so does a damaged length (a face name of
/// 64 characters or more, a string of 262144 bytes or more), at which reading stops.
/// applyReadRules 1 applies the reader's corrections (4-electrode off, data point interval above
/// 1000 read as 1, fast-baud word above 1 read as 0); 0 keeps the stored values (dumps).
/// With the read rules a number that the dialog of its field would refuse (a plot scale of 0, a
/// curve size of 1000) keeps the value in force before the reading, and a whole file that held
/// one gives kValuesHeld.
/// damage, when given, says why the bytes were not read whole ("is empty", "is not a settings
/// file", "is a settings file of version 40, not 41", "is cut short at byte 540", "holds a
/// damaged length at byte 1226") or, for a whole file, which value was not taken ("holds 0 for
/// the X Scale of Graph Options, which it refuses (Enter a number between 0.1 and 1.)"); it is
/// left empty for a whole file of sound values.
int Read(plat::BinaryReader& in, const DocValues& doc, int applyReadRules = 1, std::string* damage = nullptr);
/// Read's result for a whole file of which a value was not taken.
constexpr int kValuesHeld = 2;

/// The largest file the writer makes (five strings and eight face names of the longest length
/// the reader takes); a larger file is no settings file.
constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;
constexpr plat::FileKind kSettingsFile{ "settings file", kMaxFileBytes };

/// The file's bytes from the process-wide settings and the document values.
void Write(plat::BinaryWriter& out, const DocValues& doc);

/// The bytes Write writes, cut into pieces: the identifier and version, each entry of the layout
/// in file order, then the marker with the whole face names.
std::vector<std::string> Pieces(const DocValues& doc);
/// A whole settings file of this version cut as Pieces cuts the values; empty when it is none.
std::vector<std::string> PiecesOfFile(const DocValues& doc, const std::vector<std::uint8_t>& bytes);

/// The bytes to write over a settings file that now holds disk (empty when there is none): those
/// of Write, except that each piece equal to the same piece of seen (the pieces as the writer
/// last read or wrote the file), which the writer has not changed since, is the file's. The font
/// records and the whole face names count as one piece. Write's bytes whole when seen is empty
/// or disk is no whole settings file of this version.
std::string
MergedBytes(const DocValues& doc, const std::vector<std::string>& seen, const std::vector<std::uint8_t>& disk);

/// Every value item of the layout in file order (reserved words left out).
void ForEachItem(const DocValues& doc, const std::function<void(const Item&)>& visit);

} // namespace settingsfile
