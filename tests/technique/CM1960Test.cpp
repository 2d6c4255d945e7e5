// The technique selector: rows and labels, Polarographic Mode, the tree with its categories and
// their expansion, list and tree following each other, OK without a technique, the profile keys;
// and a technique that no row lists opens with nothing selected instead of another technique's
// row.
#include "technique/CM1960.h"

#include "doc/CProfileSection.h"
#include "platform/DialogDriver.h"
#include "platform/profile.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Selector : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetUi(&ui);
        CM1960::s_expanded.clear();
        CM1960::s_bViewAsTree = 0;
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        CM1960::s_expanded.clear();
        CM1960::s_bViewAsTree = 0;
    }

    plat::ScriptedUi ui;
};

TEST_F(Selector, SelectableTechniques)
{
    CM1960 s;
    for (int id = -1; id <= 48; ++id) {
        s.m_iTechnique = id;
        const bool refused = id < 0 || id > 46 || id == 23 || id == 24 || id == 25 || id == 30 || id == 34 || id == 36
            || id == 39 || id == 42 || id == 43;
        EXPECT_EQ(s.IsSelectableTechnique(), refused ? 0 : 1) << id;
    }
    EXPECT_EQ(CM1960::TechniqueFromRow(8), 22);
    EXPECT_EQ(CM1960::TechniqueFromRow(CM1960::kNone), CM1960::kNone);
    EXPECT_EQ(CM1960::RowFromTechnique(26), 33);
    EXPECT_EQ(CM1960::GetHelpTopic(0), 0x20000 + 144);
    EXPECT_EQ(CM1960::GetHelpTopic(CM1960::kNone), 0x20000 + 263);
    EXPECT_EQ(CM1960::GetHelpTopic(31), 0x20000);
    EXPECT_EQ(CM1960::CategoryKey("Galvanostatic (controlled current)"), "Galvanostatic(controlledcurrent)");
}

TEST_F(Selector, PolarographicModeRelabelsTheRowsThatHaveIt)
{
    CM1960 s;
    s.m_iTechnique = 6;
    s.m_bPolarographic = 1;
    plat::DialogDriver d(s);
    d.Open();
    EXPECT_EQ(d.Selection("#1120"), 6);
    EXPECT_EQ(d.Entries("#1120")[6], "DPP - Differential Pulse Polarography");
    EXPECT_EQ(d.Text("#349"), "DPP - Differential Pulse Polarography");
    EXPECT_EQ(d.SelectedText("#1721"), "DPP - Differential Pulse Polarography");
    EXPECT_EQ(d.CheckState("Polarographic Mode"), 1);
    EXPECT_TRUE(d.Enabled("Polarographic Mode"));
    ASSERT_EQ(d.Entries("#1120").size(), 34u);

    // CV has no polarographic variant: the box greys out and the flag clears.
    ASSERT_TRUE(d.SelectIndex("#1120", 0));
    EXPECT_EQ(d.CheckState("Polarographic Mode"), 2);
    EXPECT_FALSE(d.Enabled("Polarographic Mode"));
    EXPECT_EQ(s.m_bPolarographic, 0);
    EXPECT_EQ(d.Entries("#1120")[6], "DPV - Differential Pulse Voltammetry");
    EXPECT_EQ(d.Text("#349"), "CV - Cyclic Voltammetry");

    // Back on DPV the box toggles the mode.
    ASSERT_TRUE(d.SelectIndex("#1120", 6));
    ASSERT_TRUE(d.Click("Polarographic Mode"));
    EXPECT_EQ(s.m_bPolarographic, 1);
    EXPECT_EQ(d.Ok(), plat::kIdOk);
    EXPECT_EQ(s.m_iTechnique, 6);
    EXPECT_EQ(s.m_bPolarographic, 1);
}

TEST_F(Selector, StrippingLabelsOnlyItsOwnRow)
{
    CM1960 s;
    s.m_iTechnique = 6;
    s.m_bStripping = 1;
    plat::DialogDriver d(s);
    d.Open();
    EXPECT_EQ(d.Entries("#1120")[6], "DPSV - Differential Pulse Stripping Voltammetry");
    EXPECT_EQ(d.Entries("#1120")[7], "NPV - Normal Pulse Voltammetry");
}

TEST_F(Selector, TreeOpensWithTheStoredExpansionAndOkNeedsATechnique)
{
    CM1960::s_expanded["PotentialSweep"] = 1;
    CM1960::s_expanded["Other"] = 0;
    CM1960::s_bViewAsTree = 1;
    CM1960 s;
    s.m_iTechnique = 4; // Chronoamperometry, under Potential Step/Pulse
    plat::DialogDriver d(s);
    d.Open();
    EXPECT_TRUE(d.Visible("#1721"));
    EXPECT_FALSE(d.Visible("#1120"));

    // No Specialty node; Potential Sweep expanded from the profile, Potential Step/Pulse for the
    // selected technique, Other collapsed. Categories carry no technique, techniques their id.
    const int tree = CM1960::IDC_TREE;
    std::vector<std::string> names;
    std::vector<bool> expanded;
    for (const int node : s.GetTreeChildren(tree, 0)) {
        names.push_back(s.GetTreeItemText(tree, node));
        expanded.push_back(s.IsTreeItemExpanded(tree, node));
        EXPECT_EQ(s.GetTreeItemData(tree, node), CM1960::kNone);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{ "Potential Sweep",
                                         "Potential Step/Pulse",
                                         "Galvanostatic (controlled current)",
                                         "Time-Based",
                                         "Alternating Current (AC)",
                                         "Other" }));
    EXPECT_EQ(expanded, (std::vector<bool>{ true, true, false, false, false, false }));
    const std::vector<int> sweep = s.GetTreeChildren(tree, s.GetTreeChildren(tree, 0).front());
    ASSERT_EQ(sweep.size(), 3u);
    EXPECT_EQ(s.GetTreeItemText(tree, sweep[2]), "TAFEL - Tafel Plot");
    EXPECT_EQ(s.GetTreeItemData(tree, sweep[2]), 3);
    EXPECT_EQ(d.SelectedText("#1721"), "CA - Chronoamperometry");

    // A category node clears the technique; OK refuses and stays open.
    ASSERT_TRUE(d.Select("#1721", "Potential Sweep"));
    EXPECT_EQ(s.m_iTechnique, CM1960::kNone);
    EXPECT_EQ(d.Selection("#1120"), -1);
    EXPECT_EQ(d.Text("#349"), "");
    EXPECT_EQ(d.Ok(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Please select a technique.");

    // Double-clicking a category leaves the dialog open (the tree folds it); double-clicking a
    // technique is OK, and the categories are kept as the user left them.
    ASSERT_TRUE(d.Run("dblclick #1721=Potential Sweep"));
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(s.m_iTechnique, CM1960::kNone);
    ASSERT_TRUE(d.Run("collapse #1721=Potential Step/Pulse; expand #1721=Other; "
                      "dblclick #1721=ECN - Electrochemical Noise Measurement"));
    EXPECT_EQ(d.Result(), plat::kIdOk);
    EXPECT_EQ(s.m_iTechnique, 37);
    EXPECT_EQ(CM1960::s_expanded["PotentialSweep"], 0);
    EXPECT_EQ(CM1960::s_expanded["PotentialStep/Pulse"], 0);
    EXPECT_EQ(CM1960::s_expanded["Other"], 1);
    EXPECT_EQ(CM1960::s_expanded["Time-Based"], 0);
}

TEST_F(Selector, ListAndTreeFollowEachOther)
{
    CM1960 s;
    s.m_iTechnique = 0;
    plat::DialogDriver d(s);
    d.Open();
    // In the list: the tree selects the same technique and opens its category.
    ASSERT_TRUE(d.SelectIndex("#1120", 13));
    EXPECT_EQ(d.SelectedText("#1721"), "i-t - Amperometric i-t Curve");
    ASSERT_TRUE(d.Run("check View as tree"));
    EXPECT_TRUE(d.Visible("#1721"));
    EXPECT_EQ(s.FocusId(), CM1960::IDC_TREE);
    // In the tree: the list selects its row.
    ASSERT_TRUE(d.Select("#1721", "BE - Bulk Electrolysis with Coulometry"));
    EXPECT_EQ(d.Selection("#1120"), 18);
    EXPECT_EQ(d.Text("#349"), "BE - Bulk Electrolysis with Coulometry");
    // Cancel stores no expansion.
    EXPECT_EQ(d.Cancel(), plat::kIdCancel);
    EXPECT_TRUE(CM1960::s_expanded.empty());
}

TEST_F(Selector, TechniqueWithoutARowOpensWithNothingSelected)
{
    // 31 is selectable but listed nowhere; row 31 is Potentiometric Stripping Analysis (16).
    CM1960 s;
    s.m_iTechnique = 31;
    plat::DialogDriver d(s);
    d.Open();
    EXPECT_EQ(d.Selection("#1120"), -1);
    EXPECT_EQ(d.Text("#349"), "");
    EXPECT_EQ(d.Ok(), 0);
    EXPECT_EQ(ui.Boxes().back().text, "Please select a technique.");
    ASSERT_TRUE(d.SelectIndex("#1120", 31));
    EXPECT_EQ(d.Ok(), plat::kIdOk);
    EXPECT_EQ(s.m_iTechnique, 16);
}

TEST_F(Selector, CheckBoxesAreStoredOnOkOnlyAndWrittenUnderTheirKeys)
{
    CM1960::s_bRunNow = 0;
    {
        CM1960 s;
        plat::DialogDriver d(s);
        d.Open();
        ASSERT_TRUE(d.Run("check Run prompt after params; cancel"));
    }
    EXPECT_EQ(CM1960::s_bRunNow, 0);
    {
        CM1960 s;
        s.m_iTechnique = 1;
        plat::DialogDriver d(s);
        d.Open();
        ASSERT_TRUE(d.Run("check Run prompt after params; check Always confirm parameters; "
                          "check Use current tech on startup; check View as tree; ok"));
    }
    EXPECT_EQ(CM1960::s_bRunNow, 1);
    EXPECT_EQ(CM1960::s_bAlwaysShowParams, 1);
    EXPECT_EQ(CM1960::s_iDefaultTechnique, 1); // the destructor keeps the default
    EXPECT_EQ(CM1960::GetDefaultTechnique(), 1);

    CM1960::SaveSettings();
    const std::string ini = CProfileSection::ProfileFile();
    EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "RunNow", -1), 1);
    EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "AlwaysShowParams", -1), 1);
    EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "DefaultTechnique", -1), 1);
    EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "ViewAsTree", -1), 1);
    EXPECT_EQ(plat::GetProfileInt(ini, "CM1960", "ExpandCategoryPotentialSweep", -1), 1);
    EXPECT_EQ(
        plat::GetProfileString(ini, "CM1960", "Categories", ""),
        "AlternatingCurrent(AC)|Galvanostatic(controlledcurrent)|Other|PotentialStep/Pulse|PotentialSweep|Time-Based|");
    CM1960::s_bRunNow = 0;
    CM1960::s_bAlwaysShowParams = 0;
    CM1960::s_iDefaultTechnique = 0;
}

} // namespace
