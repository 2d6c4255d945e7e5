// File > Retrieve: a record of the last run becomes unsaved present data; missing, foreign and
// refused records leave the document as it was.
#include "DocFileFixture.h"
#include "datafile/RetrieveRecord.h"
#include "platform/basepath.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstring>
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
        { "sum below zero", [](int k) { return k == 0 ? 5 : k == 1 ? -10 : 1; } },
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
