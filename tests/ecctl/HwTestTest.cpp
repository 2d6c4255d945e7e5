// ecctl hwtest against the virtual instrument: the stored calibration read back with its limits,
// the self test's report and its refusals, and the calibration measured, written and read again.
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using ectest::VirtualInstrument;

struct HwRun
{
    int status = -1;
    nlohmann::json out;
};

HwRun HwTest(const std::string& args)
{
    const auto run = ectest::RunEcctl("hwtest --port 1 " + args);
    HwRun r;
    r.status = run.status;
    r.out = nlohmann::json::parse(run.out, nullptr, false);
    return r;
}

std::vector<std::string> BoxTexts(const nlohmann::json& out)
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
    VirtualInstrument vi({ "--cal", "0.13,1.11" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const HwRun run = HwTest("readcal");
    ASSERT_EQ(run.status, 0) << run.out.dump();
    const auto& cal = run.out["calibration"];
    EXPECT_EQ(cal["m_fAdcOffset10V"][0], 0.0);
    EXPECT_EQ(cal["m_fAdcGain10V"][0], 1.0);
    EXPECT_TRUE(run.out["boxes"].empty());
}
