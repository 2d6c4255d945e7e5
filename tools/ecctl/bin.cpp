// ecctl bin: dumps a data file as JSON (every field by its member name, the points, the
// simulation block and circuit tables, the boxes the reader showed), writes a current-version
// file from that JSON, and rewrites a file as the current version.
#include "circuitjson.h"
#include "commands.h"
#include "datafile/CExpData.h"
#include "datafile/probeimage.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "params.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The smallest system data length (settings 0..7) that holds this many values, so that
// nothing a file can hold is cut; the largest one at most.
int LengthFor(long long values)
{
    // The walk stops at the first setting whose length is not below the number of values. A number
    // above the length of setting 7 still gets that length, so the caller has to compare its
    // points with DataLength() before it stores them, as FromJson does.
    int setting = 0;
    while (setting < 7 && values > SystemDataLength(setting))
        ++setting;
    return SystemDataLength(setting);
}

// The position in this list is the array number of the point layouts: 0 to 2 are the float arrays
// and 3 is the integer array m_pW. The letters "XYZW" in DumpBin and the tests for array 3 rely on
// the same order.
const char* const kArrays[4] = { "m_pX", "m_pY", "m_pZ", "m_pW" };

// Code-page bytes of a fixed field as text, without its trailing zero bytes.
std::string BytesText(const char* bytes, std::size_t n)
{
    // Zero bytes are dropped from the end alone. The six bytes "A", 0, "B", 0, 0, 0 leave a view
    // of three, with the inner zero still in it.
    while (n > 0 && bytes[n - 1] == '\0')
        --n;
    return plat::CodePageToUtf8(std::string_view(bytes, n));
}

// The way back from BytesText. The length is measured in code-page bytes, not in UTF-8 bytes, and
// a text may fill all n bytes, with no closing zero left.
bool TextBytes(const json& value, char* bytes, std::size_t n)
{
    if (!value.is_string())
        return false;
    // The record keeps code-page bytes: a character the code page lacks is refused, not stored as "?".
    const std::string text = value.get<std::string>();
    const std::string cp = plat::Utf8ToCodePage(text);
    if (cp.size() > n || !plat::SurvivesCodePage(text))
        return false;
    // The whole field is cleared first, so a shorter text leaves nothing of an earlier one behind
    // it and BytesText finds the end by the trailing zeros.
    std::fill(bytes, bytes + n, '\0');
    std::copy(cp.begin(), cp.end(), bytes);
    return true;
}

json FloatArray(const float* v, int n)
{
    json a = json::array();
    for (int k = 0; k < n; ++k)
        a.push_back(ecctl::Float(v[k]));
    return a;
}

json IntArray(const int* v, int n)
{
    return json(std::vector<int>(v, v + n));
}

// JSON has no number for NaN, so null stands for it here. Any other value is left to the reader
// shared by the ecctl commands.
bool ReadFloat(const json& value, float& out)
{
    if (value.is_null()) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    return ecctl::ReadFloat(value, out);
}

using ecctl::ReadInt;

// A field of count 1 becomes a bare value and a longer one a list; SetField expects exactly these
// two shapes back. The container is not const because the same accessors also serve SetField for
// writing.
json FieldValue(CExpData& d, const ExpDataField& f)
{
    switch (f.kind) {
    case ExpDataField::Int:
        return f.count == 1 ? json(*f.Ints(d)) : IntArray(f.Ints(d), f.count);
    case ExpDataField::Float:
        return f.count == 1 ? ecctl::Float(*f.Floats(d)) : FloatArray(f.Floats(d), f.count);
    case ExpDataField::String:
        return *f.Strings(d);
    case ExpDataField::Bytes:
        return BytesText(f.Chars(d), static_cast<std::size_t>(f.count));
    }
    // Reached when the kind is none of the four above; the field is then printed as JSON null.
    return nullptr;
}

// A JSON list of exactly n values into out.
template <typename T, typename Read>
bool ReadList(const json& value, T* out, int n, Read read)
{
    // The length must match exactly, so a list that is too short is refused instead of leaving old
    // values at the end of out.
    if (!value.is_array() || value.size() != static_cast<std::size_t>(n))
        return false;
    // Values are stored as they are read, so a bad one at position 3 leaves 0 to 2 already
    // changed. The callers pass the failure up and the container is not written.
    for (int k = 0; k < n; ++k)
        if (!read(value[static_cast<std::size_t>(k)], out[k]))
            return false;
    return true;
}

// The counterpart of FieldValue: it picks the reader by the kind of the field and returns false
// when the JSON value has another type or length. FromJson adds the field's name to the message.
bool SetField(CExpData& d, const ExpDataField& f, const json& value)
{
    switch (f.kind) {
    case ExpDataField::Int:
        return f.count == 1 ? ReadInt(value, *f.Ints(d)) : ReadList(value, f.Ints(d), f.count, ReadInt);
    case ExpDataField::Float:
        return f.count == 1 ? ReadFloat(value, *f.Floats(d)) : ReadList(value, f.Floats(d), f.count, ReadFloat);
    case ExpDataField::String:
        if (!value.is_string())
            return false;
        *f.Strings(d) = value.get<std::string>();
        return true;
    case ExpDataField::Bytes:
        return TextBytes(value, f.Chars(d), static_cast<std::size_t>(f.count));
    }
    // A field whose kind is none of the four cannot be set, so it counts as a bad value.
    return false;
}

// The number goes through an int so that its range can be tested before it is narrowed; a plain
// cast would turn 256 into 0 and -1 into 255.
bool ReadByte(const json& value, std::uint8_t& out)
{
    int v = 0;
    if (!ReadInt(value, v) || v < 0 || v > 255)
        return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

// Takes the object that ElementJson makes. The key list, the reads below and ElementJson have to
// change together, or a dump can no longer be written back.
bool ElementFromJson(const json& j, CCircuitElement& e)
{
    if (!j.is_object())
        return false;
    // Every key is looked for first because at() throws on a missing one; here a missing key makes
    // the element bad instead.
    for (const char* key : { "name",
                             "type",
                             "x",
                             "y",
                             "paramCount",
                             "value",
                             "freeCount",
                             "fixed",
                             "padding",
                             "lower",
                             "upper",
                             "zRe",
                             "zIm",
                             "leftCount",
                             "left",
                             "rightCount",
                             "right" })
        if (!j.contains(key))
            return false;
    // The chain stops at the first value that does not fit. The list lengths 5, 3 and 20 are those
    // of the element's arrays, and each list must be given in full even when paramCount, leftCount
    // or rightCount is smaller.
    return TextBytes(j.at("name"), e.name, sizeof e.name) && ReadInt(j.at("type"), e.type)
        && ReadInt(j.at("x"), e.x) && ReadInt(j.at("y"), e.y) && ReadInt(j.at("paramCount"), e.paramCount)
        && ReadList(j.at("value"), e.value, 5, ReadFloat) && ReadInt(j.at("freeCount"), e.freeCount)
        && ReadList(j.at("fixed"), e.fixed, 5, ReadByte) && ReadList(j.at("padding"), e.padding, 3, ReadByte)
        && ReadList(j.at("lower"), e.lower, 5, ReadFloat) && ReadList(j.at("upper"), e.upper, 5, ReadFloat)
        && ReadFloat(j.at("zRe"), e.zRe) && ReadFloat(j.at("zIm"), e.zIm) && ReadInt(j.at("leftCount"), e.leftCount)
        && ReadList(j.at("left"), e.left, 20, ReadInt) && ReadInt(j.at("rightCount"), e.rightCount)
        && ReadList(j.at("right"), e.right, 20, ReadInt);
}

bool LinkFromJson(const json& j, CCircuitLink& link)
{
    // The order of the tests matters: operator[] on a const object must not be given a missing
    // key, so contains() comes before each lookup. All 21 points are required, whatever pointCount
    // says.
    if (!j.is_object() || !j.contains("from") || !j.contains("to") || !j.contains("pointCount")
        || !j.contains("points") || !j["points"].is_array() || j["points"].size() != 21)
        return false;
    if (!ReadInt(j["from"], link.from) || !ReadInt(j["to"], link.to) || !ReadInt(j["pointCount"], link.pointCount))
        return false;
    for (std::size_t k = 0; k < 21; ++k) {
        // Each point is a pair of whole numbers, [x, y], as LinkJson writes it.
        const json& p = j["points"][k];
        if (!p.is_array() || p.size() != 2 || !ReadInt(p[0], link.points[k].x) || !ReadInt(p[1], link.points[k].y))
            return false;
    }
    return true;
}

// The columns of each array that the points use: stored ones and regenerated x columns.
std::vector<int> ColumnCounts(const CExpData& d)
{
    // A count is the highest column index plus one, not the number of columns stored. If the
    // layout holds X0 and X2, the count is 3 and X1 is dumped as well, so that the position in the
    // JSON list stays the column index.
    std::vector<int> counts(4, 0);
    for (const auto& c : d.PointLayout())
        counts[static_cast<std::size_t>(c.array)] = std::max(counts[static_cast<std::size_t>(c.array)], c.index + 1);
    // Regenerated columns are not part of the stored layout and belong to m_pX, so they can raise
    // the first count alone.
    for (const int k : d.RegeneratedXColumns())
        counts[0] = std::max(counts[0], k + 1);
    return counts;
}

json Column(const CExpData& d, int array, int column, int first, int last, int stride)
{
    // A column starts at column times stride, and the stride is the full point count even when
    // part of the rows is asked for. With 100 points, row 5 of column 2 is element 205.
    json values = json::array();
    for (int i = first; i < last; ++i) {
        const std::size_t at = static_cast<std::size_t>(column) * stride + static_cast<std::size_t>(i);
        if (array == 3)
            values.push_back(d.m_pW[at]);
        else
            values.push_back(ecctl::Float((array == 0 ? d.m_pX : array == 1 ? d.m_pY : d.m_pZ)[at]));
    }
    return values;
}

// The rows and columns of the image a probe file keeps after its points, each within the
// image buffers; false when the fields give no image.
bool ImageShape(const CExpData& d, int& rows, int& cols)
{
    // Both values are set even when the result is false, because ImageFromJson names them in its
    // error text.
    rows = d.m_iImageRows;
    cols = d.m_iImageCols;
    return rows >= 1 && cols >= 1 && rows <= probeimage::kSide && cols <= probeimage::kSide;
}

// The image's channels as the file keeps them: per channel its rows, each a list of its values.
json ImageJson(const CExpData& d)
{
    int rows = 0;
    int cols = 0;
    // The list stays empty when the fields give no image or the first channel's buffer is not full
    // size; ImageFromJson takes an empty list when the fields give no image.
    json channels = json::array();
    if (!ImageShape(d, rows, cols) || d.m_image1.size() < probeimage::kValues)
        return channels;
    // A channel the container does not hold is written as not measured (0), as the file has it.
    const std::vector<float> none(probeimage::kValues, 0.0f);
    const std::vector<float>* images[2] = { &d.m_image1, &d.m_image2 };
    for (int c = 0; c < probeimage::Channels(d.m_iSecondChannel, d.m_iSecmMode); ++c) {
        const std::vector<float>& image = images[c]->size() < probeimage::kValues ? none : *images[c];
        json channel = json::array();
        // Rows lie kSide values apart in the buffer whatever the width of the image, so each
        // starts at r times kSide and its first cols values are taken.
        for (int r = 0; r < rows; ++r)
            channel.push_back(FloatArray(image.data() + static_cast<std::size_t>(r) * probeimage::kSide, cols));
        channels.push_back(channel);
    }
    return channels;
}

// The image of the JSON into the container: as many channels as the file keeps, each of the
// fields' rows and columns. error says what does not fit.
bool ImageFromJson(const json& channels, CExpData& d, std::string& error)
{
    int rows = 0;
    int cols = 0;
    // The shape and the channel modes come from the container, so the fields must have been set
    // before this runs. Without a valid shape the wanted number is 0, and then nothing but an
    // empty list is accepted.
    const int wanted = ImageShape(d, rows, cols) ? probeimage::Channels(d.m_iSecondChannel, d.m_iSecmMode) : 0;
    if (!channels.is_array() || channels.size() != static_cast<std::size_t>(wanted)) {
        error = "image must be a list of " + std::to_string(wanted) + " channels (m_iImageRows " + std::to_string(rows)
            + ", m_iImageCols " + std::to_string(cols) + ")";
        return false;
    }
    std::vector<float>* images[2] = { &d.m_image1, &d.m_image2 };
    for (int c = 0; c < wanted; ++c) {
        const json& channel = channels[static_cast<std::size_t>(c)];
        if (!channel.is_array() || channel.size() != static_cast<std::size_t>(rows)) {
            error = "image channel " + std::to_string(c + 1) + " must hold " + std::to_string(rows) + " rows";
            return false;
        }
        // The buffer gets its full size, filled with zeros, before the rows are copied in. Cells
        // outside the rows and columns therefore hold 0, and the size test in ImageJson holds for
        // the channel.
        images[c]->assign(probeimage::kValues, 0.0f);
        for (int r = 0; r < rows; ++r) {
            float* row = images[c]->data() + static_cast<std::size_t>(r) * probeimage::kSide;
            if (!ReadList(channel[static_cast<std::size_t>(r)], row, cols, ReadFloat)) {
                error = "image channel " + std::to_string(c + 1) + " row " + std::to_string(r + 1) + " must hold "
                    + std::to_string(cols) + " values";
                return false;
            }
        }
    }
    return true;
}

// A refused file: its box text as one line.
int Refused(const std::string& file)
{
    // When there are several error boxes the last one is used. The boxes belong to this file
    // because ReadDataFile clears them just before it reads.
    std::string text;
    for (const auto& box : plat::DefaultScriptedUi().Boxes())
        if (box.caption == "Error")
            text = ecctl::OneLine(box.text);
    return ecctl::Fail(file + ": " + (text.empty() ? "cannot be read" : text));
}

// Reads a data file into a container (d) with room for every value the file holds (at most
// six columns of them). Returns 0, or the exit status of a file that cannot be read.
int ReadDataFile(const std::string& file, std::unique_ptr<CExpData>& d, int& identifier)
{
    // The checks go from cheap to costly: the file itself, then its first two bytes, and after
    // that the container with its large arrays. The container d is not touched until the
    // identifier has matched.
    if (const int refused = ecctl::RefuseNoFile(file, CExpData::kDataFile))
        return refused;
    // Read as it is used: a file of another identifier is refused from its first bytes.
    plat::BinaryReader reader;
    if (!reader.OpenFileLazily(file, CExpData::kDataFile.maxBytes))
        return ecctl::Fail("cannot read " + file + ": " + plat::LastFileError());
    // The identifier is stored low byte first: the bytes 0x34 0x12 would give 0x1234. If the two
    // bytes cannot be had, it counts as 0.
    const std::uint8_t* id = reader.At(0, 2);
    identifier = id ? id[0] | id[1] << 8 : 0;
    if (identifier != kDataFileId)
        return ecctl::Fail(file + ": " + ecctl::OneLine(CExpData::FileErrorText(CExpData::kFileErrNotDataFile)));
    // Boxes left from earlier work would otherwise show up in the error text, in the dump's
    // messages or on stderr in Roundtrip.
    plat::DefaultScriptedUi().Reset();
    // A file of 4000 bytes holds at most 1000 four-byte values, so room for 6001 is asked for: six
    // columns and one spare. The size has to be taken here, before the reader is moved into the
    // container.
    d = std::make_unique<CExpData>(LengthFor(6 * static_cast<long long>(reader.Size() / 4) + 1));
    d->m_strPathName = file;
    d->m_iLoad = 1;
    d->m_file = std::move(reader);
    // The path, the load flag and the reader are all set by now. On failure the reason is taken
    // from the box that was shown.
    if (!d->Serialize())
        return Refused(file);
    return 0;
}

// Reads the file in full and then prints it. A --points range narrows the point columns alone;
// fields, texts, extra points, image and circuit are printed whole.
int DumpBin(const std::vector<std::string>& args)
{
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--points"))
        return ecctl::FailUsage("bin");
    const std::string& file = args[1];
    std::unique_ptr<CExpData> d;
    int identifier = 0;
    if (const int status = ReadDataFile(file, d, identifier))
        return status;
    // A negative count is treated as no points when rows are chosen, while the count printed under
    // "points" stays as it was read.
    const int n = std::max(d->m_iPointCount, 0);
    int first = 0;
    int last = n;
    if (args.size() == 4) {
        const std::string& range = args[3];
        const std::size_t colon = range.find(':');
        const char* end = nullptr;
        first = plat::ParseInt(range.c_str(), &end);
        // The first number must end right at the colon, so "5x:9" and a lone "5" are refused.
        const bool okFirst = colon != std::string::npos && end == range.c_str() + colon;
        // Without a colon the text is parsed again from its start, which keeps the pointer valid;
        // okFirst is false by then and the range is refused below.
        last = plat::ParseInt(range.c_str() + (colon == std::string::npos ? 0 : colon + 1), &end);
        if (!okFirst || end != range.c_str() + range.size() || first < 0 || last < first)
            return ecctl::Fail("--points takes A:B with 0 <= A <= B");
        // A range past the end is cut, not refused. With 100 points, 90:200 gives rows 90 to 99,
        // and 150:200 gives first and last 100, which is an empty list.
        last = std::min(last, n);
        first = std::min(first, last);
    }

    json out;
    out["file"] = file;
    out["identifier"] = identifier;
    out["m_iFileVersion"] = d->m_iFileVersion;
    out["m_iIntWidth"] = d->m_iIntWidth;
    out["m_iWordWidth"] = d->m_iWordWidth;
    json fields = json::object();
    json simulation = json::object();
    // One pass sorts the fields into two objects by group. The simulation object is always filled,
    // but it is printed only when the file has that block.
    for (const ExpDataField& f : CExpData::Fields())
        (f.group == ExpDataField::Simulation ? simulation : fields)[f.name] = FieldValue(*d, f);
    out["fields"] = fields;
    json texts = json::array();
    // The count comes from the container and is held to the size of the text arrays, so a negative
    // or too large one cannot index outside them.
    for (int k = 0; k < std::clamp(d->m_iInsTextCount, 0, CExpData::kMaxInsTexts); ++k)
        texts.push_back({ { "m_iInsTextAttr", d->m_iInsTextAttr[k] },
                          { "m_iInsTextGroup", d->m_iInsTextGroup[k] },
                          { "m_fInsTextX", ecctl::Float(d->m_fInsTextX[k]) },
                          { "m_fInsTextY", ecctl::Float(d->m_fInsTextY[k]) },
                          { "m_strInsText", d->m_strInsText[k] } });
    out["insertedTexts"] = texts;
    out["m_strOverlayFiles"] = d->m_strOverlayFiles;
    out["m_strParallelFiles"] = d->m_strParallelFiles;

    json points;
    points["m_iPointCount"] = d->m_iPointCount;
    points["m_iPointCount2"] = d->m_iPointCount2;
    json stored = json::array();
    // The stored columns are named by array letter and column index, such as "X0" or "Y2".
    // Regenerated x columns are missing from this list although they are dumped below.
    for (const auto& c : d->PointLayout())
        stored.push_back(std::string(1, "XYZW"[c.array]) + std::to_string(c.index));
    points["stored"] = stored;
    points["first"] = first;
    points["last"] = last;
    // An array without columns gets no key at all, and FromJson skips an array whose key is
    // missing.
    const std::vector<int> counts = ColumnCounts(*d);
    for (int a = 0; a < 4; ++a) {
        if (counts[static_cast<std::size_t>(a)] == 0)
            continue;
        json columns = json::array();
        // The stride is n, the full point count, and not last minus first; otherwise every column
        // after the first would be read from the wrong place.
        for (int k = 0; k < counts[static_cast<std::size_t>(a)]; ++k)
            columns.push_back(Column(*d, a, k, first, last, n));
        points[kArrays[a]] = columns;
    }
    if (d->HasExtraPoints()) {
        json extra = json::object();
        // The extra points follow the ordinary ones in column 0, at rows n to n + m - 1. The
        // stride of 0 has no effect, since the column is 0.
        const int m = d->m_iPointCount2;
        for (const auto& c : d->ExtraLayout())
            extra[kArrays[c.array]] = Column(*d, c.array, 0, n, n + m, 0);
        points["extra"] = extra;
    }
    out["points"] = points;
    // The pixels of a probe image, which the file keeps after its points.
    if (int rows = 0, cols = 0; ImageShape(*d, rows, cols) && !d->m_image1.empty())
        out["image"] = ImageJson(*d);

    if (d->HasSimulationBlock())
        out["simulation"] = simulation;
    if (d->HasCircuitTables()) {
        json circuit;
        circuit["m_iLinkCount"] = d->m_iLinkCount;
        circuit["m_iElementCount"] = d->m_iElementCount;
        circuit["m_iElementFormat"] = d->m_iElementFormat;
        json links = json::array();
        // Links and elements are numbered from 1, so entry 0 of the JSON list is slot 1 of the
        // table. Clamping the count keeps the loop within the table.
        for (int k = 1; k <= std::clamp(d->m_iLinkCount, 0, CExpData::kMaxLinks); ++k)
            links.push_back(ecctl::LinkJson(d->m_links[k]));
        circuit["m_links"] = links;
        json elements = json::array();
        for (int k = 1; k <= std::clamp(d->m_iElementCount, 0, CExpData::kMaxElements); ++k)
            elements.push_back(ecctl::ElementJson(d->m_elements[k]));
        circuit["m_elements"] = elements;
        out["circuit"] = circuit;
    }
    // The boxes are collected last, so whatever was shown while the file was read is part of the
    // output.
    out["messages"] = ecctl::BoxesJson(plat::DefaultScriptedUi());
    ecctl::Print(out);
    return 0;
}

// Fills the container from the JSON shape DumpBin prints; error says what is wrong.
bool FromJson(const json& in, CExpData& d, std::string& error)
{
    // Stores the message and returns false, so each check below can leave with a single return.
    const auto fail = [&error](const std::string& what) {
        error = what;
        return false;
    };
    if (!in.is_object() || !in.contains("fields") || !in["fields"].is_object())
        return fail("the JSON has no \"fields\" object");
    // The fields come first because later parts depend on them: the point count places the
    // columns, and the image fields give the shape that the image must match.
    for (const auto& [name, value] : in["fields"].items()) {
        const ExpDataField* f = CExpData::FindField(name);
        // A simulation field is refused here, and an ordinary one in the simulation object below,
        // so each name is accepted in one place only.
        if (!f || f->group == ExpDataField::Simulation)
            return fail("unknown field " + name);
        if (!SetField(d, *f, value))
            return fail("bad value of " + name);
    }
    if (in.contains("simulation")) {
        for (const auto& [name, value] : in["simulation"].items()) {
            const ExpDataField* f = CExpData::FindField(name);
            if (!f || f->group != ExpDataField::Simulation)
                return fail("unknown simulation field " + name);
            if (!SetField(d, *f, value))
                return fail("bad value of " + name);
        }
    }
    if (in.contains("insertedTexts")) {
        const json& texts = in["insertedTexts"];
        if (!texts.is_array() || texts.size() > static_cast<std::size_t>(CExpData::kMaxInsTexts))
            return fail("insertedTexts must be a list of at most 50 entries");
        // The text is the one required member; attribute, group and position are 0 when they are
        // left out.
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const json& t = texts[k];
            if (!t.is_object() || !t.contains("m_strInsText") || !t["m_strInsText"].is_string()
                || !ReadInt(t.value("m_iInsTextAttr", json(0)), d.m_iInsTextAttr[k])
                || !ReadInt(t.value("m_iInsTextGroup", json(0)), d.m_iInsTextGroup[k])
                || !ReadFloat(t.value("m_fInsTextX", json(0.0)), d.m_fInsTextX[k])
                || !ReadFloat(t.value("m_fInsTextY", json(0.0)), d.m_fInsTextY[k]))
                return fail("bad inserted text " + std::to_string(k));
            d.m_strInsText[k] = t["m_strInsText"].get<std::string>();
            // The file keeps an inserted text in the code page alone.
            if (const std::string missing = plat::CharactersNotInCodePage(d.m_strInsText[k]); !missing.empty())
                return fail("inserted text " + std::to_string(k) + " holds " + missing
                            + ", which a data file cannot keep (its texts are Windows-1252)");
        }
    }
    // The test looks at the container and not at the JSON, so it holds whichever part set the
    // text.
    if (const std::string missing = plat::CharactersNotInCodePage(d.m_strSimMechanism); !missing.empty())
        return fail("m_strSimMechanism holds " + missing + ", which a data file cannot keep (it is Windows-1252)");
    // Each key is paired with the list it fills. The names are appended in their order, and a
    // missing key leaves its list as it was.
    for (const auto& [key, list] : { std::pair{ "m_strOverlayFiles", &d.m_strOverlayFiles },
                                     std::pair{ "m_strParallelFiles", &d.m_strParallelFiles } }) {
        if (!in.contains(key))
            continue;
        if (!in[key].is_array())
            return fail(std::string(key) + " must be a list");
        for (const auto& s : in[key]) {
            if (!s.is_string())
                return fail(std::string(key) + " must hold strings");
            list->push_back(s.get<std::string>());
        }
    }

    // The count must stay below the array length, so one element is always spare. A count too
    // large even for the longest arrays LengthFor can give is refused here, before any point is
    // stored.
    const int n = d.m_iPointCount;
    const long long length = d.DataLength();
    if (n < 0 || n >= length)
        return fail("m_iPointCount out of range");
    if (in.contains("points")) {
        const json& p = in["points"];
        // The number of the first row that the columns hold, as DumpBin prints it. A dump made
        // with --points 10:20 puts its values back into rows 10 to 19; the other rows are not
        // touched.
        int first = 0;
        if (!p.is_object() || !ReadInt(p.value("first", json(0)), first) || first < 0)
            return fail("bad points");
        for (int a = 0; a < 4; ++a) {
            if (!p.contains(kArrays[a]))
                continue;
            const json& columns = p[kArrays[a]];
            if (!columns.is_array())
                return fail(std::string("points.") + kArrays[a] + " must be a list of columns");
            for (std::size_t k = 0; k < columns.size(); ++k) {
                // Two limits apply: the rows must end within the point count, and the whole column
                // must lie within the array. With 1000 points, column 5 needs a length of at least
                // 6000. The sums are made in long long so that they do not overflow an int.
                const json& values = columns[k];
                if (!values.is_array() || first + static_cast<long long>(values.size()) > n
                    || static_cast<long long>(k + 1) * n > length)
                    return fail(std::string("points.") + kArrays[a] + " column " + std::to_string(k) + " does not fit");
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // With 100 points and first 10, value 3 of column 2 goes to element 213.
                    const std::size_t at = k * static_cast<std::size_t>(n) + static_cast<std::size_t>(first) + i;
                    const bool ok = a == 3 ? ReadInt(values[i], d.m_pW[at])
                                           : ReadFloat(values[i],
                                                       (a == 0       ? d.m_pX
                                                            : a == 1 ? d.m_pY
                                                                     : d.m_pZ)[at]);
                    if (!ok)
                        return fail(std::string("bad value in points.") + kArrays[a]);
                }
            }
        }
        if (p.contains("extra")) {
            for (const auto& [name, values] : p["extra"].items()) {
                // The names are compared by content, because each entry of kArrays is compared
                // with a std::string. The position found is the array number.
                const auto it = std::find(std::begin(kArrays), std::end(kArrays), name);
                if (it == std::end(kArrays) || !values.is_array() || n + static_cast<long long>(values.size()) > length)
                    return fail("bad extra points " + name);
                const int a = static_cast<int>(it - std::begin(kArrays));
                for (std::size_t j = 0; j < values.size(); ++j) {
                    // Extra values start right after the n ordinary rows of column 0, which is
                    // where DumpBin takes them from.
                    const std::size_t at = static_cast<std::size_t>(n) + j;
                    const bool ok = a == 3 ? ReadInt(values[j], d.m_pW[at])
                                           : ReadFloat(values[j],
                                                       (a == 0       ? d.m_pX
                                                            : a == 1 ? d.m_pY
                                                                     : d.m_pZ)[at]);
                    if (!ok)
                        return fail("bad value in extra points " + name);
                }
            }
        }
    }

    // ImageFromJson fills in error itself, so its message is passed on unchanged. It runs after
    // the fields because it needs their image shape.
    if (in.contains("image") && !ImageFromJson(in["image"], d, error))
        return false;

    if (in.contains("circuit")) {
        const json& c = in["circuit"];
        if (!c.is_object() || !ReadInt(c.value("m_iLinkCount", json(0)), d.m_iLinkCount)
            || !ReadInt(c.value("m_iElementCount", json(0)), d.m_iElementCount))
            return fail("bad circuit");
        // The largest count is itself allowed because slots run from 1 up to and including the
        // count.
        if (d.m_iLinkCount < 0 || d.m_iLinkCount > CExpData::kMaxLinks || d.m_iElementCount < 0
            || d.m_iElementCount > CExpData::kMaxElements)
            return fail("circuit counts out of range");
        const json links = c.value("m_links", json::array());
        const json elements = c.value("m_elements", json::array());
        // Both lists must be exactly as long as their counts say. This also means that the loops
        // below stay within the tables, as the counts have just been checked.
        if (!links.is_array() || links.size() != static_cast<std::size_t>(d.m_iLinkCount) || !elements.is_array()
            || elements.size() != static_cast<std::size_t>(d.m_iElementCount))
            return fail("the circuit lists do not match their counts");
        for (std::size_t k = 0; k < links.size(); ++k) {
            if (!LinkFromJson(links[k], d.m_links[k + 1]))
                return fail("bad link " + std::to_string(k + 1));
        }
        for (std::size_t k = 0; k < elements.size(); ++k)
            if (!ElementFromJson(elements[k], d.m_elements[k + 1]))
                return fail("bad element " + std::to_string(k + 1));
    }
    return true;
}

// Writes the container as a file of the current version.
int WriteCurrentVersion(CExpData& d, const std::string& path)
{
    // The identifier, version and widths replace whatever was read or given in the JSON, so they
    // must be set after the container is filled and before it is written.
    d.m_iFileId = kDataFileId;
    d.m_iFileVersion = kDataFileVersion;
    d.m_iIntWidth = 4;
    d.m_iWordWidth = 4;
    if (!d.WriteDataFile(path))
        return ecctl::Fail("cannot write " + path + ": " + plat::LastFileError());
    return 0;
}

// Nothing is written until the whole JSON has been accepted: FromJson fills a new container, and
// any error ends the command before the output file is opened.
int WriteBin(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return ecctl::FailUsage("bin");
    if (const int refused = ecctl::RefuseOutputOverInput(args[2], { args[1] }))
        return refused;
    json in;
    std::string error;
    if (!ecctl::ReadJsonFile(args[1], in, error))
        return ecctl::Fail(error);

    // Arrays with room for six columns of the points and the extra points.
    long long points = 0;
    // The counts are looked up before the rest because the arrays get their size when the
    // container is made. A missing or non-integer count adds nothing here and a negative one adds
    // 0; FromJson does the actual checking.
    for (const char* count : { "m_iPointCount", "m_iPointCount2" }) {
        const json& fields = in.contains("fields") ? in["fields"] : json::object();
        if (fields.is_object() && fields.contains(count) && fields[count].is_number_integer())
            points += std::max(fields[count].get<long long>(), 0LL);
    }
    // With 100 points and 20 extra ones, room for 721 values is asked for.
    auto d = std::make_unique<CExpData>(LengthFor(6 * points + 1));
    if (!FromJson(in, *d, error))
        return ecctl::Fail(error);
    return WriteCurrentVersion(*d, args[2]);
}

// Goes from file to file without JSON in between, so what the container holds after reading is
// what gets written.
int Roundtrip(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return ecctl::FailUsage("bin");
    if (const int refused = ecctl::RefuseOutputOverInput(args[2], { args[1] }))
        return refused;
    std::unique_ptr<CExpData> d;
    int identifier = 0;
    if (const int status = ReadDataFile(args[1], d, identifier))
        return status;
    // Boxes shown during a successful read do not stop the rewrite. They go to stderr, each as one
    // line.
    for (const auto& box : plat::DefaultScriptedUi().Boxes())
        std::fprintf(stderr, "ecctl: %s: %s\n", box.caption.c_str(), ecctl::OneLine(box.text).c_str());
    return WriteCurrentVersion(*d, args[2]);
}

} // namespace

// The command word stays in args, so each handler counts it: three arguments are the command, the
// input and the output.
int ecctl::RunBin(const std::vector<std::string>& args)
{
    if (args.empty())
        return ecctl::FailUsage("bin");
    if (args[0] == "dump")
        return DumpBin(args);
    if (args[0] == "write")
        return WriteBin(args);
    if (args[0] == "roundtrip")
        return Roundtrip(args);
    return ecctl::Fail("unknown bin command '" + args[0] + "'");
}

namespace ecctl {

// Shared with the circuit commands. ElementFromJson needs each of these keys, and the arrays are
// written at full length whatever the counts in the element say.
json ElementJson(const CCircuitElement& e)
{
    return {
        { "name", BytesText(e.name, sizeof e.name) },
        { "type", e.type },
        { "x", e.x },
        { "y", e.y },
        { "paramCount", e.paramCount },
        { "value", FloatArray(e.value, 5) },
        { "freeCount", e.freeCount },
        { "fixed", std::vector<int>(std::begin(e.fixed), std::end(e.fixed)) },
        { "padding", std::vector<int>(std::begin(e.padding), std::end(e.padding)) },
        { "lower", FloatArray(e.lower, 5) },
        { "upper", FloatArray(e.upper, 5) },
        { "zRe", Float(e.zRe) },
        { "zIm", Float(e.zIm) },
        { "leftCount", e.leftCount },
        { "left", IntArray(e.left, 20) },
        { "rightCount", e.rightCount },
        { "right", IntArray(e.right, 20) },
    };
}

json LinkJson(const CCircuitLink& link)
{
    // All points of the link are written, not just the first pointCount, because LinkFromJson
    // accepts nothing but the full list.
    json points = json::array();
    for (const CCircuitLink::Point& p : link.points)
        points.push_back({ p.x, p.y });
    return { { "from", link.from }, { "to", link.to }, { "pointCount", link.pointCount }, { "points", points } };
}

} // namespace ecctl
