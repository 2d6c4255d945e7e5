// The command enable rules: the table over a state, with the cases the rules are known for, and
// the document's update handler with the rules' side effects and the idle hook.
#include "doc/enablerules.h"

#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/Globals.h"
#include "doc/productnames.h"
#include "platform/CmdUI.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// A state with data on display (20 points of cyclic voltammetry) and nothing running.
class Rules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.m_iTechnique = 0;
        setup.m_iPointCount = 20;
        setup.m_fScanRate = 0.1f;
        setup.m_iInstrumentModel = 1960;
        data.m_iPointCount = 20;
        s.setup = &setup;
        s.data = &data;
    }

    bool Enabled(int id) const { return EvaluateEnableRule(id, s).enabled; }
    int Check(int id) const { return EvaluateEnableRule(id, s).check.value_or(-1); }

    CParamBlock setup;
    CParamBlock data;
    EnableRuleState s;
};

} // namespace

TEST_F(Rules, TableHasEveryCommandOnce)
{
    std::set<int> ids;
    for (const EnableRule& r : EnableRules())
        EXPECT_TRUE(ids.insert(r.id).second) << r.id;
    EXPECT_EQ(ids.size(), 90u);
    EXPECT_EQ(FindEnableRule(32822), nullptr); // Copy to Clipboard has none
    EXPECT_TRUE(EvaluateEnableRule(32822, s).enabled);
    EXPECT_STREQ(FindEnableRule(32974)->item, "DataProc > Baseline Fitting & Subtraction");
}

TEST_F(Rules, NoDataDisablesWhatNeedsData)
{
    setup.m_iPointCount = 0;
    for (int id : { 57604, 57607, 32838, 32837, 32807 })
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(32823)); // Smooth asks for no points
    setup.m_iTechnique = 12;
    EXPECT_FALSE(Enabled(32823));
    // An image counts as data.
    setup.m_iImageRows = 1;
    EXPECT_TRUE(Enabled(57604));
}

TEST_F(Rules, RunningDisablesAndTheRunControlsFollowTheTechnique)
{
    EXPECT_FALSE(Enabled(32794));
    EXPECT_EQ(Check(32794), 0);
    EXPECT_TRUE(Enabled(32795));

    // Cyclic voltammetry at 0.6 V/s: no pausing or reversing during the run ...
    s.running = 1;
    setup.m_fScanRate = 0.6f;
    EXPECT_FALSE(Enabled(32794));
    EXPECT_FALSE(Enabled(32796));
    for (int id : { 32789, 32790, 32791, 32792, 57602, 57665, 32816, 32931 })
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(32795));
    // ... but again while a CV simulation is pending.
    s.simPending = 1;
    EXPECT_TRUE(Enabled(32794));
    EXPECT_TRUE(Enabled(32796));
    s.paused = 1;
    EXPECT_EQ(Check(32794), 1);

    // At 0.5 V/s a sequential scan cannot be reversed; Tafel data always can.
    s.simPending = 0;
    setup.m_fScanRate = 0.5f;
    EXPECT_TRUE(Enabled(32796));
    setup.m_iSequential = 1;
    EXPECT_FALSE(Enabled(32796));
    setup.m_iTechnique = 3;
    EXPECT_TRUE(Enabled(32796));

    // Another document's run keeps Setup > System and pausing, not this document's commands.
    s.running = 0;
    s.anyRunning = 1;
    setup.m_iTechnique = 11;
    setup.m_fSampleInterval2 = 0.001f;
    EXPECT_FALSE(Enabled(32791));
    EXPECT_TRUE(Enabled(32789));
    EXPECT_FALSE(Enabled(32794));
    setup.m_fSampleInterval2 = 0.002f;
    EXPECT_TRUE(Enabled(32794));
}

TEST_F(Rules, ZeroCurrentNeedsAmperometryWithASlowEnoughInterval)
{
    struct Case
    {
        int technique;
        float interval;
        bool enabled;
    };
    for (const Case& c :
         { Case{ 11, 0.002f, true }, Case{ 11, 0.0019f, false }, Case{ 11, 1.0f, true }, Case{ 10, 0.01f, false } }) {
        setup.m_iTechnique = c.technique;
        setup.m_fSampleInterval = c.interval;
        EXPECT_EQ(Enabled(32981), c.enabled) << c.technique << " " << c.interval;
        EXPECT_EQ(Enabled(32984), c.enabled);
    }
}

TEST_F(Rules, ZoomAndManualResultsClearTheirModesWhenDisabled)
{
    s.zoomMode = 1;
    s.plotLayout = 1; // overlay
    EXPECT_TRUE(Enabled(32813));
    EXPECT_EQ(Check(32813), 1);
    for (int layout : { 2, 3 }) {
        s.plotLayout = layout;
        const RuleResult r = EvaluateEnableRule(32813, s);
        EXPECT_FALSE(r.enabled);
        EXPECT_EQ(r.check.value_or(-1), 0);
        EXPECT_EQ(r.effects, unsigned(kRuleClearZoomMode));
    }
    s.allChannels = 1; // all channels: disabled, nothing else
    EXPECT_EQ(EvaluateEnableRule(32813, s), (RuleResult{ false, std::nullopt, 0 }));
    s.allChannels = 0;

    s.plotLayout = 0;
    s.manualResultsMode = 1;
    EXPECT_EQ(Check(32814), 1);
    setup.m_iTechnique = 14; // impedance shows manual results only for plot type 0
    setup.m_iPlotData = 1;
    EXPECT_EQ(EvaluateEnableRule(32814, s).effects, unsigned(kRuleClearManualResults));
    setup.m_iPlotData = 0;
    setup.m_iPointCount = 1; // too few points: disabled, mode kept
    const RuleResult few = EvaluateEnableRule(32814, s);
    EXPECT_FALSE(few.enabled);
    EXPECT_EQ(few.check.value_or(-1), 1);
    EXPECT_EQ(few.effects, 0u);
}

TEST_F(Rules, PlotListsDecideReplotAndManage)
{
    s.overlayFiles = 0;
    EXPECT_TRUE(Enabled(32808));
    EXPECT_FALSE(Enabled(33114));
    s.overlayFiles = 2;
    EXPECT_TRUE(Enabled(33114));
    s.plotLayout = 3; // the list decides even where the overlay rule disables
    EXPECT_FALSE(Enabled(32808));
    EXPECT_TRUE(Enabled(33117));
    setup.m_iPointCount = 0;
    EXPECT_FALSE(Enabled(33117));
    EXPECT_FALSE(Enabled(33115)); // no parallel files
}

TEST_F(Rules, ChannelsAndModels)
{
    s.channel = 3;
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Check(33044 + k - 1), k == 3 ? 1 : 0) << k;
    EXPECT_EQ(Check(33125), 0);
    s.allChannels = 1;
    EXPECT_EQ(Check(33046), 0);
    EXPECT_EQ(Check(33125), 1);

    EXPECT_TRUE(Enabled(32805));
    setup.m_iInstrumentModel = 3386; // rotating disk, but its settings are not kept
    EXPECT_TRUE(Enabled(32805));
    EXPECT_FALSE(KeepsRotatingDiskSettings(3386));
    setup.m_iInstrumentModel = 1000;
    EXPECT_FALSE(Enabled(32805));
}

TEST_F(Rules, IrCompensationIsSwitchedOffForTechniquesWithoutIt)
{
    EXPECT_EQ(EvaluateEnableRule(32801, s), (RuleResult{ true, std::nullopt, 0 }));
    setup.m_iTechnique = 14;
    EXPECT_EQ(EvaluateEnableRule(32801, s), (RuleResult{ false, std::nullopt, kRuleIrCompensationOff }));
    setup.m_iTechnique = 3;
    EXPECT_TRUE(Enabled(32801));
    setup.m_iAutoSens = 1;
    EXPECT_FALSE(Enabled(32801));
    s.running = 1; // running: disabled, nothing switched off
    EXPECT_EQ(EvaluateEnableRule(32801, s).effects, 0u);
}

TEST(ProductNames, RevisionLetter)
{
    EXPECT_EQ(ProductNameId(1960), 33408);
    EXPECT_EQ(ProductTitle(1960, 6), "QEL1960F Electrochemical Analyzer");
    EXPECT_EQ(ProductTitle(1960, 0), "QEL1960 Electrochemical Analyzer");
    EXPECT_EQ(ProductTitle(1960, 7), "QEL1960G Electrochemical Analyzer");
    EXPECT_EQ(ProductTitle(1960, 8), ProductName(1960));
    EXPECT_EQ(ProductTitle(4242, 0), "");
}

namespace {

class DocRules : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override
    {
        g_iFourElectrode = 0;
        g_iCheckComIdle = 0;
        g_iRunning = 0;
        g_iReturnToPresentPlot = 0;
        plat::SetUi(nullptr);
    }

    plat::CommandState Update(int id)
    {
        plat::CmdUI ui(id);
        EXPECT_TRUE(doc.OnUpdateCmdUI(ui)) << id;
        return ui.State();
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcDoc doc;
};

} // namespace

TEST_F(DocRules, EveryRuleReachesTheDocumentsUpdate)
{
    doc.m_iRunning = 1;
    for (const EnableRule& r : EnableRules()) {
        plat::CmdUI ui(r.id);
        EXPECT_TRUE(doc.OnUpdateCmdUI(ui)) << r.id;
        const RuleResult expected = EvaluateEnableRule(r.id, doc.GetEnableRuleState());
        EXPECT_EQ(ui.EnableCalled(), !expected.enabled) << r.id;
        EXPECT_EQ(ui.State().check, expected.check) << r.id;
    }
    plat::CmdUI copy(32822);
    EXPECT_FALSE(doc.OnUpdateCmdUI(copy));
}

TEST_F(DocRules, SideEffectsChangeTheDocument)
{
    // A technique that cannot be compensated clears the test, its results and the next run's
    // compensation; the "Always" choice and the automatic mode stay.
    doc.m_setup.m_iTechnique = 14;
    for (int& word : doc.m_iIrCompWords)
        word = 1;
    doc.m_iIrCompLevel = 1;
    doc.m_setup.m_fParam56 = 12.5f;
    doc.m_setup.m_fParam57 = 42.0f;
    doc.m_setup.m_fParam58 = 3.0f;
    EXPECT_FALSE(Update(32801).enabled);
    EXPECT_EQ(doc.m_iIrCompWords[0], 0);
    EXPECT_EQ(doc.m_iIrCompWords[1], 0);
    EXPECT_EQ(doc.m_iIrCompWords[2], 1);
    EXPECT_EQ(doc.m_iIrCompWords[3], 1);
    EXPECT_EQ(doc.m_iIrCompLevel, 0);
    EXPECT_EQ(doc.m_setup.m_fParam56, 0.0f);
    EXPECT_EQ(doc.m_setup.m_fParam57, 0.0f);
    EXPECT_EQ(doc.m_setup.m_fParam58, 0.0f);

    doc.m_iZoomMode = 1;
    doc.m_iPlotLayout = 2;
    EXPECT_FALSE(Update(32813).enabled);
    EXPECT_EQ(doc.m_iZoomMode, 0);
}

TEST_F(DocRules, IdleHookWritesTechniqueElectrodesAndTitles)
{
    doc.m_setup.m_iTechnique = 11;
    doc.m_setup.m_strTechAbbr = "i-t";
    doc.m_strTitle = "Run Unsaved";
    doc.m_iTitlePending = 1;
    g_iFourElectrode = 1;
    g_iLastTechnique = 0;
    Update(32807);
    EXPECT_EQ(g_iLastTechnique, 11);
    EXPECT_EQ(doc.GetTitle(), "Run Unsaved");
    EXPECT_EQ(doc.m_iTitlePending, 0);
    EXPECT_EQ(doc.m_iFrameTitleSet, 1);
    EXPECT_EQ(g_strProductTitle, ProductTitle(1960, g_iInstrumentModelExt));
}
