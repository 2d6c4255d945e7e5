// The header and parameter groups of every version: widths, group thresholds, the corrections
// made on the way, refused files and counts that break the format's limits.
#include "DataFileBuilder.h"
#include "LayoutCases.h"
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace dftest;

namespace {

// Each test gets its own scripted interface, so the boxes and beeps a read raises are recorded and
// can be compared, with none carried over from the test before.
class ExpDataHeader : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    // The global pointer refers to a member of the fixture, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { plat::SetUi(nullptr); }

    // Joins caption and text of each recorded box, in the order shown, so one vector comparison
    // checks the number of boxes, their order and their wording together.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : m_ui.Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    plat::ScriptedUi m_ui;
};

TEST_F(ExpDataHeader, Version1TwoByteValuesSixStringsAndOldCorrections)
{
    DataFileBuilder b(1);
    b.Str(0, "TAFEL").Str(1, "").Str(2, "run 7");
    // In a two-byte integer 0xFFFF has all bits set: read as signed it would give -1, read as
    // unsigned 65535.
    b.I(i::kTechnique, 3).I(i::kPointCount, 3).I(i::kDataChannel, 0xFFFF);
    b.W(w::kCurrentDensity, 1);
    b.F(f::kSegments, 3.0f);
    b.Floats({ -6.0f, -5.0f, -4.0f }); // Tafel files of version 1 stored log10 of the current

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_iFileVersion, 1);
    EXPECT_EQ(d.m_iIntWidth, 2);
    EXPECT_EQ(d.m_iWordWidth, 2);
    EXPECT_EQ(d.m_strTechAbbr, "TAFEL");
    EXPECT_EQ(d.m_strTechName, "Cyclic Voltammetry"); // stored empty: the default stays
    EXPECT_EQ(d.m_strHeader, "run 7");
    EXPECT_EQ(d.m_iDataChannel, 65535); // not sign-extended
    // The file stores 1, but the flag counts only from version 13: the version 12 test also
    // expects 0, and the version 13 case in the corrections table keeps the 1.
    EXPECT_EQ(d.m_iCurrentDensity, 0);
    EXPECT_EQ(d.m_iE1On, 1);
    EXPECT_EQ(d.m_iPeakShape, 1);
    EXPECT_EQ(d.m_iPlotData, 1);
    EXPECT_EQ(d.m_iSegmentFrom, 1);
    // The upper end of the segment range follows the stored segment count, here 3.0.
    EXPECT_EQ(d.m_iSegmentTo, 3);
    // The stored logarithms are turned back into currents, so -6 becomes 10 to the power -6, which
    // is 1e-6.
    EXPECT_FLOAT_EQ(d.m_pY[0], 1e-6f);
    EXPECT_FLOAT_EQ(d.m_pY[1], 1e-5f);
    EXPECT_FLOAT_EQ(d.m_pY[2], 1e-4f);
    EXPECT_FLOAT_EQ(d.m_fPeakWidth, 0.5f); // the version-4 floats keep their defaults
}

// Below, the shape is worked out from the technique: technique 2 gives 2 with the polarographic
// word set and 1 without it, 7 and 13 give 2 with the word at 0, and 4 gives 0.
TEST_F(ExpDataHeader, PeakShapeOfVersion1ByTechnique)
{
    struct Case
    {
        int technique, polarographic, shape;
    };
    for (const Case c : { Case{ 2, 1, 2 }, Case{ 2, 0, 1 }, Case{ 7, 0, 2 }, Case{ 13, 0, 2 }, Case{ 4, 0, 0 } }) {
        SCOPED_TRACE(c.technique);
        DataFileBuilder b(1);
        // The stored shape 9 matches none of the expected results, so a reader that merely kept
        // the file's value would fail every case.
        b.I(i::kTechnique, c.technique).I(i::kPeakShape, 9).W(w::kPolarographic, c.polarographic);
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        EXPECT_EQ(d.m_iPeakShape, c.shape);
    }
}

TEST_F(ExpDataHeader, Version3TenStringsAndDoubledChronoamperogram)
{
    DataFileBuilder b(3);
    b.Str(0, "CA").Str(6, "Ag/AgCl").Str(7, "unit");
    b.I(i::kTechnique, 4).I(i::kPointCount, 2).F(f::kSampleInterval, 0.5f);
    b.Floats({ 1, 2, 3, 4 }); // below version 4: Y0, Y1 of each point

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_strText10, "Ag/AgCl");
    EXPECT_EQ(d.m_strText6, "unit");
    // Two stored points of two values become four points in two segments of two. The file order
    // Y0, Y1, Y0, Y1 = 1, 2, 3, 4 is regrouped by segment into 1, 3, 2, 4, and time runs on across
    // both segments in steps of 0.5, ending at 2.0.
    EXPECT_EQ(d.m_iPointCount, 4);
    EXPECT_EQ(d.m_iSegmentPoints, 2);
    EXPECT_FLOAT_EQ(d.m_fSegments, 2.0f);
    const float y[] = { 1, 3, 2, 4 };
    const float x[] = { 0.5f, 1.0f, 1.5f, 2.0f };
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(d.m_pY[k], y[k]) << k;
        EXPECT_FLOAT_EQ(d.m_pX[k], x[k]) << k;
    }
}

TEST_F(ExpDataHeader, Version12FourByteIntegersTwoByteWords)
{
    DataFileBuilder b(12);
    b.W(w::kQcmFreq, 1).W(w::kCurrentDensity, 1);
    b.I(i::kTechnique, 0).I(i::kPointCount, 2);
    b.F(f::kSegInitE0, 0.25f).F(f::kInitE, 0.1f).F(f::kSampleInterval, 0.001f).F(f::kInitPN, 1.0f).F(f::kHighE, 1.0f);
    b.Floats({ 1e-6f, 2e-6f, 3e-6f, 4e-6f }); // Y0 column, then Y1 of the second channel per point

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_iIntWidth, 4);
    EXPECT_EQ(d.m_iWordWidth, 2);
    EXPECT_EQ(d.m_iQcmFreq, 1);
    EXPECT_EQ(d.m_iCurrentDensity, 0);
    EXPECT_FLOAT_EQ(d.m_fSegInitE[0], 0.25f);
    // The file alternates the channels point by point, while the array holds one whole column
    // after the other. With 2 points, channel c of point i lies at c * 2 + i, so the file's second
    // value lands at index 2 and its third at index 1.
    EXPECT_FLOAT_EQ(d.m_pY[0], 1e-6f);
    EXPECT_FLOAT_EQ(d.m_pY[2], 2e-6f); // Y1 of point 0
    EXPECT_FLOAT_EQ(d.m_pY[1], 3e-6f);
    // Potentials are regenerated, not stored: point 1 is one step of 0.001 above the initial 0.1.
    // Index 3 is the same point in the second column.
    EXPECT_FLOAT_EQ(d.m_pX[1], 0.101f);
    EXPECT_FLOAT_EQ(d.m_pX[3], 0.101f); // X1 repeats X0
}

TEST_F(ExpDataHeader, Version20InsertedTextsImpedanceModeAndE1On)
{
    DataFileBuilder b(20);
    b.W(w::kOption31, 1).W(w::kE1On, 0).I(i::kImpMode, 5).I(i::kTechnique, 15).I(i::kPointCount, 0);
    b.F(66, 2.5f); // m_fStepTime[2]
    b.Text(3, 1, 0.5f, 0.25f, "Peak \xB5");
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    // The stored mode 5 is ignored at this version and the mode comes from option 31 instead: 1
    // gives mode 0 here, and 0 gives mode 1 in the version 19 file below. The corrections table
    // shows the stored mode being used at version 26.
    EXPECT_EQ(d.m_iImpMode, 0);
    EXPECT_EQ(d.m_iE1On, 0); // stored from version 20
    // The 2.5 put into the file for this step time must not survive the read.
    EXPECT_FLOAT_EQ(d.m_fStepTime[2], 0.0f);
    ASSERT_EQ(d.m_iInsTextCount, 1);
    EXPECT_EQ(d.m_iInsTextAttr[0], 3);
    EXPECT_EQ(d.m_iInsTextGroup[0], 1);
    EXPECT_FLOAT_EQ(d.m_fInsTextY[0], 0.25f);
    // The file holds the micro sign as the single byte B5, and the read converts it to the Unicode
    // character.
    EXPECT_EQ(d.m_strInsText[0], "Peak \u00B5");

    // One version earlier the same stored 0 must be overridden by 1, which pins the threshold from
    // both sides.
    DataFileBuilder old(19);
    old.W(w::kE1On, 0);
    CExpData d19(1024);
    ASSERT_EQ(ReadInto(d19, old.Build()), 1);
    EXPECT_EQ(d19.m_iE1On, 1);
    EXPECT_EQ(d19.m_iImpMode, 1); // option 31 is 0
}

TEST_F(ExpDataHeader, Version29RoundTripsByteForByte)
{
    DataFileBuilder b = TextsAndLists();
    // Non-default values at the far ends of the arrays and groups show a shifted offset: index 143
    // is the seventh float from the end of the group of 150.
    b.W(w::kOption72, 1).I(i::kSegEnd0 + 11, 77).I(94, 3).F(150 - 7, 2.0f);
    const auto bytes = b.Build();

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, bytes), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_strNote, "\u03b1-\u03b2 note");
    EXPECT_EQ(d.m_strText9, "SN 1234");
    EXPECT_EQ(d.m_strOverlayFiles, (std::vector<std::string>{ "a.bin", "b.bin" }));
    EXPECT_EQ(d.m_strParallelFiles, (std::vector<std::string>{ "c.bin" }));
    EXPECT_EQ(d.m_iSegEnd[11], 77);
    EXPECT_EQ(d.m_iHeader84, 3);
    EXPECT_FLOAT_EQ(d.m_fParam76, 2.0f);
    EXPECT_EQ(d.m_iInsTextCount, 2);
    // The byte comparison also covers fields not checked by name above. It holds only while the
    // read corrects none of the values the builder stored, since a corrected value would be
    // written back changed.
    EXPECT_EQ(WriteOut(d), bytes);
}

TEST_F(ExpDataHeader, RefusedIdentifierAndNewerVersion)
{
    CExpData wrongId(1024);
    EXPECT_EQ(ReadInto(wrongId, DataFileBuilder(29).Id(62081).Build()), 0);
    CExpData newer(1024);
    EXPECT_EQ(ReadInto(newer, DataFileBuilder(30).Build()), 0);
    // The refused version 30 is not taken over into the object.
    EXPECT_EQ(newer.m_iFileVersion, 29);
    // With no bytes there is no identifier to read, and the refusal is the same as for a wrong
    // one.
    CExpData empty(1024);
    EXPECT_EQ(ReadInto(empty, {}), 0);
    // The boxes are compared in the order of the three reads, so a newer version has to get its
    // own message and not the general one.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  "Error: Not a proper data file.",
                  "Error: This file was generated with a newer software version.\nPlease update your software.",
                  "Error: Not a proper data file.",
              }));
    EXPECT_EQ(m_ui.Beeps().size(), 3u);
}

TEST_F(ExpDataHeader, CorrectionsOnTheWay)
{
    // A case stores an out-of-range or outdated value through set, and check tests what the read
    // made of it. The version is given only where the correction depends on it.
    struct Case
    {
        const char* what;
        std::function<void(DataFileBuilder&)> set;
        std::function<bool(const CExpData&)> check;
        int version = 29;
    };
    // Sensitivity is held both as a value and as a code, and normally the value decides: 3e-6 is
    // raised to the decade 1e-5 with code 4, while 1e-6 is already a decade and gets code 5,
    // whatever code was stored. Technique 5 with code 13 goes the other way: the code stays and
    // replaces the stored 5e-3 with 1e-7.
    const Case cases[] = {
        { "negative area",
          [](auto& b) { b.F(f::kElectrodeArea, -2.0f); },
          [](const CExpData& d) { return d.m_fElectrodeArea == 1.0f; } },
        { "zero peak width",
          [](auto& b) { b.F(f::kPeakWidth, 0.0f).F(f::kPeakParam2, 0.0f); },
          [](const CExpData& d) { return d.m_fPeakWidth == 0.5f && d.m_fPeakParam2 == 100.0f; } },
        { "zero total points",
          [](auto& b) { b.F(f::kTotalPoints, 0.0f); },
          [](const CExpData& d) { return d.m_fTotalPoints == 5.0f; } },
        { "zero total points of technique 39",
          [](auto& b) { b.F(f::kTotalPoints, 0.0f).I(i::kTechnique, 39); },
          [](const CExpData& d) { return d.m_fTotalPoints == 0.0f; } },
        { "zero crystal frequency",
          [](auto& b) { b.F(f::kQcmF0, 0.0f); },
          [](const CExpData& d) { return d.m_fQcmF0 == 8000000.0f; } },
        { "segments above segments2",
          [](auto& b) { b.F(f::kSegments, 4.0f).F(f::kSegments2, 2.0f); },
          [](const CExpData& d) { return d.m_fSegments2 == 4.0f; } },
        { "sensitivity 3e-6",
          [](auto& b) { b.F(f::kSensitivity, 3e-6f).I(i::kSensitivity, 0); },
          [](const CExpData& d) { return d.m_iSensitivity == 4 && d.m_fSensitivity == 1e-5f; } },
        { "sensitivity 1e-6",
          [](auto& b) { b.F(f::kSensitivity, 1e-6f).I(i::kSensitivity, 0); },
          [](const CExpData& d) { return d.m_iSensitivity == 5 && d.m_fSensitivity == 1e-6f; } },
        { "chronocoulometry code 13",
          [](auto& b) { b.F(f::kSensitivity, 5e-3f).I(i::kSensitivity, 13).I(i::kTechnique, 5); },
          [](const CExpData& d) { return d.m_iSensitivity == 13 && d.m_fSensitivity == 1e-7f; } },
        { "few impedance points and cycles",
          [](auto& b) { b.I(34, 1).F(142, 0.5f); },
          [](const CExpData& d) { return d.m_iImpPoints[7] == 12 && d.m_fImpCycles[0] == 1.0f; } },
        { "linear sweep of version 14",
          [](auto& b) { b.I(i::kTechnique, 2).F(f::kSegments, 3.0f).I(i::kSegmentTo, 3); },
          [](const CExpData& d) {
              // A linear sweep has a single segment, so the stored count and upper limit of 3 both
              // drop to 1.
              return d.m_fSegments == 1.0f && d.m_fSegments2 == 1.0f && d.m_iPlotData == 1 && d.m_iSegmentFrom == 1
                  && d.m_iSegmentTo == 1;
          },
          14 },
        { "current density kept from version 13",
          [](auto& b) { b.W(w::kCurrentDensity, 1); },
          [](const CExpData& d) { return d.m_iCurrentDensity == 1; },
          13 },
        { "impedance mode stored from version 26",
          [](auto& b) { b.I(i::kImpMode, 3).W(w::kOption31, 0); },
          [](const CExpData& d) { return d.m_iImpMode == 3; },
          26 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFileBuilder b(c.version);
        c.set(b);
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        EXPECT_TRUE(c.check(d));
    }
    // The boxes are never reset between the cases, so this one check shows that every correction
    // is made silently.
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(ExpDataHeader, CountsBeyondTheFormatsLimitsAreRefused)
{
    // 9000 is above the limit of 8192 but still fits a two-byte length, so the version 5 case
    // tests the limit and not an overflowing length field.
    const std::string big(9000, 'a');
    struct Case
    {
        const char* what;
        std::function<void(DataFileBuilder&)> set;
        int version = 29;
        std::function<void(std::vector<std::uint8_t>&)> patch = nullptr;
    };
    // The overlay count stands after the identifier, the version and 17 empty strings.
    const auto millionEntries = [](std::vector<std::uint8_t>& bytes) { bytes[4 + 17 * 4 + 2] = 0x10; };
    // The last case builds a list of three entries and then sets the third byte of its count to
    // 0x10, which makes the count 0x100003, or 1,048,579 entries, in a file that holds three.
    const Case cases[] = {
        { "string longer than 8192 bytes", [&](auto& b) { b.Str(2, big); } },
        { "2-byte string length above 8192", [&](auto& b) { b.Str(2, big); }, 5 },
        { "inserted-text count above 50", [](auto& b) { b.I(i::kInsTextCount, 51); } },
        { "negative inserted-text count", [](auto& b) { b.I(i::kInsTextCount, -1); }, 18 },
        { "inserted text above 4095 bytes", [](auto& b) { b.Text(0, 0, 0, 0, std::string(4096, 'x')); } },
        { "negative point count", [](auto& b) { b.I(i::kPointCount, -5); } },
        { "list count beyond the file", [](auto& b) { b.Lists(std::vector<std::string>(3), {}); }, 29, millionEntries },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        DataFileBuilder b(c.version);
        // The file starts out valid, with two whole points, so the refusal can come only from what
        // the case changes. This has to run before set, because one case replaces the point count.
        b.I(i::kPointCount, 2).Floats({ 1, 2 });
        c.set(b);
        auto bytes = b.Build();
        // The patch works on the finished bytes, since it gives the list a count that differs from
        // the entries written.
        if (c.patch)
            c.patch(bytes);
        CExpData d(1024);
        EXPECT_EQ(ReadInto(d, bytes), 0);
        // A refused read must leave no points behind, although the file claimed some.
        EXPECT_EQ(d.m_iPointCount, 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{ "Error: Not a proper data file." }));
    }
}

} // namespace
