// The scanning-probe rows of the 22C and 22D records: the dialog by model, the model 2200
// family's impedance mode written as 2 before its dialog opens (kept after Cancel) and stored as 3
// after OK, the raised scan curve frequency, the create-new-pattern flag and the fields each
// record binds differently.
#include "support/DialogScript.h"
#include "technique/CParam22D.h"
#include "technique/variants/records/CParam22C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Values within every scanning-probe dialog's bounds.
template <class R>
R FilledProbeRows(int technique, int model)
{
    R r;
    r.m_iTechnique = technique;
    r.m_iModel = model;
    r.m_fIncrDist = 10;
    r.m_fIncrTime = 0.1f;
    r.m_fXDistance = 100;
    r.m_fYDistance = 100;
    r.m_fQuietTime = 2;
    r.m_fAmplitude = 0.025f;
    r.m_fFrequency = 1000;
    r.m_fDelayTime = 0.5f;
    r.m_fMaxZIncr = 1;
    r.m_fCathodicCurrent = 1e-9f;
    r.m_fTolerance = 1;
    r.m_fEndCurrentRatio = 200;
    r.m_fImpedance = 100000;
    // Technique 39 uses this field as the probe electrode's quiet time, which
    // SurfaceInterrogationColumns reads back from here, so it gets its own value.
    r.m_fRunTime = technique == 39 ? 2 : 10;
    r.m_fSampleInterval = 0.02f;
    r.m_fTimeSampleInterval = 0.02f;
    r.m_fSamplingWidth = 0.01f;
    r.m_fPulseWidth = r.m_f2ndPulseWidth = 1;
    r.m_fCycles = 2;
    // Element 6 holds the probe electrode's segment count in technique 39, while m_fCycles above
    // holds the substrate's.
    r.m_fAvrgCycles[6] = 2;
    for (int k = 0; k < 2; ++k) {
        r.m_fSweepScanRate[k] = 0.1f;
        r.m_fStepTime[k] = 0.002f;
    }
    // An index, not a value: DialogByModel expects 6 to come back from an accepted edit as 1e-7 in
    // m_fSensitivity, which this function leaves unset.
    r.m_iSensitivity = 6;
    r.m_iSensitivity2 = 6;
    return r;
}

// The helpers are templates on the record type, so one body checks both records through the field
// names they share. Scripts and inspections are keyed by dialog number.
class ProbeRows : public ectest::DialogScript
{
protected:
    template <class R>
    void DialogByModel()
    {
        struct Case
        {
            int technique;
            int model;
            int dialog;
        };
        const Case cases[] = {
            { 23, 2200, 731 }, { 23, 2210, 732 }, { 23, 2220, 732 }, { 24, 2200, 735 }, { 24, 2210, 736 },
            { 25, 2200, 733 }, { 25, 2220, 734 }, { 34, 2200, 740 }, { 39, 2200, 761 }, { 42, 2220, 796 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.technique) + " model " + std::to_string(c.model));
            R r = FilledProbeRows<R>(c.technique, c.model);
            // The list grows with each dialog shown. Without clearing it, the second case would
            // compare { 731, 732 } with { 732 }.
            opened.clear();
            EXPECT_EQ(r.EditParameters(), 1);
            EXPECT_EQ(opened, std::vector<int>{ c.dialog });
            EXPECT_FLOAT_EQ(r.m_fSensitivity, 1e-7f);
        }
    }

    // The three edits run on one record, so each starts from the mode the last one left: 3 becomes
    // 2 and stays 2 on Cancel, 2 comes back from OK as 3, and picking Potentiometry gives 1.
    template <class R>
    void ImpedanceModeOf2200Family()
    {
        for (const int technique : { 23, 25 }) {
            SCOPED_TRACE(technique);
            const int id = technique == 23 ? 731 : 733;
            R r = FilledProbeRows<R>(technique, 2200);
            r.m_iSecmMode = 3;
            // This stays set for all three edits and looks at the dialog before the script acts,
            // so Impedance must be ticked on opening even when the script then picks
            // Potentiometry.
            inspect[id] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Impedance"), 1); };
            scripts[id] = "cancel";
            EXPECT_EQ(r.EditParameters(), 0);
            EXPECT_EQ(r.m_iSecmMode, 2);
            scripts[id] = "ok";
            EXPECT_EQ(r.EditParameters(), 1);
            EXPECT_EQ(r.m_iSecmMode, 3);
            scripts[id] = "check Potentiometry; ok";
            EXPECT_EQ(r.EditParameters(), 1);
            EXPECT_EQ(r.m_iSecmMode, 1);
            inspect.erase(id);
        }
        // On model 2220 the same stored 2 stands for Constant Current, so a mode number can only
        // be read together with the model.
        R r = FilledProbeRows<R>(23, 2220);
        r.m_iSecmMode = 2;
        inspect[732] = [](plat::DialogDriver& d) { EXPECT_EQ(d.CheckState("Constant Current"), 1); };
        scripts[732] = "cancel";
        EXPECT_EQ(r.EditParameters(), 0);
        EXPECT_EQ(r.m_iSecmMode, 2);
        inspect.erase(732);
    }

    template <class R>
    void ScanCurveFrequencyAndPatternFlag()
    {
        R psc = FilledProbeRows<R>(25, 2220);
        // The filled record already holds 1000, so a lower start is needed to show the raise. The
        // dialog must open with 1000 and Cancel must not bring 100 back.
        psc.m_fFrequency = 100;
        inspect[734] = [](plat::DialogDriver& d) { EXPECT_EQ(d.Text("Frequency (Hz)"), "1000"); };
        scripts[734] = "cancel";
        EXPECT_EQ(psc.EditParameters(), 0);
        EXPECT_FLOAT_EQ(psc.m_fFrequency, 1000);
        inspect.erase(734);

        // The button closes the dialog as accepted by itself, hence no "ok" after it. The hold
        // time typed first must reach the record either way.
        for (const char* script : { "click Create New Pattern", "ok" }) {
            SCOPED_TRACE(script);
            R spc = FilledProbeRows<R>(34, 2200);
            // Neither 0 nor 1, so both expected results prove that the edit wrote the flag.
            spc.m_bCreateNewPattern = 5;
            scripts[740] = std::string("set Hold Time 2 (s)=7; ") + script;
            EXPECT_EQ(spc.EditParameters(), 1);
            EXPECT_EQ(spc.m_bCreateNewPattern, std::string(script) == "ok" ? 0 : 1);
            EXPECT_FLOAT_EQ(spc.m_fStepTime[1], 7);
        }
    }

    template <class R>
    void SurfaceInterrogationColumns()
    {
        R r = FilledProbeRows<R>(39, 2200);
        // Both electrodes have a Segments box, so the group name before "::" picks one; "#1851"
        // addresses a control by number. The negative quiet time must be stored as typed.
        scripts[761] = "set Probe Electrode::Segments=5; set Probe Electrode::Quiet Time (sec)=-3; "
                       "set Substrate Electrode::Segments=4; check Probe Electrode::Step; check OCP; set #1851=0.2; ok";
        EXPECT_EQ(r.EditParameters(), 1);
        EXPECT_FLOAT_EQ(r.m_fAvrgCycles[6], 5);
        EXPECT_FLOAT_EQ(r.m_fRunTime, -3);
        EXPECT_FLOAT_EQ(r.m_fCycles, 4);
        EXPECT_EQ(r.m_iChannel, 1);
        EXPECT_EQ(r.m_iMotorSelection, 2);
        EXPECT_FLOAT_EQ(r.m_fTolerance, 0.2f);
    }
};

TEST_F(ProbeRows, EachModelOpensItsFamilysDialog)
{
    // The record type appears in no parameter, so it can't be deduced and has to be named in the
    // call.
    DialogByModel<CParam22C>();
    DialogByModel<CParam22D>();
}

TEST_F(ProbeRows, Model2200ImpedanceModeIs2BeforeTheDialogAnd3AfterOk)
{
    ImpedanceModeOf2200Family<CParam22C>();
    ImpedanceModeOf2200Family<CParam22D>();
}

TEST_F(ProbeRows, ScanCurveFrequencyStaysRaisedAndPatternFlagComesBack)
{
    ScanCurveFrequencyAndPatternFlag<CParam22C>();
    ScanCurveFrequencyAndPatternFlag<CParam22D>();
}

TEST_F(ProbeRows, SurfaceInterrogationAndZProbeFields)
{
    SurfaceInterrogationColumns<CParam22C>();
    SurfaceInterrogationColumns<CParam22D>();

    // The Z probe's sample interval is the time interval in 22C and the sample interval in 22D.
    scripts[796] = "set Sample Interval (sec)=0.5; ok";
    // Both interval fields start at 0.02, so the one that becomes 0.5 is the one the dialog is
    // bound to. The script above serves both records.
    CParam22C c = FilledProbeRows<CParam22C>(42, 2200);
    EXPECT_EQ(c.EditParameters(), 1);
    EXPECT_FLOAT_EQ(c.m_fTimeSampleInterval, 0.5f);
    EXPECT_FLOAT_EQ(c.m_fSampleInterval, 0.02f);
    CParam22D d = FilledProbeRows<CParam22D>(42, 2200);
    EXPECT_EQ(d.EditParameters(), 1);
    EXPECT_FLOAT_EQ(d.m_fSampleInterval, 0.5f);
}

} // namespace
