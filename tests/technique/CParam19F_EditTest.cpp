// Setup > Parameters on the record: the dialog chosen, the copy-in and copy-back conversions,
// the sensitivity values and the normalisation after OK, and nothing after Cancel.
#include "support/DialogScript.h"
#include "technique/CParam19F.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EditParameters : public ectest::DialogScript
{
protected:
    /// The script and check of whichever dialog the record opens.
    void Script(const std::string& text, std::function<void(plat::DialogDriver&)> check = nullptr)
    {
        for (const int id : { 820, 821, 646, 720, 649, 658, 654 }) {
            scripts[id] = text;
            inspect[id] = check;
        }
    }
};

TEST_F(EditParameters, CyclicVoltammetryRoundTripIsConvertedAndNormalised)
{
    CParam19F p;
    p.m_fSegments = 2.9f; // whole numbers show truncated
    p.m_fInitPolarity = 1;
    Script("set Sweep Segments=3; set High E (V)=0.81234; set Low E (V)=-0.2; "
           "select Sensitivity (A/V)=1.e-007; select Initial Scan Polarity=Negative; ok",
           [](plat::DialogDriver& d) {
               EXPECT_EQ(d.Text("Sweep Segments"), "2");
               EXPECT_EQ(d.SelectedText("Initial Scan Polarity"), "Positive");
               EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-005");
           });
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 820 });
    EXPECT_EQ(p.m_fSegments, 3.f);
    EXPECT_EQ(p.m_fCycles, 3.f);
    EXPECT_EQ(p.m_iSensIndex, 6);
    EXPECT_FLOAT_EQ(p.m_fSens, 1e-7f);
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.812f); // normalised to the millivolt
    EXPECT_EQ(p.m_fInitPolarity, 0.f);
}

TEST_F(EditParameters, AutoSensitivityIsClearedAtHighDataRatesEvenOnCancel)
{
    CParam19F p; // 0.1 V/s at 1 mV: 100 points per second
    p.m_bAutoSens = 1;
    Script("set Init E (V)=0.3; cancel",
           [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); });
    EXPECT_EQ(p.EditParameters(), 0);
    EXPECT_EQ(p.m_bAutoSens, 0);
    EXPECT_EQ(p.m_fInitE, 0.f);

    // Slow enough: the check shows and stays.
    p.m_bAutoSens = 1;
    p.m_fScanRate = 0.005f;
    Script("ok", nullptr);
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(p.m_bAutoSens, 1);
}

TEST_F(EditParameters, SecondElectrodeDialogsCarryElectrodeTwo)
{
    CParam19F p;
    p.m_bSecondElectrode = 1;
    p.m_bE2On = 1;
    p.m_afStepE[1] = 0.25f;
    p.m_bSwapElectrodes = 1;
    Script("check Diff Scan; set Differential E (V)=0.05; set Scan Rate (V/s)=30; ok", [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState("Constant E"), 1);
        EXPECT_EQ(d.Text("Electrode 2::Potential (V)"), "0.25");
    });
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened, std::vector<int>{ 821 });
    EXPECT_EQ(p.m_bE2On, 0);
    EXPECT_EQ(p.m_bE2DiffScan, 1);
    EXPECT_FLOAT_EQ(p.m_fDiffE, 0.05f);
    EXPECT_EQ(p.m_bSwapElectrodes, 0); // above 25 V/s

    // LSV with electrode 2 clears automatic sensitivity above five points per second before
    // the dialog opens and then takes the check as the user left it.
    p.m_iTechnique = 1;
    p.m_fScanRate = 0.008f; // 8 points per second
    p.m_bAutoSens = 1;
    Script("check Auto Sens if Scan Rate <= 0.005 V/s; ok",
           [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0); });
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened.back(), 720);
    EXPECT_EQ(p.m_bAutoSens, 1);

    // Tafel has one dialog.
    p.m_iTechnique = 3;
    Script("ok", nullptr);
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_EQ(opened.back(), 654);
}

TEST_F(EditParameters, TechniquesWithoutADialog)
{
    // An identifier without a dialog is reported, and the record is still normalised.
    CParam19F p;
    p.m_iTechnique = 31;
    p.m_iSensIndex = 13;
    p.m_iSensIndex2 = 13;
    p.m_fInitE = 0.12345f;
    EXPECT_EQ(p.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes()[0].text.rfind("Invalid technique ID = 31.\n\n", 0), 0u);
    EXPECT_FLOAT_EQ(p.m_fSens, 1e-7f);
    EXPECT_FLOAT_EQ(p.m_fSens2, 1e-6f); // no charge ranges on channel 2
    EXPECT_FLOAT_EQ(p.m_fInitE, 0.123f);

    // A scanning-probe technique on a model of neither family opens nothing and says nothing.
    ui.Reset();
    CParam19F pac;
    pac.m_iTechnique = 24;
    pac.m_iModel = 1960;
    pac.m_iSensIndex = 2;
    EXPECT_EQ(pac.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FLOAT_EQ(pac.m_fSens, 1e-3f);
}

} // namespace
