// Document construction and lifetime: defaults of a new document, the data length each document
// keeps, refusal when the arrays cannot be allocated, the impedance zero correction, the last
// run retrieved at construction, and the new-document and close hooks.
#include "datafile/CExpData.h"
#include "datafile/RetrieveRecord.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/DataFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace {

class Construction : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        g_iDataLength = 0;
        g_iEditorMode = 0;
        g_iOverrideWarning = 1;
        g_iSaveRetrieve = 0;
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
};

// Writes the data-length setting into the settings file the next document reads.
void StoreDataLength(int setting)
{
    CEcDoc writer;
    g_iDataLength = setting;
    ASSERT_EQ(writer.WriteSettingsFile(0), 1);
}

} // namespace

TEST_F(Construction, NewDocumentHoldsTheDefaults)
{
    CEcDoc doc;
    EXPECT_EQ(doc.m_setup.m_iInstrumentModel, 1960);
    for (const CParamBlock* b : { &doc.m_setup, &doc.m_data }) {
        EXPECT_EQ(b->m_iModel, 1960);
        EXPECT_EQ(b->m_iModelRevision, 6);
        EXPECT_EQ(b->m_iFileVersion, 29);
        EXPECT_EQ(b->m_fPeakWidth, 0.5f);
        EXPECT_EQ(b->m_fPeakParam3, 1e-9f);
        EXPECT_EQ(b->m_fYMax, 1e-6f);
        EXPECT_EQ(b->m_iHeader58, 1);
    }
    EXPECT_EQ(g_iInstrumentModelExt, 6);
    EXPECT_EQ(doc.m_setup.m_strTechAbbr, "CV");
    EXPECT_EQ(doc.m_data.m_strTechName, "Cyclic Voltammetry");
    EXPECT_EQ(doc.m_setup.m_fQcmF0, 8000000.0f);
    EXPECT_EQ(doc.m_data.m_fQcmF0, 8000000.0f);
    EXPECT_EQ(doc.m_setup.m_iOption71, 1);
    EXPECT_EQ(doc.m_setup.m_iOption81, 1);
    EXPECT_EQ(doc.m_setup.m_iOption31, 0); // the technique defaults clear it again
    EXPECT_EQ(doc.m_simData.m_fLast, 1e38f);
    EXPECT_EQ(doc.m_simSetup.m_equationCount, 1);
    EXPECT_EQ(doc.m_simSetup.m_alpha[13], 0.5f);
    EXPECT_EQ(doc.m_simSetup.m_diffusion[9], 1e-5f);
    EXPECT_EQ(doc.m_simSetup.m_conc[0], 0.0f);
    EXPECT_EQ(doc.m_simSetup.m_conc[1], 0.001f);
    EXPECT_EQ(doc.m_simSetup.m_conc[2], 0.0f);
    EXPECT_EQ(doc.m_iElementCount, 2);
    EXPECT_EQ(doc.m_elements[2].x, 9600);
    EXPECT_EQ(doc.m_elements[1].y, 5000);
    EXPECT_EQ(doc.m_links[40].from, 2);
    EXPECT_EQ(doc.m_links[40].to, 1);
    EXPECT_EQ(doc.m_links[40].points[20].y, 0);
    EXPECT_EQ(doc.m_iDataSaved, 1);
    EXPECT_EQ(doc.m_strTitle, "Empty");
    EXPECT_GT(g_nLoopsPerMs, 0);
    EXPECT_TRUE(std::filesystem::exists(plat::BasePath() + ".cfg"));
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(Construction, EachDocumentKeepsItsOwnDataLength)
{
    StoreDataLength(0);
    CEcDoc first;
    EXPECT_EQ(first.GetDataLength(), 131072);

    StoreDataLength(1);
    CEcDoc second;
    EXPECT_EQ(second.GetDataLength(), 262144);
    EXPECT_EQ(g_nSystemDataLength, 262144);
    EXPECT_EQ(first.GetDataLength(), 131072);

    // A setting outside 0..7 keeps the length in force.
    StoreDataLength(8);
    CEcDoc third;
    EXPECT_EQ(third.GetDataLength(), 262144);

    // Copies stay within each document's own arrays.
    first.m_pRawY[131071] = 2.5f;
    first.CopySetupToData();
    EXPECT_EQ(first.m_pDispY[131071], 2.5f);
    second.m_pDispX[262143] = 1.5f;
    second.CopyDataToSetup();
    EXPECT_EQ(second.m_pRawX[262143], 1.5f);
}

// With too little memory for the arrays the user is told and no document is made.
TEST_F(Construction, FailedAllocationRefusesTheDocument)
{
    StoreDataLength(7); // seven arrays of 64 MB
    EXPECT_EXIT(
        {
            ui.Reset();
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            limit.rlim_cur = pages * 4096ul + 96ul * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
            CEcDoc* doc = CEcDoc::CreateObject();
            const bool told = ui.Boxes().size() == 1 && ui.Boxes()[0].text == "Not enough memory for data."
                && ui.Boxes()[0].caption == "Error";
            std::exit(doc == nullptr && told ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "");
}

TEST_F(Construction, NewDocumentRefusedInEditorMode)
{
    CEcDoc doc;
    EXPECT_EQ(doc.OnNewDocument(), 1);
    g_iEditorMode = 1;
    EXPECT_EQ(doc.OnNewDocument(), 0);
}

TEST_F(Construction, CloseAsksOnlyForUnsavedDataWithWarningOn)
{
    CEcDoc doc;
    doc.m_iDataSaved = 0;
    g_iOverrideWarning = 0;
    EXPECT_EQ(doc.ConfirmClose(), 1);
    EXPECT_TRUE(ui.Boxes().empty());

    g_iOverrideWarning = 1;
    ui.QueueAnswer(plat::Answer::No);
    EXPECT_EQ(doc.ConfirmClose(), 0);
    ui.QueueAnswer(plat::Answer::Cancel);
    EXPECT_EQ(doc.ConfirmClose(), 0);
    ui.QueueAnswer(plat::Answer::Yes);
    EXPECT_EQ(doc.ConfirmClose(), 1);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Are you sure??");
    EXPECT_EQ(ui.Boxes()[0].text, "Present data has not been saved! Close without saving?!");
    EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.Beeps().size(), 3u);

    doc.m_iDataSaved = 1;
    EXPECT_EQ(doc.ConfirmClose(), 1);
    EXPECT_EQ(ui.Boxes().size(), 3u);
}

// The zero correction comes from "impzero.bin" in the current folder: the first 108 (Z', Z'')
// pairs of an impedance run. Another technique gives none, but the file was there.
TEST_F(Construction, ZeroCorrectionFromTheImpedanceRunInTheCurrentFolder)
{
    const std::string dir = ectest::MakeTempDir("impzero");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const auto write = [&](int technique) {
        return ectest::WriteDataFile(dir, "impzero.bin", [technique](CExpData& d) {
            d.m_iTechnique = technique;
            d.m_iPointCount = 200;
            for (int i = 0; i < 200; ++i) {
                d.m_pX[i] = d.m_pX[200 + i] = 1000.0f - static_cast<float>(i);
                d.m_pY[i] = static_cast<float>(i);
                d.m_pY[200 + i] = -static_cast<float>(i);
            }
        });
    };
    ASSERT_FALSE(write(tech::IMP).empty());
    {
        CEcDoc doc;
        EXPECT_EQ(doc.m_iZeroAvailable, 1);
        EXPECT_EQ(doc.m_pZeroRe[5], 5.0f);
        EXPECT_EQ(doc.m_pZeroIm[5], -5.0f);
        EXPECT_EQ(doc.m_pZeroRe[107], 107.0f);
        EXPECT_EQ(doc.m_pZeroIm[107], -107.0f);
    }
    ASSERT_FALSE(write(tech::IMPT).empty());
    {
        CEcDoc doc;
        EXPECT_EQ(doc.m_iZeroAvailable, 1);
        EXPECT_EQ(doc.m_pZeroRe[5], 0.0f);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(ui.Boxes().empty());
}

// With "Save retrieve data during run" on, a new document holds the last run's record.
TEST_F(Construction, RetrievesTheLastRunWithSaveRetrieveOn)
{
    CParamBlock header;
    header.m_iTechnique = tech::LSV;
    header.m_iRunYear = 2024;
    header.m_fScanRate = 0.1f;
    header.m_fSampleInterval = header.m_fSampleInterval2 = 0.001f;
    header.m_fSensitivity = 1e-6f;
    header.m_fSegments = 1.0f; // the segment a linear sweep's record carries, which it shows
    plat::BinaryWriter out;
    retrieve::WriteHeader(header, out);
    for (const float v : { 0.1f, 1e-6f, 0.2f, 2e-6f })
        out.WriteF32(v);
    ASSERT_TRUE(out.WriteToFile(plat::BasePath() + ".tmp"));

    g_iSaveRetrieve = 1;
    CEcDoc doc;
    EXPECT_EQ(doc.m_strTitle, "Retrieved Data Unsaved");
    EXPECT_EQ(doc.m_data.m_iTechnique, tech::LSV);
    EXPECT_EQ(doc.m_data.m_iPointCount, 2);
    EXPECT_EQ(doc.m_data.m_iRunYear, 2024);
    EXPECT_EQ(doc.m_iDataSaved, 0);
    EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
}
