// The text writer: what it writes of each technique family reads back through the text
// importer with the same parameters, points and extra columns.
#include "listing/CListData.h"

#include "datafile/CExpData.h"
#include "doc/CParamBlock.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 120;

struct Listed
{
    CListData list;
    std::vector<float> x = std::vector<float>(kLength);
    std::vector<float> y = std::vector<float>(kLength);
};

// Listed data of a technique: n points, x = i / 100, column c of y = (c + 1) (i + 1) 1e-6.
std::unique_ptr<Listed> Data(int technique, int n, int columns)
{
    auto l = std::make_unique<Listed>();
    CParamBlock& p = l->list.m_param;
    p.m_iTechnique = technique;
    p.m_iPointCount = n;
    p.m_iRunYear = 2021;
    p.m_iRunMonth = 9;
    p.m_iRunDay = 5;
    p.m_iRunHour = 7;
    p.m_iModel = 1960;
    p.m_iModelRevision = 2;
    p.m_iSourceExperiment = 1;
    p.m_iProcSmooth = 1;
    p.m_fInitE = -0.125f;
    p.m_fHighE = 0.75f;
    p.m_fLowE = -0.5f;
    p.m_fFinalE = 0.5f;
    p.m_fInitPN = 1.0f;
    p.m_fScanRate = 0.025f;
    p.m_fSegments = 3.0f;
    p.m_fSampleInterval = 0.001f;
    p.m_fQuietTime = 2.0f;
    p.m_fSensitivity = 1e-6f;
    p.m_fIncrE = 0.004f;
    p.m_fAmplitude = 0.025f;
    p.m_fFrequency = 15.0f;
    p.m_fHighFreq = 1e5f;
    p.m_fLowFreq = 0.1f;
    p.m_fCathodicCurrent = 1e-5f;
    p.m_fAnodicCurrent = -2e-5f;
    p.m_fStepTime[0] = 3.0f;
    p.m_fRunTime = 400.0f;
    for (int i = 0; i < n; ++i) {
        l->x[i] = static_cast<float>(i) / 100.0f;
        for (int c = 0; c < columns; ++c)
            l->y[c * n + i] = static_cast<float>((c + 1) * (i + 1)) * 1e-6f;
    }
    l->list.m_strHeader = "listed";
    l->list.m_strTitle = "run.bin";
    l->list.m_iSigFigures = 6;
    l->list.m_pX = l->x.data();
    l->list.m_pY = l->y.data();
    l->list.m_nLength = kLength;
    return l;
}

std::unique_ptr<CExpData> ImportText(const std::string& text)
{
    auto d = std::make_unique<CExpData>(kLength);
    d->m_iLoad = 1;
    d->m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
    d->DispatchTextFile();
    return d;
}

} // namespace

TEST(CListData, EachFamilyReadsBack)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    struct Case
    {
        int technique;
        int columns;                     ///< columns of the listed arrays that read back
        std::vector<const char*> floats; ///< parameters written for the family
    };
    const Case cases[] = {
        { 0, 1, { "m_fInitE", "m_fHighE", "m_fLowE", "m_fInitPN", "m_fScanRate", "m_fSegments", "m_fQuietTime" } },
        { 1, 1, { "m_fInitE", "m_fFinalE", "m_fScanRate", "m_fSampleInterval" } },
        { 6, 1, { "m_fInitE", "m_fFinalE", "m_fIncrE", "m_fAmplitude", "m_fQuietTime" } },
        { 8, 3, { "m_fInitE", "m_fFinalE", "m_fFrequency" } },
        { 4, 1, { "m_fInitE", "m_fHighE", "m_fLowE", "m_fSegments", "m_fSampleInterval" } },
        { 11, 1, { "m_fInitE", "m_fSampleInterval", "m_fRunTime" } },
        { 14, 2, { "m_fInitE", "m_fHighFreq", "m_fLowFreq", "m_fAmplitude" } },
        { 15, 1, { "m_fCathodicCurrent", "m_fAnodicCurrent", "m_fSegments", "m_fSampleInterval" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        const int n = 7;
        auto listed = Data(c.technique, n, c.columns);
        ui.Reset();
        const auto d = ImportText(listed->list.FormatText());
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_EQ(d->m_iTechnique, c.technique);
        EXPECT_EQ(d->m_iRunDay, 5);
        EXPECT_EQ(d->m_iRunHour, 7);
        EXPECT_EQ(d->m_iModelRevision, 2);
        EXPECT_EQ(d->m_iProcSmooth, 1);
        EXPECT_EQ(d->m_iSourceExperiment, 1);
        EXPECT_EQ(d->m_strHeader, "listed");
        EXPECT_EQ(d->m_strFileTitle, "run.bin");
        for (const char* name : c.floats)
            EXPECT_EQ(*CExpData::FindField(name)->Floats(*d), *FindParamField(name)->Floats(listed->list.m_param))
                << name;
        ASSERT_EQ(d->m_iPointCount, n);
        for (int i = 0; i < n * c.columns; ++i) {
            ASSERT_FLOAT_EQ(d->m_pX[i], listed->x[i % n]) << i;
            ASSERT_FLOAT_EQ(d->m_pY[i], listed->y[i]) << i;
        }
    }
    plat::SetUi(nullptr);
}

TEST(CListData, SweepStepSegmentsAndThePointInterval)
{
    auto listed = Data(27, 12, 1);
    const int ends[3] = { 4, 7, 12 };
    std::copy(std::begin(ends), std::end(ends), listed->list.m_param.m_iSegEnd);
    const auto d = ImportText(listed->list.FormatText());
    ASSERT_EQ(d->m_iPointCount, 12);
    EXPECT_EQ(d->m_iSegEnd[0], 4);
    EXPECT_EQ(d->m_iSegEnd[1], 7);
    EXPECT_EQ(d->m_iSegEnd[2], 12);

    listed->list.m_iPointInterval = 5;
    listed->list.m_iSeparator = 1;
    const std::string text = listed->list.FormatText();
    EXPECT_NE(text.find("\r\n5.00000e-002\t6.00000e-006\r\n"), std::string::npos) << text;
    EXPECT_EQ(ImportText(text)->m_iPointCount, 3);
}
