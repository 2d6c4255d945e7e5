// Steps the three text importers share, on a container being filled (used by the
// CExpData_Text*.cpp files only).
#pragma once

#include "datafile/TextFormat.h"

#include <string>
#include <string_view>

class CExpData;

namespace textimport {

/// The technique named by a text file with its flags: set in the container, checked by
/// AcceptTechnique and named by LoadTechniqueNames. 0 when the check refused it.
int TakeTechnique(CExpData& data, int technique, int polarographic, int stripping);

/// The technique check of the own and the older format: 1 when the selector's rule admits
/// m_iTechnique; otherwise data-file error 5, the point count and technique become 0 and the
/// result is 0.
int AcceptTechnique(CExpData& data);

/// m_strTechAbbr and m_strTechName from the technique and its two flags.
void LoadTechniqueNames(CExpData& data);

/// The first finishing step every format shares: the second segment count and sample interval
/// follow the first, and the segment range is 1 .. the segment count.
void FinishSegmentRange(CExpData& data);

/// The potential window from the initial and final potentials: the larger is the high, the
/// smaller the low potential, and the first sweep goes positive when it starts at the low one.
void DeriveWindowFromInitFinal(CExpData& data);

/// The sensitivity snapped to its decade, with its index.
void SnapSensitivity(CExpData& data);

/// Takes up to count values (at most 5) of a data line into the targets, in order; a short line
/// fills fewer.
void StoreValues(std::string_view line,
                 float* const* targets,
                 int count,
                 textformat::Units units = textformat::Units::Plain);

/// The display segment m of n points: x[m n + i] := x[i] and y[m n + i] := y[yFrom + i] for
/// i < n (the ranges may overlap). Nothing is written past the arrays.
void CopySegment(CExpData& data, int segment, int yFrom, int n);

/// The data lines of a table (those between two lines of text), taken one after the other,
/// checked for lines that hold more values than its columns: a separator typed into a number
/// split it ("1.94 e-6", "-9, 766e-9"), or a value was added to the line. Such a line is refused
/// whatever its neighbours hold, unless every line of the table holds that count: a column
/// appended to the whole table.
class SurplusLines
{
public:
    /// With oneLine, a table of one line, which has no other lines to show a column appended, is
    /// held to its columns, or to as many values as the table before it held with one appended.
    explicit SurplusLines(bool oneLine = false)
        : m_oneLine(oneLine)
    { }
    /// Takes the next data line of the table: its number, the values it holds and its columns.
    /// Returns the number of the line refused (this one or the table's first line of more
    /// values), else 0.
    int Take(int line, int values, int columns);
    /// The table ends: returns the number of its line when that one is refused, else 0. The next
    /// line taken begins another table.
    int End();
    /// Why the line returned is refused.
    std::string Reason() const;

private:
    struct Held
    {
        int line = 0; ///< 0: none
        int values = 0;
        int columns = 0;
    };
    /// Refuses held: others is what the other lines of its table hold (0: it has none).
    int Refuse(const Held& held, int others);

    bool m_oneLine = false;
    Held m_first;         ///< the table's first line of more values than its columns
    int m_lines = 0;      ///< the table's lines taken
    bool m_plain = false; ///< a line of the table holds no more values than its columns
    Held m_appended;      ///< the last table of two lines or more whose every line held more
    Held m_refused;
    int m_others = 0;
};

} // namespace textimport
