// ecctl params --record and ecctl dialog --record, run as the program: a new CParam22D
// normalised or edited through its technique's dialog, with the boxes shown and bad input.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json RunOk(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

TEST(EcctlRecords, NormalisesAndSnapsANewRecord)
{
    const auto lsv = RunOk("params --record CParam22D --tech lsv --set m_fInitE=0.0125");
    EXPECT_FLOAT_EQ(lsv["record"]["m_fInitE"].get<float>(), 0.012f);
    EXPECT_TRUE(lsv["boxes"].empty());

    // The titration interval that quantises to 0 ends at once at the dialog's smallest.
    const auto gitt = RunOk("params --record CParam22D --tech gitt --set m_fSampleInterval=0.03");
    EXPECT_FLOAT_EQ(gitt["record"]["m_fSampleInterval"].get<float>(), 0.1f);
    EXPECT_EQ(gitt["record"]["m_fStepTime"][0], 100.0);

    const auto snap = RunOk("params --record CParam22D --tech cc --set m_fSensitivity=2e-6,m_fSensitivity2=3e-9 --snap");
    EXPECT_EQ(snap["record"]["m_iSensitivity"], 4);
    EXPECT_EQ(snap["record"]["m_iSensitivity2"], 7);

    // The system settings the normaliser reads: a data length that makes the steps too long.
    const auto step = RunOk("params --record CParam22D --tech step --set m_fSampleInterval=0.001,m_fCycles=1000 "
                          "--system DataLength=131072,Baud=0,DataPointInterval=0");
    EXPECT_GT(step["record"]["m_fSampleInterval"].get<double>(), 0.001);
    ASSERT_EQ(step["boxes"].size(), 1u);
    EXPECT_EQ(step["boxes"][0]["text"], "Too many data points. Automatically increase the sample interval.");
}

TEST(EcctlRecords, EditsThroughTheTechniquesDialog)
{
    const auto ca = RunOk("dialog --record CParam22D --tech ca --script 'set Sample Interval (sec)=5e-7; ok'");
    EXPECT_EQ(ca["dialog"]["resource"], 632);
    EXPECT_EQ(ca["result"], "ok");
    EXPECT_FLOAT_EQ(ca["record"]["m_fSampleInterval"].get<float>(), 1e-6f);
    ASSERT_EQ(ca["boxes"].size(), 1u);
    EXPECT_EQ(ca["boxes"][0]["text"], "Minimum sample interval 1e-6 sec.");

    const auto invalid = RunOk("dialog --record CParam22D --tech ichrg");
    EXPECT_TRUE(invalid["dialog"].is_null());
    EXPECT_EQ(invalid["result"], "ok");
    int shown = 0;
    for (const auto& box : invalid["boxes"])
        shown += box["text"].get<std::string>().rfind("Invalid technique ID = 43.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(shown, 1);

    const auto secm = RunOk("dialog --record CParam22D --tech secm --set m_iModel=2200,m_iSecmMode=3 --script cancel");
    EXPECT_EQ(secm["record"]["m_iSecmMode"], 3);
}

TEST(EcctlRecords, BadInputIsRefused)
{
    for (const char* args : { "params --record CParam99 --tech cv", "params --record CParam22D",
                              "params --record CParam22D --tech cv --set m_fNothing=1",
                              "params --record CParam22D --tech cv --set m_iModel=1.5",
                              "params --record CParam22D --tech cv --system Baud=7",
                              "dialog --record CParam22D --tech cv --snap" }) {
        const ectest::CommandResult run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 2) << args << ": " << run.out;
    }
}

} // namespace
