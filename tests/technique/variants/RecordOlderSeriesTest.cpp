// The records of the B series and the older ones (19B, 20B, 20, 20A, 21, 22, 22B): their
// normalisers (one table per pair, the boxes in order), the dialog each technique opens by flag
// or model, the rules before their dialogs with Cancel, and the sensitivity scales.
#include "technique/variants/RecordCases.h"
#include "technique/variants/records/CParam19B.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

class OlderRecords : public ectest::RecordCases
{
protected:
    std::vector<std::string> Boxes() const { return BoxesSince(0); }
};

// ---- 19B and 20B ----

TEST_F(OlderRecords, Normalisers19BAnd20BAreSilent)
{
    for (const char* name : { "CParam19B", "CParam20B" }) {
        RunCases(name,
                 {
                     { 1, "m_fInitE=0.1234,m_fFinalE=-0.1236", "m_fInitE=0.123,m_fFinalE=-0.124" },
                     { 1, "m_fInitE=0.0005,m_fFinalE=-0.0005", "m_fInitE=0.001,m_fFinalE=-0.001" },
                     { 1, "m_fQuietTime=2.05", "m_fQuietTime=2" },
                     { 1, "m_fQuietTime=2.095", "m_fQuietTime=2.1" },
                     { 0, "m_fInitE=0.8,m_fHighE=0.5,m_fInitPolarity=1", "m_fHighE=0.8,m_fInitPolarity=0" },
                     { 1, "m_fInitE=0.5,m_fFinalE=-0.5", "m_fHighE=0.5,m_fLowE=-0.5,m_fInitPolarity=0" },
                     { 2, "m_fIncrE=0.0003", "m_fIncrE=0.0002" },
                     { 2, "m_fIncrE=0.0007", "m_fIncrE=0.0005" },
                     { 2, "m_fIncrE=0.00125", "m_fIncrE=0.001" },
                     { 4, "m_fPulseWidth=0.00337", "m_fPulseWidth=0.003" },
                     { 4, "m_fPulseWidth=1.234", "m_fPulseWidth=1.23" },
                     { 5, "m_fPulseWidth=123.4", "m_fPulseWidth=123" },
                     { 0, "m_fSampleInterval=0.0015", "m_fSampleInterval=0.001" },
                     { 0, "m_fSampleInterval=0.0008", "m_fSampleInterval=0.001" },
                     { 1, "m_fSampleInterval=0.00015", "m_fSampleInterval=0.0002" },
                     { 0, "m_fSampleInterval=4e-7", "m_fSampleInterval=4e-7" },
                     { 6, "m_fPulseWidth=0.05,m_fPulsePeriod=0.08", "m_fPulseWidth=0.04,m_fPulsePeriod=0.08" },
                     { 22, "m_fPulseWidth=0.05,m_f2ndPulseWidth=0.05,m_fPulsePeriod=0.1",
                       "m_fPulseWidth=0.033333335,m_f2ndPulseWidth=0.033333335" },
                     { 14, "m_fHighFrequency=5000,m_fLowFrequency=5000",
                       "m_fHighFrequency=100000,m_fLowFrequency=1000" },
                     // The cycles below 10 Hz are the first element; a frequency of 0 divides nothing.
                     { 17, "m_fFrequency=100,m_fSampleInterval=2", "m_fSampleInterval=5" },
                     { 17, "m_fFrequency=1,m_fSampleInterval=2", "m_fSampleInterval=10" },
                     { 17, "m_fFrequency=0,m_fSampleInterval=2.5", "m_fSampleInterval=2" },
                     { 31,
                       "m_fStepTime[0]=0.5,m_fStepTime[1]=0.3,m_fStepTime[2]=0.5,m_fStepTime[3]=0.3,"
                       "m_fStepTime[4]=0.5,m_fStepTime[5]=0.3,m_fSweepScanRate[1]=0.3,m_fSweepScanRate[3]=0.3,"
                       "m_fSweepScanRate[5]=0.3,m_fCycles=100000",
                       "m_fSweepScanRate[1]=0.295,m_fSweepScanRate[5]=0.295,m_fCycles=43690" },
                     // No data-length budget for multi-potential steps.
                     { 29, "m_fSampleInterval=0.001,m_fCycles=10000", "m_fSampleInterval=0.001" },
                     { 11, "m_fRunTime=0.05,m_fSampleInterval=0.01", "m_fSampleInterval=0.005" },
                     { 12, "m_fPreelectrolysisTime=10.5,m_fSampleInterval=0.014",
                       "m_fPreelectrolysisTime=10,m_fSampleInterval=0.01" },
                 });
    }
    RunCases("CParam19B",
             {
                 { 14, "m_bFtMode=1,m_fAmplitude=3", "m_fAmplitude=2.25" },
                 // Sonication within the time the current is off, or on.
                 { 36, "m_iBiasDcCurrent=0,m_fStepTime[0]=10,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=5" },
                 { 36, "m_iBiasDcCurrent=1,m_fStepTime[0]=4,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=4" },
                 { 36, "m_iBiasDcCurrent=2,m_fStepTime[0]=4,m_fStepTime[1]=5,m_fStepTime[2]=8", "m_fStepTime[2]=8" },
                 { 0, "m_bAuxRecording=1,m_fScanRate=1", "m_bAuxRecording=1" },
             });
    RunCases("CParam20B",
             {
                 { 14, "m_bFtMode=1,m_fAmplitude=3", "m_fAmplitude=3" },
                 { 0, "m_bAuxRecording=1,m_bE2Scan=1", "m_bE2On=0,m_bE2Scan=0,m_bE2DiffScan=0" },
                 { 4, "m_bAuxRecording=1,m_bE2DiffScan=1", "m_bE2DiffScan=0" },
                 { 11, "m_bAuxRecording=1,m_bE2On=1,m_bI2On=1", "m_bE2On=1,m_bI2On=0" },
                 { 27, "m_bE2On=1,m_fSweepScanRate[2]=10,m_fRunTime=0.0001", "m_fSweepScanRate[2]=5,m_fRunTime=0.0002" },
                 { 29, "m_fSampleInterval=0.0001", "m_fSampleInterval=0.0002" },
             });
}

TEST_F(OlderRecords, RulesBefore19BAnd20BDialogsStayOnCancel)
{
    // 19B clears automatic sensitivity at 20 points a second, before and after the dialog.
    CParam19B cv;
    cv.m_fScanRate = 0.02f;
    cv.m_bAutoSens = 1;
    inspect[522] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[522] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);
    scripts[522] = "click Auto Sens if Scan Rate <= 0.01 V/s; ok";
    EXPECT_EQ(cv.EditParameters(), 1);
    EXPECT_EQ(cv.m_bAutoSens, 0);

    // 20B clears it from 5 points a second before the dialog, but only above 10 after OK.
    CParam20B two;
    two.m_fScanRate = 0.008f;
    two.m_bAutoSens = 1;
    inspect[520] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[520] = "click Auto Sens if Scan Rate <= 0.01 V/s; ok";
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(two.m_bAutoSens, 1);

    // A negative stripping current is shown positive and stays so on Cancel.
    CParam20B psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);

    // Chronoamperometry below 5 ms leaves the auxiliary signal before the dialog opens.
    CParam19B ca;
    ca.m_iTechnique = 4;
    ca.m_bAuxRecording = 1;
    scripts[526] = "cancel";
    EXPECT_EQ(ca.EditParameters(), 0);
    EXPECT_EQ(ca.m_bAuxRecording, 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OlderRecords, Edit19BAnd20B)
{
    // The 20B cyclic voltammetry with electrode 2 in use: the converter off above 0.32 V/s.
    for (const auto& [rate, adc] : std::vector<std::pair<const char*, int>>{ { "0.4", 0 }, { "0.3", 1 } }) {
        CParam20B cv;
        cv.m_bHighResolutionAdc = 1;
        scripts[520] = std::string("set Scan Rate (V/s)=") + rate + "; click Constant E; ok";
        EXPECT_EQ(cv.EditParameters(), 1);
        EXPECT_EQ(cv.m_bE2On, 1);
        EXPECT_EQ(cv.m_bHighResolutionAdc, adc) << rate;
    }

    // Electrode 2's potential of the pulse dialogs is the second step potential.
    CParam20B dpv;
    dpv.m_iTechnique = 6;
    scripts[531] = "click On; set Potential (V)=0.25; ok";
    EXPECT_EQ(dpv.EditParameters(), 1);
    EXPECT_EQ(dpv.m_bE2On, 1);
    EXPECT_FLOAT_EQ(dpv.m_fStepE[1], 0.25f);

    // No dialog and no word: the index maps (44 leaves the value), the normaliser runs.
    for (const int technique : { 30, 40 }) {
        CParam19B none;
        none.m_iTechnique = technique;
        none.m_fInitE = 0.0004f;
        opened.clear();
        EXPECT_EQ(none.EditParameters(), 1);
        EXPECT_TRUE(opened.empty());
        EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-6f);
        EXPECT_FLOAT_EQ(none.m_fInitE, 0.f);
        none.m_iSensitivity = 44;
        EXPECT_EQ(none.EditParameters(), 1);
        EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-6f);
    }
    CParam20B sonic;
    sonic.m_iTechnique = 36;
    sonic.m_iSensitivity2 = 3;
    opened.clear();
    EXPECT_EQ(sonic.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(sonic.m_fSensitivity2, 0.01f);
    EXPECT_TRUE(Boxes().empty());

    // Chronocoulometry's charge entries.
    CParam19B cc;
    cc.m_iTechnique = 5;
    scripts[513] = "select Sensitivity (C or A/V)=1.e-8 C/V; ok";
    EXPECT_EQ(cc.EditParameters(), 1);
    EXPECT_EQ(cc.m_iSensitivity, 40);
    EXPECT_FLOAT_EQ(cc.m_fSensitivity, 1e-8f);

    // The sweep-step functions list decades: the 1-2-5 index crosses by value.
    CParam19B ssf;
    ssf.m_iTechnique = 27;
    for (float& rate : ssf.m_fSweepScanRate)
        rate = 0.1f;
    ssf.m_fRunTime = 0.01f;
    inspect[343] = [](plat::DialogDriver& d) { EXPECT_EQ(d.SelectedText("Sensitivity (A/V)"), "1.e-006"); };
    scripts[343] = "select Sensitivity (A/V)=1.e-003; ok";
    EXPECT_EQ(ssf.EditParameters(), 1);
    EXPECT_EQ(ssf.m_iSensitivity, 6);
    EXPECT_FLOAT_EQ(ssf.m_fSensitivity, 0.001f);
}

TEST_F(OlderRecords, Snapping19BAnd20B)
{
    CParam19B s;
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 0.03f, 1, 0.05f }, { 0.05f, 1, 0.05f }, { 0.050005f, 1, 0.05f }, { 0.0501f, 0, 0.1f },
             { 3e-13f, 0, 3e-13f } }) {
        s.m_iSensitivity = 0;
        s.m_fSensitivity = value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(s.m_fSensitivity, snapped) << value;
    }
    // Chronocoulometry keeps its charge entry; another technique takes the index from the value.
    s.m_iTechnique = 5;
    s.m_iSensitivity = 40;
    s.m_fSensitivity = 0.5f;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 40);
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 1e-8f);
    s.m_iTechnique = 4;
    s.SnapSensitivity();
    EXPECT_EQ(s.m_iSensitivity, 21);

    CParam20B two;
    two.m_fSensitivity2 = 3e-6f;
    two.SnapSensitivity2();
    EXPECT_EQ(two.m_iSensitivity2, 13);
    EXPECT_FLOAT_EQ(two.m_fSensitivity2, 5e-6f);
}

} // namespace
