// The retrieve record: the file "<base path>.tmp" that a run writes while Setup > System "Save
// retrieve data during run" is on, and File > Retrieve reads back. A flat sequence of 4-byte
// little-endian words: the header below (integers as 32-bit signed values, parameters as
// single-precision floats), then the points as they were acquired, each value a float, in the
// point form of the run's technique, with no count and no end marker.
//
// The header layout and the point forms are kept here once, for the run's writer and the
// reader alike.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CParamBlock;

namespace plat {
class BinaryWriter;
}

namespace retrieve {

/// The first word of every record.
constexpr int kRecordMark = 105;

/// The largest record: a run's points go on past the arrays (the decimating forms halve them as
/// they are read), so a record is bounded only by the 2 GB that a 32-bit file offset reaches.
constexpr plat::FileKind kRecordFile{ "retrieve record", 0x7FFFFFFFu };

/// Where the record is kept: "<base path>.tmp".
std::string RecordPath();

/// One header word: the mark, a parameter-block field (entry index of an array field), or a
/// reserved word (written as 0, read and discarded).
struct HeaderWord
{
    enum Kind {
        Mark,
        Int,
        Float,
        Reserved,
    };
    Kind kind;
    const char* field; ///< member name of the parameter block, null for Mark and Reserved
    int index;         ///< entry of an array field, 0 otherwise
};

/// The header, word by word: the mark, the run date and time, the technique, 19 option words,
/// the noise run's quantity and 9 reserved, 26 integers, 4 reserved, 96 float parameters,
/// 6 reserved.
const std::vector<HeaderWord>& HeaderLayout();

/// The header word holding the parameter-block field of that member name, or -1.
int HeaderWordIndex(const char* field);

/// The header word of the point count (0 when the run starts).
int PointCountWord();

/// The address of a header word's field in block, or null for Mark and Reserved words.
void* HeaderFieldAddress(const HeaderWord& word, CParamBlock& block);

/// Appends the header of block to out (the writer's side).
void WriteHeader(const CParamBlock& block, plat::BinaryWriter& out);

/// How a technique's points are laid out in the record.
enum class PointForm {
    Pair,           ///< x, y; decimated by halving
    Triple,         ///< x, y, second y; decimated by halving
    AveragedPair,   ///< x, y; groups of records averaged
    AveragedTriple, ///< x, y, second y; groups averaged
    FiveWord,       ///< x and four values; groups averaged
    FourWord,       ///< x, y, y2, y3; up to a third of the arrays
    SevenWord,      ///< x and six channels; up to a sixth of the arrays
};

/// The words of one point of the form.
int WordsPerPoint(PointForm form);

/// The form of a record whose header has been read into block. Applies the second-channel rule
/// first: for the voltammetric forms m_iSecondChannel is set when the option words say a second
/// working electrode was recorded.
PointForm ChooseForm(CParamBlock& block);

/// Reads one word into dest; returns the bytes read (4, or fewer at the end of the record).
using WordReader = std::function<int(void* dest)>;

/// Reads the points of the form into x and y (length elements each) until the record ends,
/// decimating where the form does and never writing past the arrays; then lays the extra
/// channels out behind the first n points (column k at k x n). Returns n, the points kept.
int ReadPoints(const WordReader& read, PointForm form, float* x, float* y, int length);

/// Puts the points read into the form the run left them in, where the record holds them
/// otherwise: the x of columns columns of n points each, and the block's values the run sets at
/// its end.
void FinishPoints(CParamBlock& block, float* x, int n, int columns);

/// Reads the pixels of a scanning-probe image run into the two image channels (probeimage
/// layout) in the order the run measured them, until the record or the raster ends. Returns the
/// pixels of the raster the record reached (a line measured twice counts once); 0 when the
/// block's raster does not fit the image.
int ReadImage(const WordReader& read, const CParamBlock& block, float* image1, float* image2);

} // namespace retrieve
