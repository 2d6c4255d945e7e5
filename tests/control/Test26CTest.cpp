// The 2600-series hardware-test panel on the virtual instrument's 2600 front end: the DAC words
// and the frames of its buttons, the ADC calibration written into the calibration memory and read
// back, the DAC adjustments, the repetitive self test, and the ends of a link that stops
// answering.
#include "control/CSelftest.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "engine/RunFixture.h"
#include "link/calibrationvalues.h"
#include "platform/DialogDriver.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class Test26C : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        ResetCalibrationValues();
    }
    void TearDown() override
    {
        ResetCalibrationValues();
        RunTest::TearDown();
    }

    /// Opens the panel, runs the user's actions on it and closes it with OK; other dialogs
    /// (results, prompts) are counted and closed, the results dialog once its report is read.
    void RunPanel(CTest26C& panel, const std::function<void(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([&](plat::Dialog& d) {
            if (&d != &panel) {
                ++m_otherDialogs;
                if (!dynamic_cast<CSelftest*>(&d))
                    return plat::kIdOk;
                plat::DialogDriver results(d);
                results.Open();
                m_report = d.GetText(CSelftest::kIdReport);
                return results.Ok();
            }
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            return driver.Ok();
        });
        EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    int m_otherDialogs = 0;
    std::string m_report;
};

TEST(Test26CWords, PotentialAndRdeWords)
{
    CTest26C t;
    struct Case
    {
        float volts;
        int word;
    };
    // Uncalibrated E1/E2 words invert, truncate and hold to 0..65535.
    for (const Case c : { Case{ 1.0f, 26214 }, Case{ 0.0f, 32768 }, Case{ -5.0f, 65535 }, Case{ 5.0f, 0 } }) {
        SCOPED_TRACE(c.volts);
        EXPECT_EQ(t.PotentialWord(c.volts, 0, 0), c.word);
    }
    // Calibrated: the offset and gain of the electrode enter.
    g_fDacOffset[1] = 0.01f;
    g_fDacGain[1] = 1.01f;
    EXPECT_EQ(t.PotentialWord(1.0f, 1, 1), 26344);
    ResetCalibrationValues();
    g_calibration = InstrumentCalibration{};
}

TEST_F(Test26C, UncalibratedDacsAndSingleChannelModel)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CTest26C panel;
    RunPanel(panel, [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Uncheck(CTest26C::kIdCalibrated));
        EXPECT_TRUE(d.Set(CTest26C::kIdDac1, "1"));
        d.Click(CTest26C::kIdSetDacs);
        EXPECT_TRUE(d.Set(CTest26C::kIdDac1, "-5"));
        d.Click(CTest26C::kIdSetDacs);
        EXPECT_TRUE(d.Set(CTest26C::kIdModel, "2600"));
        d.Click(CTest26C::kIdSetSens);
        d.Click(CTest26C::kIdCellOn);
        // A model outside the series holds every button back with the range message.
        EXPECT_TRUE(d.Set(CTest26C::kIdModel, "2700"));
        d.Click(CTest26C::kIdCellOff);
        EXPECT_TRUE(d.Set(CTest26C::kIdModel, "2642"));
        d.Click(CTest26C::kIdCellOn);
    });
    ectest::Settle();
    EXPECT_EQ(ectest::FrameWords(vi, 3), (std::vector<std::vector<int>>{ { 26214 }, { 65535 } }));
    // Model 2600: Sens Set sends only command 0, Cell On no 94; model 2642 switches 94 on.
    EXPECT_EQ(ectest::FrameWords(vi, 0).size(), 1u);
    EXPECT_TRUE(ectest::FrameWords(vi, 5).empty());
    EXPECT_EQ(ectest::FrameWords(vi, 2).size(), 2u);
    EXPECT_EQ(ectest::FrameWords(vi, 94), (std::vector<std::vector<int>>{ { 1 } }));
    EXPECT_TRUE(ectest::FrameWords(vi, 1).empty());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ "Enter an integer between 2600 and 2699." }));
}

TEST_F(Test26C, AdcOffsetOnSingleChannelModelIsWrittenAndReadBack)
{
    VirtualInstrument vi({ "--series", "2600", "--cal", "erased" });
    ectest::Connect(vi);
    CTest26C panel;
    RunPanel(panel, [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Set(CTest26C::kIdModel, "2600"));
        d.Click(CTest26C::kIdAdcOffset);
    });
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{ "ADC offset check and save successful" }));
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Information");
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 32, 20 } }));
    // The block as the instrument took it: raw sums, FF FF FF FF for the missing channel 2.
    std::vector<int> block;
    for (const auto& e : vi.Events("raw"))
        if (e["bytes"].size() == 20)
            block = e["bytes"].get<std::vector<int>>();
    ASSERT_EQ(block.size(), 20u);
    EXPECT_EQ(std::vector<int>(block.begin() + 4, block.begin() + 8), (std::vector<int>{ 255, 255, 255, 255 }));
    const std::vector<int> zero = { 0x00, 0x00, 0x10, 0x27 }; // 20000 x 32768
    EXPECT_EQ(std::vector<int>(block.begin(), block.begin() + 4), zero);
    EXPECT_NEAR(g_fAdcGain[0], 1.0f, 1e-3f);
    EXPECT_NEAR(g_fAdcGain[2], 1.0f, 1e-3f);

    // The read-back recomputes the values; channel 2 of a single-channel model reads 0.
    g_fAdcOffset[1] = 0.05f;
    g_fAdcGain[0] = 1.05f;
    CTest26C reader;
    reader.m_nModel = 2600;
    reader.ReadAdcCalibration();
    EXPECT_EQ(reader.m_bLinkOk, 1);
    EXPECT_EQ(g_fAdcOffset[1], 0.0f);
    EXPECT_NEAR(g_fAdcGain[0], 1.0f, 1e-3f);
    EXPECT_EQ(m_ui.Boxes().size(), 1u);
}

TEST_F(Test26C, DacAdjustmentsAndTheRefusedZeroFullScale)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CTest26C panel;
    RunPanel(panel, [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Set(CTest26C::kIdOffsetValue, "0.001"));
        d.Click(CTest26C::kIdAdjustOffset);
        EXPECT_TRUE(d.Check(CTest26C::kIdElectrodeE1 + 1));
        d.Click(CTest26C::kIdAdjustOffset);
        // A measured full scale of 0 is refused and sends nothing.
        EXPECT_TRUE(d.Set(CTest26C::kIdFullScale, "0"));
        d.Click(CTest26C::kIdAdjustFullScale);
        EXPECT_TRUE(d.Check(CTest26C::kIdElectrodeE1));
        EXPECT_TRUE(d.Set(CTest26C::kIdFullScale, "4.5"));
        d.Click(CTest26C::kIdAdjustFullScale);
        // RDE's full scale stores all six words.
        EXPECT_TRUE(d.Check(CTest26C::kIdElectrodeE1 + 2));
        EXPECT_TRUE(d.Set(CTest26C::kIdFullScale, "9"));
        d.Click(CTest26C::kIdAdjustFullScale);
    });
    EXPECT_EQ(ectest::FrameWords(vi, 80),
              (std::vector<std::vector<int>>{ { 0, 32774 }, { 1, 32762 }, { 0, 32774 + 29492 }, { 2, 47185 } }));
    EXPECT_EQ(panel.m_wFullScaleWord[0], 32768);
    EXPECT_NEAR(g_fDacOffset[0], 6 * panel.m_fDacLsb, 1e-9f);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ "Enter a number between 0 and 10.", "ADC offset check and save successful" }));
    std::vector<int> block;
    for (const auto& e : vi.Events("raw"))
        if (e["bytes"].size() == 12)
            block = e["bytes"].get<std::vector<int>>();
    // E1 offset 32774, E1 full scale 32768, E2 offset 32762, E2 full scale 32768, RDE 0, 32768.
    EXPECT_EQ(block, (std::vector<int>{ 0x06, 0x80, 0x00, 0x80, 0xFA, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80 }));
}

TEST_F(Test26C, RepetitiveTestPassesWithoutResultDialog)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CTest26C panel;
    RunPanel(panel, [](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Set(CTest26C::kIdModel, "2600"));
        EXPECT_TRUE(d.Set(CTest26C::kIdTimes, "3"));
        EXPECT_TRUE(d.Set(CTest26C::kIdDelay, "0"));
        d.Click(CTest26C::kIdRepetitiveTest);
    });
    ectest::Settle();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ "Hardware test 3 times successful." }));
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(m_otherDialogs, 0);
    EXPECT_EQ(ectest::FrameWords(vi, 62).size(), 3u);
    // The self test leaves switches 92 and 93 off and E1 at 0 V.
    EXPECT_EQ(ectest::FrameWords(vi, 93).back(), std::vector<int>{ 0 });
    EXPECT_EQ(ectest::FrameWords(vi, 3).back(), std::vector<int>{ 32768 });
}

TEST_F(Test26C, SelfTestShowsItsResultsAndChannelTwoPasses)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CTest26C panel;
    RunPanel(panel, [](plat::DialogDriver& d) {
        d.Click(CTest26C::kIdSelfTest);
        d.Click(CTest26C::kIdTestChannel2);
    });
    ectest::Settle();
    EXPECT_EQ(m_otherDialogs, 1);
    // A healthy front end passes: the report judges the offsets and the six ranges it measured,
    // and shows no gain-stage groups, which this test does not measure.
    EXPECT_NE(m_report.find("Channel 2 Offset:\r\n"), std::string::npos) << m_report;
    EXPECT_NE(m_report.find("Channel 1 Sensitivity Scale:\r\n"), std::string::npos) << m_report;
    EXPECT_EQ(m_report.find("Out of range!"), std::string::npos) << m_report;
    EXPECT_EQ(m_report.find("Gain"), std::string::npos) << m_report;
    EXPECT_TRUE(m_report.ends_with("\r\n\r\nAnalog circuitry test OK.\r\n")) << m_report;
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(m_ui.Boxes()[1].text, "Channel 2 sens and gain test successful.");
    // The channel-2 offsets came in: channel 2 read at codes 1..6 in the self test.
    EXPECT_GE(ectest::FrameWords(vi, 5).size(), 6u);
}

TEST_F(Test26C, ReadsThatGetNoReplyEndWithOneLinkFailure)
{
    struct Case
    {
        const char* what;
        const char* stallCode;
        int button;
    };
    // The instrument stops answering after a reading's frame (no reply), or after the first
    // memory read: the operation ends with one "Link failed." and sends nothing after it.
    const Case cases[] = {
        { "reading", "7", CTest26C::kIdReadAdcs },
        { "memory read", "112", CTest26C::kIdSetDacs },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        g_hComPort.Close();
        VirtualInstrument vi({ "--series", "2600", "--stall-at-code", c.stallCode });
        ectest::Connect(vi);
        CTest26C panel;
        RunPanel(panel, [&](plat::DialogDriver& d) {
            EXPECT_TRUE(d.Uncheck(CTest26C::kIdOffset));
            d.Click(c.button);
        });
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{ "Link failed." }));
        const std::vector<int> codes = ectest::FrameCodes(vi);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), std::stoi(c.stallCode));
    }
}

} // namespace
