// What the listing writes of a data block reads back through the text importer: the identity
// lines, each technique's parameters and its data columns.
#include "datafile/CExpData.h"
#include "doc/CParamBlock.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLength = 120;

// A data block of a technique with n points.
CParamBlock Block(int technique, int n)
{
    CParamBlock p;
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
    p.m_iE1On = 1;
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
    p.m_strHeader = "listed";
    return p;
}

std::unique_ptr<CExpData> ImportText(const std::string& text)
{
    auto d = std::make_unique<CExpData>(kLength);
    d->m_iLoad = 1;
    d->m_file = plat::BinaryReader(std::vector<std::uint8_t>(text.begin(), text.end()));
    d->DispatchTextFile();
    return d;
}

class ListReadBack : public ectest::UiTest
{ };

TEST_F(ListReadBack, EachTechniqueReadsBack)
{
    struct Case
    {
        int technique;
        int columns;                     ///< y columns that read back
        std::vector<const char*> floats; ///< parameters the listing writes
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
        { 32, 1, { "m_fStepE", "m_fStepTime", "m_fSegments", "m_fSampleInterval" } },
        { 45, 1, { "m_fCathodicCurrent", "m_fAnodicCurrent", "m_fStepTime", "m_fSampleInterval" } },
        { 46, 1, { "m_fIncrE", "m_fStepTime", "m_fSampleInterval", "m_fSegments" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        const int n = 7;
        CParamBlock block = Block(c.technique, n);
        block.m_fStepE[0] = 2e-5f;
        // The intermittent titrations have no export name: the line holds the caller's.
        block.m_strTechName = c.technique == 45 ? "Galvanostatic Intermittent Titration Technique"
                                                : "Potentiostatic Intermittent Titration Technique";
        std::vector<float> x(kLength);
        std::vector<float> y(kLength);
        for (int i = 0; i < n; ++i) {
            x[i] = static_cast<float>(i) / 100.0f;
            for (int k = 0; k < c.columns; ++k)
                y[k * n + i] = static_cast<float>((k + 1) * (i + 1)) * 1e-6f;
        }
        CListData list(kLength);
        list.TakeDataBlock(block);
        list.m_bListMemo = list.m_bListParams = list.m_bListData = 1;
        list.m_iSegFrom = 1;
        list.m_iSegTo = 3;
        list.m_iSigFigures = 6;
        list.m_strFileName = "run.bin";
        list.SetX(x.data(), x.size());
        list.SetY(y.data(), y.size());
        ui.Reset();
        const auto d = ImportText(ectest::FileText(list));
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_EQ(d->m_iReadOk, 1);
        EXPECT_EQ(d->m_iTechnique, c.technique);
        EXPECT_EQ(d->m_iRunDay, 5);
        EXPECT_EQ(d->m_iRunHour, 7);
        EXPECT_EQ(d->m_iModel, 1960);
        EXPECT_EQ(d->m_iModelRevision, 2);
        EXPECT_EQ(d->m_iProcSmooth, 1);
        EXPECT_EQ(d->m_iSourceExperiment, 1);
        EXPECT_EQ(d->m_strHeader, "listed");
        EXPECT_EQ(d->m_strFileTitle, "run.bin");
        for (const char* name : c.floats)
            EXPECT_EQ(*CExpData::FindField(name)->Floats(*d), *FindParamField(name)->Floats(block)) << name;
        ASSERT_EQ(d->m_iPointCount, n);
        for (int i = 0; i < n * c.columns; ++i) {
            ASSERT_FLOAT_EQ(d->m_pX[i], x[i % n]) << i;
            ASSERT_FLOAT_EQ(d->m_pY[i], y[i]) << i;
        }
    }
}

} // namespace
