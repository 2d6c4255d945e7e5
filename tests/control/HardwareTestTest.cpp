// The hardware-test object on the virtual instrument: its encoder's words on the wire, the
// stored calibration read with its limit checks and its question, and every reply read ending
// with "Link failed." when the instrument stops answering.
#include "control/CTest19F.h"
#include "engine/RunFixture.h"
#include "platform/clock.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

class HardwareTest : public runtest::RunTest
{
protected:
    int Boxes(const std::string& text) const
    {
        int n = 0;
        for (const auto& box : m_ui.Boxes())
            n += box.text == text ? 1 : 0;
        return n;
    }
};

TEST(HardwareTestWords, PotentialAndOffsetDacWords)
{
    CTest19F test;
    test.m_iDacRange = 0;
    EXPECT_EQ(test.PotentialDacWord(1.0f), 37768);
    test.m_iDacRange = 1;
    EXPECT_EQ(test.PotentialDacWord(4.0f), 65535); // held to 3.2767 V
    EXPECT_EQ(test.PotentialDacWord(-4.0f), 1);
    EXPECT_EQ(test.OffsetDacWord(9.0f), 61521);
    EXPECT_EQ(test.OffsetDacWord(-9.0f), 4014);
}

TEST(HardwareTestWords, CalibrationBlockRoundTrip)
{
    InstrumentCalibration cal;
    cal.m_fAdcOffset10V[0] = 0.01f;
    cal.m_fAdcGain10V[1] = 1.02f;
    cal.m_fDacRangeFactor[3] = 0.4f;
    cal.m_fResponsePhase[5] = -1.5f;
    const std::vector<std::uint16_t> words = calmem::EncodeAdcBlock(cal, true);
    ASSERT_EQ(words.size(), 38u);
    EXPECT_EQ(words[0], 33095); // truncate(0.01 x 32768 + 32768)
    EXPECT_EQ(words[13], 13107);
    EXPECT_EQ(words[31], 31268);
    InstrumentCalibration back;
    calmem::DecodeAdcBlock(words.data(), back);
    EXPECT_NEAR(back.m_fAdcOffset10V[0], 0.01f, 1.0f / 32768);
    EXPECT_NEAR(back.m_fAdcGain10V[1], 1.02f, 1.0f / 32768);
    EXPECT_NEAR(back.m_fResponsePhase[5], -1.5f, 0.001f);
    // A failed response test writes the default words.
    const std::vector<std::uint16_t> plain = calmem::EncodeAdcBlock(cal, false);
    EXPECT_EQ(plain[14], 30000);
    EXPECT_EQ(plain[31], 32768);
}

TEST_F(HardwareTest, BiasPotentialWordsOnTheWire)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    CTest19F test;
    test.SetBiasPotential(9.0f);
    test.SetBiasPotential(-9.0f);
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["code"] == 4 && e["words"][0] == 4014; }));
    const auto words = ectest::FrameWords(vi, 4);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], std::vector<int>{ 61521 });
}

TEST_F(HardwareTest, StoredCalibrationIsReadWithItsLimits)
{
    struct Case
    {
        const char* cal;
        float offset;
        float gain;
    };
    // Offsets beyond 0.12 V read as 0 and gains outside 0.9..1.1 as 1; others as stored (to the
    // resolution of their words).
    const Case cases[] = { { "0.13,1.11", 0.0f, 1.0f }, { "0.05,0.95", 0.05f, 0.95f }, { "-0.11,1.1", -0.11f, 1.1f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cal);
        runtest::ResetCalibration();
        g_hComPort.Close();
        VirtualInstrument vi({ "--cal", c.cal });
        ectest::Connect(vi);
        CTest19F test;
        test.ReadAdcCalibration();
        EXPECT_EQ(test.m_bLinkOk, 1);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(g_calibration.m_fAdcOffset10V[ch], c.offset, 1.0f / 32768);
            EXPECT_NEAR(g_calibration.m_fAdcGain10V[ch], c.gain, 1.0f / 32768);
        }
        EXPECT_FLOAT_EQ(g_calibration.m_fDacOffsetFactor, 1.0f);
        EXPECT_TRUE(m_ui.Boxes().empty());
    }
}

TEST_F(HardwareTest, ErasedStoreAsksAndCancelKeepsTheDefaults)
{
    VirtualInstrument vi({ "--cal", "erased" });
    ectest::Connect(vi);
    m_ui.QueueAnswer(plat::Answer::Cancel);
    CTest19F test;
    test.ReadAdcCalibration();
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "No ADC calibration data is stored. \nDo you want to calibrate now?");
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Error");
    EXPECT_TRUE(g_calibration.IsDefault());
    EXPECT_TRUE(ectest::FrameWords(vi, 111).empty());
}

TEST_F(HardwareTest, ReadingsEndWhenTheInstrumentStopsAnswering)
{
    // The instrument takes the reading's frame and never answers: the reading ends within its
    // limit with message 1 and keeps its previous value.
    VirtualInstrument vi({ "--stall-at-code", "7" });
    ectest::Connect(vi);
    CTest19F test;
    test.m_fCurrent1 = 1.25f;
    const auto start = plat::MonotonicMs();
    test.ReadCurrent1();
    EXPECT_LT(plat::MonotonicMs() - start, 10000);
    EXPECT_FLOAT_EQ(test.m_fCurrent1, 1.25f);
    EXPECT_EQ(Boxes("Link failed."), 1);
    EXPECT_EQ(test.m_bReplyMissing, 1);
}

TEST_F(HardwareTest, FailedHandshakeSendsNothing)
{
    VirtualInstrument vi({ "--silent" });
    ectest::Connect(vi);
    CTest19F test;
    EXPECT_EQ(test.SendCommand(74), 0);
    EXPECT_EQ(test.m_bLinkOk, 0);
    test.ReadAdcCalibration(); // stops without a message
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_TRUE(ectest::FrameCodes(vi).empty());
}

} // namespace
