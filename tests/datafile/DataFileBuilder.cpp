// Data files built field by field by the format's counts per version.
#include "DataFileBuilder.h"

#include "datafile/CExpData.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace dftest {

namespace {

// Writes the low byte first whatever the machine's order. With two bytes the upper half of v is
// dropped; a negative value converted to unsigned keeps its two's complement form, so -1 becomes
// FF FF. No more than four bytes may be asked for, as the shift must stay below 32.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Copies the bit pattern through memcpy, because reading a float through an integer pointer is
// undefined. Put then fixes the byte order.
void PutFloat(std::vector<std::uint8_t>& out, float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    Put(out, u, 4);
}

// Floats of each version's segment, counted F1..F130, then from version 23 F131..F150.
int FloatCountBeforeTexts(int version)
{
    int n = 50;
    // The additions accumulate: version 1 has 50, version 12 has 50 + 10 + 20 + 10 = 90, and
    // version 17 onwards has 130.
    for (const auto& [from, count] : { std::pair{ 4, 10 }, { 5, 20 }, { 12, 10 }, { 15, 20 }, { 17, 20 } })
        if (version >= from)
            n += count;
    return n;
}

} // namespace

DataFileBuilder::DataFileBuilder(int version)
    : m_version(version)
{
    // These defaults go through the same setters that tests use, so a later call for the same
    // position replaces them. A position beyond the version's count does no harm: W74 is kept for
    // version 12, but Build writes only 51 words there.
    Str(0, "CV").Str(1, "Cyclic Voltammetry");
    F(f::kSensitivity, 1e-6f);
    I(i::kSensitivity, 5);
    F(f::kPeakWidth, 0.5f);
    F(f::kPeakParam2, 100.0f);
    F(f::kElectrodeArea, 1.0f);
    F(f::kTotalPoints, 5.0f);
    F(f::kQcmF0, 8000000.0f);
    W(w::kE1On, 1);
    for (int pos : { 34, 35, 36, 37, 71, 75, 76, 77, 78, 79, 80, 93 })
        I(pos, 12);
    for (int pos : { 26, 27, 28, 29, 30, 58, 59, 60, 125, 126, 127, 142 })
        F(pos, 1.0f);
}

int DataFileBuilder::WordCount(int version)
{
    // The blocks add up: 51 words for version 12, 91 for version 20 and 121 for version 29. Build
    // writes exactly this many, and a wrong count would shift everything behind them.
    return 41 + (version >= 12 ? 10 : 0) + (version >= 18 ? 40 : 0) + (version >= 29 ? 30 : 0);
}

int DataFileBuilder::IntCount(int version)
{
    // Gives 34 for version 12, 94 for version 20 and 124 for version 29.
    return 34 + (version >= 14 ? 20 : 0) + (version >= 18 ? 40 : 0) + (version >= 29 ? 30 : 0);
}

DataFileBuilder& DataFileBuilder::Id(int id)
{
    m_id = id;
    return *this;
}

DataFileBuilder& DataFileBuilder::Str(int k, const std::string& stored)
{
    m_strings[k] = stored;
    return *this;
}

DataFileBuilder& DataFileBuilder::W(int pos, int value)
{
    m_w[pos] = value;
    return *this;
}

DataFileBuilder& DataFileBuilder::I(int pos, int value)
{
    m_i[pos] = value;
    return *this;
}

DataFileBuilder& DataFileBuilder::F(int pos, float value)
{
    m_f[pos] = value;
    return *this;
}

DataFileBuilder& DataFileBuilder::Text(int attr, int group, float x, float y, const std::string& bytes)
{
    // The count is taken after the append, so it always includes the new text. Setting I63 by hand
    // afterwards would break the match between the count and the texts written.
    m_texts.push_back({ attr, group, x, y, bytes });
    return I(i::kInsTextCount, static_cast<int>(m_texts.size()));
}

DataFileBuilder& DataFileBuilder::Lists(const std::vector<std::string>& overlay,
                                        const std::vector<std::string>& parallel)
{
    // Replaces both lists rather than adding to them. Build writes them only from version 27.
    m_overlay = overlay;
    m_parallel = parallel;
    return *this;
}

DataFileBuilder& DataFileBuilder::Float(float v)
{
    // Everything sent to the tail is encoded at once and kept in call order, so the calls must
    // follow the order of the file's data section.
    PutFloat(m_tail, v);
    return *this;
}

DataFileBuilder& DataFileBuilder::Floats(const std::vector<float>& v)
{
    for (float x : v)
        PutFloat(m_tail, x);
    return *this;
}

DataFileBuilder& DataFileBuilder::Int32(std::int32_t v)
{
    Put(m_tail, static_cast<std::uint32_t>(v), 4);
    return *this;
}

DataFileBuilder& DataFileBuilder::Int16(std::uint16_t v)
{
    Put(m_tail, v, 2);
    return *this;
}

DataFileBuilder& DataFileBuilder::Bytes(const std::string& bytes)
{
    m_tail.insert(m_tail.end(), bytes.begin(), bytes.end());
    return *this;
}

DataFileBuilder& DataFileBuilder::IntOfWidth(int v)
{
    Put(m_tail, static_cast<std::uint32_t>(v), IntWidth());
    return *this;
}

DataFileBuilder& DataFileBuilder::WordOfWidth(int v)
{
    Put(m_tail, static_cast<std::uint32_t>(v), WordWidth());
    return *this;
}

std::string DataFileBuilder::Utf16Form(const std::u16string& text)
{
    // The two zero bytes are the marker, and each unit follows low byte first, so U+03B1 becomes
    // B1 03. A text of n units takes 2 + 2n bytes, and that is the length Build stores for it.
    std::string out(2, '\0');
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::vector<std::uint8_t> DataFileBuilder::Build() const
{
    std::vector<std::uint8_t> out;
    const int iw = IntWidth();
    // The length has the file's I-width, 2 bytes below version 10 and 4 from there on. No
    // terminator follows.
    const auto putString = [&](const std::string& s) {
        Put(out, static_cast<std::uint32_t>(s.size()), iw);
        out.insert(out.end(), s.begin(), s.end());
    };
    const auto stringAt = [&](int k) {
        const auto it = m_strings.find(k);
        return it == m_strings.end() ? std::string() : it->second;
    };

    // Both are two bytes in every version. They can't depend on the widths, because a reader knows
    // those only once it has the version.
    Put(out, static_cast<std::uint32_t>(m_id), 2);
    Put(out, static_cast<std::uint32_t>(m_version), 2);
    for (int k = 0; k < 6; ++k)
        putString(stringAt(k));
    if (m_version >= 2) {
        for (int k = 6; k < 10; ++k)
            putString(stringAt(k));
        // Seven further strings are always empty, so each is just a zero length. Keys of 10 and
        // above given to Str never reach the file.
        for (int k = 0; k < 7; ++k)
            putString("");
    }
    if (m_version >= 27) {
        // The overlay list comes first, and each list is preceded by its own number of entries, so
        // an empty one still takes a count.
        for (const auto* list : { &m_overlay, &m_parallel }) {
            Put(out, static_cast<std::uint32_t>(list->size()), iw);
            for (const auto& s : *list)
                putString(s);
        }
    }
    // A position that was never set is written as 0, because the format has no gaps and each field
    // is found by its place alone.
    const auto value = [](const std::map<int, int>& m, int pos) {
        const auto it = m.find(pos);
        return it == m.end() ? 0 : it->second;
    };
    for (int pos = 1; pos <= WordCount(m_version); ++pos)
        Put(out, static_cast<std::uint32_t>(value(m_w, pos)), WordWidth());
    for (int pos = 1; pos <= IntCount(m_version); ++pos)
        Put(out, static_cast<std::uint32_t>(value(m_i, pos)), iw);
    const auto floatAt = [&](int pos) {
        const auto it = m_f.find(pos);
        return it == m_f.end() ? 0.0f : it->second;
    };
    for (int pos = 1; pos <= FloatCountBeforeTexts(m_version); ++pos)
        PutFloat(out, floatAt(pos));
    // From version 19 the texts sit between the two float blocks. Their number is not repeated
    // here, so a reader depends on I63 to find where F131 begins.
    if (m_version >= 19) {
        for (const auto& t : m_texts) {
            Put(out, static_cast<std::uint32_t>(t.attr), 4);
            Put(out, static_cast<std::uint32_t>(t.group), 4);
            PutFloat(out, t.x);
            PutFloat(out, t.y);
            putString(t.bytes);
        }
    }
    if (m_version >= 23)
        for (int pos = 131; pos <= 150; ++pos)
            PutFloat(out, floatAt(pos));
    out.insert(out.end(), m_tail.begin(), m_tail.end());
    return out;
}

std::string DataFileBuilder::WriteTo(const std::string& dir, const std::string& name) const
{
    const std::string path = dir + "/" + name;
    const auto bytes = Build();
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file can be opened as soon as the path is returned. Binary mode keeps newline bytes from
    // being translated.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The simulation block in file order, with recognisable values; area is the block's copy of
// the electrode area.
void AppendSimulation(DataFileBuilder& b, float area, const std::string& mechanism)
{
    // The widths follow the builder's version. With 4-byte words and integers the block takes 522
    // bytes up to the length of the mechanism text.
    b.WordOfWidth(1).WordOfWidth(3);
    for (int k = 0; k < 4; ++k)
        b.WordOfWidth(0);
    for (int v : { 4, 5, 2, 1, 0, 0, 0, 0 })
        b.IntOfWidth(v);
    b.Floats({ 25.0f, area, 0.125f, 0.25f });
    for (int r = 0; r < 14; ++r)
        b.Floats({ 1.0f + r, -0.01f * r, 0.5f });
    for (int s = 0; s < 10; ++s)
        b.Floats({ 1e-3f * s, 1e-5f });
    for (int k = 0; k < 19; ++k)
        b.Float(0.0f);
    b.Float(7.5f);
    b.Bytes(std::string("ABCDEFGHIJ"));
    // A fixed field of 112 bytes, zero after the five characters copied in. The mechanism below is
    // stored with its length instead.
    std::string equations(112, '\0');
    std::memcpy(equations.data(), "A+e=B", 5);
    b.Bytes(equations);
    b.IntOfWidth(static_cast<int>(mechanism.size())).Bytes(mechanism);
}

// A 276-byte element record field by field.
void AppendElement(DataFileBuilder& b, const std::string& name, int type, int left, int right)
{
    // The name field is always 12 bytes: a shorter name is padded with zeros and a longer one is
    // cut.
    std::string n = name;
    n.resize(12, '\0');
    b.Bytes(n).Int32(type).Int32(100 * type).Int32(5000).Int32(2);
    b.Floats({ 10.0f * type, 0.5f, 0, 0, 0 }).Int32(1);
    // The explicit length is needed because the literal starts with a zero byte; without it the
    // string would be empty and the record 8 bytes short.
    b.Bytes(std::string("\x00\x01\x01\x01\x01\x00\x00\x00", 8));
    b.Floats({ 1, 0, 0, 0, 0, 1000, 1, 0, 0, 0, 2.5f, -1.5f });
    b.Int32(left);
    // All twenty slots are written whatever the terminal count, which keeps the record size fixed.
    // Two left terminals give 1, 2 and then zeros; three right ones give 2, 3, 4 and then zeros.
    for (int k = 0; k < 20; ++k)
        b.Int32(k < left ? k + 1 : 0);
    b.Int32(right);
    for (int k = 0; k < 20; ++k)
        b.Int32(k < right ? k + 2 : 0);
}

void AppendLink(DataFileBuilder& b, int from, int to)
{
    // Four integers with values and 41 zeros make the 45 of the 180-byte record.
    b.Int32(2).Int32(1).Int32(from).Int32(to);
    for (int k = 4; k < 45; ++k)
        b.Int32(0);
}

// The older 216-byte element record.
void AppendOldElement(DataFileBuilder& b, const std::string& name, int type)
{
    std::string n = name;
    n.resize(12, '\0');
    b.Bytes(n).Int32(type).Int32(300).Int32(4000);
    // Unlike the newer record, this one goes from six floats straight to the terminals: 24 + 24 +
    // 84 + 84 = 216 bytes.
    b.Floats({ 47.0f, 0.8f, 3.0f, -4.0f, 1.0f, 1e6f });
    b.Int32(1);
    for (int k = 0; k < 20; ++k)
        b.Int32(k == 0 ? 9 : 0);
    b.Int32(0);
    for (int k = 0; k < 20; ++k)
        b.Int32(0);
}

int ReadInto(CExpData& data, const std::vector<std::uint8_t>& bytes)
{
    // Serialize works in both directions and m_iLoad picks one: 1 here to read, 0 in WriteOut to
    // write. It has to be set before the call, as does the stream to be used.
    data.m_file = plat::BinaryReader(bytes);
    data.m_iLoad = 1;
    return data.Serialize();
}

std::vector<std::uint8_t> WriteOut(CExpData& data)
{
    data.m_iLoad = 0;
    // A new writer each time, so the bytes returned come from this call alone even if the
    // container was written before.
    data.m_fileOut = plat::BinaryWriter();
    data.Serialize();
    return data.m_fileOut.Take();
}

} // namespace dftest
