// ecctl link ocp: the open-circuit reading of a run engine, run as the program against the
// virtual instrument.
#include "support/RunCommand.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LinkOcp, ReadsTheOpenCircuitPotential)
{
    ectest::VirtualInstrument vi({ "--cell", "ocp", "--ocp", "0.2468", "--cal", "0.01,1.02" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const ectest::CommandResult run = ectest::RunEcctl("link --port 1 ocp");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(json.is_object()) << run.out;
    EXPECT_NEAR(json.value("MeasureOpenCircuit", 0.0), 0.2468, 0.0005);
    EXPECT_EQ(json.value("m_bLinkOk", -1), 1);
    // The reading's own commands, in order, after the switch bits and the stored calibration.
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    std::vector<int> codes;
    for (const auto& f : vi.Events("frame"))
        codes.push_back(f["code"].get<int>());
    EXPECT_EQ(codes, (std::vector<int>{ 120, 112, 112, 112, 11, 6, 63, 93, 91, 92, 48, 7, 92, 91, 47, 0, 8 }));
}

TEST(LinkOcp, SilentInstrument)
{
    ectest::VirtualInstrument vi({ "--silent" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    std::string err;
    const ectest::CommandResult run = ectest::RunEcctlApart("", "link --port 1 ocp", err);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(err.rfind("ecctl: link ocp: the instrument did not complete the action", 0), 0u) << err;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_EQ(json.value("MeasureOpenCircuit", -1.0), 0.0) << run.out;
    EXPECT_EQ(json.value("m_bLinkOk", -1), 0);
}
