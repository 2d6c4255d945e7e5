// ecctl dialog --class COption23: the eight-channel Graph Options opened with the members a
// caller sets, driven by a script and printed.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(EcctlOption23, SegmentLimitAndChannels)
{
    ectest::TempHome home;
    const std::string set = "--set m_iTechnique=14,m_fXScale=1,m_fYScale=1,m_iSegFirst=1,m_iSegLast=10000 ";
    auto run = ectest::RunEcctl("dialog --class COption23 " + set + "--script 'ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["dialog"]["id"], 430);
    EXPECT_EQ(out["dialog"]["caption"], "Graph Options");
    EXPECT_EQ(out["open"], true);
    EXPECT_EQ(out["failed"]["message"], "Enter an integer between 1 and 9999.");
    EXPECT_EQ(out["result"], "cancel");

    // Opened with no channel, every channel and group box is ticked; OK reads them back.
    run = ectest::RunEcctl("dialog --class COption23 " + set + "--set m_iSegLast=9999,m_iDataSel=2 --script 'ok'");
    ASSERT_EQ(run.status, 0) << run.out;
    out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["result"], "ok");
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(out["members"]["m_bChannel[" + std::to_string(c) + "]"], 1) << c;
    EXPECT_EQ(out["members"]["m_bAllChannels"], 1);
    EXPECT_EQ(out["members"]["m_bChannels1To4"], 1);
    EXPECT_EQ(out["members"]["m_bChannels5To8"], 1);
    EXPECT_EQ(out["members"]["m_iDataSel"], 2);
    EXPECT_EQ(out["members"]["m_iSegLast"], 9999);

    EXPECT_EQ(ectest::RunEcctl("dialog --class COption23 --set m_nothing=1").status, 2);
    EXPECT_EQ(ectest::RunEcctl("dialog --class COption23 --set m_fPhase=abc").status, 2);
}
