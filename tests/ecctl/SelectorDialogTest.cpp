// ecctl dialog --selector, run as the program on a profile: the technique selector's tree opens
// with the categories the profile has expanded (a category listed without its value closed), and
// after OK the categories as the user left them are written back under their keys; the list and
// the tree in its place show every technique at once.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Selector(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl("dialog --selector " + args);
    EXPECT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

TEST(EcctlSelector, TreeOpensAndSavesTheExpandedCategories)
{
    ectest::TempHome home;
    const std::string ini = home.Path() + "/ecstudio.ini";
    ASSERT_EQ(ectest::RunEcctl("ini set " + ini + " CM1960 Categories 'PotentialSweep|Other|'").status, 0);
    ASSERT_EQ(ectest::RunEcctl("ini set " + ini + " CM1960 ExpandCategoryPotentialSweep 1").status, 0);
    ASSERT_EQ(ectest::RunEcctl("ini set " + ini + " CM1960 ViewAsTree 1").status, 0);

    // Opened on Chronoamperometry: its category opens for it; Other, without its value, is closed.
    const auto opened = Selector("--tech ca --script cancel");
    const auto& tree = opened["trees"]["#1721 ()"];
    ASSERT_EQ(tree.size(), 6u) << opened.dump(1);
    std::vector<std::string> open;
    for (const auto& category : tree) {
        if (category["expanded"] == true)
            open.push_back(category["text"]);
    }
    EXPECT_EQ(open, (std::vector<std::string>{ "Potential Sweep", "Potential Step/Pulse" }));
    EXPECT_EQ(tree[5]["text"], "Other");
    EXPECT_EQ(tree[1]["items"][1], (nlohmann::json{ { "text", "CA - Chronoamperometry" }, { "selected", true } }));
    EXPECT_EQ(opened["controls"]["#1721 ()"], "CA - Chronoamperometry");
    EXPECT_EQ(opened["profile"].count("ExpandCategoryOther"), 0u); // Cancel writes nothing
    // The list shows every technique at once, and the tree in its place has its size.
    EXPECT_EQ(opened["shownRows"], (nlohmann::json{ { "#1120 ()", 34 }, { "#1721 ()", 34 } }));

    const auto chosen = Selector("--tech ca --script 'collapse #1721=Potential Sweep; expand #1721=Other; "
                                 "select #1721=HMV - Hydrodynamic Modulation Voltammetry; ok'");
    EXPECT_EQ(chosen["result"], "ok");
    EXPECT_EQ(chosen["m_iTechnique"], 13);
    const auto& profile = chosen["profile"];
    EXPECT_EQ(profile["ExpandCategoryPotentialSweep"], "0");
    EXPECT_EQ(profile["ExpandCategoryPotentialStep/Pulse"], "1");
    EXPECT_EQ(profile["ExpandCategoryOther"], "1");
    EXPECT_EQ(profile["Categories"],
              "AlternatingCurrent(AC)|Galvanostatic(controlledcurrent)|Other|PotentialStep/Pulse|PotentialSweep|"
              "Time-Based|");
}

} // namespace
