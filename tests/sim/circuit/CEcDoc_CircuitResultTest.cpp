// The circuit editor's results taken into the document: the tables copied in memory (the first
// 216 bytes of each element record), a simulated spectrum as the present data with its second
// half cleared and stamped with the time, a fitted curve as the second block beside the
// measurement's own date, and nothing otherwise.
#include "doc/CEcDoc.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class CircuitResult : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        CCircuitEditor& ed = *doc->m_pCircuitEditor;
        ed.m_dataCount = 3;
        for (int i = 0; i < 3; ++i) {
            ed.m_dataFreq[i] = 10.0f * static_cast<float>(i + 1);
            ed.m_dataZre[i] = 100.0f + static_cast<float>(i);
            ed.m_dataZim[i] = -50.0f - static_cast<float>(i);
            ed.m_dataFreq[2600 + i] = 1.0f + static_cast<float>(i);
            ed.m_dataZre[2600 + i] = 7.0f + static_cast<float>(i);
            ed.m_dataZim[2600 + i] = -7.0f - static_cast<float>(i);
        }
        ed.m_elementCount = 3;
        ed.m_linkCount = 2;
        std::strcpy(ed.m_elements[3].name, "R1");
        ed.m_elements[3].value[0] = 42.0f;
        ed.m_elements[3].right[10] = 9;
        ed.m_links[1].from = 3;
        ed.m_freqLow = 0.1f;
        ed.m_freqHigh = 1e4f;
        ed.m_pointsPerDecade = 8;
        for (int i = 0; i < 12; ++i)
            doc->m_pRawX[i] = doc->m_pRawY[i] = -1.0f;
        // A measurement of 2001 just loaded.
        for (CParamBlock* block : { &doc->m_setup, &doc->m_data })
            block->m_iRunYear = 2001;
        doc->m_iDataSaved = 1;
    }
    void TearDown() override
    {
        doc.reset();
        UiTest::TearDown();
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

TEST_F(CircuitResult, NothingNewKeepsTheMeasurement)
{
    doc->TakeCircuitResult();
    EXPECT_EQ(doc->m_setup.m_iRunYear, 2001);
    EXPECT_EQ(doc->m_data.m_iRunYear, 2001);
    EXPECT_EQ(doc->m_iDataSaved, 1);
    EXPECT_EQ(doc->m_iElementCount, 2);
    EXPECT_EQ(doc->m_pRawX[0], -1.0f);
}

TEST_F(CircuitResult, ASimulationBecomesThePresentSpectrum)
{
    doc->m_elements[3].right[10] = 5;
    doc->m_pCircuitEditor->m_resultKind = 1;
    doc->TakeCircuitResult();
    EXPECT_EQ(doc->m_pCircuitEditor->m_resultKind, 0);
    EXPECT_GT(doc->m_setup.m_iRunYear, 2001);
    EXPECT_GT(doc->m_data.m_iRunYear, 2001);
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_setup.m_iSourceSimulation, 1);
    EXPECT_EQ(doc->m_setup.m_iSourceFit, 0);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 3);
    EXPECT_EQ(doc->m_iElementCount, 3);
    EXPECT_EQ(doc->m_iLinkCount, 2);
    EXPECT_STREQ(doc->m_elements[3].name, "R1");
    EXPECT_EQ(doc->m_elements[3].value[0], 42.0f);
    // The record's last 60 bytes (the far end of its right-hand list) stay the document's.
    EXPECT_EQ(doc->m_elements[3].right[10], 5);
    EXPECT_EQ(doc->m_links[1].from, 3);
    const float x[] = { 10.0f, 20.0f, 30.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f };
    const float y[] = { 100.0f, 101.0f, 102.0f, -50.0f, -51.0f, -52.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(doc->m_pRawX[i], x[i]) << i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(doc->m_pRawY[i], y[i]) << i;
    EXPECT_EQ(doc->m_setup.m_fLowFreq, 0.1f);
    EXPECT_EQ(doc->m_setup.m_fHighFreq, 1e4f);
    EXPECT_EQ(doc->m_data.m_fHighFreq, 1e4f);
    EXPECT_EQ(doc->m_setup.m_iImpPoints[1], 8);
}

TEST_F(CircuitResult, AFitBecomesTheSecondBlock)
{
    doc->m_pCircuitEditor->m_resultKind = 2;
    doc->TakeCircuitResult();
    EXPECT_EQ(doc->m_pCircuitEditor->m_resultKind, 0);
    EXPECT_EQ(doc->m_setup.m_iSourceFit, 1);
    // The measurement keeps its date; the fit is asked about before the window closes.
    EXPECT_EQ(doc->m_setup.m_iRunYear, 2001);
    EXPECT_EQ(doc->m_data.m_iRunYear, 2001);
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 3);
    // The present points stay; the fitted curve fills entries 2n.. of x and 2n.. and 3n.. of y.
    EXPECT_EQ(doc->m_pRawX[0], -1.0f);
    EXPECT_EQ(doc->m_pRawY[3], -1.0f);
    EXPECT_EQ(doc->m_pRawX[6], 1.0f);
    EXPECT_EQ(doc->m_pRawX[8], 3.0f);
    EXPECT_EQ(doc->m_pRawY[6], 7.0f);
    EXPECT_EQ(doc->m_pRawY[9], -7.0f);
    EXPECT_EQ(doc->m_pRawY[11], -9.0f);
}

TEST_F(CircuitResult, ACountBeyondTheListsIsHeldToThem)
{
    doc->m_pCircuitEditor->m_dataCount = 1 << 30;
    doc->m_pCircuitEditor->m_resultKind = 2;
    doc->TakeCircuitResult();
    EXPECT_EQ(doc->m_setup.m_iPointCount, static_cast<int>(doc->m_pCircuitEditor->m_dataFreq.size()) - 2600);
}

} // namespace
