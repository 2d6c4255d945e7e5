// What the listing writes of a data block reads back through the text importer: the identity
// lines, each technique's parameters and its data columns.
#include "datafile/CExpData.h"
#include "doc/CParamBlock.h"
#include "listing/CListData.h"
#include "listing/ListingFixture.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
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
        { 0,
          1,
          { "m_fInitE",
            "m_fHighE",
            "m_fLowE",
            "m_fInitPN",
            "m_fScanRate",
            "m_fSegments",
            "m_fQuietTime",
            "m_fPrecondE",
            "m_fPrecondT" } },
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
        block.m_iPrecondition = 1;
        block.m_fPrecondE[0] = 0.25f;
        block.m_fPrecondT[0] = 5.0f;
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

// A value the listing writes as no number (an infinity, not-a-number) does not read back as one:
// the importer refuses the text, naming the line and the value.
TEST_F(ListReadBack, ValuesThatAreNoNumberAreRefusedNamingTheLine)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        int point;
        float x;
        float y;
        const char* word;
    };
    const Case cases[] = {
        { "a current of not-a-number", 1, 0.01f, nan, "nan" },
        { "an infinite current", 2, 0.02f, inf, "inf" },
        { "a potential of not-a-number", 0, nan, 1e-6f, "nan" },
        { "a potential of minus infinity", 3, -inf, 1e-6f, "-inf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = 4;
        std::vector<float> x(kLength);
        std::vector<float> y(kLength);
        for (int i = 0; i < n; ++i) {
            x[i] = static_cast<float>(i) / 100.0f;
            y[i] = static_cast<float>(i + 1) * 1e-6f;
        }
        x[c.point] = c.x;
        y[c.point] = c.y;
        CListData list(kLength);
        list.TakeDataBlock(Block(1, n));
        list.m_bListMemo = list.m_bListParams = list.m_bListData = 1;
        list.m_iSegFrom = 1;
        list.m_iSegTo = 1;
        list.SetX(x.data(), x.size());
        list.SetY(y.data(), y.size());
        const std::string text = ectest::FileText(list);
        const std::vector<std::string> lines = ectest::Lines(text);
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.word) != std::string::npos && line.find(", ") != std::string::npos;
        });
        ASSERT_NE(at, lines.end()) << text;
        ui.Reset();
        const auto d = ImportText(text);
        EXPECT_EQ(d->m_iReadOk, 0);
        ASSERT_EQ(ui.Boxes().size(), 1u) << text;
        const std::string line = "Line " + std::to_string(at - lines.begin() + 1) + ": \"" + c.word + "\"";
        EXPECT_NE(ui.Boxes()[0].text.find(line), std::string::npos) << ui.Boxes()[0].text << "\n" << text;
    }
}

// Every line the listing writes between the header and the column titles, of each technique and
// with each choice that adds a line or words one otherwise, is one the importer knows: none is
// refused as a mistyped label.
TEST_F(ListReadBack, EveryParameterLineIsKnown)
{
    for (int technique = 0; technique <= 46; ++technique) {
        for (int choice = 0; choice < 3; ++choice) {
            SCOPED_TRACE(std::to_string(technique) + ", choice " + std::to_string(choice));
            const int n = 7;
            CParamBlock block = Block(technique, n);
            block.m_strTechName = technique == 45 ? "Galvanostatic Intermittent Titration Technique"
                                                  : "Potentiostatic Intermittent Titration Technique";
            CListData list(kLength);
            list.TakeDataBlock(block);
            list.m_bListMemo = list.m_bListParams = list.m_bListData = 1;
            list.m_iSegFrom = 1;
            list.m_iSegTo = 3;
            list.m_strFileName = "run.bin";
            // A header of two lines: the second stands among the header's lines.
            list.m_strHeader = "cell 2\nc = 5 mM";
            // The lines written only when an option is on, and those written in one of two or
            // three words.
            list.m_bFinalE = list.m_bCenterE = list.m_bSubstrateOn = list.m_bRde = list.m_bPrecondition = 1;
            list.m_bStripping = list.m_bDepositionE = 1;
            list.m_fDepositionTime = 30.0f;
            list.m_fDepositionCharge = 1e-6f;
            list.m_fPreelecTime = 5.0f;
            list.m_fRdeRate = 1000.0f;
            for (float& t : list.m_fPrecondT)
                t = 1.0f;
            for (int k = 0; k < 6; ++k) {
                list.m_fSweepFinalE[k] = 1.0f;
                list.m_fSweepRate[k] = 0.1f;
            }
            for (int k = 0; k < 12; ++k)
                list.m_iStepCount[k] = 5 * (k + 1);
            list.m_fScanRate = 0.01f;
            list.m_fSampleInterval = 0.05f;
            list.m_iIrCompMode = 2;
            list.m_fCompR = 10.0f;
            list.m_fUncompR = 5.0f;
            list.m_bAutoSens = choice == 1;
            list.m_iSensIndex = choice == 2 ? 14 : 3;
            list.m_iModel = choice == 2 ? 1800 : 1960;
            list.m_iImpMethod = choice;
            list.m_iNoiseMode = choice;
            list.m_iScanDir = choice;
            list.m_iSecmMode = choice == 0 ? 3 : choice;
            list.m_iEndCurrentMode = list.m_iLongMove = list.m_iSwitchPolarity = list.m_iProbeMode = choice % 2;
            std::vector<float> x(kLength);
            std::vector<float> y(kLength);
            for (int i = 0; i < n; ++i) {
                x[i] = static_cast<float>(i) / 100.0f;
                y[i] = static_cast<float>(i + 1) * 1e-6f;
            }
            list.SetX(x.data(), x.size());
            list.SetY(y.data(), y.size());
            ui.Reset();
            const std::string text = ectest::FileText(list);
            (void)ImportText(text);
            for (const auto& box : ui.Boxes())
                EXPECT_EQ(box.text.find("parameter line"), std::string::npos) << box.text << "\n" << text;
        }
    }
}

} // namespace
