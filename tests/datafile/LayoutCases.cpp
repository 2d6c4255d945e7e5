// The layout files of the tests.
#include "LayoutCases.h"

#include <sstream>

namespace dftest {

// Turns a text such as "X0 Y1" into columns of array and index. X, Y, Z and W become arrays 0 to
// 3, and any other letter becomes -1. The index is a single digit, so a token can't name column
// 10. An empty text gives no columns.
std::vector<CExpData::Column> ParseLayout(const std::string& text)
{
    std::vector<CExpData::Column> cols;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        cols.push_back({ std::string("XYZW").find(token[0]) == std::string::npos
                             ? -1
                             : static_cast<int>(std::string("XYZW").find(token[0])),
                         token[1] - '0' });
    return cols;
}

// Gives the value that point i has in column j of a layout file. BuildLayoutFile uses it to write
// the data.
float StoredValue(const std::vector<CExpData::Column>& layout, std::size_t j, int i, bool xRegenerated, float base)
{
    // X columns that are regenerated hold 0 in the file, so the stored value can't be confused
    // with one that was worked out.
    if (xRegenerated && layout[j].array == 0)
        return 0.0f;
    // A layout may name a column twice, and a reader that stores both keeps the second. Both
    // places therefore get the value of the last one: in the technique 9 case X3 stands at
    // positions 3 and 9, and point 0 has 10 in both.
    std::size_t last = j;
    for (std::size_t k = j; k < layout.size(); ++k)
        if (layout[k] == layout[j])
            last = k;
    // Point 2 in column 1 gives 200 + 1 + 1 = 202. The values stay distinct as long as a layout
    // has fewer than 100 columns, and the final 1 keeps the first value from being 0.
    return base + 100.0f * static_cast<float>(i) + static_cast<float>(last) + 1.0f;
}

const std::vector<LayoutCase>& LayoutCases()
{
    const auto none = [](DataFileBuilder&) {};
    // Each row gives a name, the technique, the fields to set, the columns of each point and the
    // columns of each extra point, then optionally the number of extra points and whether x is
    // regenerated. Where there are extra points, the row also sets I82 to the same number; the two
    // must be changed together.
    static const std::vector<LayoutCase> cases = {
        { "CV currents only", 0, none, "Y0", "" },
        { "CV without E1", 0, [](auto& b) { b.W(w::kE1On, 0); }, "", "" },
        { "CV without E1, auxiliary voltage", 0, [](auto& b) { b.W(w::kE1On, 0).W(43, 1); }, "Y1", "" },
        { "i-t without E1, second electrode and resistance",
          11,
          [](auto& b) { b.W(w::kE1On, 0).W(w::kSecondChannel, 1).W(w::kQcmRes, 1); },
          "Y1 Z0",
          "" },
        { "chronoamperometry without E1 keeps no y", 4, [](auto& b) { b.W(w::kE1On, 0).W(43, 1); }, "", "" },
        { "CV with x math", 0, [](auto& b) { b.W(w::kProcXMath, 1); }, "X0 Y0", "" },
        { "CV option 59 with second channel",
          0,
          [](auto& b) { b.W(w::kOption59, 1).W(w::kSecondChannel, 1); },
          "X0 X1 Y0 Y1",
          "" },
        { "impedance", 14, none, "X0 X1 Y0 Y1", "" },
        { "technique 17", 17, none, "X0 X1 Y0 Y1", "" },
        { "technique 46", 46, none, "Y0 Y1", "" },
        { "technique 24 second channel", 24, [](auto& b) { b.W(w::kSecondChannel, 1); }, "X0 Y0 Y1", "" },
        { "technique 9 every column",
          9,
          [](auto& b) { b.W(w::kProcXMath, 1).W(w::kQcmFreq, 1).W(w::kQcmRes, 1).W(w::kSecondChannel, 1); },
          "X0 X1 X2 X3 Y0 Y1 Y2 Y3 Z0 X3 X4 X5 Y3 Y4 Y5",
          "" },
        { "technique 8 second channel", 8, [](auto& b) { b.W(w::kSecondChannel, 1); }, "Y0 Y1 Y2 Y3 Y4 Y5", "" },
        { "technique 40", 40, none, "X0 Y0 Y1", "", 0, true },
        { "technique 41", 41, none, "X0 Y0", "", 0, true },
        { "chronoamperometry aux and resistance", 4, [](auto& b) { b.W(43, 1).W(w::kQcmRes, 1); }, "Y0 Y1 Z0", "" },
        { "technique 18 option 71 with x",
          18,
          [](auto& b) { b.W(w::kOption71, 1).W(w::kProcXMath, 1); },
          "X0 X1 Y0 Y1",
          "" },
        { "technique 20 option 72", 20, [](auto& b) { b.W(w::kOption72, 1); }, "Y0 Y1 Y2 Y3", "" },
        { "technique 12", 12, none, "Y0 Y1", "" },
        { "technique 31 two of three rates",
          31,
          [](auto& b) { b.F(f::kSegScanRate0 + 1, 0.1f).F(f::kSegScanRate0 + 5, 0.2f); },
          "Y0 Y1",
          "" },
        { "noise mode 2", 37, [](auto& b) { b.I(i::kEcnMode, 2); }, "Y0 Y1", "" },
        { "probe scan mode 3", 25, [](auto& b) { b.I(i::kSecmMode, 3); }, "Y0 Y1", "" },
        { "technique 30 resistance", 30, [](auto& b) { b.W(w::kQcmRes, 1); }, "Y0 Z0", "" },
        { "chronopotentiometry hold section",
          15,
          [](auto& b) { b.W(w::kQcmRes, 1).W(w::kOption56, 1).I(i::kPointCount2, 4); },
          "Y0 Z0 Z1",
          "Y0",
          4 },
        { "charge-discharge extra points",
          43,
          [](auto& b) { b.I(i::kPointCount2, 10); },
          "X0 Y0 W0",
          "X0 Y0 W0",
          10,
          true },
        { "surface interrogation second run",
          39,
          [](auto& b) { b.I(i::kPointCount2, 3).I(i::kScanDirection, 2); },
          "Y0",
          "Y0",
          3 },
        { "Fourier pairs", 6, [](auto& b) { b.W(w::kProcFourier, 1).W(w::kSecondChannel, 1); }, "X0 Y0", "" },
    };
    return cases;
}

std::vector<std::uint8_t> BuildLayoutFile(const LayoutCase& c)
{
    // The technique and point count are set first, so a row's own settings come last and win.
    DataFileBuilder b(29);
    b.I(i::kTechnique, c.technique).I(i::kPointCount, kLayoutPoints);
    c.set(b);
    const auto point = ParseLayout(c.point);
    const auto extra = ParseLayout(c.extra);
    // Column W is the only one stored as an integer; the rest are floats. Both take four bytes, so
    // a mix-up would spoil the values without shifting the data.
    const auto put = [&b](CExpData::Column col, float v) {
        if (col.array == 3)
            b.Int32(static_cast<int>(v));
        else
            b.Float(v);
    };
    // The values of one point stand together, column after column. The extra points follow once
    // all the ordinary ones are written, and their base of 5000 tells them apart.
    for (int i = 0; i < kLayoutPoints; ++i)
        for (std::size_t j = 0; j < point.size(); ++j)
            put(point[j], StoredValue(point, j, i, c.xRegenerated, 0.0f));
    for (int i = 0; i < c.extraPoints; ++i)
        for (std::size_t j = 0; j < extra.size(); ++j)
            put(extra[j], StoredValue(extra, j, i, c.xRegenerated, 5000.0f));
    return b.Build();
}

DataFileBuilder TextsAndLists()
{
    // The technique is left at 0, whose points hold one current each, so two floats are enough for
    // the two points. One string uses the UTF-16 form and another plain bytes, and the second
    // inserted text is empty, which still takes a full entry.
    DataFileBuilder b(29);
    b.Str(3, DataFileBuilder::Utf16Form(u"\u03b1-\u03b2 note")).Str(9, "SN 1234");
    b.Lists({ "a.bin", "b.bin" }, { "c.bin" }).Text(1, 2, 3.0f, 4.0f, "first").Text(0, 0, -1.0f, 1.0f, "");
    b.I(i::kPointCount, 2).Floats({ 1e-6f, 2e-6f });
    return b;
}

DataFileBuilder SimulatedVoltammogram(bool withBlock)
{
    DataFileBuilder b(29);
    // The source flag is set in either case. Without the block the file simply ends after the
    // three currents although the flag announces a simulation.
    b.I(i::kTechnique, 0).I(i::kPointCount, 3).W(w::kSourceSimulation, 1).F(f::kElectrodeArea, 0.5f);
    b.Floats({ 1, 2, 3 });
    // The area passed here equals the field F75 set above, since the block carries its own copy.
    if (withBlock)
        AppendSimulation(b, 0.5f, "A + e = B");
    return b;
}

DataFileBuilder FittedImpedance(bool withCircuit)
{
    DataFileBuilder b(29);
    b.I(i::kTechnique, 14).I(i::kPointCount, 2).W(w::kSourceFit, 1);
    for (int v = 0; v < 16; ++v) // 8 values per point with a fit
        b.Float(static_cast<float>(v));
    // Stops after the 2 * 8 = 16 point values, with the fit flag still set but no links or
    // elements behind them.
    if (!withCircuit)
        return b;
    b.Int32(2);
    AppendLink(b, 1, 2);
    AppendLink(b, 2, 3);
    // This word precedes three elements in the 276-byte form, whereas OlderFiles writes a plain 2
    // before its two 216-byte ones. The elements below also cover terminal counts of zero on
    // either side.
    b.Int32(1003);
    AppendElement(b, "R1", 1, 1, 1);
    AppendElement(b, "C1", 2, 2, 0);
    AppendElement(b, "W", 5, 0, 3);
    return b;
}

DataFileBuilder ProbeImage()
{
    DataFileBuilder b(29);
    b.I(i::kTechnique, 23).I(i::kPointCount, 2).I(i::kImageRows, 2).I(i::kImageCols, 3).W(w::kSecondChannel, 1);
    b.Floats({ 10, 20, 1e-9f, 2e-9f }); // the points: x then y
    // One image of 2 * 3 = 6 values for each of the two channels. The first runs from 1.1e-9 to
    // 1.6e-9 and the second from 2.1e-9 to 2.6e-9, so the channels never share a value.
    for (int c = 1; c <= 2; ++c)
        for (int v = 1; v <= 6; ++v)
            b.Float(c * 1e-9f + v * 1e-10f);
    return b;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> OlderFiles()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    // Version 1 uses 2-byte words and integers and has none of the later string, list or text
    // sections.
    DataFileBuilder v1(1);
    v1.I(i::kTechnique, 3).I(i::kPointCount, 3).Floats({ -6.0f, -5.0f, -4.0f });
    files.emplace_back("v1.bin", v1.Build());
    DataFileBuilder v3(3);
    v3.I(i::kTechnique, 4).I(i::kPointCount, 2).F(f::kSampleInterval, 0.5f).Floats({ 1, 2, 3, 4 });
    files.emplace_back("v3.bin", v3.Build());
    // Version 12 has 4-byte integers next to 2-byte words. W46 lies within its 51 words, so the
    // flag does reach the file.
    DataFileBuilder v12(12);
    v12.W(w::kQcmFreq, 1).I(i::kPointCount, 2).Floats({ 1, 2, 3, 4 });
    files.emplace_back("v12.bin", v12.Build());
    DataFileBuilder v20(20);
    v20.I(i::kTechnique, 14).W(w::kSourceSimulation, 1).Text(0, 1, 0.5f, 0.5f, "peak");
    // No point count is set, so no data come first. The 0 stands where FittedImpedance writes its
    // number of links, and the 2 is followed by two elements.
    v20.Int32(0).Int32(2);
    AppendOldElement(v20, "R1", 1);
    AppendOldElement(v20, "Q1", 6);
    files.emplace_back("v20.bin", v20.Build());
    return files;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SampleFiles()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    int k = 0;
    // The number in the file name is the row's place in the table, so inserting a case in the
    // middle renames the files of all later ones.
    for (const LayoutCase& c : LayoutCases())
        files.emplace_back("layout" + std::to_string(k++) + ".bin", BuildLayoutFile(c));

    files.emplace_back("texts.bin", TextsAndLists().Build());
    files.emplace_back("simulation.bin", SimulatedVoltammogram(true).Build());
    files.emplace_back("circuit.bin", FittedImpedance(true).Build());
    files.emplace_back("image.bin", ProbeImage().Build());
    return files;
}

} // namespace dftest
