// The eight-DAC calibration: the checks of the readings against their limits, the gains, the
// memory block written at 244 and read back on the virtual instrument, and the calibrated
// outputs that need a calibration.
#include "control/inactive/hwtest/CDac23B.h"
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

// Checks the DAC calibration dialog from typed readings to gains and offsets, and from there to
// the bytes and output words that reach a virtual instrument. Gains and offsets live in globals
// that outlast a dialog, so the fixture resets them before and after each test, inside the base
// class's own set-up and tear-down. Run types one set of readings for every DAC, lets the test
// click a button and closes with OK. The tests then look at the boxes, the globals and the frames
// recorded by the instrument.
class Dac23B : public runtest::RunTest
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

    /// Opens the dialog, types the readings (the same for every DAC), runs act and closes it.
    void Run(CDac23B& dialog, float plus, float minus, float zero, const std::function<void(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            for (int k = 0; k < CDac23B::kDacs; ++k) {
                EXPECT_TRUE(driver.Set(CDac23B::ReadingId(0, k), plat::EditTextOf(plus)));
                EXPECT_TRUE(driver.Set(CDac23B::ReadingId(1, k), plat::EditTextOf(minus)));
                EXPECT_TRUE(driver.Set(CDac23B::ReadingId(2, k), plat::EditTextOf(zero)));
            }
            act(driver);
            return driver.Ok();
        });
        EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }
};

TEST_F(Dac23B, ReadingsAreCheckedAgainstTheirLimits)
{
    struct Case
    {
        const char* what;
        float plus;
        float minus;
        float zero;
        const char* message; ///< nullptr: accepted
        float gain;
    };
    // The accepted gains fit 20 / (plus - minus): 10.02 + 9.98 gives 20 / 20 = 1, and 10.09 twice
    // gives 20 / 20.18 = 0.99108. The limit rows rely on float rounding: 10.1f is about
    // 10.1000004, just above 10.1, and 9.9f about 9.8999996, just below 9.9. 9.9001 passes both
    // voltage checks, but 20 / 19.8002 is about 1.01009, so the gain is refused.
    const Case cases[] = {
        { "20 / 20.00", 10.02f, -9.98f, 0.0f, nullptr, 1.0f },
        { "10.09 both ways", 10.09f, -10.09f, 0.01f, nullptr, 0.99108f },
        { "10.1 is above in single precision", 10.1f, -10.0f, 0.0f, "DAC +10V out of range.", 0 },
        { "9.9 is below", 10.0f, -9.9f, 0.0f, "DAC -10V out of range.", 0 },
        { "+10 V first of all", 10.11f, -9.0f, 0.05f, "DAC +10V out of range.", 0 },
        { "zero", 10.0f, -10.0f, 0.021f, "DAC 0V out of range.", 0 },
        { "gain above 1.01", 9.9001f, -9.9001f, 0.0f, "DAC gain out of range.", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        ResetCalibrationValues();
        CDac23B dialog;
        Run(dialog, c.plus, c.minus, c.zero, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdCalibrate); });
        if (c.message) {
            // Exactly one box is expected, even in the row where all three readings are out of
            // range: the first failure ends the checks.
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{ c.message });
            // A refused calibration leaves the gain at its reset value of 1. Any DAC could be
            // looked at, since all have the same readings.
            EXPECT_EQ(g_fDacGain[5], 1.0f);
        } else {
            EXPECT_TRUE(m_ui.Boxes().empty());
            EXPECT_NEAR(g_fDacGain[5], c.gain, 1e-5f);
            EXPECT_EQ(g_fDacOffset[7], c.zero);
        }
    }
}

TEST_F(Dac23B, WriteStoresTheBlockAndReadBringsItBack)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    {
        CDac23B dialog;
        Run(dialog, 10.02f, -9.98f, 0.01f, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdWrite); });
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "DAC gain and offset coefficients saved successfully." });
    // The frame carries the start, 244, and the length in bytes: 3 readings x 8 DACs x 2 bytes =
    // 48.
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 244, 48 } }));
    // The four sync bytes one by one, then the 48 bytes of the 24 words.
    std::vector<std::vector<int>> raw;
    for (const auto& e : vi.Events("raw"))
        raw.push_back(e["bytes"].get<std::vector<int>>());
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[0], std::vector<int>{ 90 });
    EXPECT_EQ(raw[3], std::vector<int>{ 255 });
    ASSERT_EQ(raw[4].size(), 48u);
    // Words go out low byte first, grouped by reading and not by DAC: +10 V fills bytes 0 to 15,
    // -10 V bytes 16 to 31 and zero bytes 32 to 47. The -10 V reading is stored as a magnitude.
    // The zero is shifted up by 32768, so a small negative offset also fits an unsigned word.
    const int plusWord = raw[4][0] | raw[4][1] << 8;   // trunc(10.02 / 10 x 32768 + 0.5)
    const int minusWord = raw[4][16] | raw[4][17] << 8; // trunc(9.98 / 10 x 32768 + 0.5)
    const int zeroWord = raw[4][32] | raw[4][33] << 8;  // trunc(0.01 / 10 x 32768 + 32768.5)
    EXPECT_EQ(plusWord, 32834);
    EXPECT_EQ(minusWord, 32702);
    EXPECT_EQ(zeroWord, 32801);

    m_ui.Reset();
    // Clears what the write left in the globals, and the reader starts from zero readings, so the
    // values checked below can only come from the instrument's memory.
    ResetCalibrationValues();
    CDac23B reader;
    Run(reader, 0.0f, 0.0f, 0.0f, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdRead); });
    EXPECT_TRUE(m_ui.Boxes().empty());
    // The "-10V" column shows the magnitudes.
    EXPECT_NEAR(reader.m_fMinus10[3], 9.98f, 2e-4f);
    // One step of a stored word is 10 / 32768, about 0.0003 V, so rounding can move a reading by
    // half of that: 32834 reads back as 10.02014. The tolerance of 0.0002 V just covers it.
    EXPECT_NEAR(reader.m_fPlus10[3], 10.02f, 2e-4f);
    EXPECT_NEAR(g_fDacGain[3], 1.0f, 2e-5f);
    EXPECT_NEAR(g_fDacOffset[3], 0.01f, 2e-4f);
}

TEST_F(Dac23B, CalibratedOutputsNeedACalibration)
{
    VirtualInstrument vi({ "--series", "2600" });
    ectest::Connect(vi);
    CDac23B dialog;
    Run(dialog, 0.0f, 0.0f, 0.0f, [](plat::DialogDriver& d) {
        d.Click(CDac23B::kIdPlus9);
        d.Click(CDac23B::kIdPlus10);
        // An empty memory: Read stops at its first word.
        d.Click(CDac23B::kIdRead);
    });
    // The two boxes come from +9V, which needs a calibration, and from Read. The +10V click
    // between them adds none, because that output is sent without a calibration.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{ "DAC calibration data is not stored. Please calibrate and save.",
                                         "DAC calibration data is not stored. Please calibrate and save." }));
    // Only +10V went out: eight words of 65535.
    EXPECT_EQ(ectest::FrameWords(vi, 5), (std::vector<std::vector<int>>{ std::vector<int>(8, 65535) }));

    // A gain of 1.00001 on one DAC lets the calibrated outputs go.
    m_ui.Reset();
    g_fDacGain[6] = 1.00001f;
    // An offset on DAC 0 alone makes its word differ from DAC 1's: the offset is taken off the
    // target, so -9 V becomes -9.5 V and the word drops from 3277 to 1639.
    g_fDacOffset[0] = 0.5f;
    CDac23B calibrated;
    Run(calibrated, 0.0f, 0.0f, 0.0f, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdMinus9); });
    EXPECT_TRUE(m_ui.Boxes().empty());
    ectest::Settle();
    const auto words = ectest::FrameWords(vi, 5);
    // Resetting m_ui does not clear the instrument's record, so frame 0 is still the +10V output
    // from above and frame 1 is the new one.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1][0], 1639); // trunc((-9 - 0.5) / 10 x 32767 + 32768.1)
    EXPECT_EQ(words[1][1], 3277); // trunc(-0.9 x 32767 + 32768.1)
}

TEST_F(Dac23B, ReadOfAStoreThatDoesNotAnswerIsALinkFailure)
{
    VirtualInstrument vi({ "--series", "2600", "--stall-at-code", "112" });
    ectest::Connect(vi);
    CDac23B dialog;
    Run(dialog, 10.0f, -10.0f, 0.0f, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdRead); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Link failed." });
    // A failed read must not touch the dialog: the typed 10 V is still there, and the user can try
    // again without entering the readings anew.
    EXPECT_EQ(dialog.m_fPlus10[0], 10.0f);
    EXPECT_EQ(g_fDacGain[0], 1.0f);
}

TEST_F(Dac23B, FinalByteMissingShowsErrorSixOnce)
{
    // The instrument hangs up on the last data byte: the acknowledgement never comes.
    VirtualInstrument vi({ "--series", "2600", "--disconnect-after", "64" });
    ectest::Connect(vi);
    CDac23B dialog;
    Run(dialog, 10.0f, -10.0f, 0.0f, [](plat::DialogDriver& d) { d.Click(CDac23B::kIdWrite); });
    // A single box means that the failure is reported once and that no message about a successful
    // save follows it.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Error 6." });
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Information");
}

} // namespace
