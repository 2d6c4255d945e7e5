// File > Retrieve: a record of the last run becomes unsaved present data; missing, foreign and
// refused records leave the document as it was.
#include "DocFileFixture.h"
#include "datafile/RetrieveRecord.h"
#include "platform/basepath.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using ectest::DocFileFixture;

namespace {

class Retrieve : public DocFileFixture
{
protected:
    /// Writes the record of a run of technique with the header of block and the point words.
    static void WriteRecord(CParamBlock block, int technique, const std::vector<float>& words, int mark = 105)
    {
        block.m_iTechnique = technique;
        plat::BinaryWriter out;
        retrieve::WriteHeader(block, out);
        std::vector<std::uint8_t> bytes = out.Take();
        std::memcpy(bytes.data(), &mark, 4);
        for (const float w : words) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(&w);
            bytes.insert(bytes.end(), p, p + 4);
        }
        ASSERT_TRUE(plat::WriteFileAtomic(plat::BasePath() + ".tmp", bytes.data(), bytes.size()));
    }

    /// The words of a sweep-step record: the 12 segments' point counts as integers, then two
    /// points.
    static std::vector<float> SweepStepWords(int (*pointsOf)(int segment))
    {
        std::vector<float> words;
        for (int k = 0; k < 12; ++k) {
            const int points = pointsOf(k);
            float word = 0.0f;
            std::memcpy(&word, &points, 4);
            words.push_back(word);
        }
        words.insert(words.end(), { 0.1f, 1.0f, 0.2f, 2.0f });
        return words;
    }

    static CParamBlock RunHeader()
    {
        CParamBlock b;
        b.m_iRunYear = 2021;
        b.m_iRunMonth = 9;
        b.m_iRunDay = 15;
        b.m_iRunHour = 10;
        b.m_fScanRate = 0.05f;
        b.m_fSensitivity = 3e-6f;
        b.m_fSegments = 2.0f;
        b.m_fSampleInterval = b.m_fSampleInterval2 = 0.001f;
        return b;
    }
};

} // namespace

TEST_F(Retrieve, RecordOfACyclicVoltammogramBecomesUnsavedPresentData)
{
    // The header's point count is not counted: the points are those the record holds.
    CParamBlock header = RunHeader();
    header.m_iPointCount = 100;
    WriteRecord(header, 0, { 0.1f, 1e-6f, 0.2f, 2e-6f, 0.3f, 3e-6f, 0.4f });
    doc->OnRetrieve();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_strTitle, "Retrieved Data Unsaved");
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_data.m_iTechnique, 0);
    EXPECT_EQ(doc->m_data.m_strTechAbbr, "CV");
    EXPECT_EQ(doc->m_data.m_iRunYear, 2021);
    EXPECT_EQ(doc->m_data.m_fScanRate, 0.05f);
    EXPECT_EQ(doc->m_data.m_iSegmentTo, 2);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSensitivity, 1e-5f);
    ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 3);
    EXPECT_EQ(doc->m_pRawX[2], 0.3f);
    EXPECT_EQ(doc->m_pRawY[2], 3e-6f);
    EXPECT_EQ(g_iLastTechnique, 0);
}

TEST_F(Retrieve, SecondChannelFollowsTheFirst)
{
    CParamBlock header = RunHeader();
    header.m_iE2On = 1;
    WriteRecord(header, 1, { 0.1f, 1.0f, 5.0f, 0.2f, 2.0f, 6.0f });
    doc->OnRetrieve();
    EXPECT_EQ(doc->m_setup.m_iSecondChannel, 1);
    ASSERT_EQ(doc->m_setup.m_iPointCount, 2);
    EXPECT_EQ(doc->m_pRawY[2], 5.0f);
    EXPECT_EQ(doc->m_pRawY[3], 6.0f);
    EXPECT_EQ(doc->m_pRawX[3], 0.2f);
}

TEST_F(Retrieve, SweepStepSegmentsAreRunningSums)
{
    WriteRecord(RunHeader(), 27, SweepStepWords([](int k) { return 10 * (k + 1); }));
    doc->OnRetrieve();
    EXPECT_EQ(doc->m_setup.m_iSegEnd[0], 10);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[1], 30);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[2], 60);
    EXPECT_EQ(doc->m_setup.m_iSegEnd[11], 780);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 2);
}

// Segment counts whose sum leaves the range of an int hold no run that was measured: the record
// is refused as one with no data, and no end point wraps round.
TEST_F(Retrieve, SweepStepSegmentsBeyondAnIntAreRefused)
{
    struct Case
    {
        const char* what;
        int (*pointsOf)(int segment);
    };
    const Case cases[] = {
        { "sum above INT_MAX", [](int k) { return k == 0 ? 2147483647 : 1; } },
        { "sum below zero", [](int k) { return k == 0 ? 5
                                            : k == 1  ? -10
                                                      : 1; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        WriteRecord(RunHeader(), 27, SweepStepWords(c.pointsOf));
        doc->OnRetrieve();
        EXPECT_EQ(doc->m_iFileTaken, 0);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes().back().text, "No experimental data retrieved.");
        for (const int end : doc->m_setup.m_iSegEnd)
            EXPECT_GE(end, 0);
        EXPECT_NE(doc->m_strTitle, "Retrieved Data Unsaved");
    }
}

TEST_F(Retrieve, RecordsThatAreNotShown)
{
    struct Case
    {
        const char* what;
        int technique; ///< -1: no record at all
        int mark;
        const char* box;
        const char* title;
    };
    const Case cases[] = {
        { "no record", -1, 105, "No experimental data retrieved.", "Empty" },
        { "another file", 0, 104, "", "Empty" },
        { "technique not selectable", 43, 105, "Invalid technique for this model.", "Empty" },
        { "technique out of range", 47, 105, "Invalid technique for this model.", "Empty" },
        { "square-wave generator: read, not shown", 35, 105, "", "Retrieval Unsaved" },
        { "no points", 1, 105, "No experimental data retrieved.", "Retrieval Unsaved" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CEcDoc d;
        d.m_strTitle = "Empty";
        std::filesystem::remove(plat::BasePath() + ".tmp");
        if (c.technique >= 0)
            WriteRecord(
                RunHeader(), c.technique, c.technique == 1 ? std::vector<float>{} : std::vector<float>{ 1, 2 }, c.mark);
        d.OnRetrieve();
        EXPECT_EQ(Texts(), *c.box ? std::vector<std::string>{ c.box } : std::vector<std::string>{});
        EXPECT_EQ(d.m_strTitle, c.title);
        EXPECT_EQ(d.m_data.m_iPointCount, 0);
        EXPECT_EQ(d.m_iDataSaved, 1);
    }
}

TEST_F(Retrieve, AsksBeforeOverridingUnsavedData)
{
    Run(*doc, 1, 10);
    WriteRecord(RunHeader(), 0, { 0.1f, 1.0f });
    ui.QueueAnswer(plat::Answer::Cancel);
    doc->OnRetrieve();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Present data will be overridden!" });
    EXPECT_EQ(doc->m_setup.m_iTechnique, 1);
    EXPECT_EQ(doc->m_data.m_iPointCount, 10);
}

// An SECM image's record holds its pixels in measuring order: lines along the long axis, the
// first line twice in amperometry and potentiometry, two values a pixel where the image has two
// channels. The document takes it as its image, which saves and loads back with the data file.
TEST_F(Retrieve, RecordOfAnSecmImageBecomesItsImage)
{
    struct Case
    {
        const char* what;
        int mode;
        int longMove;
        int i2On;
        std::vector<float> words;
        std::vector<float> channel1; ///< pixels (0,0) (1,0) (0,1) (1,1) as (column,row)
        std::vector<float> channel2; ///< empty: one channel
    };
    const Case cases[] = {
        { "amperometry, X long, first line twice", 0, 0, 0, { 9, 9, 1, 2, 3, 4 }, { 1, 2, 3, 4 }, {} },
        { "Y long", 0, 1, 0, { 9, 9, 1, 2, 3, 4 }, { 1, 3, 2, 4 }, {} },
        { "substrate recorded", 0, 0, 1, { 9, 9, 9, 9, 1, 5, 2, 6, 3, 7, 4, 8 }, { 1, 2, 3, 4 }, { 5, 6, 7, 8 } },
        { "impedance: Z' and Z'', no line twice", 3, 0, 0, { 1, 5, 2, 6, 3, 7, 4, 8 }, { 1, 2, 3, 4 }, { 5, 6, 7, 8 } },
        { "record ends in the second line", 1, 0, 0, { 9, 9, 1, 2, 3 }, { 1, 2, 3, 0 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CParamBlock header = RunHeader();
        header.m_fXDist = 20;
        header.m_fYDist = -20;
        header.m_fIncrDist = 10;
        header.m_iSecmMode = c.mode;
        header.m_iLongMove = c.longMove;
        header.m_iI2On = c.i2On;
        WriteRecord(header, 23, c.words);
        CEcDoc d;
        d.OnRetrieve();
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(d.m_strTitle, "Retrieved Data Unsaved");
        EXPECT_EQ(d.m_data.m_iImageCols, 2);
        EXPECT_EQ(d.m_data.m_iImageRows, 2);
        ASSERT_EQ(d.m_secmImage.size(), 512u * 512u);
        const std::size_t at[4] = { 0, 1, 512, 513 };
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(d.m_secmImage[at[k]], c.channel1[k]) << k;
        ASSERT_EQ(d.m_secmImage2.size(), c.channel2.empty() ? 0u : 512u * 512u);
        for (std::size_t k = 0; k < c.channel2.size(); ++k)
            EXPECT_EQ(d.m_secmImage2[at[k]], c.channel2[k]) << k;

        // Saved and read back (without the instrument model that refuses the technique).
        const std::string path = plat::BasePath() + "_image.bin";
        ASSERT_EQ(SaveTo(d, path), 1);
        CEcDoc back;
        back.m_setup.m_iInstrumentModel = 0;
        g_strCurrentFile = path;
        ASSERT_EQ(back.LoadDataFile(), 1);
        EXPECT_EQ(back.m_data.m_iImageRows, 2);
        EXPECT_EQ(back.m_secmImage, d.m_secmImage);
        EXPECT_EQ(back.m_secmImage2, d.m_secmImage2);
    }
}

// A record's values beyond their dialog's fields are held in both blocks: each is said under the
// name its dialog shows it by (an edit beside the button that names it takes the button's), the
// segments shown, which the record derives from its segment count, follow the held count, and a
// value no dialog shows is a number after.
TEST_F(Retrieve, HeldValuesAreNamedAndBoundTheValuesAfterThem)
{
    struct Case
    {
        const char* what;
        int model;
        int technique;
        void (*set)(CParamBlock& b);
        std::vector<std::pair<const char*, const char*>> said; ///< field, and what follows " in FILE"
        void (*check)(const CParamBlock& data);
    };
    const Case cases[] = {
        { "an approach curve's stop levels, whose edits stand beside their buttons",
          2220,
          24,
          [](CParamBlock& b) {
              b.m_fMaxIncr = 1.0f;
              b.m_fIncrTime = 0.01f;
              b.m_fQuietTime = 2.0f;
              b.m_fEndCurrentRatio = -1.0339758e-25f;
              b.m_fEndCurrentLevel = 0.5f;
              b.m_fScanRate = std::numeric_limits<float>::quiet_NaN();
          },
          { { "Ratio (%)", " is -1.0339758e-25.\nEnter a number between 1 and 1000.\nRatio (%) is set to 1." },
            { "Absolute (A)", " is 0.5.\nEnter a number between 0 and 0.01.\nAbsolute (A) is set to 0." } },
          [](const CParamBlock& d) {
              EXPECT_GE(d.m_fEndCurrentRatio, 1.0f);
              EXPECT_LE(d.m_fEndCurrentLevel, 0.01f);
              EXPECT_FALSE(std::isnan(d.m_fScanRate));
          } },
        { "a segment count below 1, which the segments shown were derived from",
          1960,
          0,
          [](CParamBlock& b) { b.m_fSegments = -5.0f; },
          { { "Sweep Segments", " is -5.\nEnter an integer between 1 and 65535.\nSweep Segments is set to 2." } },
          [](const CParamBlock& d) {
              EXPECT_EQ(d.m_fSegments, 2.0f);
              EXPECT_EQ(d.m_iSegmentFrom, 1);
              EXPECT_EQ(d.m_iSegmentTo, 2);
              EXPECT_EQ(d.m_iWindowLast, 4);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        CParamBlock header = RunHeader();
        c.set(header);
        WriteRecord(header, c.technique, { 0.1f, 1.0f, 0.2f, 2.0f, 0.3f, 3.0f, 0.4f, 4.0f });
        CEcDoc d;
        d.m_setup.m_iInstrumentModel = c.model;
        d.OnRetrieve();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        const std::string file = " in " + std::filesystem::path(plat::BasePath() + ".tmp").filename().string();
        std::string expected;
        for (const auto& [field, rest] : c.said)
            expected += (expected.empty() ? "" : "\n\n") + std::string(field) + file + rest;
        EXPECT_EQ(ui.Boxes()[0].text, expected);
        c.check(d.m_data);
    }
}
