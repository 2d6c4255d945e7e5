// The records of the C and D series that share the family's field names: their normalisers
// (one table per pair of series), the rules before their dialogs with Cancel, the edit cycle,
// and every binding of their technique tables against the dialogs they open.
#include "doc/Globals.h"
#include "support/DialogScript.h"
#include "technique/variants/records/CParam19C.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class FamilyRecords : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        saved[0] = g_nSystemDataLength;
        saved[1] = g_iBaud;
        g_nSystemDataLength = 131072;
        g_iBaud = 0;
    }
    void TearDown() override
    {
        g_nSystemDataLength = saved[0];
        g_iBaud = saved[1];
        DialogScript::TearDown();
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : ui.Boxes())
            out.push_back(b.text);
        return out;
    }
    int saved[2] = {};
};

/// A normaliser case: the technique, the fields set, what must hold after, the boxes in order.
template <class R>
struct Case
{
    const char* what;
    int technique;
    std::function<void(R&)> set;
    std::function<void(const R&)> check;
    std::vector<std::string> boxes = {};
};

template <class R>
void RunCases(FamilyRecords& f, const plat::ScriptedUi& ui, const std::vector<Case<R>>& cases)
{
    (void)f;
    for (const Case<R>& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ui.Boxes().size();
        R r;
        r.m_iTechnique = c.technique;
        c.set(r);
        r.ValidateAndAdjust();
        c.check(r);
        std::vector<std::string> shown;
        for (std::size_t i = before; i < ui.Boxes().size(); ++i)
            shown.push_back(ui.Boxes()[i].text);
        EXPECT_EQ(shown, c.boxes);
    }
}

const std::string kTooMany = "Too many data points. Automatically increase the sample interval.";

void TwelveSteps(float* stepTime, float* sweepFinalE, float t)
{
    for (int i = 0; i < 6; ++i) {
        stepTime[i] = t;
        sweepFinalE[i] = t;
    }
}

// ---- 19C and 20C ----

template <class R>
std::vector<Case<R>> SharedNormaliserCases()
{
    return {
        { "potentials to the millivolt", 1,
          [](R& r) {
              r.m_fInitE = 0.0004f;
              r.m_fFinalE = -0.00049f;
              r.m_fHighE = 0.0005f;
          },
          [](const R& r) {
              EXPECT_FLOAT_EQ(r.m_fInitE, 0.f);
              EXPECT_FLOAT_EQ(r.m_fFinalE, 0.f);
          } },
        { "negative half millivolt", 4, [](R& r) { r.m_fInitE = -0.0005f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fInitE, -0.001f); } },
        { "quiet time 2.95", 1, [](R& r) { r.m_fQuietTime = 2.95f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fQuietTime, 2.9f); } },
        { "quiet time 2.995", 1, [](R& r) { r.m_fQuietTime = 2.995f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fQuietTime, 3.f); } },
        { "CV equal limits open to Init E", 0,
          [](R& r) {
              r.m_fHighE = 0.5f;
              r.m_fLowE = 0.5f;
          },
          [](const R& r) {
              EXPECT_FLOAT_EQ(r.m_fLowE, 0.f);
              EXPECT_EQ(r.m_fInitPolarity, 1.f);
          } },
        { "CV final segment dropped", 0,
          [](R& r) {
              r.m_bEnableFinalE = 1;
              r.m_fHighE = 0.5f;
              r.m_fLowE = -0.5f;
              r.m_fFinalE = -0.495f;
              r.m_fSweepSegments = 2;
              r.m_fCycles = 2;
          },
          [](const R& r) {
              EXPECT_EQ(r.m_fSweepSegments, 1.f);
              EXPECT_EQ(r.m_fCycles, 1.f);
              EXPECT_EQ(r.m_bEnableFinalE, 0);
          } },
        { "CV interval 0.0003", 0, [](R& r) { r.m_fSampleInterval = 0.0003f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.0005f); } },
        { "LSV interval 0.0016", 1, [](R& r) { r.m_fSampleInterval = 0.0016f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.002f); } },
        { "SCV increment 0.0007", 2, [](R& r) { r.m_fIncrE = 0.0007f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fIncrE, 0.0005f); } },
        { "CA width 0.0123", 4, [](R& r) { r.m_fPulseWidth = 0.0123f; },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fPulseWidth, 0.012f); } },
        { "i-t interval at most a tenth of the run", 11,
          [](R& r) {
              r.m_fRunTime = 0.05f;
              r.m_fSampleInterval = 0.01f;
          },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.005f); } },
        { "OCPT interval left", 26,
          [](R& r) {
              r.m_fRunTime = 0.05f;
              r.m_fSampleInterval = 0.01f;
          },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.01f); } },
        { "IMP equal frequencies", 14,
          [](R& r) {
              r.m_fHighFrequency = 1;
              r.m_fLowFrequency = 1;
          },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fHighFrequency, 10.f); } },
        { "IMP decades", 14,
          [](R& r) {
              r.m_fHighFrequency = 5000;
              r.m_fLowFrequency = 995;
          },
          [](const R& r) {
              EXPECT_FLOAT_EQ(r.m_fHighFrequency, 10000.f);
              EXPECT_FLOAT_EQ(r.m_fLowFrequency, 1000.f);
          } },
        { "DPV pulse timing", 6,
          [](R& r) {
              r.m_fPulsePeriod = 0.2f;
              r.m_fPulseWidth = 0.15f;
              r.m_fSamplingWidth = 0.1f;
          },
          [](const R& r) {
              EXPECT_FLOAT_EQ(r.m_fPulseWidth, 0.1f);
              EXPECT_FLOAT_EQ(r.m_fSamplingWidth, 0.05f);
              EXPECT_FLOAT_EQ(r.m_fPulsePeriod, 0.2f);
          } },
        { "STEP at 2 ms doubles to 16 ms", 29,
          [](R& r) {
              TwelveSteps(r.m_fStepTime, r.m_fSweepFinalE, 100);
              r.m_fSampleInterval = 0.002f;
          },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.016f); }, { kTooMany } },
        { "STEP below the floor counts 262120 points", 29,
          [](R& r) {
              TwelveSteps(r.m_fStepTime, r.m_fSweepFinalE, 100);
              r.m_fSampleInterval = 0.001f;
          },
          [](const R& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.008f); }, { kTooMany } },
        { "IMPT without a frequency", 17, [](R& r) { r.m_fFrequency = 0; }, [](const R&) {} },
    };
}

TEST_F(FamilyRecords, Normalisers19CAnd20C)
{
    RunCases<CParam19C>(*this, ui, SharedNormaliserCases<CParam19C>());
    RunCases<CParam20C>(*this, ui, SharedNormaliserCases<CParam20C>());
    RunCases<CParam19C>(*this,
                        ui,
                        {
                            { "19C STEP with no interval stops", 29,
                              [](CParam19C& r) { r.m_fSampleInterval = 0; },
                              [](const CParam19C& r) { EXPECT_GT(r.m_fSampleInterval, 0.f); },
                              { "Sample interval must be greater than 0. Automatically changed to 1e-005.",
                                kTooMany } },
                            { "19C CP holds cleared by the time priority", 15,
                              [](CParam19C& r) { r.m_iCurrentSwitchingPriority = 1; },
                              [](const CParam19C& r) {
                                  EXPECT_EQ(r.m_fStepTime[2], 0.f);
                                  EXPECT_EQ(r.m_fStepTime[3], 0.f);
                              } },
                            { "19C IMPT above 10 Hz left", 17,
                              [](CParam19C& r) {
                                  r.m_fFrequency = 100;
                                  r.m_fSampleInterval = 1.5f;
                              },
                              [](const CParam19C& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 1.f); } },
                            { "19C FT impedance amplitude", 14,
                              [](CParam19C& r) {
                                  r.m_bFtMode = 1;
                                  r.m_fAmplitude = 3;
                              },
                              [](const CParam19C& r) { EXPECT_FLOAT_EQ(r.m_fAmplitude, 2.25f); } },
                        });
    RunCases<CParam20C>(*this,
                        ui,
                        {
                            { "20C CV aux clears electrode 2", 0,
                              [](CParam20C& r) {
                                  r.m_bAuxRecording = 1;
                                  r.m_bE2On = 1;
                                  r.m_bE2Scan = 1;
                                  r.m_bE2DiffScan = 1;
                              },
                              [](const CParam20C& r) {
                                  EXPECT_EQ(r.m_bE2On + r.m_bE2Scan + r.m_bE2DiffScan, 0);
                              } },
                            { "20C CP holds kept", 15,
                              [](CParam20C& r) {
                                  r.m_bAuxRecording = 1;
                                  r.m_iCurrentSwitchingPriority = 1;
                              },
                              [](const CParam20C& r) { EXPECT_EQ(r.m_fStepTime[2], 100.f); } },
                            { "20C IMPT at least 5 s above 10 Hz", 17,
                              [](CParam20C& r) {
                                  r.m_fFrequency = 100;
                                  r.m_fSampleInterval = 1.5f;
                              },
                              [](const CParam20C& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 5.f); } },
                            { "20C STEP floor", 29,
                              [](CParam20C& r) {
                                  TwelveSteps(r.m_fStepTime, r.m_fSweepFinalE, 1);
                                  r.m_fSampleInterval = 0.0001f;
                              },
                              [](const CParam20C& r) { EXPECT_FLOAT_EQ(r.m_fSampleInterval, 0.0002f); } },
                            { "20C SSF rates with E2", 27,
                              [](CParam20C& r) {
                                  r.m_bE2On = 1;
                                  r.m_fSweepScanRate[3] = 8;
                              },
                              [](const CParam20C& r) { EXPECT_FLOAT_EQ(r.m_fSweepScanRate[3], 5.f); } },
                        });
    // The data-length notice comes without a beep: the one beep is the zero interval's.
    EXPECT_EQ(ui.Beeps().size(), 1u);
}

TEST_F(FamilyRecords, RulesBefore19CAnd20CDialogsStayOnCancel)
{
    CParam19C cv; // 0.02 V/s at 1 mV: 20 points a second
    cv.m_fScanRate = 0.02f;
    cv.m_bAutoSens = 1;
    inspect[635] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.01 V/s"), 0); };
    scripts[635] = "cancel";
    EXPECT_EQ(cv.EditParameters(), 0);
    EXPECT_EQ(cv.m_bAutoSens, 0);

    // The 20C dialog clears it from 5 points a second; after OK only above 10.
    CParam20C two;
    two.m_fScanRate = 0.006f;
    two.m_bAutoSens = 1;
    inspect[636] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Auto Sens if Scan Rate <= 0.005 V/s"), 0); };
    scripts[636] = "click Auto Sens if Scan Rate <= 0.005 V/s; ok";
    EXPECT_EQ(two.EditParameters(), 1);
    EXPECT_EQ(two.m_bAutoSens, 1);

    // Auxiliary recording raises the interval in the record; the dialog shows it as it was.
    CParam19C aux;
    aux.m_bAuxRecording = 1;
    aux.m_fSampleInterval = 0.0005f;
    inspect[635] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Sample Interval (V)"), "0.0005"); };
    EXPECT_EQ(aux.EditParameters(), 0);
    EXPECT_FLOAT_EQ(aux.m_fSampleInterval, 0.001f);

    CParam20C psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    inspect[517] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Stripping Current (A)"), "0.001"); };
    scripts[517] = "cancel";
    EXPECT_EQ(psa.EditParameters(), 0);
    EXPECT_FLOAT_EQ(psa.m_fCathodicCurrent, 0.001f);
}

TEST_F(FamilyRecords, Edit19CAnd20C)
{
    // i-t: the shortest interval with warning 26 into both interval fields; auxiliary
    // recording off below 5 ms.
    CParam19C it;
    it.m_iTechnique = 11;
    it.m_bAuxRecording = 1;
    it.m_fSampleInterval = 0.01f;
    scripts[644] = "set Sample Interval (sec)=5e-7; ok";
    EXPECT_EQ(it.EditParameters(), 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{ "Minimum sample interval 1e-6 sec." });
    EXPECT_FLOAT_EQ(it.m_fSampleInterval, 1e-6f);
    EXPECT_FLOAT_EQ(it.m_fTimeSampleInterval, 1e-6f);
    EXPECT_EQ(it.m_bAuxRecording, 0);

    // The 20C CV with electrode 2 at a constant potential: the converter off above 0.32 V/s.
    for (const auto& [rate, adc] : std::vector<std::pair<const char*, int>>{ { "0.5", 0 }, { "0.3", 1 } }) {
        CParam20C cv;
        cv.m_bHighResolutionAdc = 1;
        scripts[636] = std::string("set Scan Rate (V/s)=") + rate + "; click Constant E; ok";
        EXPECT_EQ(cv.EditParameters(), 1);
        EXPECT_EQ(cv.m_bE2On, 1);
        EXPECT_EQ(cv.m_bHighResolutionAdc, adc) << rate;
    }

    // No dialog: the index maps (16 leaves the value) and the normaliser runs.
    CParam20C none;
    none.m_iTechnique = 36;
    none.m_iSensitivity = 13;
    none.m_iSensitivity2 = 3;
    none.m_fInitE = 0.0004f;
    opened.clear();
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);
    EXPECT_FLOAT_EQ(none.m_fSensitivity2, 1e-4f);
    none.m_iSensitivity = 16; // off the scale: the value stays
    EXPECT_EQ(none.EditParameters(), 1);
    EXPECT_FLOAT_EQ(none.m_fSensitivity, 1e-7f);
    EXPECT_FLOAT_EQ(none.m_fInitE, 0.f);

    // 19C maps no second channel.
    CParam19C ecn;
    ecn.m_iTechnique = 30;
    ecn.m_iSensitivity2 = 3;
    EXPECT_EQ(ecn.EditParameters(), 1);
    EXPECT_FLOAT_EQ(ecn.m_fSensitivity2, 0.f);

    // Snapping: 0.1 % above a decade goes to the next larger one; chronocoulometry keeps its entry.
    CParam19C s;
    for (const auto& [value, index, snapped] : std::vector<std::tuple<float, int, float>>{
             { 0.001f, 2, 0.001f }, { 0.0015f, 1, 0.01f }, { 1e-13f, 5, 1e-13f } }) {
        s.m_iSensitivity = 5;
        s.m_fSensitivity = value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, index) << value;
        EXPECT_FLOAT_EQ(s.m_fSensitivity, snapped) << value;
    }
    s.m_iTechnique = 5;
    s.m_iSensitivity = 14;
    s.SnapSensitivity();
    EXPECT_FLOAT_EQ(s.m_fSensitivity, 1e-8f);
}

// Every binding of every row meets a member of its dialog.
template <class R>
void CheckRows(std::span<const records::DialogRow<R>> rows, std::vector<std::string>& missing)
{
    for (const auto& row : rows) {
        for (const char* name : { row.single, row.second }) {
            if (!name)
                continue;
            auto dialog = records::OpenDialog(name);
            if (!dialog) {
                missing.push_back(name);
                continue;
            }
            const bool second = name == row.second && row.second != row.single;
            for (const auto* list : { &row.bindings, second ? &row.secondBindings : nullptr }) {
                if (!list)
                    continue;
                for (const records::Binding& b : *list)
                    EXPECT_TRUE(dialog->Has(b.key)) << name << " has no member for " << b.key;
            }
        }
    }
}

TEST(FamilyRecordBindings, EveryBindingMeetsItsDialogsMember)
{
    std::vector<std::string> missing;
    CheckRows(records::CParam19CRows(), missing);
    CheckRows(records::CParam20CRows(), missing);
    EXPECT_TRUE(missing.empty()) << missing.front();
}

} // namespace
