// ecctl rules and ecctl menus, run as the program.
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace {

// Scans the rules in order and returns the first whose id matches, or a JSON null if none does.
// The result is a copy that can be changed, so a subscript on that null gives null again instead
// of throwing, and a comparison with a real value fails as an ordinary expectation.
nlohmann::json RuleOf(const nlohmann::json& out, int id)
{
    for (const auto& r : out["rules"]) {
        if (r["id"] == id)
            return r;
    }
    return nullptr;
}

} // namespace

TEST(EcctlRules, EvaluatesTheTableForTheGivenState)
{
    const std::string state = ectest::MakeTempDir("rules") + "/state.json";
    const std::string text = R"({ "m_setup": { "m_iTechnique": 11, "m_iPointCount": 100, "m_fSampleInterval": 0.002 },
                                  "m_data": { "m_iPointCount": 100 }, "g_iAllChannels": 0, "g_iChannel": 3 })";
    ASSERT_TRUE(plat::WriteFileAtomic(state, text.data(), text.size()));
    const ectest::CommandResult run = ectest::RunEcctl("rules " + state);
    ASSERT_EQ(run.status, 0) << run.out;
    // With exceptions off, output that is not JSON comes back as a discarded value, which the next
    // check reports.
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded());
    EXPECT_EQ(out["rules"].size(), 90u);
    EXPECT_EQ(RuleOf(out, 32981)["enabled"], true);
    EXPECT_EQ(RuleOf(out, 32981)["item"], "Control > Zero Current");
    // The type counts as well as the value: nlohmann's JSON holds true and 1 unequal, so "enabled"
    // must be a boolean and "checked" a number.
    EXPECT_EQ(RuleOf(out, 33046)["checked"], 1);
    EXPECT_EQ(RuleOf(out, 33045)["checked"], 0);
    EXPECT_TRUE(RuleOf(out, 57604)["checked"].is_null());

    // A single unknown member refuses the whole state: status 2 and one line naming it.
    const std::string bad = R"({ "m_setup": { "m_iNoSuchField": 1 } })";
    ASSERT_TRUE(plat::WriteFileAtomic(state, bad.data(), bad.size()));
    const ectest::CommandResult refused = ectest::RunEcctl("rules " + state);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "ecctl: no block member 'm_iNoSuchField'\n");
}

TEST(EcctlMenus, PrintsBothMenusTheToolbarsAndTheKeys)
{
    const ectest::CommandResult run = ectest::RunEcctl("menus");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded());
    // Fatal, since indexing a const array past its end is undefined.
    ASSERT_GE(out["menus"].size(), 2u);
    EXPECT_EQ(out["menus"][0]["id"], 128);
    EXPECT_EQ(out["menus"][1]["id"], 738);
    EXPECT_EQ(out["menus"][1]["popups"].size(), 10u);
    ASSERT_EQ(out["toolbars"].size(), 2u);
    EXPECT_EQ(out["toolbars"][1]["title"], "Simulation Toolbar");
    EXPECT_EQ(out["accelerators"][0]["keys"][0]["keys"], "Shift+F1");
}
