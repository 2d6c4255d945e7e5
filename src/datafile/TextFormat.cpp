// Names and reading rules of the text files of data.
#include "datafile/TextFormat.h"

#include "datafile/CTechInfo.h"
#include "datafile/techniqueids.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace textformat {

const char* const kMonthNames[12] = { "Jan.", "Feb.", "Mar.",  "Apr.", "May",  "June",
                                      "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec." };

const TechniqueName kImportTechniques[] = {
    { "Cyclic Voltammetry", tech::CV, 0, 0 },
    { "Linear Sweep Voltammetry", tech::LSV, 0, 0 },
    { "Linear Sweep Stripping Voltammetry", tech::LSV, 0, 1 },
    { "Staircase Voltammetry", tech::SCV, 0, 0 },
    { "Sampled Current Polarography", tech::SCV, 1, 0 },
    { "Staircase Stripping Voltammetry", tech::SCV, 0, 1 },
    { "Tafel Plot", tech::TAFEL, 0, 0 },
    { "Chronoamperometry", tech::CA, 0, 0 },
    { "Chronocoulometry", tech::CC, 0, 0 },
    { "Differential Pulse Voltammetry", tech::DPV, 0, 0 },
    { "Differential Pulse Polarography", tech::DPV, 1, 0 },
    { "Differential Pulse Stripping Voltammetry", tech::DPV, 0, 1 },
    { "Normal Pulse Voltammetry", tech::NPV, 0, 0 },
    { "Normal Pulse Polarography", tech::NPV, 1, 0 },
    { "Normal Pulse Stripping Voltammetry", tech::NPV, 0, 1 },
    { "Differential Normal Pulse Voltammetry", tech::DNPV, 0, 0 },
    { "Differential Normal Pulse Polarography", tech::DNPV, 1, 0 },
    { "Differential Normal Pulse Stripping Voltammetry", tech::DNPV, 0, 1 },
    { "Square Wave Voltammetry", tech::SWV, 0, 0 },
    { "Square Wave Stripping Voltammetry", tech::SWV, 0, 1 },
    { "A.C. Voltammetry", tech::ACV, 0, 0 },
    { "A.C. Polarography", tech::ACV, 1, 0 },
    { "A.C. Stripping Voltammetry", tech::ACV, 0, 1 },
    { "2nd Harmonic A.C. Voltammetry", tech::SHACV, 0, 0 },
    { "2nd Harmonic A.C. Polarography", tech::SHACV, 1, 0 },
    { "2nd Harmonic A.C. Stripping Voltammetry", tech::SHACV, 0, 1 },
    { "Amperometric i-t Curve", tech::IT, 0, 0 },
    { "Bulk Electrolysis with Coulometry", tech::BE, 0, 0 },
    { "Hydrodynamic Modulation Voltammetry", tech::HMV, 0, 0 },
    { "A.C. Impedance", tech::IMP, 0, 0 },
    { "Impedance - Time", tech::IMPT, 0, 0 },
    { "Impedance - Potential", tech::IMPE, 0, 0 },
    { "Chronopotentiometry", tech::CP, 0, 0 },
    { "Galvanostatic Charge-Discharge", tech::GCD, 0, 0 },
    { "Multi-Current Steps", tech::ISTEP, 0, 0 },
    { "Chronopotentiometry with Current Ramp", tech::CPCR, 0, 0 },
    { "Galvanostatic Intermittent Titration Technique", tech::GITT, 0, 0 },
    { "Potentiostatic Intermittent Titration Technique", tech::PITT, 0, 0 },
    { "Potentiometric Stripping Analysis", tech::PSA, 0, 0 },
    { "Sweep-Step Functions", tech::SSF, 0, 0 },
    { "Multi-Potential Steps", tech::STEP, 0, 0 },
    { "Special Step Functions", tech::SSTEP, 0, 0 },
    { "Electrochemical Noise Measurement", tech::ECN, 0, 0 },
    { "Open Circuit Potential - Time", tech::OCPT, 0, 0 },
    { "Differential Pulse Amperometry", tech::DPA, 0, 0 },
    { "Double Differential Pulse Amperometry", tech::DDPA, 0, 0 },
    { "Triple Pulse Amperometry", tech::TPA, 0, 0 },
    { "Integrated Pulse Amperometric Detection", tech::IPAD, 0, 0 },
    { "Surface Patterned Conditioning", tech::SPC, 0, 0 },
    { "Probe Scan Curve", tech::PSC, 0, 0 },
    { "Probe Approach Curve", tech::PAC, 0, 0 },
    { "Scanning Electrochemical Microscope", tech::SECM, 0, 0 },
    { "Quartz Crystal Microbalance", tech::QCM, 0, 0 },
    { "Linear Variable Differential Transformer", tech::LVDT, 0, 0 },
    { "FT A.C. Voltammetry", tech::FTACV, 0, 0 },
    { "Z Probe Constant Current Control", tech::ZCCC, 0, 0 },
    { "AC Amperometry", tech::ACTB, 0, 0 },
};
const int kImportTechniqueCount = static_cast<int>(std::size(kImportTechniques));

namespace {

// Names the writer uses where the importer's table has none (or another one).
const TechniqueName kListingOnly[] = {
    { "Cyclic Stripping Voltammetry", tech::CV, 0, 1 },
    { "Square Wave Generator", tech::SWG, 0, 0 },
    { "CP with Sonic", tech::SONIC, 0, 0 },
    { "Sample Scheme", tech::SMPL, 0, 0 },
    { "Surface Interrogation SECM", tech::SISECM, 0, 0 },
    { "LVDT", tech::LVDT, 0, 0 },
    { "Fourier Transform AC Voltammetry", tech::FTACV, 0, 0 },
    { "Chronopotentiometry", tech::GCD, 0, 0 },
};

const TechniqueName* Find(const TechniqueName* table, int count, int technique, int p, int s)
{
    for (int i = 0; i < count; ++i)
        if (table[i].technique == technique && table[i].polarographic == p && table[i].stripping == s)
            return &table[i];
    return nullptr;
}

} // namespace

const TechniqueName* FindImportedTechnique(std::string_view name)
{
    for (int k = 0; k < kImportTechniqueCount; ++k)
        if (plat::EqualsAsciiNoCase(name, kImportTechniques[k].name))
            return &kImportTechniques[k];
    for (const TechniqueName& own : kListingOnly)
        if (plat::EqualsAsciiNoCase(name, own.name))
            return &own;
    return nullptr;
}

const char* ListingTechniqueName(int technique, int polarographic, int stripping)
{
    // Intermittent titrations and unknown ids have no export name of their own.
    if (technique < 0 || technique > tech::ACTB)
        return nullptr;
    constexpr int kListingCount = static_cast<int>(std::size(kListingOnly));
    const auto name = [&](int p, int s) -> const char* {
        if (const TechniqueName* own = Find(kListingOnly, kListingCount, technique, p, s))
            return own->name;
        if (const TechniqueName* shared = Find(kImportTechniques, kImportTechniqueCount, technique, p, s))
            return shared->name;
        return nullptr;
    };
    // The polarographic name comes first, then the stripping name, then the plain one.
    const char* polarographicName = polarographic ? name(1, 0) : nullptr;
    const char* strippingName = stripping ? name(0, 1) : nullptr;
    return polarographicName ? polarographicName : strippingName ? strippingName : name(0, 0);
}

const ProcName kProcNames[18] = {
    { "Smoothing", "m_iProcSmooth" },
    { "1st Derivative", "m_iProcDeriv1" },
    { "2nd Derivative", "m_iProcDeriv2" },
    { "3rd Derivative", "m_iProcDeriv3" },
    { "4th Derivative", "m_iProcDeriv4" },
    { "5th Derivative", "m_iProcDeriv5" },
    { "Integration", "m_iProcIntegral" },
    { "Semi-Derivative", "m_iProcSemiDeriv" },
    { "Semi-Integral", "m_iProcSemiInteg" },
    { "Interpolation", "m_iProcInterp" },
    { "Baseline", "m_iProcBaseline" },
    { "Data Point Removing", "m_iProcRemoving" },
    { "Data Point Modifying", "m_iProcModifying" },
    { "Background Subtraction", "m_iProcBkgndSub" },
    { "Signal Averaging", "m_iProcSignalAvrg" },
    { "Fourier Spectra", "m_iProcFourier" },
    { "X Math Operation", "m_iProcXMath" },
    { "Y Math Operation", "m_iProcYMath" },
};

const SourceName kSourceNames[5] = {
    { "Experiment", 1, 0, 0, 0 }, { "Int Dummy", 1, 1, 0, 0 }, { "Simulation", 0, 0, 1, 0 },
    { "Exp_Fit", 1, 0, 0, 1 },    { "Sim_Fit", 0, 0, 1, 1 },
};

const char* const kRevisionLetters[7] = { "", "A", "B", "C", "D", "E", "F" };

const char* SourceText(int experiment, int dummy, int simulation, int fit)
{
    const char* text = nullptr;
    for (const SourceName& s : kSourceNames) {
        if ((!s.experiment || experiment) && (!s.dummy || dummy) && (!s.simulation || simulation) && (!s.fit || fit))
            text = s.name;
    }
    return text;
}

std::string_view WithoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view WithoutTrailingBlanks(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

namespace {

std::string Field(std::string_view line, std::size_t column, std::size_t width)
{
    if (column >= line.size())
        return std::string();
    return std::string(line.substr(column, width));
}

bool IsValueChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blanks, tabs and the line's carriage return around a text.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool IsLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

bool HasDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), IsDigit);
}

// A comma between two digits of text at i.
bool IsCommaBetweenDigits(std::string_view text, std::size_t i)
{
    return text[i] == ',' && i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1]);
}

// The units a value may carry written against it: those the writers print after numbers and the
// texts of the parameters and results name ("V", "A", "s", "Hz", "C", "ohm" ...), each the unit
// its column holds, so that the number is the value as it stands; the older format's potentials
// and times are millivolts and milliseconds. A unit with another prefix would make the value
// another.
bool IsUnit(std::string_view letters, Units units)
{
    static constexpr std::string_view kPlain[] = {
        "V", "A", "s", "sec", "Hz", "C", "ohm", "Ohm", "F", "deg", "um", "g", "K", "W", "Wh", "Ah", "S",
    };
    if (std::find(std::begin(kPlain), std::end(kPlain), letters) != std::end(kPlain))
        return true;
    return units == Units::Older && (letters == "mV" || letters == "ms" || letters == "msec");
}

// Whether text is one number, wholly, that a float holds; its value in value.
bool IsFloatNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!IsValueChar(c))
            return false;
    return plat::ParseWhole(std::string(text), value) && plat::FitsFloat(value);
}

bool IsFloatNumber(std::string_view text)
{
    double value = 0.0;
    return IsFloatNumber(text, value);
}

// A word that holds a digit as one number with, written against it, the letters of its unit
// ("-0.200V", "1e-6A"); a comma between two digits of the number is its decimal
// comma ("0,5"). A word with anything else in it ("-1.627r-6", "-2.abc754e-10", "1D600") is
// refused whole, a number no float holds as the number; false then, with the text in bad.
bool ReadWord(std::string_view word, Units units, double& value, std::optional<std::string>& bad)
{
    if (!HasDigit(word)) {
        bad = std::string(word);
        return false;
    }
    std::size_t k = 0;
    while (k < word.size() && (IsValueChar(word[k]) || IsCommaBetweenDigits(word, k)))
        ++k;
    std::string_view number = word.substr(0, k);
    std::string_view unit = word.substr(k);
    if (!unit.empty() && !IsUnit(unit, units)) {
        bad = std::string(word);
        return false;
    }
    std::string text(number);
    std::replace(text.begin(), text.end(), ',', '.');
    if (!IsFloatNumber(text, value)) {
        bad = std::string(number.empty() ? word : number);
        return false;
    }
    return true;
}

// What stands between the values of a data line: semicolons, tabs or blanks (apart), and a comma
// between two digits outside the double quotes of a CSV's field (between).
struct Separators
{
    bool apart = false;
    bool between = false;
};

Separators SeparatorsOf(std::string_view line)
{
    line = Trimmed(line);
    Separators s;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' || line[i] == '\t' || line[i] == ' ')
            s.apart = true;
        else if (!quoted && IsCommaBetweenDigits(line, i))
            s.between = true;
    }
    return s;
}

// Whether the commas between two digits of a data line are decimal commas: in a line whose values
// stand apart by semicolons, tabs or blanks ("0,001;-7,600e-10", "0,001, -7,600e-10"). In a line
// of commas alone ("0.001,-7.6e-10") every comma separates.
bool HasDecimalCommas(std::string_view line)
{
    const Separators s = SeparatorsOf(line);
    return s.between && s.apart;
}

// Hands the words of a data line to take, in order, while it returns true. A word is a run of
// number characters and letters, with a comma between two of its digits where that is a decimal
// comma: in a line whose values stand apart by semicolons, tabs or blanks, and inside the double
// quotes in which a spreadsheet writes a field of a CSV ("0,001","-9,155e-10"). Blanks, tabs,
// commas, semicolons, the quotes and other marks ("|", ":") separate words; a comma or semicolon
// that follows another with no word between them gives an empty word, the empty field.
template <class Take>
void ForEachWord(std::string_view line, Take take)
{
    const bool decimalCommas = HasDecimalCommas(line);
    bool quoted = false;
    const auto inWord = [&](std::size_t i) {
        return IsValueChar(line[i]) || IsLetter(line[i])
            || ((decimalCommas || quoted) && IsCommaBetweenDigits(line, i));
    };
    // A "=" or ":" against a number where a separator stands before it ("6.900e+0, =1.878e-10")
    // was typed for its sign: it is part of the word, which is then no number. Between two
    // values alone ("0.001:-5.1e-10") it separates them.
    const auto signMark = [&](std::size_t i) {
        if ((line[i] != '=' && line[i] != ':') || i + 1 >= line.size())
            return false;
        const char next = line[i + 1];
        const bool number = IsDigit(next) || next == '-' || next == '+' || next == '.';
        const bool apart = i == 0 || std::string_view(" \t,;\"").find(line[i - 1]) != std::string_view::npos;
        return number && apart;
    };
    int fieldEnds = 0; // commas and semicolons since the last word
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (!inWord(pos) && !signMark(pos)) {
            if (line[pos] == '"')
                quoted = !quoted;
            else if ((line[pos] == ',' || line[pos] == ';') && ++fieldEnds >= 2 && !take(std::string_view()))
                return;
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < line.size() && inWord(end))
            ++end;
        fieldEnds = 0;
        if (!take(line.substr(pos, end - pos)))
            return;
        pos = end;
    }
}

// Reads the first max values of a data line into values (when not null) and returns how many it
// read. A value is a word with its unit (ReadWord). Stops at the first value the data cannot
// hold, which goes into bad: a word of letters ("nan", "-inf"), a word ReadWord refuses, a number
// beyond a float, or an empty text for an empty field between two commas or semicolons.
int ScanValues(std::string_view line, Units units, double* values, int max, std::optional<std::string>& bad)
{
    int count = 0;
    if (max <= 0)
        return count;
    ForEachWord(line, [&](std::string_view word) {
        double value = 0.0;
        if (word.empty()) {
            bad = std::string();
            return false;
        }
        if (!ReadWord(word, units, value, bad))
            return false;
        if (values)
            values[count] = value;
        return ++count < max;
    });
    return count;
}

// A field of a line without the blanks around it and the double quotes a CSV may put around it.
std::string_view Unquoted(std::string_view field)
{
    field = Trimmed(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = Trimmed(field.substr(1, field.size() - 2));
    return field;
}

// Whether a number can begin at i: a digit, a sign, or a point before a digit (".001").
bool BeginsNumber(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return false;
    const char c = text[i];
    return IsDigit(c) || c == '-' || c == '+' || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]));
}

// Whether the text after a number's word (from the blank that ends it) may be the rest of that
// number, parted from it by a separator typed inside it: "0.1 5", "1.94 e-6", "-5. 06" read on as
// one number when the blanks between them are taken out, where "0.1 V" and "-200 (start)" do not.
bool MayContinue(std::string_view word, std::string_view rest)
{
    std::string joined(word);
    for (const char c : rest) {
        if (c == ' ' || c == '\t')
            continue;
        if (!IsValueChar(c) && c != ',')
            break;
        joined += c;
    }
    std::replace(joined.begin(), joined.end(), ',', '.');
    const char* end = nullptr;
    (void)plat::ParseDouble(joined.c_str(), &end);
    return end > joined.c_str() + word.size();
}

} // namespace

std::optional<std::string> BadValue(std::string_view line, int max, int need, Units units)
{
    std::optional<std::string> bad;
    const int count = ScanValues(line, units, nullptr, std::max(max, need), bad);
    if (!bad && count < need)
        bad = std::string();
    return bad;
}

std::optional<std::string> BadFirstValue(std::string_view line)
{
    if (line.empty() || IsDataLine(line))
        return std::nullopt;
    const std::size_t first = line.find_first_of(",\t");
    if (first == std::string_view::npos) {
        // Values apart by blanks: only a "=" or ":" typed for the first value's sign tells the
        // line from titles or a heading ("=0.005 7.260e-10").
        const std::string_view text = Trimmed(line);
        const std::string_view word = text.substr(0, std::min(text.find(' '), text.size()));
        if (word.size() < 2 || (word.front() != '=' && word.front() != ':') || !BeginsNumber(word, 1))
            return std::nullopt;
        for (std::size_t pos = word.size(); pos < text.size();) {
            const std::size_t end = std::min(text.find(' ', pos), text.size());
            if (IsFloatNumber(text.substr(pos, end - pos)))
                return std::string(word);
            pos = end + 1;
        }
        return std::nullopt;
    }
    std::size_t pos = first + 1;
    while (pos <= line.size()) {
        const std::size_t end = std::min(line.find_first_of(",\t", pos), line.size());
        if (IsFloatNumber(Unquoted(line.substr(pos, end - pos))))
            return std::string(Unquoted(line.substr(0, first)));
        pos = end + 1;
    }
    return std::nullopt;
}

bool IsParamLayout(std::string_view line, std::string_view label, std::size_t column)
{
    return line.substr(0, label.size()) == label && column >= 3 && line.size() >= column
        && line.substr(column - 3, 3) == " = ";
}

std::optional<std::string> ParamValue(std::string_view line, std::string_view label, std::size_t column, double& value)
{
    if (!IsParamLayout(line, label, column)) {
        value = ValueAt(line, column);
        return std::nullopt;
    }
    // The value is the first word after " = ", a number with its unit as a data line's; what follows
    // it after a blank (a unit, a comment) is passed over, unless it may be the rest of the number.
    const std::string_view field = Trimmed(line.substr(column));
    if (field.empty())
        return std::string();
    const std::string_view word = field.substr(0, std::min(field.find_first_of(" \t"), field.size()));
    std::optional<std::string> bad;
    const bool oneWord =
        std::all_of(word.begin(), word.end(), [](char c) { return IsValueChar(c) || IsLetter(c) || c == ','; });
    if (!oneWord)
        return std::string(field);
    if (!ReadWord(word, Units::Plain, value, bad))
        return bad;
    if (word.size() < field.size() && MayContinue(word, field.substr(word.size())))
        return std::string(field);
    return std::nullopt;
}

std::string LineErrorText(int line, const std::string& reason)
{
    return plat::Format("Not a proper text file.\nLine %d: ", line) + reason;
}

std::string QuotedText(std::string_view utf8)
{
    // A long text is named by its start.
    std::string shown;
    std::size_t pos = 0;
    for (int k = 0; k < 40 && pos < utf8.size(); ++k) {
        const char32_t c = plat::NextCodePoint(utf8, pos);
        plat::AppendUtf8(shown, c == 0 ? 0xFFFD : c);
    }
    if (pos < utf8.size())
        shown += "...";
    return "\"" + shown + "\"";
}

std::string BadValueReason(const std::string& value)
{
    if (value.empty())
        return "a value is missing.";
    const std::string_view text(value);
    const std::size_t blank = text.find_first_of(" \t");
    if (blank != std::string_view::npos && MayContinue(text.substr(0, blank), text.substr(blank)))
        return QuotedText(value) + " may be one number with a separator typed inside it.";
    return QuotedText(value) + " is no number the data can hold.";
}

double ValueAt(std::string_view line, std::size_t column, std::size_t width)
{
    return plat::ParseDouble(Field(line, column, width));
}

int IntAt(std::string_view line, std::size_t column, std::size_t width)
{
    return plat::ParseInt(Field(line, column, width));
}

std::string_view BytesAt(std::string_view line, std::size_t column, std::size_t maxChars)
{
    line = WithoutCr(line);
    if (column >= line.size())
        return std::string_view();
    return line.substr(column, maxChars);
}

bool IsPointLine(std::string_view line)
{
    return IsDataLine(line) && !Contains(line, " = ") && !BadValue(line, 1, 1);
}

bool IsDataLine(std::string_view line)
{
    std::size_t i = line.find_first_not_of(' ');
    if (i != std::string_view::npos && line[i] == '"')
        ++i;
    return BeginsNumber(line, i);
}

int ReadValues(std::string_view line, double* values, int max, Units units)
{
    std::optional<std::string> bad;
    return ScanValues(line, units, values, max, bad);
}

int CountValues(std::string_view line)
{
    int count = 0;
    ForEachWord(line, [&count](std::string_view word) {
        count += HasDigit(word) ? 1 : 0;
        return true;
    });
    return count;
}

bool CommasMayBeDecimal(std::string_view line)
{
    const Separators s = SeparatorsOf(line);
    return s.between && !s.apart;
}

std::string SurplusReason(int values, int columns, int others)
{
    if (others <= 0)
        return plat::Format("the line holds %d values for %d columns.", values, columns);
    if (others <= columns)
        return plat::Format(
            "the line holds %d values for %d columns, more than the other lines of its table.", values, columns);
    return plat::Format("the line holds %d values for %d columns, where the other lines of its table hold %d.",
                        values,
                        columns,
                        others);
}

std::string DecimalCommasReason(int values, int columns)
{
    return plat::Format("the line holds %d values for %d columns: its commas may be decimal commas.", values, columns);
}

std::string MonthText(int month)
{
    if (month < 1 || month > 12)
        return std::string();
    return std::string(kMonthNames[month - 1]) + " ";
}

std::string DateLine(int year, int month, int day, int hour, int minute, int second)
{
    if (month < 1 || month > 12)
        return kNoDateLine;
    return MonthText(month) + plat::Format("%d, %d   %2.2d:%2.2d:%2.2d", day, year, hour, minute, second);
}

} // namespace textformat
