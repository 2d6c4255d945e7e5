// ecctl hwtest against the virtual instrument: the stored calibration read back with its limits,
// the self test's report and its refusals, and the calibration measured, written and read again.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using ectest::VirtualInstrument;

// The status stays at -1 until a run has filled it in, which no expected status here equals.
struct HwRun
{
    int status = -1;
    nlohmann::json out;
    std::string err;
};

// The arguments follow the port, so they may begin with an option, as in "--model 2600 selftest".
// Standard error is caught apart, which keeps the JSON on standard output parseable and lets tests
// compare the messages exactly. The status is not checked here because several tests expect 1.
HwRun HwTest(const std::string& args)
{
    HwRun r;
    const auto run = ectest::RunEcctlApart("", "hwtest --port 1 " + args, r.err);
    r.status = run.status;
    r.out = nlohmann::json::parse(run.out, nullptr, false);
    return r;
}

// Joins each message box into "caption: text", in the order shown, so a test can compare the whole
// list at once. A missing caption or text counts as empty, and no boxes give an empty list.
std::vector<std::string> BoxTextsHwTest(const nlohmann::json& out)
{
    std::vector<std::string> texts;
    for (const auto& b : out["boxes"])
        texts.push_back(b.value("caption", "") + ": " + b.value("text", ""));
    return texts;
}

} // namespace

TEST(EcctlHwTest, ReadcalAppliesTheLimitsOfTheStoredValues)
{
    ectest::TempHome home;
    // The instrument holds 0.13 and 1.11, yet the values read back are an offset of 0 and a gain
    // of 1. Stored values beyond the limits are replaced without a message box.
    VirtualInstrument vi({ "--cal", "0.13,1.11" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun run = HwTest("readcal");
    ASSERT_EQ(run.status, 0) << run.out.dump();
    const auto& cal = run.out["calibration"];
    EXPECT_EQ(cal["m_fAdcOffset10V"][0], 0.0);
    EXPECT_EQ(cal["m_fAdcGain10V"][0], 1.0);
    EXPECT_TRUE(run.out["boxes"].empty());
}

TEST(EcctlHwTest, SelftestOfAnIdealInstrument)
{
    ectest::TempHome home;
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun run = HwTest("selftest");
    ASSERT_EQ(run.status, 0) << run.out.dump();
    const std::string report = run.out["report"];
    // rfind with position 0 can only match at the very start, so this asks whether the report
    // begins with these lines.
    EXPECT_EQ(report.rfind("Digital circuitry test results:\r\n    ROM version: 5.15\r\n", 0), 0u) << report;
    // The lines are matched letter for letter as the program prints them, "Potetnial" included,
    // and each must be followed by an empty line.
    for (const char* line : { "Potential offset test OK.", "Channel 1 offset test OK.", "Sensitivity test OK.",
                              "Gain stages test OK.", "Potetnial gain stages test OK.", "Galvanostat test OK." })
        EXPECT_NE(report.find(std::string(line) + "\r\n\r\n"), std::string::npos) << line;
    EXPECT_NE(report.find("Analog circuitry test OK.\r\n"), std::string::npos);
    EXPECT_EQ(run.out["beeps"], 1);
    EXPECT_TRUE(run.out["boxes"].empty());
    // The panel's layout, once the instrument has taken all the first run sent.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    const HwRun detailed = HwTest("selftest --detailed");
    ASSERT_EQ(detailed.status, 0);
    EXPECT_NE(detailed.out["report"].get<std::string>().find("Channel 1 Sensitivity Scale:\r\n"), std::string::npos);
}

// A self test that stops before its results has not passed: exit 1, its reason on stderr, the
// JSON printed all the same.
TEST(EcctlHwTest, SelftestRefusals)
{
    ectest::TempHome home;
    struct Refusal
    {
        std::vector<std::string> instrument;
        std::string args;
        std::string box;
        int linkOk; // the link held: the test was refused, not cut off
    };
    // Both accessories are refused by name while the link holds. The silent instrument gives no
    // answer, so its row expects a failed link and linkOk 0.
    const Refusal refusals[] = {
        { { "--accessory", "3" }, "selftest", "Turn off and disconnect Amp Booster before hardware test.", 1 },
        { { "--accessory", "4" },
          "selftest",
          "Turn off and disconnect L/L Interface adapter before hardware test.",
          1 },
        { { "--silent" }, "selftest", "Link failed.", 0 },
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.box);
        // Each row has its own instrument, which is destroyed at the end of the pass, before the
        // next one starts.
        VirtualInstrument vi(r.instrument);
        ASSERT_TRUE(vi.Started()) << vi.Stderr();
        const HwRun run = HwTest(r.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out["linkOk"], r.linkOk);
        EXPECT_EQ(BoxTextsHwTest(run.out), (std::vector<std::string>{ "Error: " + r.box }));
        // The default makes an absent report and an empty one equally acceptable.
        EXPECT_EQ(run.out.value("report", ""), "");
        EXPECT_EQ(run.err, "ecctl: the self test stopped before its results: " + r.box + "\n");
    }

    // A front end of the 2600 series fails the self test's readings: each says so, and the test
    // goes on to show what it measured.
    VirtualInstrument vi({ "--series", "2600" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun run = HwTest("--model 2600 selftest");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> boxes = BoxTextsHwTest(run.out);
    // Without this check the loop below would pass on an empty list. The number of boxes is left
    // open; only their text is fixed.
    ASSERT_FALSE(boxes.empty());
    for (const std::string& box : boxes)
        EXPECT_EQ(box, "Error: Link failed.");
    EXPECT_NE(run.out.value("report", "").find("Analog circuitry test error! See details above."), std::string::npos);
    // The wording differs from the refusals above: this test reached its results and "failed",
    // while those "stopped before" them.
    EXPECT_EQ(run.err, "ecctl: the self test failed: Link failed.\n");
}

TEST(EcctlHwTest, ErasedStoreCalibratedOnOkThenReadBack)
{
    ectest::TempHome home;
    // One instrument serves both runs, so the second reads the store that the first one filled.
    // The first readcal finds it erased, asks, calibrates once the question is answered with OK,
    // and saves. The second must show no box and return the same values.
    VirtualInstrument vi({ "--cal", "erased" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun asked = HwTest("readcal");
    ASSERT_EQ(asked.status, 0) << asked.out.dump();
    EXPECT_EQ(BoxTextsHwTest(asked.out),
              (std::vector<std::string>{ "Error: No ADC calibration data is stored. \nDo you want to calibrate now?",
                                         "Information: ADC offset check and save successful" }));
    const HwRun read = HwTest("readcal");
    ASSERT_EQ(read.status, 0);
    EXPECT_TRUE(read.out["boxes"].empty());
    EXPECT_EQ(read.out["calibration"], asked.out["calibration"]);
}

TEST(EcctlHwTest, CalibrateRefusesAGainOf1Point2)
{
    ectest::TempHome home;
    VirtualInstrument vi({ "--cal", "0.99,1.2" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun run = HwTest("calibrate");
    const auto texts = BoxTextsHwTest(run.out);
    // The caption ends in a full stop of its own, and BoxTextsHwTest adds the colon after it. The
    // list is searched rather than compared whole, so other boxes may appear beside this one.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ADC1 full scale test error.: ADC scale 1 = 1.2000"), texts.end());
    // After the refused gain, no frame with code 111 may have reached the instrument.
    EXPECT_TRUE(ectest::FrameWords(vi, 111).empty());
}
