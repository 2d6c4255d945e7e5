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

/// The data lines of a table, taken one after the other, checked for a line that holds more values
/// than its columns and than the data lines around it: a separator typed into one of its numbers
/// split it ("1.94 e-6"). A column appended to every line, or a table of one line, has none.
class SurplusLines
{
public:
    /// Takes the next data line of the table: its number, the values it holds and its columns.
    /// Returns the number of the line taken before it when that one is refused, else 0.
    int Take(int line, int values, int columns);
    /// The table ends: returns the number of its last line when that one is refused, else 0. The
    /// next line taken begins another table.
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
    /// Whether held holds more values than its columns and than the line before it (if any).
    bool MoreThanBefore(const Held& held) const;

    Held m_before;  ///< the line before the pending one
    Held m_pending; ///< the last line taken, whose next line is not known yet
    Held m_refused;
};

} // namespace textimport
