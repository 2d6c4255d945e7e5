// The data section: where each technique's values go, extra points, Fourier pairs, the
// capacity check, files that end early and the technique check.
#include "DataFileBuilder.h"
#include "LayoutCases.h"
#include "datafile/CExpData.h"
#include "datafile/probeimage.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace dftest;

namespace {

class ExpDataSection : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }
    plat::ScriptedUi m_ui;
};

float Value(const CExpData& d, CExpData::Column c, int i)
{
    // Extra points (i beyond the count) lie in column 0 after the points.
    const std::size_t at = static_cast<std::size_t>(c.index) * d.m_iPointCount + i;
    switch (c.array) {
    case 0:
        return d.m_pX[at];
    case 1:
        return d.m_pY[at];
    case 2:
        return d.m_pZ[at];
    default:
        return static_cast<float>(d.m_pW[at]);
    }
}

// Every technique layout the tests cover: the values land in their columns and the file the
// container writes back is the same file, byte for byte.
TEST_F(ExpDataSection, LayoutsLandInTheirColumnsAndRoundTrip)
{
    constexpr int n = kLayoutPoints;
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.what);
        const auto point = ParseLayout(c.point);
        const auto extra = ParseLayout(c.extra);
        const auto bytes = BuildLayoutFile(c);

        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, bytes), 1);
        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_EQ(d.PointLayout(), point);
        EXPECT_EQ(d.ExtraLayout(), extra);
        for (int i = 0; i < n; ++i)
            for (std::size_t j = 0; j < point.size(); ++j)
                EXPECT_EQ(Value(d, point[j], i), StoredValue(point, j, i, c.xRegenerated, 0.0f)) << i << " " << j;
        for (int i = 0; i < c.extraPoints; ++i)
            for (std::size_t j = 0; j < extra.size(); ++j)
                EXPECT_EQ(Value(d, extra[j], n + i), StoredValue(extra, j, i, c.xRegenerated, 5000.0f))
                    << i << " " << j;
        EXPECT_EQ(WriteOut(d), bytes);
    }
}

TEST_F(ExpDataSection, FittedCurvesOfTechniques24And25StoreNoSecondChannel)
{
    for (const int technique : { 24, 25 }) {
        SCOPED_TRACE(technique);
        DataFileBuilder b(29);
        b.I(i::kTechnique, technique).I(i::kPointCount, 2).W(w::kSourceFit, 1).W(w::kSecondChannel, 1);
        b.Floats({ 1, 2, 3, 4, 5, 6, 7, 8 });
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        EXPECT_EQ(d.m_iSecondChannel, 0);
        EXPECT_FLOAT_EQ(d.m_pX[2], 2.0f); // X1 of point 0
        EXPECT_FLOAT_EQ(d.m_pY[3], 8.0f); // Y1 of point 1
    }
}

TEST_F(ExpDataSection, DataBeyondTheDataLengthIsTruncatedWithTheWarning)
{
    // The system's example: 300,000 points at 128 K keep 131,071 and ask for 512 K.
    DataFileBuilder b(29);
    b.I(i::kTechnique, 4).I(i::kPointCount, 300000);
    std::vector<float> values(300000);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<float>(k);
    b.Floats(values);
    std::vector<CutRead> told;
    CExpData::SetCutReadTap([&told](const CutRead& cut) { told.push_back(cut); });
    CExpData d(131072);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    CExpData::SetCutReadTap(nullptr);
    EXPECT_EQ(d.m_iPointCount, 131071);
    EXPECT_FLOAT_EQ(d.m_pY[131070], 131070.0f);
    // The read is told once, with the points held and read and the length that reads them all.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].held, 300000);
    EXPECT_EQ(told[0].read, 131071);
    EXPECT_EQ(told[0].length, 131072);
    EXPECT_EQ(told[0].whole, 524288);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_ui.Boxes()[0].text,
              "Data was acquired with greater data length than the current setting. The current data length setting "
              "is 128K.\nMaximum data point can not exceed the current data length.\nThe excess amount of data points "
              "will be truncated.\nIn order to read all data points, the data lenght should be 512K.");
}

// An image is read from a file as it is used: its rows far past the part of the file the fields
// brought in read back whole.
TEST_F(ExpDataSection, ALargeImageReadsBackWholeFromItsFile)
{
    CExpData w(1024);
    w.m_iTechnique = 23;
    w.m_iImageRows = probeimage::kSide;
    w.m_iImageCols = probeimage::kSide;
    w.m_image1.assign(probeimage::kValues, 0.0f);
    for (std::size_t k = 0; k < probeimage::kValues; ++k)
        w.m_image1[k] = 1e-9f * static_cast<float>(k + 1);
    const std::string path = ectest::MakeTempDir("image") + "/image.bin";
    ASSERT_EQ(w.WriteDataFile(path), 1);

    CExpData r(1024);
    r.m_iInstrumentModel = 2220;
    r.m_strPathName = path;
    ASSERT_EQ(r.ReadFile(), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    ASSERT_EQ(r.m_image1.size(), probeimage::kValues);
    EXPECT_TRUE(r.m_image1 == w.m_image1);
}

TEST_F(ExpDataSection, BlocksAfterTruncatedPointsComeFromTheirPlace)
{
    // A hold section of 3 extra points after 600 points, read with arrays of 1024: two
    // columns allow 511 points, and the extra points are still those of the file.
    DataFileBuilder b(29);
    b.I(i::kTechnique, 15).I(i::kPointCount, 600).I(i::kPointCount2, 3).W(w::kOption56, 1);
    for (int k = 0; k < 600; ++k)
        b.Float(1.0f);
    b.Floats({ 7, 8, 9 });
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_EQ(d.m_iPointCount, 511);
    EXPECT_FLOAT_EQ(d.m_pY[511], 7.0f);
    EXPECT_FLOAT_EQ(d.m_pY[513], 9.0f);
    ASSERT_EQ(m_ui.Boxes().size(), 1u); // the data-length warning only: the file did not end early
    EXPECT_NE(m_ui.Boxes()[0].text.find("should be 2K."), std::string::npos);
}

TEST_F(ExpDataSection, RegeneratedColumnsBeyondTheArraysAreLeftOut)
{
    // Technique 8 stores three current columns and regenerates four potential columns. Its
    // capacity is three columns: 300 points of arrays of 1024 are all read, and the fourth
    // potential column, which would leave the arrays, is not regenerated; 200 points get it.
    for (const int n : { 300, 200 }) {
        SCOPED_TRACE(n);
        m_ui.Reset();
        DataFileBuilder b(29);
        b.I(i::kTechnique, 8).I(i::kPointCount, n).F(f::kIncrE, 0.001f).F(f::kFinalE, 1.0f);
        for (int k = 0; k < 3 * n; ++k)
            b.Float(1.0f);
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        EXPECT_EQ(d.m_iPointCount, n);
        EXPECT_TRUE(m_ui.Boxes().empty());
        EXPECT_NEAR(d.m_pX[2 * n + n - 1], 0.001f * static_cast<float>(n), 1e-6);
        EXPECT_FLOAT_EQ(d.m_pY[3 * n - 1], 1.0f);
        if (4 * n <= 1024)
            EXPECT_NEAR(d.m_pX[3 * n + n - 1], 0.001f * static_cast<float>(n), 1e-6);
        else
            EXPECT_EQ(d.RegeneratedXColumns(), (std::vector<int>{ 0, 1, 2 }));
    }
}

TEST_F(ExpDataSection, ExtraPointsBeyondTheArraysAreDroppedOrRefused)
{
    DataFileBuilder fits(29);
    fits.I(i::kTechnique, 39).I(i::kPointCount, 1000).I(i::kPointCount2, 100).I(i::kScanDirection, 2);
    fits.Floats(std::vector<float>(1100, 1.0f));
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, fits.Build()), 1);
    EXPECT_EQ(d.m_iPointCount2, 24);

    m_ui.Reset();
    DataFileBuilder absurd(29);
    absurd.I(i::kTechnique, 43).I(i::kPointCount, 5).I(i::kPointCount2, 0x7FFFFFF0);
    CExpData refused(1024);
    EXPECT_EQ(ReadInto(refused, absurd.Build()), 0);
    EXPECT_EQ(refused.m_iPointCount, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Not a proper data file.");
}

TEST_F(ExpDataSection, FileEndingEarlyKeepsDefaultsAndWarns)
{
    DataFileBuilder b(29);
    b.I(i::kTechnique, 0).I(i::kPointCount, 4).F(f::kInitE, 0.3f).Floats({ 1, 2, 3, 4 });
    auto bytes = b.Build();

    auto insideData = bytes;
    insideData.resize(bytes.size() - 6); // ends two bytes into the third value
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, insideData), 1);
    EXPECT_EQ(d.m_iPointCount, 2); // the points the file holds
    EXPECT_FLOAT_EQ(d.m_pY[1], 2.0f);
    EXPECT_FLOAT_EQ(d.m_pY[2], 0.0f);
    EXPECT_FLOAT_EQ(d.m_pY[3], 0.0f);

    auto insideFloats = bytes;
    insideFloats.resize(bytes.size() - 16 - 150 * 4 + 8); // two floats of the F group left
    CExpData early(1024);
    ASSERT_EQ(ReadInto(early, insideFloats), 1);
    EXPECT_FLOAT_EQ(early.m_fInitE, 0.3f);
    EXPECT_FLOAT_EQ(early.m_fScanRate, 0.1f); // the default
    EXPECT_EQ(early.m_iPointCount, 0); // it held none of its points

    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    for (const auto& box : m_ui.Boxes()) {
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.text,
                  "The data file ends before all of its values were read.\nThe missing values keep their defaults.");
    }
}

// A file cut inside its points, or claiming more points than it holds, gives the whole points it
// holds and no more: the second channel moves down to the shorter count, and the file written
// back holds those points only. The warning says that the file ended early.
TEST_F(ExpDataSection, FileEndingInsideItsPointsKeepsThePointsItHolds)
{
    // Bulk electrolysis: two channels, y at i and at count + i.
    std::vector<float> values;
    for (int i = 0; i < 6; ++i) {
        values.push_back(10.0f + static_cast<float>(i));
        values.push_back(100.0f + static_cast<float>(i));
    }
    struct Case
    {
        const char* what;
        int claimed;
        std::size_t valuesHeld;
        int points;
    };
    const Case cases[] = {
        { "cut inside the fourth point", 6, 7, 3 },
        { "claims six, holds four", 6, 8, 4 },
        { "claims more than the arrays would hold", 400, 12, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        DataFileBuilder b(29);
        b.I(i::kTechnique, 12).I(i::kPointCount, c.claimed);
        b.Floats(std::vector<float>(values.begin(), values.begin() + static_cast<long>(c.valuesHeld)));
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        ASSERT_EQ(d.m_iPointCount, c.points);
        for (int i = 0; i < c.points; ++i) {
            EXPECT_FLOAT_EQ(d.m_pY[i], 10.0f + static_cast<float>(i)) << i;
            EXPECT_FLOAT_EQ(d.m_pY[c.points + i], 100.0f + static_cast<float>(i)) << i;
        }
        ASSERT_FALSE(m_ui.Boxes().empty());
        EXPECT_EQ(m_ui.Boxes().back().text,
                  "The data file ends before all of its values were read.\nThe missing values keep their defaults.");

        // Written back and read again: the points held, and a file that is whole.
        m_ui.Reset();
        CExpData again(1024);
        ASSERT_EQ(ReadInto(again, WriteOut(d)), 1);
        EXPECT_TRUE(m_ui.Boxes().empty());
        ASSERT_EQ(again.m_iPointCount, c.points);
        for (int i = 0; i < 2 * c.points; ++i)
            EXPECT_FLOAT_EQ(again.m_pY[i], d.m_pY[i]) << i;
    }
}

// A point of electrode 1 off keeps its second channel. Files written before it did hold the
// x values alone (or nothing) for their points, and read as they did.
TEST_F(ExpDataSection, ElectrodeOneOffFilesOfTheEarlierWriterReadAsBefore)
{
    struct Case
    {
        const char* what;
        bool xMath;
        std::size_t valuesHeld;
        int points;
        bool secondRead;
        bool warned;
    };
    const Case cases[] = {
        { "x values and the voltage", true, 9, 3, true, false },
        { "x values alone", true, 6, 3, false, false },
        { "no values", false, 0, 3, false, false },
        { "cut inside the third point", true, 7, 2, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        DataFileBuilder b(29);
        b.I(i::kTechnique, 0).I(i::kPointCount, 3).W(w::kE1On, 0).W(43, 1).W(w::kProcXMath, c.xMath ? 1 : 0);
        const std::vector<float> values = { 0.1f, 0.5f, 2.5f, 0.2f, 0.6f, 2.6f, 0.3f, 0.7f, 2.7f };
        const std::size_t k = c.valuesHeld == 6 ? 2 : 3;
        std::vector<float> held;
        for (std::size_t v = 0; v < values.size() && held.size() < c.valuesHeld; ++v)
            if (v % 3 < k)
                held.push_back(values[v]);
        b.Floats(held);
        CExpData d(1024);
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        ASSERT_EQ(d.m_iPointCount, c.points);
        EXPECT_EQ(m_ui.Boxes().size(), c.warned ? 1u : 0u);
        for (int i = 0; i < c.points; ++i) {
            if (c.xMath) {
                EXPECT_FLOAT_EQ(d.m_pX[i], 0.1f * static_cast<float>(i + 1)) << i;
            }
            EXPECT_FLOAT_EQ(d.m_pY[c.points + i], c.secondRead ? 2.5f + 0.1f * static_cast<float>(i) : 0.0f) << i;
        }
    }
}

TEST_F(ExpDataSection, TechniqueTheModelCannotSelectLeavesNoData)
{
    DataFileBuilder b(29);
    b.I(i::kTechnique, 23).I(i::kPointCount, 2).F(f::kInitE, 0.4f).Floats({ 1, 2 });
    CExpData checked(1024);
    checked.m_iInstrumentModel = 1960;
    ASSERT_EQ(ReadInto(checked, b.Build()), 1);
    EXPECT_EQ(checked.m_iTechnique, 0);
    EXPECT_EQ(checked.m_iPointCount, 0);
    EXPECT_FLOAT_EQ(checked.m_fInitE, 0.4f);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "This file belongs to a non-valid technique.\nData can not be read.");

    CExpData unchecked(1024);
    ASSERT_EQ(ReadInto(unchecked, b.Build()), 1);
    EXPECT_EQ(unchecked.m_iTechnique, 23);
    EXPECT_EQ(unchecked.m_iPointCount, 2);
}

TEST_F(ExpDataSection, TheScanningProbeModelsReadTheProbeTechniques)
{
    struct Case
    {
        const char* what;
        int model;
        int technique;
        bool read;
    };
    constexpr Case kCases[] = {
        { "an image under 2220", 2220, 23, true },
        { "an approach curve under 2200", 2200, 24, true },
        { "Z-probe constant current under 2210", 2210, 42, true },
        { "a scan curve under 1960", 1960, 25, false },
        { "an image under a model of the other series", 3308, 23, false },
        { "microbalance data under 2220", 2220, 30, false },
        { "a voltammogram under 2220", 2220, 0, true },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        DataFileBuilder b(29);
        // Enough values for the widest of these data sections (x, y and a third channel).
        b.I(i::kTechnique, c.technique).I(i::kPointCount, 2).Floats({ 1, 2, 3, 4, 5, 6 });
        CExpData d(1024);
        d.m_iInstrumentModel = c.model;
        ASSERT_EQ(ReadInto(d, b.Build()), 1);
        EXPECT_EQ(d.m_iTechnique, c.read ? c.technique : 0);
        EXPECT_EQ(d.m_iPointCount, c.read ? 2 : 0);
        EXPECT_EQ(m_ui.Boxes().size(), c.read ? 0u : 1u);
    }
}

TEST_F(ExpDataSection, OlderTechnique12FilesSumTheirCharge)
{
    DataFileBuilder b(27);
    b.I(i::kTechnique, 12).I(i::kPointCount, 200).F(f::kSampleInterval, 0.5f);
    for (int k = 0; k < 200; ++k)
        b.Floats({ 100.0f, static_cast<float>(k + 1) }); // Y0 (replaced), Y1
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_FLOAT_EQ(d.m_pY[0], 0.5f);
    EXPECT_FLOAT_EQ(d.m_pY[1], 1.5f);
    EXPECT_FLOAT_EQ(d.m_pY[199], 0.5f * 200 * 201 / 2);
}

} // namespace
