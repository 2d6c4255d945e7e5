// Channel > Ch 1 .. Ch 8 and All Ch, from the menu and from the macro language: the stored
// channel becomes the present data with its parameters and sensitivity scale.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/enablerules.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that choosing a stored channel copies its slot of m_channelStore into the document's
// present data and ends the all-channel view. Each test fills a slot, loads it through a menu
// handler, LoadChannelParameters or a macro, and reads the result back from the document. Slots
// count from 0 and handlers from 1, so OnCh3 reads slot 2. The selection lives in the globals
// g_iAllChannels and g_iChannel, which outlive a document, so the fixture resets them around each
// test.
class Channels : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        g_iAllChannels = 0;
        g_iChannel = 1;
    }
    void TearDown() override
    {
        // The document goes first, so its destructor still runs with the base fixture set up.
        doc.reset();
        g_iAllChannels = 0;
        g_iChannel = 1;
        UiTest::TearDown();
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

} // namespace

TEST_F(Channels, ChannelAfterAllChannelsBecomesThePresentData)
{
    CChannelStore& c = doc->m_channelStore[2];
    c.m_strTitle = "Channel 3 data";
    // The two counts add up: 3 + 1 = 4 points are valid, and the fifth value, 9.0, must not be
    // copied.
    c.m_iCount1 = 3;
    c.m_iCount2 = 1;
    c.m_iTechnique = tech::CV;
    c.m_iRange = 5;
    c.m_fX = { 0.1f, 0.2f, 0.3f, 0.4f, 9.0f };
    c.m_fY = { 1e-6f, 2e-6f, 3e-6f, 4e-6f, 9.0f };
    c.m_strHeader[0] = "CV";
    c.m_fParam[0] = 0.5f; // Init E
    c.m_fParam[4] = 0.1f; // Scan Rate
    c.m_iDocInt[0] = 7;
    doc->m_iRunning = 1;
    // A marker just past the four points; it shows that loading leaves the rest of the buffer
    // alone.
    doc->m_pRawX[4] = 42.0f;

    doc->OnAllCh();
    EXPECT_EQ(g_iAllChannels, 1);
    EXPECT_EQ(doc->m_iPlotLayout, 4);

    doc->OnCh3();
    EXPECT_EQ(g_iAllChannels, 0);
    EXPECT_EQ(g_iChannel, 3);
    EXPECT_EQ(doc->m_iPlotLayout, 0);
    EXPECT_EQ(doc->m_iRunning, 0);
    EXPECT_EQ(doc->m_strTitle, "Channel 3 data");
    EXPECT_EQ(doc->GetTitle(), "Channel 3 data");
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(doc->m_pRawX[i], c.m_fX[static_cast<std::size_t>(i)]) << i;
        EXPECT_FLOAT_EQ(doc->m_pRawY[i], c.m_fY[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FLOAT_EQ(doc->m_pRawX[4], 42.0f); // beyond the channel's points
    EXPECT_EQ(doc->m_setup.m_iTechnique, tech::CV);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 3);
    EXPECT_EQ(doc->m_setup.m_iPointCount2, 1);
    EXPECT_EQ(doc->m_setup.m_strTechAbbr, "CV");
    EXPECT_FLOAT_EQ(doc->m_setup.m_fInitE, 0.5f);
    EXPECT_FLOAT_EQ(doc->m_data.m_fScanRate, 0.1f);
    EXPECT_EQ(doc->m_setup.m_iHeader66, 7);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fSensitivity, 1e-5f);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSensitivity, 1e-5f);

    // The menu marks: Ch 3 checked, All Ch not.
    EnableRuleState s;
    s.allChannels = g_iAllChannels;
    s.channel = g_iChannel;
    // Menu ids run consecutively from 33044, so k = 3 tests 33046. A rule that yields no check
    // state becomes -1 and fails for either expected value.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(EvaluateEnableRule(33044 + k - 1, s).check.value_or(-1), k == 3 ? 1 : 0) << k;
    EXPECT_EQ(EvaluateEnableRule(33125, s).check.value_or(-1), 0);
}

TEST_F(Channels, RangeCodeSetsTheSensitivityScale)
{
    const struct
    {
        int code;
        float scale;
    } cases[] = { { 0, 2.5f }, { 1, 0.1f }, { 3, 0.001f }, { 8, 1e-8f }, { 9, 0.001f }, { -1, 0.001f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        doc->m_channelStore[5].m_iRange = c.code;
        doc->LoadChannelParameters(5);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fSensitivity, c.scale);
        EXPECT_FLOAT_EQ(doc->m_data.m_fSensitivity, c.scale);
        // The code is kept as stored, even where the scale fell back.
        EXPECT_EQ(doc->m_setup.m_iSensitivity, c.code);
    }
}

TEST_F(Channels, EmptyChannelTakesTitleAndParametersOnly)
{
    // A stale count that the load must bring down to 0.
    doc->m_setup.m_iPointCount = 100;
    doc->m_channelStore[7].m_strTitle = "Empty channel";
    doc->m_channelStore[7].m_iTechnique = tech::TAFEL;
    doc->OnCh8();
    // No record filled the set: its values are not held, and no box names a record file.
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_setup.m_iPointCount, 0);
    EXPECT_EQ(doc->m_setup.m_iTechnique, tech::TAFEL);
    EXPECT_EQ(doc->m_strTitle, "Empty channel");
    EXPECT_TRUE(doc->IsDataEmpty());
}

TEST_F(Channels, MacroCommandsCallTheChannelHandlers)
{
    doc->m_channelStore[1].m_strTitle = "Second";
    g_strMacroText = "chall\nch2\n";
    doc->RunMacro();
    EXPECT_EQ(g_iAllChannels, 0);
    EXPECT_EQ(g_iChannel, 2);
    EXPECT_EQ(doc->m_strTitle, "Second");
    // The reverse order shows that the last command decides the view.
    g_strMacroText = "ch2\nchall\n";
    doc->RunMacro();
    EXPECT_EQ(g_iAllChannels, 1);
    EXPECT_EQ(doc->m_iPlotLayout, 4);
}
