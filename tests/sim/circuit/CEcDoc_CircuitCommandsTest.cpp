// The circuit toolbar's commands on a document: the one road through SetCircuitAction with its
// refusals, the Param dialog's range, the Fitting command's intake and the fit's arming paint,
// the enable rules, and Exit.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "platform/CmdUI.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/cmdtables.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class CircuitCommands : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        doc->m_setup.m_iTechnique = tech::IMP;
        doc->m_setup.m_fHighFreq = 1e4f;
        doc->m_setup.m_fLowFreq = 1.0f;
        doc->m_setup.m_iImpPoints[1] = 6;
        doc->m_iCircuitEditorOn = 1;
        ed = doc->m_pCircuitEditor.get();
        // Model 2: R(C|R), a complete circuit.
        ed->m_action = 52;
        ed->PlaceModel();
        ed->m_action = 0;
        // 20 points of a spectrum, 1 Hz to 10 kHz.
        const int n = 20;
        doc->m_setup.m_iPointCount = n;
        for (int i = 0; i < n; ++i) {
            doc->m_pRawX[i] = static_cast<float>(std::pow(10.0, 4.0 - 4.0 * i / (n - 1)));
            doc->m_pRawY[i] = 100.0f;
            doc->m_pRawY[n + i] = -10.0f;
        }
    }
    void TearDown() override
    {
        g_fitRunning = 0;
        g_fitIdle = 1;
        doc.reset();
        UiTest::TearDown();
    }
    bool Enabled(int id)
    {
        plat::CmdUI ui(id);
        doc->OnUpdateCircuitCommand(&ui);
        return !ui.EnableCalled() || ui.State().enabled;
    }
    // Runs CSIPar with the script; the dialog's text of the first box shown, if any.
    void Param(const std::string& script)
    {
        ui.OnDialog([&](plat::Dialog& dialog) {
            plat::DialogDriver driver(dialog);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            if (!driver.Ended())
                driver.Cancel();
            return dialog.Result();
        });
        doc->OnCircuitCommand(cmd::kCircuitParam);
    }

    std::unique_ptr<CEcDoc> doc;
    CCircuitEditor* ed = nullptr;
};

TEST_F(CircuitCommands, ActionsWaitForThePaintAndAFitLetsOnlyStopThrough)
{
    doc->OnCircuitCommand(32948);
    EXPECT_EQ(ed->m_action, 6);
    ed->m_action = 0;
    // During a fit every code but Fitting Stop beeps; model commands are not even tried.
    g_fitRunning = 1;
    const std::size_t beeps = ui.Beeps().size();
    doc->SetCircuitAction(17);
    EXPECT_EQ(ed->m_action, 0);
    EXPECT_EQ(ui.Beeps().size(), beeps + 1);
    doc->OnCircuitCommand(32965);
    EXPECT_EQ(ed->m_action, 0);
    EXPECT_EQ(ed->m_model, 2);
    doc->OnCircuitCommand(cmd::kCircuitFittingStop);
    EXPECT_EQ(ed->m_action, 16);
    EXPECT_EQ(g_fitIdle, 1);
    EXPECT_FALSE(Enabled(32948));
    EXPECT_TRUE(Enabled(cmd::kCircuitFittingStop));
    g_fitRunning = 0;

    // An incomplete circuit refuses the actions that need one, and Save and Simulate say so.
    ed->m_action = 17;
    plat::RecordingDC dc(1000, 1000);
    ed->OnDraw(dc);
    EXPECT_EQ(ed->m_elementCount, 2);
    EXPECT_FALSE(Enabled(cmd::kCircuitSimulate));
    doc->SetCircuitAction(14);
    EXPECT_EQ(ed->m_action, 0);
    doc->OnCircuitCommand(cmd::kCircuitSimulate);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Invalid circuit!");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error!");
    // The rearrange button still steps its mode.
    doc->OnCircuitCommand(cmd::kCircuitRearrange);
    EXPECT_EQ(ed->m_rearrangeMode, 1);
    EXPECT_EQ(ed->m_action, 0);
}

TEST_F(CircuitCommands, ParamTakesTwoToTwoHundredPointsAndSwapsTheRange)
{
    Param("set High Freq (Hz)=10; set Low Freq (Hz)=1000; set Point per Decade Freq=201; ok");
    EXPECT_EQ(ed->m_rangeSet, 0);
    Param("set Point per Decade Freq=1; ok");
    EXPECT_EQ(ed->m_rangeSet, 0);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "Enter an integer between 2 and 200.");
    Param("set High Freq (Hz)=10; set Low Freq (Hz)=1000; set Point per Decade Freq=200; ok");
    EXPECT_EQ(ed->m_rangeSet, 1);
    EXPECT_EQ(ed->m_freqLow, 10.0f);
    EXPECT_EQ(ed->m_freqHigh, 1000.0f);
    EXPECT_EQ(ed->m_pointsPerDecade, 200);
}

TEST_F(CircuitCommands, FittingCorrectsTheRangeAndArmsAtTheFirstPaint)
{
    ed->m_rangeSet = 1;
    ed->m_freqLow = 0.1f;
    ed->m_freqHigh = 1e5f;
    doc->OnCircuitCommand(cmd::kCircuitFitting);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Frequency out of range. Corrected.");
    EXPECT_EQ(ed->m_freqLow, 1.0f);
    EXPECT_EQ(ed->m_freqHigh, 1e4f);
    EXPECT_EQ(ed->m_action, 15);
    EXPECT_EQ(doc->m_setup.m_iSourceFit, 1);
    // The first paint only arms the fit; stopping it before the next paint leaves it unrun.
    plat::RecordingDC dc(1000, 1000);
    EXPECT_EQ(ed->OnDraw(dc), 0);
    EXPECT_EQ(g_fitRunning, 1);
    EXPECT_FALSE(Enabled(cmd::kCircuitFitting));

    // No data: error 37.
    g_fitRunning = 0;
    doc->m_setup.m_iPointCount = 0;
    doc->OnCircuitCommand(cmd::kCircuitFitting);
    EXPECT_EQ(Texts().back(), "No data available.");
}

TEST_F(CircuitCommands, ExitLeavesTheEditor)
{
    g_iCircuitToolbar = 1;
    EXPECT_TRUE(Enabled(cmd::kCircuitExit));
    doc->OnCircuitCommand(cmd::kCircuitExit);
    EXPECT_EQ(doc->m_iCircuitEditorOn, 0);
    EXPECT_EQ(g_iCircuitToolbar, 0);
    EXPECT_FALSE(Enabled(cmd::kCircuitExit));

    // Sim > Mechanism switches the editor on for impedance data, and off with both flags for
    // any other data.
    doc->OnMechanism();
    EXPECT_EQ(doc->m_iCircuitEditorOn, 1);
    EXPECT_EQ(g_iCircuitToolbar, 1);
    EXPECT_EQ(g_iEditorMode, 1);
    doc->m_setup.m_iTechnique = tech::CV;
    doc->OnMechanism();
    EXPECT_EQ(doc->m_iCircuitEditorOn, 0);
    EXPECT_EQ(g_iCircuitToolbar, 0);
    EXPECT_EQ(g_iEditorMode, 0);
}

} // namespace
