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

/// line without the carriage return, blanks and tabs at its end.
std::string_view WithoutTrailingBlanks(std::string_view line);

// The importers read a line one byte a character (the file's code-page bytes, or the characters
// of a UTF-8 text as code-page bytes): columns, widths and line lengths count those bytes, and a
// text kept is taken as the file holds it (CExpData::TypedText).

/// The number in the width characters that start at column (nothing when the line is shorter):
/// leading blanks skipped, reading stops at the first character that cannot continue a number,
/// no number gives 0.
double ValueAt(std::string_view line, std::size_t column, std::size_t width = 10);

/// The integer in the width characters that start at column, by the same rule.
int IntAt(std::string_view line, std::size_t column, std::size_t width);

/// At most maxChars characters of line from column on, without the line's carriage return, as
/// they stand in the line.
std::string_view BytesAt(std::string_view line, std::size_t column, std::size_t maxChars);

/// Whether a data line starts with a number's first character: a digit, '-', '+' or a point
/// before a digit (".001"), also after blanks that pad it and inside the double quote that opens
/// a CSV's field ("\"0.001\"").
bool IsDataLine(std::string_view line);

/// Whether a line is plainly a point: a data line whose first value is a number the data can
/// hold, without the " = " of a parameter or result line.
bool IsPointLine(std::string_view line);

/// The units a value of a data line may carry written against it: the plain units the system's
/// texts print ("V", "A", "s", "Hz", "C", "ohm" ...), and for the older format its millivolts and
/// milliseconds as well.
enum class Units {
    Plain,
    Older,
};

/// The values of a data line: each a word of the characters 0-9 . e E + - with, written against
/// it, the letters of its unit ("-0.200V", "1e-6A"); blanks, tabs, commas, semicolons, double
/// quotes and other marks ("|", ":") separate values; a "=" or ":" against a number after a
/// separator ("0.5, =1.8e-10") stands for its sign, and the word is no number. In a line whose
/// values stand apart by semicolons, tabs or blanks, a comma between two digits is a decimal comma
/// ("0,001;-7,600e-10"), as it is inside the double quotes of a CSV's field
/// ("\"0,001\",\"-7,600e-10\""); elsewhere in a line of commas alone every comma separates.
/// Stores at most max values; returns how many it stored, ending before a value BadValue refuses.
int ReadValues(std::string_view line, double* values, int max, Units units = Units::Plain);

/// How many values a data line holds, however many its columns are: its words, as ReadValues
/// reads them, that hold a digit (a word of letters after the values, a unit or a note, is none).
int CountValues(std::string_view line);

/// Whether a data line is one of commas alone (no semicolon, tab or blank) with a comma between
/// two digits outside a CSV's quotes: every such comma separates, though it may have been typed
/// as a decimal comma ("0,001,-9,155e-10").
bool CommasMayBeDecimal(std::string_view line);

/// Why a data line is refused that holds more values than its columns: a separator typed into a
/// number split it ("1.94 e-6"). others is what the other lines of its table hold, 0 when it has
/// none.
std::string SurplusReason(int values, int columns, int others);

/// Why a data line of commas alone (CommasMayBeDecimal) is refused that holds more values than its
/// columns: its commas cannot be told from decimal commas.
std::string DecimalCommasReason(int values, int columns);

/// The first of the first max values of a data line that is no number the data can hold, as it
/// stands in the line: a word of letters without a digit ("nan", "-inf", "abc"), a word with
/// other than a unit against its number ("-1.627r-6", "1D600"), a run of number characters that
/// is no number ("2.0.1e-006", "-") or a number beyond a float ("1e39"); an empty text for an
/// empty field between two commas or semicolons, or for a line that holds fewer than need values.
/// Nothing when the line holds need values and every value read is a number.
std::optional<std::string> BadValue(std::string_view line, int max, int need, Units units = Units::Plain);

/// The first field of a line that is no data line but holds values after its first field, as
/// one whose first value is no number does ("nan, 1.2e-6", ", 1.2e-6"); fields are separated by
/// commas or tabs. In a line without them, whose values stand apart by blanks, the first word
/// where a "=" or ":" stands for its sign ("=0.005 7.260e-10"). Nothing for other lines (titles,
/// headings, markers).
std::optional<std::string> BadFirstValue(std::string_view line);

/// The value of a parameter line for a label whose value starts at column. A line the writer
/// wrote (the label at its start, " = " ending at column) holds its value in the first word that
/// follows, blanks before it aside: one number, with a unit or a decimal comma as a data line's
/// value may have, read whole; text after it and a blank (a unit, a comment) is passed over. The
/// text after " = " is refused, as it stands, when that word is anything else or a number beyond a
/// float, or when the text after it may be the rest of the number ("0.1 5", "1.94 e-6"); an empty
/// text when nothing follows. Other lines give the number in the 10 characters at column
/// (ValueAt). Nothing, with the number in value, when the value is taken.
std::optional<std::string> ParamValue(std::string_view line, std::string_view label, std::size_t column, double& value);

/// Whether line is a parameter line as the writer lays it out for label: the label at its start
/// and " = " ending at column.
bool IsParamLayout(std::string_view line, std::string_view label, std::size_t column);

/// The text of the box that refuses a text file for what stands on a line (counted from 1):
/// "Not a proper text file." and "Line N: " with the reason.
std::string LineErrorText(int line, const std::string& reason);

/// A text of a line (UTF-8) as a refusal quotes it: in double quotes, a long one cut to its
/// first 40 characters and "...", a zero byte shown as U+FFFD so that it cuts no message.
std::string QuotedText(std::string_view utf8);

/// Why a text file is refused for a value it cannot take on a line: the value (UTF-8) quoted and
/// "is no number the data can hold.", or "may be one number with a separator typed inside it."
/// for a number followed, after a blank, by what may be its rest; "a value is missing." for an
/// empty one.
std::string BadValueReason(const std::string& value);

/// The month name as the writer writes it on the date line ("Sept. " ...), empty outside 1..12.
std::string MonthText(int month);

/// The date line of a run without a date (a month outside 1..12: a data file that holds none, an
/// import that gave none). It has a month name, so the importer reads it, and it reads back as
/// no date: all six fields 0.
constexpr const char* kNoDateLine = "Jan. 0, 0   00:00:00";

/// The date line the writer writes: "Sept. 15, 2021   10:20:30", or kNoDateLine.
std::string DateLine(int year, int month, int day, int hour, int minute, int second);

} // namespace textformat
