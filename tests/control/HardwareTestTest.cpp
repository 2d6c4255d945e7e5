// The hardware-test object on the virtual instrument: its encoder's words on the wire, the
// stored calibration read with its limit checks and its question, and every reply read ending
// with "Link failed." when the instrument stops answering.
#include "control/CSelftest.h"
#include "control/CTest19F.h"
#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/clock.h"
#include "platform/log.h"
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

// ---- Self test -------------------------------------------------------------------------------

/// Runs the self test with the results dialog opened (its report and beeps) and closed.
std::string RunSelfTest(plat::ScriptedUi& ui, CTest19F& test)
{
    std::string report;
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        report = d.GetText(CSelftest::kIdReport);
        return driver.Ok();
    });
    test.RunSelfTest();
    return report;
}

TEST_F(HardwareTest, SelfTestOfAnIdealInstrumentPassesWithOneBeep)
{
    // The link's warnings and errors (a handshake that failed, a reply that did not come) say why
    // a test that stopped early stopped.
    std::string linkLog;
    plat::SetLogTap([&linkLog](plat::LogLevel level, const std::string& message) {
        if (level == plat::LogLevel::Warning || level == plat::LogLevel::Error)
            linkLog += message + "\n";
    });
    VirtualInstrument vi;
    ectest::Connect(vi);
    CTest19F test;
    test.m_iGalvanostat = 1;
    const std::string report = RunSelfTest(m_ui, test);
    plat::SetLogTap({});
    // A test that stopped before its results says why here: it sent none of the closing frames
    // awaited below.
    ASSERT_TRUE(m_ui.Boxes().empty()) << "the self test stopped with \"" << m_ui.Boxes()[0].text
                                      << "\"; the link logged:\n"
                                      << linkLog;
    EXPECT_EQ(report,
              "Digital circuitry test results:\r\n"
              "    ROM version: 5.15\r\n"
              "    ROM revision date: 15-Jun-2024\r\n"
              "\r\n"
              "Potential offset test OK.\r\n\r\n"
              "Channel 1 offset test OK.\r\n\r\n"
              "Sensitivity test OK.\r\n\r\n"
              "Gain stages test OK.\r\n\r\n"
              "Potetnial gain stages test OK.\r\n\r\n"
              "Galvanostat test OK.\r\n\r\n"
              "Analog circuitry test OK.\r\n");
    EXPECT_EQ(m_ui.Beeps().size(), 1u);
    // The instrument is left with the cell off, the DACs at 0, current range 1 and potentiostat
    // mode; the test's readings came from the internal paths. The closing frame (10, channel 1)
    // reaches the instrument's log a moment after the report is made.
    const auto closing = [](const auto& e) {
        return e.value("event", "") == "frame" && e.value("code", -1) == 10
            && e.value("words", std::vector<int>{}) == std::vector<int>{ 1 };
    };
    ASSERT_TRUE(vi.WaitForEvent(closing, 20000));
    EXPECT_EQ(ectest::FrameWords(vi, 0).back(), std::vector<int>{ 1 });
    EXPECT_EQ(ectest::FrameWords(vi, 41).size(), 1u);
    EXPECT_EQ(ectest::FrameWords(vi, 10).back(), std::vector<int>{ 1 });
    EXPECT_NEAR(test.m_fSensitivity[5], 1.0f, 0.01f);
    EXPECT_NEAR(test.m_fGalvanostatDiff, -2.0f, 0.01f);
}

TEST_F(HardwareTest, SelfTestRefusesAccessoriesAndDeadLinks)
{
    struct Case
    {
        std::vector<std::string> options;
        const char* message;
        const char* report; ///< a line of the results shown; nullptr: no results dialog
    };
    const Case cases[] = {
        { { "--accessory", "3" }, "Turn off and disconnect Amp Booster before hardware test.", nullptr },
        { { "--accessory", "4" }, "Turn off and disconnect L/L Interface adapter before hardware test.", nullptr },
        { { "--silent" }, "Link failed.", nullptr },
        // Silent from the identity query or from the galvanostat on: each reading says the link
        // failed and keeps its value, and the test goes on to show what it measured.
        { { "--stall-at-code", "62" }, "Link failed.", "Analog circuitry test error! See details above." },
        { { "--stall-at-code", "40" }, "Link failed.", "Sensitivity test OK." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_ui.Reset();
        runtest::ResetCalibration();
        g_hComPort.Close();
        VirtualInstrument vi(c.options);
        ectest::Connect(vi);
        CTest19F test;
        test.m_iGalvanostat = 1;
        bool dialog = false;
        m_ui.OnDialog([&](plat::Dialog&) {
            dialog = true;
            return plat::kIdOk;
        });
        // As a run of Repetitive Test: a test that stopped has not passed.
        test.m_iPassCheck = 1;
        const auto start = plat::MonotonicMs();
        test.RunSelfTest();
        EXPECT_LT(plat::MonotonicMs() - start, 60000);
        EXPECT_EQ(test.m_iPassCheck, 0);
        ASSERT_GE(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes().size() > 1, c.report != nullptr);
        for (const auto& box : m_ui.Boxes()) {
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.caption, "Error");
        }
        EXPECT_EQ(dialog, c.report != nullptr);
        if (c.report) {
            EXPECT_NE(test.m_strReport.find(c.report), std::string::npos) << test.m_strReport;
        }
    }
}

TEST(HardwareTestReport, LimitsOfBothLayouts)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CSelftest r;
    r.m_iYear = 2023;
    r.m_iMonth = 3;
    r.m_iDay = 15;
    r.m_fRomVersion = 1234;
    for (float& s : r.m_fSensitivity)
        s = 1.0f;
    for (int i = 0; i < 3; ++i)
        r.m_fCurrentGain[i] = r.m_fPotentialGain[i] = 1.0f;
    // 3 per cent on range 2 (limit 4) passes; on range 3 (limit 2) it fails.
    r.m_fSensitivity[1] = 1.03f;
    std::string text = r.Report();
    EXPECT_NE(text.find("    ROM version: 12.34\r\n"), std::string::npos);
    EXPECT_NE(text.find("ROM revision date: 15-Mar-2023\r\n"), std::string::npos);
    EXPECT_NE(text.find("Sensitivity test OK."), std::string::npos);
    EXPECT_EQ(r.m_iAllOk, 1);
    r.m_fSensitivity[1] = 1.0f;
    r.m_fSensitivity[2] = 1.03f;
    text = r.Report();
    EXPECT_NE(text.find("Sensitivity (1e-3A/V) error = 3.00%\r\n"), std::string::npos);
    EXPECT_NE(text.find("Analog circuitry test error! See details above.\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Galvanostat"), std::string::npos);
    // A month outside 1..12 shows no abbreviation; an offset exactly at its limit passes the
    // short layout and is out of range in the detailed one.
    r.m_fSensitivity[2] = 1.0f;
    r.m_iMonth = 13;
    r.m_fOffsets[2] = 0.01f;
    text = r.Report();
    EXPECT_NE(text.find("ROM revision date: 15-2023\r\n"), std::string::npos);
    EXPECT_NE(text.find("Channel 1 offset test OK."), std::string::npos);
    r.m_iDetailed = 1;
    text = r.Report();
    EXPECT_NE(text.find("    i1 offset (1e-2A/V) = 0.0100    Out of range!\r\n"), std::string::npos);
    EXPECT_EQ(r.m_iAllOk, 0);
    // Gain stages the caller did not measure are neither listed nor judged in either layout,
    // however far their ratios lie from 1.
    r.m_fOffsets[2] = 0.0f;
    r.m_iGainStagesMeasured = 0;
    for (int i = 0; i < 3; ++i)
        r.m_fCurrentGain[i] = r.m_fPotentialGain[i] = 0.0f;
    for (int detailed : { 0, 1 }) {
        SCOPED_TRACE(detailed);
        r.m_iDetailed = detailed;
        text = r.Report();
        EXPECT_EQ(text.find("gain"), std::string::npos) << text;
        EXPECT_EQ(text.find("Gain"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\r\n\r\nAnalog circuitry test OK.\r\n")) << text;
    }
    plat::SetUi(nullptr);
}

// ---- Calibration measurement and write ----------------------------------------------------------

TEST_F(HardwareTest, ErasedStoreIsCalibratedOnOkAndReadBack)
{
    VirtualInstrument vi({ "--cal", "erased" });
    ectest::Connect(vi);
    CTest19F test;
    test.ReadAdcCalibration(); // OK to the question
    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "No ADC calibration data is stored. \nDo you want to calibrate now?");
    EXPECT_EQ(m_ui.Boxes()[1].text, "ADC offset check and save successful");
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Information");
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 0, 76 } }));
    EXPECT_NEAR(g_calibration.m_fAdcGain10V[0], 1.0f, 0.001f);
    EXPECT_NEAR(g_calibration.m_fDacRangeFactor[1], 1.0f, 0.01f);
    EXPECT_NEAR(g_calibration.m_fResponseMagnitude[0], 1.0f, 0.02f);
    EXPECT_NEAR(g_calibration.m_fChargeFactor, 1.0f, 0.01f);
    // What the instrument stored reads back as the calibration in use.
    const InstrumentCalibration written = g_calibration;
    runtest::ResetCalibration();
    CTest19F reader;
    reader.ReadAdcCalibration();
    EXPECT_EQ(m_ui.Boxes().size(), 2u);
    EXPECT_NEAR(g_calibration.m_fAdcGain10V[1], written.m_fAdcGain10V[1], 1.0f / 32768);
    EXPECT_NEAR(g_calibration.m_fCurrentRange1Factor, written.m_fCurrentRange1Factor, 1.0f / 32768);
    EXPECT_NEAR(g_calibration.m_fResponsePhase[3], written.m_fResponsePhase[3], 0.001f);
}

TEST_F(HardwareTest, ConverterErrorsAreMeasuredAndStored)
{
    VirtualInstrument vi({ "--cal", "0.05,1.05" });
    ectest::Connect(vi);
    CTest19F test;
    test.CalibrateAdcOffsets();
    ASSERT_EQ(m_ui.Boxes().size(), 1u) << m_ui.Boxes()[0].text;
    EXPECT_EQ(m_ui.Boxes()[0].text, "ADC offset check and save successful");
    EXPECT_NEAR(g_calibration.m_fAdcOffset10V[0], 0.05f, 0.001f);
    EXPECT_NEAR(g_calibration.m_fAdcGain10V[1], 1.05f, 0.001f);
    // The 3 V range has no converter error.
    EXPECT_NEAR(g_calibration.m_fAdcOffset3V[0], 0.0f, 0.001f);
    EXPECT_NEAR(g_calibration.m_fAdcGain3V[0], 1.0f, 0.001f);
}

TEST_F(HardwareTest, DacRangeFactorsOutOfLimitAreResetYetWritten)
{
    // Ranges 3 and 5 put out 0.4 times their volts: range 3's factor is said and reset, range 5's
    // has no limit; neither holds the write back.
    VirtualInstrument vi({ "--dac-swing", "1,0.4,1,0.4" });
    ectest::Connect(vi);
    CTest19F test;
    test.CalibrateAdcOffsets();
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << m_ui.Boxes()[0].text;
    EXPECT_EQ(m_ui.Boxes()[0].caption, "DAC 0.065535V scale error.");
    EXPECT_EQ(m_ui.Boxes()[0].text.rfind("DAC 0.065535 scale = 0.", 0), 0u) << m_ui.Boxes()[0].text;
    EXPECT_EQ(m_ui.Boxes()[1].text, "ADC offset check and save successful");
    EXPECT_EQ(ectest::FrameWords(vi, 111), (std::vector<std::vector<int>>{ { 0, 76 } }));
    EXPECT_NEAR(g_calibration.m_fDacRangeFactor[1], 1.0f, 1.0f / 32768);
    EXPECT_NEAR(g_calibration.m_fDacRangeFactor[3], 0.4f, 0.001f);
}

TEST_F(HardwareTest, FailedCheckOrWriteLeavesTheCalibrationInUse)
{
    // The calibration in use before: what the instrument holds must stay what runs use.
    InstrumentCalibration before;
    before.m_fAdcOffset10V[0] = 0.02f;
    before.m_fAdcGain10V[0] = 1.01f;
    {
        g_calibration = before;
        // A converter reading 1.2 times the volts (and 0.99 V high, which keeps channel 1's -9 V
        // inside its range).
        VirtualInstrument vi({ "--cal", "0.99,1.2" });
        ectest::Connect(vi);
        CTest19F test;
        test.CalibrateAdcOffsets();
        EXPECT_EQ(Boxes("ADC scale 1 = 1.2000"), 1);
        bool titled = false;
        for (const auto& box : m_ui.Boxes())
            titled = titled || (box.text == "ADC scale 1 = 1.2000" && box.caption == "ADC1 full scale test error.");
        EXPECT_TRUE(titled);
        EXPECT_TRUE(ectest::FrameWords(vi, 111).empty());
        EXPECT_FLOAT_EQ(g_calibration.m_fAdcOffset10V[0], 0.02f);
        EXPECT_FLOAT_EQ(g_calibration.m_fAdcGain10V[0], 1.01f);
    }
    {
        m_ui.Reset();
        g_hComPort.Close();
        g_calibration = before;
        // The first echo of the write never comes: "Error 1." after its 10 s, nothing more sent.
        VirtualInstrument vi({ "--stall-at-code", "111" });
        ectest::Connect(vi);
        CTest19F test;
        const auto start = plat::MonotonicMs();
        test.CalibrateAdcOffsets();
        EXPECT_GE(plat::MonotonicMs() - start, 10000);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, "Error 1.");
        EXPECT_EQ(m_ui.Boxes()[0].caption, "Information");
        const auto events = vi.Events();
        std::int64_t writeMs = -1;
        int after = 0;
        for (const auto& e : events) {
            if (e["event"] == "frame" && e["code"] == 111)
                writeMs = e["t_ms"].get<std::int64_t>();
            else if (writeMs >= 0 && (e["event"] == "frame" || e["event"] == "handshake"))
                ++after;
        }
        EXPECT_GE(writeMs, 0);
        EXPECT_EQ(after, 0);
        EXPECT_FLOAT_EQ(g_calibration.m_fAdcGain10V[0], 1.01f);
    }
}

// ---- Panel ----------------------------------------------------------------------------------------

TEST(HardwareTestPanelWords, TrimCodesAndSineWords)
{
    EXPECT_EQ(CTest19F::TrimOffsetCode(0.00488f), 129); // -127 as 8-bit two's complement
    EXPECT_EQ(CTest19F::TrimOffsetCode(-0.00488f), 127);
    EXPECT_EQ(CTest19F::TrimFullScaleCode(9.9906f), 31);
    EXPECT_EQ(CTest19F::TrimFullScaleCode(10.0094f), 32); // -32 as 6-bit two's complement
    int words[7];
    CTest19F::SineWords(1000.0f, 0.05f, words);
    EXPECT_EQ(std::vector<int>(words, words + 7), (std::vector<int>{ 0, 0, 1, 5368, 0, 2047, 0 }));
    CTest19F::SineWords(0.5f, 0.5f, words);
    EXPECT_EQ(std::vector<int>(words, words + 3), (std::vector<int>{ 252, 1, 250 }));
    EXPECT_EQ(words[6], 1);
}

TEST_F(HardwareTest, PanelRepeatsTheSelfTestWithoutPrompts)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    int panels = 0;
    int others = 0;
    m_ui.OnDialog([&](plat::Dialog& d) {
        if (!dynamic_cast<CTest19F*>(&d)) {
            ++others; // a results dialog or a prompt
            return plat::kIdOk;
        }
        ++panels;
        plat::DialogDriver driver(d);
        driver.Open();
        EXPECT_TRUE(driver.Set(353, "3"));
        EXPECT_TRUE(driver.Set(354, "0"));
        driver.Click(1763);
        return driver.Ok();
    });
    CTest19F panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(others, 0);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Hardware test 3 times successful.");
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ectest::FrameWords(vi, 62).size(), 3u);
}

// The charge-integrator test of the panel is there to be seen only: its fields, box and buttons
// take what is given and do nothing.
TEST_F(HardwareTest, PanelChargeIntegratorTestDoesNothing)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    m_ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        EXPECT_TRUE(driver.Run("set CC Test::E1:=0.5; set CC Test::Time:=2; check CC Test::External Cell; "
                               "click CC Test::Test; click CC Test::Stop"))
            << driver.Error();
        EXPECT_TRUE(driver.IsOpen());
        return driver.Ok();
    });
    CTest19F panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
}

TEST_F(HardwareTest, PanelTestsTheSecondChannel)
{
    // The 1 kOhm dummy cell the test asks for.
    VirtualInstrument vi({ "--cell", "resistor", "--r", "1000" });
    ectest::Connect(vi);
    m_ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        // A model with a second channel, set in the model field.
        EXPECT_TRUE(driver.Set(476, "2000"));
        driver.Click(1548);
        return driver.Ok();
    });
    CTest19F panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    ASSERT_EQ(m_ui.Boxes().size(), 2u) << m_ui.Boxes()[1].caption << ": " << m_ui.Boxes()[1].text;
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Info");
    EXPECT_EQ(m_ui.Boxes()[1].text, "Channel 2 sens and gain test successful.");
    EXPECT_EQ(m_ui.Boxes()[1].caption, "CH 2 Test");
    EXPECT_EQ(ectest::FrameWords(vi, 121).front(), std::vector<int>{ 0 });
}

} // namespace
