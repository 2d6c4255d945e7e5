// The lines of the system's text files of data that both sides rely on: the text writer writes
// them and the text importers read them back. Holds the month and technique names, the header
// labels and the rules by which the importers take values from a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textformat {

// ---- Names ----------------------------------------------------------------------------------

/// The month names of the date line, "Jan." .. "Dec." ("May", "June", "July", "Sept."); the
/// writer follows each with a blank.
extern const char* const kMonthNames[12];

/// One row of the technique names of the technique line: id with its polarographic (P) or
/// stripping (S) flag.
struct TechniqueName
{
    const char* name;
    int technique;
    int polarographic;
    int stripping;
};

/// The names the importer knows, in the order it compares them.
extern const TechniqueName kImportTechniques[];
extern const int kImportTechniqueCount;

/// The technique of a technique line's name (compared ignoring case): the importer's names in
/// their order, then the names the writer uses where the importer's table has none, so that every
/// text file the system writes reads back; null for a name of neither.
const TechniqueName* FindImportedTechnique(std::string_view name);

/// The name the writer puts on the technique line (the writer's own names before the
/// importer's): the polarographic variant when the flag is set and the id has one, else the
/// stripping variant likewise, else the plain name. Null for the intermittent titrations and
/// any id outside 0..44, which keep the name their caller gives.
const char* ListingTechniqueName(int technique, int polarographic, int stripping);

/// The processing-history lines: the label the importer looks for (the writer writes it after
/// "Data Proc:  ") and the member of the flag it sets, in the importer's order.
struct ProcName
{
    const char* label;
    const char* field;
};
extern const ProcName kProcNames[18];

/// The data-source lines, "Data Source:  Experiment" ...: the text after the label and the
/// flags it stands for (experiment, internal dummy, simulation, fit).
struct SourceName
{
    const char* name;
    int experiment;
    int dummy;
    int simulation;
    int fit;
};
extern const SourceName kSourceNames[5];
/// The name of the last source line whose flags all apply, null when none does.
const char* SourceText(int experiment, int dummy, int simulation, int fit);
/// The label before the source's name.
constexpr const char* kSourceLabel = "Data Source:  ";
/// The label and prefix of the model line: "Instrument Model:  QEL1960E".
constexpr const char* kModelLabel = "Instrument Model:  QEL";
/// The revision letters of the model line (index 1..6); index 0 has none.
extern const char* const kRevisionLetters[7];

// ---- Reading rules ----------------------------------------------------------------------------

/// Whether label occurs anywhere in line (case-sensitive).
inline bool Contains(std::string_view line, std::string_view label)
{
    return line.find(label) != std::string_view::npos;
}

/// line without the carriage return at its end.
std::string_view WithoutCr(std::string_view line);

// The importers read a line as the file's code-page bytes, one byte a character: columns,
// widths and line lengths count bytes, and a text kept is converted to UTF-8 on its own.

/// The number in the width characters that start at column (nothing when the line is shorter):
/// leading blanks skipped, reading stops at the first character that cannot continue a number,
/// no number gives 0.
double ValueAt(std::string_view line, std::size_t column, std::size_t width = 10);

/// The integer in the width characters that start at column, by the same rule.
int IntAt(std::string_view line, std::size_t column, std::size_t width);

/// At most maxChars characters of line from column on, without the line's carriage return, as
/// they stand in the file.
std::string_view BytesAt(std::string_view line, std::size_t column, std::size_t maxChars);

/// BytesAt converted from the code page to UTF-8.
std::string TextAt(std::string_view line, std::size_t column, std::size_t maxChars);

/// Whether a data line starts with a digit, '-' or '+'.
bool IsDataLine(std::string_view line);

/// The values of a data line: each a run of the characters 0-9 . e E + -; letters written
/// against a value are its unit ("-0.200V") and other characters separate values ("|", ":").
/// Stores at most max values; returns how many it stored, ending before a value BadValue refuses.
int ReadValues(std::string_view line, double* values, int max);

/// The first of the first max values of a data line that is no number the data can hold, as it
/// stands in the line: a word of letters without a digit ("nan", "-inf", "abc"), a run of number
/// characters that is no number ("2.0.1e-006", "-") or a number beyond a float ("1e39"); an empty
/// text for an empty field between two commas, or after the last comma of a line that holds
/// fewer than max values. Nothing when every value is a number.
std::optional<std::string> BadValue(std::string_view line, int max);

/// The first field of a line that is no data line but holds values after its first field, as
/// one whose first value is no number does ("nan, 1.2e-6", ", 1.2e-6"); fields are separated by
/// commas or tabs. Nothing for other lines (titles, headings, markers).
std::optional<std::string> BadFirstValue(std::string_view line);

/// The value of a parameter line that the writer writes (the label at the start of the line and
/// " = " ending at column) when the number at the start of its 10 characters is none the data can
/// hold, as it stands in the line: no number ("abc", "nan", nothing) or a number beyond a float.
/// Nothing when the value starts with a number a float holds ("1.2345678e" reads 1.2345678), and
/// for other lines.
std::optional<std::string> BadParamValue(std::string_view line, std::string_view label, std::size_t column);

/// The text of the box that refuses a text file for a value it cannot take on a line (counted
/// from 1): "Not a proper text file." with the line and the value.
std::string BadValueText(int line, const std::string& value);

/// The month name as the writer writes it on the date line ("Sept. " ...), empty outside 1..12.
std::string MonthText(int month);

/// The date line of a run without a date (a month outside 1..12: a data file that holds none, an
/// import that gave none). It has a month name, so the importer reads it, and it reads back as
/// no date: all six fields 0.
constexpr const char* kNoDateLine = "Jan. 0, 0   00:00:00";

/// The date line the writer writes: "Sept. 15, 2021   10:20:30", or kNoDateLine.
std::string DateLine(int year, int month, int day, int hour, int minute, int second);

} // namespace textformat
