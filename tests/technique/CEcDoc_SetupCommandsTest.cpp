// Setup > Technique and Setup > Parameters of the document: the selector's choice, defaults on a
// change, the parameter dialog on the setup block with the values coming back, the current
// limit without the amplifier booster and the run prompt.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "support/DataFiles.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"
#include "technique/CM1960.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class SetupCommands : public ectest::DialogScript
{
protected:
    void TearDown() override
    {
        DialogScript::TearDown();
        CM1960::s_bAlwaysShowParams = 0;
        CM1960::s_bRunNow = 0;
    }

    CEcDoc doc;
};

TEST_F(SetupCommands, SameTechniqueWithoutAlwaysConfirmOnlyNotesTheChoice)
{
    doc.m_setup.m_iTechnique = 0;
    g_iLastTechnique = 5;
    doc.OnTechnique();
    EXPECT_EQ(opened, std::vector<int>{ 263 });
    EXPECT_EQ(g_iLastTechnique, 0);
}

TEST_F(SetupCommands, AnotherTechniqueResetsTheDefaultsAndOpensItsDialog)
{
    doc.m_setup.m_iTechnique = 0;
    doc.m_setup.m_fQuietTime = 7;
    scripts[263] = "select #1120=#1; ok"; // LSV
    inspect[646] = [](plat::DialogDriver& d) { EXPECT_NE(d.Text("Quiet Time (sec)"), "7"); };
    doc.OnTechnique();
    EXPECT_EQ((opened), (std::vector<int>{ 263, 646 }));
    EXPECT_EQ(doc.m_setup.m_iTechnique, 1);
    EXPECT_EQ(doc.m_setup.m_strTechAbbr, "LSV");
    EXPECT_EQ(doc.m_setup.m_strTechName, "Linear Sweep Voltammetry");
}

TEST_F(SetupCommands, ParametersComeBackIntoTheSetupBlockAndShowAgain)
{
    doc.m_setup.m_iTechnique = 0;
    doc.SetDefaultParameters();
    doc.m_iHasSecondChannel = 1;
    scripts[821] = "set High E (V)=0.7; check Diff Scan; set Differential E (V)=0.05; set Sweep Segments=4; ok";
    doc.OnParameters();
    EXPECT_EQ(opened, std::vector<int>{ 821 });
    EXPECT_FLOAT_EQ(doc.m_setup.m_fHighE, 0.7f);
    EXPECT_FLOAT_EQ(doc.m_setup.m_fE2Delta, 0.05f);
    EXPECT_EQ(doc.m_setup.m_iE2DScan, 1);
    EXPECT_EQ(doc.m_setup.m_fSegments, 4.f);
    EXPECT_EQ(doc.m_setup.m_fSegments2, 4.f);

    // The second opening shows what the first one took.
    scripts[821] = "cancel";
    inspect[821] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text("High E (V)"), "0.7");
        EXPECT_EQ(d.Text("Differential E (V)"), "0.05");
        EXPECT_EQ(d.CheckState("Diff Scan"), 1);
    };
    doc.OnParameters();
    EXPECT_FLOAT_EQ(doc.m_setup.m_fHighE, 0.7f);
}

TEST_F(SetupCommands, CurrentsAboveTheLimitWithoutTheBooster)
{
    // Galvanostatic charge-discharge is edited as chronopotentiometry.
    doc.m_setup.m_iTechnique = 43;
    doc.m_setup.m_fCathodicCurrent = -0.3f;
    doc.m_setup.m_fAnodicCurrent = 0.25f;
    // Times and interval the chronopotentiometry dialog accepts.
    doc.m_setup.m_fStepTime[0] = doc.m_setup.m_fStepTime[1] = 1;
    doc.m_setup.m_fSampleInterval = 0.01f;
    doc.m_setup.m_fSegments = 2;
    doc.OnParameters();
    EXPECT_EQ(doc.m_setup.m_iTechnique, 15);
    EXPECT_FLOAT_EQ(doc.m_setup.m_fCathodicCurrent, -0.25f);
    EXPECT_FLOAT_EQ(doc.m_setup.m_fAnodicCurrent, 0.25f);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, "Current can not exceed 0.25A without Amp Booster.");

    // Exactly 0.25 A passes without a query.
    ui.Reset();
    doc.OnParameters();
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SetupCommands, RunPromptOnlyAfterOkWithTheSettingOn)
{
    doc.m_setup.m_iTechnique = 0;
    doc.SetDefaultParameters();
    CM1960::s_bRunNow = 1;
    ui.QueueAnswer(plat::Answer::No);
    doc.OnParameters();
    EXPECT_EQ(Texts(),
              std::vector<std::string>{ "Run the experiment now?\n\nDisable this question using Setup > "
                                        "Technique." });
    ui.Reset();
    scripts[820] = "cancel";
    doc.OnParameters();
    EXPECT_TRUE(ui.Boxes().empty());
}

// A sampling-scheme document holds the sensitivity its list shows, from its defaults on: the list
// starts at 1 A/V, its index is the range code the run sends, and the value kept is that
// entry's, in the setup block and in a data file read back.
TEST_F(SetupCommands, SamplingSchemeHoldsTheSensitivityItsListShows)
{
    const ectest::TempHome home;
    doc.m_setup.m_iTechnique = tech::SMPL;
    doc.SetDefaultParameters();
    std::string shown;
    inspect[728] = [&](plat::DialogDriver& d) { shown = d.SelectedText("Sensitivity (A/V)"); };
    doc.OnParameters();
    EXPECT_EQ(shown, "1.e-005");
    EXPECT_EQ(doc.m_setup.m_iSensitivity, 5);
    EXPECT_FLOAT_EQ(doc.m_setup.m_fSensitivity, 1e-5f);

    struct Row
    {
        const char* entry;
        int index;
        float value;
    };
    const Row rows[] = { { "1.e-000", 0, 1.0f }, { "1.e-006", 6, 1e-6f }, { "1.e-012", 12, 1e-12f } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        scripts[728] = std::string("select Sensitivity (A/V)=") + r.entry + "; ok";
        doc.OnParameters();
        EXPECT_EQ(doc.m_setup.m_iSensitivity, r.index);
        EXPECT_FLOAT_EQ(doc.m_setup.m_fSensitivity, r.value);
        const std::string path = ectest::WriteDataFile(home.Path(), "smpl.bin", [&](CExpData& d) {
            ectest::FillCv(d, 16, 1, "smpl");
            d.m_iTechnique = tech::SMPL;
            d.m_iSensitivity = doc.m_setup.m_iSensitivity;
            d.m_fSensitivity = doc.m_setup.m_fSensitivity;
        });
        CExpData read(0);
        read.m_strPathName = path;
        ASSERT_EQ(read.ReadFile(), 1);
        EXPECT_EQ(read.m_iSensitivity, r.index);
        EXPECT_FLOAT_EQ(read.m_fSensitivity, r.value);
    }
}

// The amperometric techniques' Scales during Run shows three in a fresh settings folder, and so
// where an earlier version's settings file holds 0 (no choice in the list); OK keeps it.
TEST_F(SetupCommands, ScalesDuringRunStartsAtThree)
{
    const ectest::TempHome fresh;
    std::string shown;
    inspect[942] = [&](plat::DialogDriver& d) { shown = d.SelectedText("Scales during Run"); };
    const auto parameters = [&](CEcDoc& d) {
        shown.clear();
        d.m_setup.m_iTechnique = tech::IT;
        d.SetDefaultParameters();
        d.OnParameters();
        EXPECT_EQ(shown, "3");
        EXPECT_EQ(g_iRecordChoice, 3);
    };
    {
        CEcDoc first;
        SCOPED_TRACE("a fresh settings folder");
        parameters(first);
        // As an earlier version kept it: the document's end writes it into the settings file.
        g_iRecordChoice = 0;
    }
    CEcDoc again;
    SCOPED_TRACE("a settings file holding 0");
    parameters(again);
}

} // namespace
