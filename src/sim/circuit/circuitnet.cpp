// The text form of a circuit: elements by type code and values, wires by end codes.
#include "sim/circuit/circuitnet.h"

#include "platform/files.h"
#include "platform/numtext.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace circuitnet {

namespace {

// A row ties the word that opens an element line to the record type and to the number of values
// that must follow it. ReadCircuitText takes the first row whose code matches exactly, so a code
// may stand only once, and it counts elements by row index.
struct TypeCode
{
    const char* code;
    int type;
    int paramCount;
};

constexpr TypeCode kTypes[] = {
    { "R", CCircuitElement::kResistor, 1 },         { "C", CCircuitElement::kCapacitor, 1 },
    { "L", CCircuitElement::kInductor, 1 },         { "W", CCircuitElement::kWarburg, 1 },
    { "Q", CCircuitElement::kConstantPhase, 2 },    { "CC", CCircuitElement::kColeCole, 3 },
    { "CD", CCircuitElement::kColeDavidson, 3 },    { "OFD", CCircuitElement::kOpenDiffusion, 2 },
    { "FD", CCircuitElement::kFiniteDiffusion, 2 }, { "GI", CCircuitElement::kGerischer, 2 },
};

// Slots 1 and 2 are the terminals, so 17 elements fill slots 3 to 19. The refusal text in
// ReadCircuitText spells out 17 and must change together with this number.
constexpr int kMaxElements = 17;
// Links are stored from slot 1 on, which leaves one slot of the table unused. ReadCircuitText
// names this limit as 40 in its message.
constexpr int kMaxWires = CCircuitEditor::kLinks - 1;

// Where a wire meets end t: an element's right end 400 units right of its position.
CCircuitLink::Point EndPoint(const CCircuitEditor& ed, int t)
{
    // The size of an end code picks the element and its sign the side, minus for left and plus for
    // right. The terminals have one contact at their own position, hence the test for 3 and up:
    // with element 3 at x 1200, +3 gives 1600 and -3 gives 1200.
    const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(std::abs(t))];
    return { std::abs(t) >= 3 && t > 0 ? e.x + 400 : e.x, e.y };
}

// A stub out of each end, then across at the middle.
void Route(const CCircuitEditor& ed, CCircuitLink& link)
{
    const CCircuitLink::Point a = EndPoint(ed, link.from);
    const CCircuitLink::Point b = EndPoint(ed, link.to);
    // A stub leaves a right end to the right and a left end to the left. For +3 at x 1600 and -4
    // at x 2500 the stubs end at 1750 and 2350, and the crossing lies at 2050.
    const int out = a.x + (link.from > 0 ? 150 : -150);
    const int in = b.x + (link.to > 0 ? 150 : -150);
    const int middle = (out + in) / 2;
    link.points[0] = a;
    link.points[1] = { out, a.y };
    link.points[2] = { middle, a.y };
    link.points[3] = { middle, b.y };
    link.points[4] = { in, b.y };
    // The far end goes into its own slot kEnd, apart from points 0 to 4; pointCount gets the index
    // of the last of those, not their number.
    link.points[CCircuitLink::kEnd] = b;
    link.pointCount = 4;
}

// Looks through the entries 1 to count on the side that the sign of end selects. One list is
// enough to find a duplicate, because ReadCircuitText enters each wire at both ends: after "wire
// +3 -4", the line "wire -4 +3" finds +3 in the left list of element 4.
bool Listed(const CCircuitEditor& ed, int end, int other)
{
    const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(std::abs(end))];
    const std::int32_t* slot = end < 0 ? e.left : e.right;
    const int count = end < 0 ? e.leftCount : e.rightCount;
    return std::find(slot + 1, slot + count + 1, other) != slot + count + 1;
}

bool Append(CCircuitEditor& ed, int end, int other)
{
    // The count is taken by reference, so the increment lands in the element's record. It comes
    // before the store because entries start at 1, and the capacity test must precede it to keep
    // the last write inside the list.
    CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(std::abs(end))];
    std::int32_t& count = end < 0 ? e.leftCount : e.rightCount;
    if (count >= CCircuitEditor::kMaxEntries)
        return false;
    (end < 0 ? e.left : e.right)[++count] = other;
    return true;
}

} // namespace

// Works in two passes. The lines are read first, which creates the elements at once but only
// collects the wires; the wires are checked and connected after the last line, so a wire may stand
// above the elements it names. Element numbers follow from the order of the element lines, so
// inserting one renumbers those after it.
bool ReadCircuitText(std::string_view text, CCircuitEditor& editor, std::string& error)
{
    // End codes stay as read until they are checked against the elements: only then are they
    // narrowed to the tables' ints.
    struct Wire
    {
        long from;
        long to;
        // Kept so that an error found in the second pass can still name the line the wire came
        // from.
        int line;
    };
    editor.ClearCircuit();
    std::vector<Wire> wires;
    int counts[std::size(kTypes)] = {};
    // Every refusal inside the two passes goes through here, so that a half-built circuit does not
    // stay in the editor. It returns false so that a caller can pass the result straight on.
    auto fail = [&](int line, const std::string& why) {
        editor.ClearCircuit();
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    };

    std::istringstream lines{ std::string(text) };
    std::string raw;
    for (int line = 1; std::getline(lines, raw); ++line) {
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // still advance the line number, so errors match what a text editor shows.
        raw = raw.substr(0, raw.find('#'));
        std::istringstream words(raw);
        std::vector<std::string> t;
        for (std::string w; words >> w;)
            t.push_back(w);
        if (t.empty())
            continue;

        if (t[0] == "wire") {
            long a = 0;
            long b = 0;
            if (t.size() != 3 || !plat::ParseWhole(t[1], a) || !plat::ParseWhole(t[2], b))
                return fail(line, "a wire is \"wire END END\" with end codes such as +3 or -4");
            // Tested before the wire is stored, which also keeps the link index of the second pass
            // inside m_links.
            if (static_cast<int>(wires.size()) >= kMaxWires)
                return fail(line, "more than 40 wires");
            wires.push_back({ a, b, line });
            continue;
        }

        const auto* type =
            std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeCode& c) { return t[0] == c.code; });
        if (type == std::end(kTypes))
            return fail(line, "unknown element '" + t[0] + "' (R C L W Q CC CD OFD FD GI or wire)");
        const std::size_t values = static_cast<std::size_t>(type->paramCount);
        // The word "at" must come right after the values: "Q 1e-4 0.8 at 1200 5000" has 2 + 4
        // words, with "at" as word 3 counted from 0.
        const bool placed = t.size() == values + 4 && t[values + 1] == "at";
        if (t.size() != values + 1 && !placed)
            return fail(line, t[0] + " takes " + std::to_string(values) + " value(s), then optionally \"at X Y\"");
        if (editor.m_elementCount - 2 >= kMaxElements)
            return fail(line, "more than 17 elements");
        const int k = ++editor.m_elementCount;
        CCircuitElement& e = editor.m_elements[static_cast<std::size_t>(k)];
        e.type = type->type;
        e.paramCount = type->paramCount;
        e.freeCount = type->paramCount;
        // Names as the model circuits give them: a one-letter code with its count ("R1", "R2"),
        // longer codes as they stand.
        const int ordinal = ++counts[type - std::begin(kTypes)];
        // Two CC lines both get the name "CC", so a name does not identify an element; the wires
        // refer to elements by number.
        if (type->code[1] == '\0')
            std::snprintf(e.name, sizeof e.name, "%s%d", type->code, ordinal);
        else
            std::snprintf(e.name, sizeof e.name, "%s", type->code);
        for (std::size_t j = 0; j < values; ++j) {
            double v = 0;
            if (!plat::ParseWhole(t[j + 1], v))
                return fail(line, "'" + t[j + 1] + "' is not a number");
            // Must come before the cast below, since converting a double beyond float's range is
            // undefined.
            if (!plat::FitsFloat(v))
                return fail(line, "'" + t[j + 1] + "' is out of range: a value's magnitude is at most 3.4e38");
            e.value[j] = static_cast<float>(v);
        }
        if (placed) {
            long x = 0;
            long y = 0;
            if (!plat::ParseWhole(t[values + 2], x) || !plat::ParseWhole(t[values + 3], y) || x < 0 || x > 9600 || y < 0
                || y > 10000)
                return fail(line, "a position is x 0..9600 and y 0..10000");
            e.x = static_cast<int>(x);
            e.y = static_cast<int>(y);
        } else {
            // Rows of six across the canvas.
            const int i = k - 3;
            // Element 3 lands at (1200, 5000) and element 8 at x 7700. Element 9 starts the second
            // row at (1200, 2500), element 15 the third at (1200, 7500).
            e.x = 1200 + (i % 6) * 1300;
            e.y = 5000 + (i / 6 == 1 ? -2500 : i / 6 == 2 ? 2500 : 0);
        }
    }

    // A text without any element or wire describes no circuit.
    if (editor.m_elementCount <= 2 && wires.empty()) {
        editor.ClearCircuit();
        error = "no element and no wire: the text holds no circuit";
        return false;
    }

    // Wires as the editor allows them: the left terminal only to left ends, the right terminal
    // only to right ends, never the terminals to each other, and no wire twice.
    const int n = editor.m_elementCount;
    for (const Wire& read : wires) {
        // Tested on the long values, so a huge code is refused before it is narrowed to int or
        // used as an index. With n = 4 the codes 1, -2, +3, -3, +4 and -4 pass.
        auto bad = [n](long t) { return t < -n || t > n || t == 0 || t == -1 || t == 2; };
        if (bad(read.from) || bad(read.to))
            return fail(read.line,
                        "an end code is +k or -k for an element k of 3.." + std::to_string(n)
                            + ", 1 for the left terminal or -2 for the right one");
        const struct
        {
            int from;
            int to;
            int line;
        } w{ static_cast<int>(read.from), static_cast<int>(read.to), read.line };
        const bool refused = w.from == w.to || (w.from == -2 && w.to < 0) || (w.from < 0 && w.to == -2)
            || (w.from == 1 && w.to > 0) || (w.from > 0 && w.to == 1);
        if (refused)
            return fail(w.line, "the left terminal is wired to left ends only, the right one to right ends only");
        if (Listed(editor, w.from, w.to))
            return fail(w.line, "the two ends are wired already");
        // If only the second list is full, the first already holds the new entry; fail clears the
        // editor, so the lopsided pair does not survive.
        if (!Append(editor, w.from, w.to) || !Append(editor, w.to, w.from))
            return fail(w.line, "more than 19 wires at one end");
        CCircuitLink& link = editor.m_links[static_cast<std::size_t>(++editor.m_linkCount)];
        link.from = w.from;
        link.to = w.to;
        Route(editor, link);
    }
    return true;
}

namespace {

// The text of the file at path, of at most maxBytes, through read; the error names the file.
template <typename Read>
bool ReadTextFile(const std::string& path, std::uint64_t maxBytes, std::string& error, Read read)
{
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes, maxBytes)) {
        error = plat::LastFileError();
        return false;
    }
    if (read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return true;
    error = path + ": " + error;
    return false;
}

} // namespace

bool ReadCircuitFile(const std::string& path, CCircuitEditor& editor, std::string& error)
{
    return ReadTextFile(path, kCircuitText.maxBytes, error, [&](std::string_view text) {
        return ReadCircuitText(text, editor, error);
    });
}

// Collects the three columns in separate vectors and joins Z' and Z'' only after the last line. On
// a failure freq is emptied but z keeps its former content, so a caller must go by the result. A
// text of blank lines gives true with both vectors empty.
bool ReadSpectrumText(std::string_view text, std::vector<float>& freq, std::vector<float>& z, std::string& error)
{
    std::vector<float> re;
    std::vector<float> im;
    freq.clear();
    std::istringstream lines{ std::string(text) };
    std::string raw;
    for (int line = 1; std::getline(lines, raw); ++line) {
        // getline removes only the line feed, so a text with Windows line ends still carries this
        // character.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Three numbers between commas, blanks around them allowed.
        std::vector<std::string> fields;
        std::istringstream cells(raw);
        for (std::string cell; std::getline(cells, cell, ',');) {
            const std::size_t first = cell.find_first_not_of(" \t");
            const std::size_t last = cell.find_last_not_of(" \t");
            // A blank cell stays as an empty field, so that in "1,,3" the last number does not
            // move into the place of the second.
            fields.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        double v[3] = {};
        bool numbers = fields.size() == 3;
        // The size test comes first and guards the access to fields[i].
        for (std::size_t i = 0; i < 3 && numbers; ++i)
            numbers = plat::ParseWhole(fields[i], v[i]);
        if (!numbers) {
            // Only the very first line may be a heading; one that follows a blank line is refused
            // like any other malformed point.
            if (line == 1 && freq.empty())
                continue;
            freq.clear();
            error = "line " + std::to_string(line) + ": a point is \"FREQUENCY,Z',Z''\"";
            return false;
        }
        if (!plat::FitsFloat(v[0]) || !plat::FitsFloat(v[1]) || !plat::FitsFloat(v[2])) {
            freq.clear();
            error = "line " + std::to_string(line) + ": a number is out of range: magnitudes are at most 3.4e38";
            return false;
        }
        freq.push_back(static_cast<float>(v[0]));
        re.push_back(static_cast<float>(v[1]));
        im.push_back(static_cast<float>(v[2]));
    }
    // The lines "10,5,-1" and "1,7,-2" give freq {10, 1} and z {5, 7, -1, -2}: for N points, Z''
    // of point i is at N + i.
    z = std::move(re);
    z.insert(z.end(), im.begin(), im.end());
    return true;
}

bool ReadSpectrumFile(const std::string& path, std::vector<float>& freq, std::vector<float>& z, std::string& error)
{
    return ReadTextFile(path, kSpectrumText.maxBytes, error, [&](std::string_view text) {
        return ReadSpectrumText(text, freq, z, error);
    });
}

} // namespace circuitnet
