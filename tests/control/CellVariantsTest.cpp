// The per-series Cell Control dialogs on the virtual instrument: the frames of Cell On of the
// members with their own link (the 2600 series with its calibration, the 22 series, the
// multi-channel 3000 series' byte frames), Purge and Collect through the immediate commands, the
// capacitor rules and the channel selection block.
#include "control/inactive/dialogs/CCell17.h"
#include "control/inactive/dialogs/CCell21.h"
#include "control/inactive/dialogs/CCell22.h"
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CCell26C.h"
#include "control/inactive/dialogs/CCell30.h"
#include "engine/RunFixture.h"
#include "link/calibrationvalues.h"
#include "platform/DialogDriver.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Runs a cell dialog against a virtual instrument and looks at the frames that arrive. The
// calibration values and the channel availability flags are globals shared by the whole test
// program, so they are reset both before and after each test. Otherwise the offset set in the 26C
// test or the channel blocked in the Cell30 test would reach later tests.
class CellVariants : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ResetCalibrationValues();
        std::fill(std::begin(g_bChannelUnavailable), std::end(g_bChannelUnavailable), 0);
    }
    void TearDown() override
    {
        ResetCalibrationValues();
        std::fill(std::begin(g_bChannelUnavailable), std::end(g_bChannelUnavailable), 0);
        RunTest::TearDown();
    }

    /// Runs the dialog with act on it; the prompts it opens are counted and end at once.
    int Run(plat::Dialog& dialog, const std::function<void(plat::DialogDriver&)>& act)
    {
        // The handler is called for the dialog under test and also for prompts that this dialog
        // opens in turn. The address tells them apart. A prompt is answered with OK at once, so no
        // test has to sit through a countdown.
        m_ui.OnDialog([&](plat::Dialog& d) {
            if (&d != &dialog) {
                ++m_prompts;
                return plat::kIdOk;
            }
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            // If act left the dialog open, OK is pressed so that the fields are stored in the
            // members. If act closed it, the result it already has is passed on.
            return driver.IsOpen() ? driver.Ok() : d.Result();
        });
        return dialog.DoModal();
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    // The count adds up over all Run calls of one test and starts at 0 in the next, which has a
    // new fixture.
    int m_prompts = 0;
};

TEST_F(CellVariants, Cell26CWantsAPotentialAndSendsCalibratedWords)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CCell26C dialog;
    dialog.m_nCellOnTime = 5;
    dialog.m_nDrops = 1;
    dialog.m_fDropInterval = 1.0f;
    std::size_t reads = 0;
    // Cell On is clicked three times. The first click finds no potential enabled and only shows a
    // message, the second reads the calibration and sends its frames, and the third sends frames
    // without reading. That gives one message and two prompts.
    Run(dialog, [&](plat::DialogDriver& d) {
        d.Click(CCellVariant::kIdCellOn);
        EXPECT_TRUE(d.Check(CCellVariant::kIdE1On));
        EXPECT_TRUE(d.Set(CCellVariant::kIdE1, "5"));
        d.Click(CCellVariant::kIdCellOn);
        // A channel-1 offset that is not exactly 0 counts as a calibration read: the next Cell On
        // goes straight to its frames.
        ectest::Settle();
        // The count of code 112 frames is taken after the second click has settled and before the
        // third. An equal count at the end proves that the third click read nothing.
        reads = ectest::FrameWords(vi, 112).size();
        g_fAdcOffset[0] = 0.001f;
        d.Click(CCellVariant::kIdCellOn);
    });
    ectest::Settle();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "No potential is enabled." });
    EXPECT_EQ(m_prompts, 2);
    EXPECT_GT(reads, 0u);
    EXPECT_EQ(ectest::FrameWords(vi, 112).size(), reads);
    // The calibration was read first (offset 0, gain 1), then the frames in their order.
    std::vector<int> codes;
    // The calibration reads are left out, as they have their own check above. What remains is the
    // sequence 1, 5, 93, 92, 3, 91, 1, once for each of the two clicks that got through.
    for (int c : ectest::FrameCodes(vi))
        if (c != 112)
            codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int>{ 1, 5, 93, 92, 3, 91, 1, 1, 5, 93, 92, 3, 91, 1 }));
    // An E1 of 5 gives the top word 65535 both times, so the ADC offset set between the clicks
    // does not change the word sent for E1.
    EXPECT_EQ(ectest::FrameWords(vi, 3), (std::vector<std::vector<int>>{ { 65535 }, { 65535 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 93), (std::vector<std::vector<int>>{ { 1 }, { 1 } }));
}

TEST_F(CellVariants, Cell22AndCell22BWords)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    CCell22 c22;
    CCell22B c22b;
    c22.m_nCellOnTime = 1;
    c22.m_bE1On = 1;
    c22.m_fE1 = 3.276f;
    c22.m_nDrops = c22b.m_nDrops = 1;
    c22.m_fDropInterval = c22b.m_fDropInterval = 1.0f;
    Run(c22, [](plat::DialogDriver& d) { d.Click(CCellVariant::kIdCellOn); });
    c22b.m_nCellOnTime = 1;
    c22b.m_bE2On = 1;
    // E1 is given a value but m_bE1On is not set here. Frame 3 still carries its word, 65535, as
    // the second entry below.
    c22b.m_fE1 = 10.0f;
    c22b.m_fE2 = 10.0f;
    Run(c22b, [](plat::DialogDriver& d) { d.Click(CCellVariant::kIdCellOn); });
    ectest::Settle();
    // One word from each run, in the order of the runs. The 22 gives 65528 for 3.276, which equals
    // 32768 + 3.276 x 10000, and the 22B reaches 65535 at 10.
    EXPECT_EQ(ectest::FrameWords(vi, 3), (std::vector<std::vector<int>>{ { 65528 }, { 65535 } }));
    // The 22B series' E2 runs the other way: +10 V gives 0.
    EXPECT_EQ(ectest::FrameWords(vi, 4), (std::vector<std::vector<int>>{ { 0 } }));
    EXPECT_EQ(ectest::FrameWords(vi, 74), (std::vector<std::vector<int>>{ { 1 }, { 0 } }));
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(CellVariants, PurgeWithStirAndOneDropCollected)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    CCell21 dialog;
    dialog.m_nPurgeTime = 2;
    dialog.m_bStirPurgeTogether = 1;
    dialog.m_nDrops = 1;
    dialog.m_fDropInterval = 1.0f;
    Run(dialog, [](plat::DialogDriver& d) {
        d.Click(CCellVariant::kIdPurge);
        d.Click(CCellVariant::kIdCollect);
        // A time of 0 sends nothing.
        EXPECT_TRUE(d.Set(CCellVariant::kIdStirTime, "0"));
        d.Click(CCellVariant::kIdStir);
    });
    ectest::Settle();
    // These five frames belong to Purge, with its stirring, and to Collect. The Stir click with a
    // time of 0 adds none.
    EXPECT_EQ(ectest::FrameCodes(vi), (std::vector<int>{ 31, 33, 32, 34, 35 }));
    EXPECT_EQ(m_prompts, 1); // the purge countdown only
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(CellVariants, CapacitorRules)
{
    // 17 series, Automatic and bulk electrolysis: Off leaves On selected.
    CCell17 c17;
    c17.m_nTechnique = 12;
    c17.m_bCapAutomatic = 1;
    c17.m_fCrystalFrequency = 5e6f;
    c17.m_nDrops = 1;
    c17.m_fDropInterval = 1.0f;
    Run(c17, [](plat::DialogDriver& d) {
        // The click itself succeeds, but the rule puts the selection straight back, so On is still
        // checked on the next line. kIdCapOn + 1 is the Off button.
        EXPECT_TRUE(d.Check(CCellVariant::kIdCapOn + 1));
        EXPECT_EQ(d.CheckState(CCellVariant::kIdCapOn), 1);
    });
    EXPECT_EQ(c17.m_bCapOn, 1);
    // 22B series, Automatic and galvanostatic charge-discharge: On selects Off, Off selects On.
    CCell22B c22b;
    c22b.m_nTechnique = 43;
    c22b.m_bCapAutomatic = 1;
    c22b.m_nDrops = 1;
    c22b.m_fDropInterval = 1.0f;
    Run(c22b, [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Click(CCellVariant::kIdCapOn));
        EXPECT_EQ(d.CheckState(CCellVariant::kIdCapOn + 1), 1);
        EXPECT_TRUE(d.Click(CCellVariant::kIdCapOn + 1));
        EXPECT_EQ(d.CheckState(CCellVariant::kIdCapOn), 1);
    });
    // The last click was on Off, which selected On, and Run then pressed OK, so the stored value
    // is 1.
    EXPECT_EQ(c22b.m_bCapOn, 1);
}

TEST_F(CellVariants, Cell30ByteFramesAndChannels)
{
    VirtualInstrument vi({ "--series", "3000" });
    ectest::Connect(vi);
    // Channel index 5 is marked as unavailable before the dialog is built, so that the click on it
    // further down has something to be refused by.
    g_bChannelUnavailable[5] = 1;
    CCell30 dialog;
    dialog.m_nChannelIndex = 2;
    dialog.m_nCellOnTime = 1;
    Run(dialog, [](plat::DialogDriver& d) {
        d.Click(CCellVariant::kIdCellOn);
        // The present channel stays set; All twice leaves only it.
        d.Click(channelselection::kIdFirst + 2);
        EXPECT_EQ(d.CheckState(channelselection::kIdFirst + 2), 1);
        // The first click on All selects the channels that can be chosen, and the second clears
        // them again except for the present channel, index 2.
        d.Click(channelselection::kIdAll);
        d.Click(channelselection::kIdAll);
        d.Click(channelselection::kIdFirst + 5);
    });
    // Frames arrive while the test runs on. Code 3 is the last of the expected sequence, so once
    // it has been seen the earlier ones are there to be read.
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "channel_frame" && e["code"] == 3; }));
    std::vector<std::vector<int>> frames;
    for (const auto& e : vi.Events("channel_frame")) {
        // Each frame is flattened to its code, its channel and then its bytes: { 0x2B, 2, 0 } is
        // code 0x2B on channel index 2 with the single byte 0.
        std::vector<int> f = { e["code"].get<int>(), e["channel"].get<int>() };
        for (int b : e["bytes"])
            f.push_back(b);
        frames.push_back(f);
    }
    EXPECT_EQ(frames,
              (std::vector<std::vector<int>>{
                  { 0x2B, 2, 0 }, { 7, 2, 1, 0x00, 0x80 }, { 1, 2, 1, 0, 0 }, { 5, 2, 0 }, { 3, 2, 0 } }));
    EXPECT_EQ(m_prompts, 1);
    // A channel value is 0 when clear, 1 when selected and 2 when unavailable. Index 5 keeps its 2
    // even though its box was clicked.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(dialog.m_nChannelValue[c], c == 2 ? 1 : (c == 5 ? 2 : 0)) << c;
}

TEST_F(CellVariants, Cell30SendsNothingOnAClosedPort)
{
    // Nothing is connected in this test, so Cell On must stop at the message: no prompt opens and
    // the dialog is not marked as sent.
    CCell30 dialog;
    dialog.m_nCellOnTime = 1;
    Run(dialog, [](plat::DialogDriver& d) { d.Click(CCellVariant::kIdCellOn); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Link Failed." });
    EXPECT_EQ(m_prompts, 0);
    EXPECT_EQ(dialog.m_bSent, 0);
}

} // namespace

TEST(CellVariantLabels, EOnBoxesReadOnAndTheDropFieldsShareTheirGroup)
{
    CCell22 dialog;
    plat::DialogDriver driver(dialog);
    for (const int id : { 1016, 1017 }) {
        // Labels are looked up without opening the dialog. The two boxes must read as On boxes and
        // must not pick up the E1 or E2 label next to them.
        const std::string name = driver.Describe(driver.Resolve(id));
        EXPECT_NE(name.find("On)"), std::string::npos) << name;
        EXPECT_EQ(name.find("E1"), std::string::npos) << name;
        EXPECT_EQ(name.find("E2"), std::string::npos) << name;
    }
    // A name of the form group::label must find the same control as its id. This fails if the
    // field is not counted as part of the drop collection group.
    EXPECT_EQ(driver.Resolve("Mercury Drop Collection::Time Interval (sec)"), driver.Resolve(278));
    EXPECT_EQ(driver.Resolve("Mercury Drop Collection::Number of Drops"), driver.Resolve(335));
    CCell17 seventeen;
    plat::DialogDriver second(seventeen);
    EXPECT_EQ(second.Resolve("Mercury Drop Collection::Time Interval (sec)"), second.Resolve(278));
}
