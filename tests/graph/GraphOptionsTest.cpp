// The Graph Options record and its seven dialogs: the dialog chosen by technique and extra data,
// the Data lists and what their entries store, the checks on OK, and the copy-back with its
// normalisation of segments, electrode area and freeze ranges.
#include "datafile/techniqueids.h"
#include "graph/CGraphOptions.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tech;

class GraphOptions : public ectest::DialogScript
{
protected:
    // Starts from values that pass the checks on OK. Scales or a sun intensity of 0 would be
    // refused, and a refusal has to come from the entry a test types in.
    static CGraphOptions Record(int technique)
    {
        CGraphOptions r;
        r.m_iTechnique = technique;
        r.m_fElectrodeArea = 1.0f;
        r.m_fXScale = r.m_fYScale = 1.0f;
        r.m_fSegCount = 3.0f;
        r.m_iSegFirst = 1;
        r.m_iSegLast = 1;
        r.m_fSunIntensity = 1.0f;
        r.m_iPlotType2 = -1;
        return r;
    }

    /// The Data list (266) entries of the dialog the record opens, and its id.
    std::vector<std::string> DataEntries(CGraphOptions r, int& id)
    {
        // The record was passed by value, so opening the dialog here leaves the caller's copy as
        // it was.
        std::vector<std::string> entries;
        id = 0;
        ui.OnDialog([&](plat::Dialog& d) {
            id = d.ResourceId();
            plat::DialogDriver driver(d);
            driver.Open();
            // Some of the dialogs have no Data list. Their result is empty, just like that of a
            // dialog whose list has no entries.
            if (d.Find(266))
                entries = driver.Entries(266);
            // Cancel skips the checks and the copy-back, as only the list is of interest.
            return plat::kIdCancel;
        });
        r.EditOptions();
        return entries;
    }
};

TEST_F(GraphOptions, DialogByTechniqueAndExtraData)
{
    struct Case
    {
        const char* what;
        int technique;
        int sc, v, qf;
        int id;
        const char* firstEntry; ///< of the Data list, "" for none
    };
    // Extra data moves a technique to a dialog with a Data list: CV goes from 176 to 177, DPV from
    // 178 to 175. LSV opens 177 even without it. An identifier the table does not cover falls back
    // to 178, which has no list.
    const Case cases[] = {
        { "CV without extra data", CV, 0, 0, 0, 176, "" },
        { "CV with a second channel", CV, 1, 0, 0, 177, "Current 1" },
        { "staircase with QCM", SCV, 0, 0, 1, 177, "Current - E" },
        { "LSV alone: the linear-sweep form", LSV, 0, 0, 0, 177, "Current - E" },
        { "Tafel", TAFEL, 0, 0, 0, 179, "Log i - E" },
        { "A.C. voltammetry", ACV, 0, 0, 0, 174, "Absolute Current" },
        { "SECM images", SECM, 0, 0, 0, 326, "Color Scale Plot" },
        { "DPV without extra data", DPV, 0, 0, 0, 178, "" },
        { "DPV with a second channel", DPV, 1, 0, 0, 175, "Current 1" },
        { "impedance", IMP, 0, 0, 0, 175, "Nyquist:   Z\"  -  Z'" },
        { "hydrodynamic modulation", HMV, 0, 0, 0, 178, "" },
        { "an identifier beyond the table", 47, 0, 0, 0, 178, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphOptions r = Record(c.technique);
        r.m_bSecondChannel = c.sc;
        r.m_bVoltageData = c.v;
        r.m_bQcmFreqData = c.qf;
        int id = 0;
        const auto entries = DataEntries(r, id);
        EXPECT_EQ(id, c.id);
        // The test for empty comes first because front() must not be called on an empty vector.
        EXPECT_EQ(entries.empty() ? std::string() : entries.front(), c.firstEntry);
    }
}

TEST_F(GraphOptions, DataListsOfDialog175)
{
    int id = 0;
    auto impedance = DataEntries(Record(IMP), id);
    // The entries stand for plot types 0 to 14, in step with the last type 14 that CountPlotTypes
    // gives for impedance.
    ASSERT_EQ(impedance.size(), 15u);
    EXPECT_EQ(impedance[4], "Interactive 3D Plot - log freq");
    EXPECT_EQ(impedance[14], "Interactive 3D Graphics");

    auto potential = DataEntries(Record(IMPE), id);
    ASSERT_EQ(potential.size(), 19u);
    EXPECT_EQ(potential[6], "log (Z\" & Z')  -  E");
    EXPECT_EQ(potential[18], "1/(Cp*Cp)  -  E     Mott-Schottky");
    EXPECT_EQ(DataEntries(Record(IMPT), id).back(), "Cp  -  t");

    CGraphOptions cp = Record(CP);
    cp.m_bSecondChannel = 1;
    const auto cpEntries = DataEntries(cp, id);
    ASSERT_EQ(cpEntries.size(), 8u);
    // The text is matched letter by letter, here and by the script that picks the entry in the
    // next test, so the list and both tests have to change together.
    EXPECT_EQ(cpEntries[7], "Potential & Currnt - time");

    CGraphOptions noise = Record(ECN);
    noise.m_iEcnMode = 3;
    EXPECT_TRUE(DataEntries(noise, id).empty());
    EXPECT_TRUE(DataEntries(Record(STEP), id).empty());
}

TEST_F(GraphOptions, ChronopotentiometryWithSecondChannelStoresCurrentPlots)
{
    struct Case
    {
        const char* what;
        int held;
        std::string script;
        int shown; ///< entry selected on opening
        int stored;
    };
    // Entries 0 to 5 stand for the plot types of the same number, but entries 6 and 7 store 10 and
    // 11. The conversion must work both ways: 10 opens on entry 6 and 11 on entry 7, and picking
    // entry 2 afterwards stores plain 2.
    const Case cases[] = {
        { "Current - time stores 10", 0, "select Data=Current - time; ok", 0, 10 },
        { "Potential & Currnt - time stores 11", 0, "select Data=Potential & Currnt - time; ok", 0, 11 },
        { "another entry stores its index", 10, "select Data=dt/dE - potential; ok", 6, 2 },
        { "plot type 11 opens on its entry", 11, "ok", 7, 11 },
        { "plot type 5 opens on Potential - time_zero", 5, "ok", 5, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphOptions r = Record(CP);
        r.m_bSecondChannel = 1;
        r.m_iPlotType = c.held;
        // -2 is no list position, so a callback that never ran cannot pass for a real selection.
        int shown = -2;
        inspect[175] = [&](plat::DialogDriver& d) { shown = d.Selection(266); };
        scripts[175] = c.script;
        // An assertion, since the stored plot type means nothing if the dialog was not accepted.
        ASSERT_EQ(r.EditOptions(), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(r.m_iPlotType, c.stored);
    }
}

TEST_F(GraphOptions, DataChoiceOfDialog175)
{
    // A second channel of a pulse technique is the data selector; the plot type becomes 0.
    CGraphOptions dpv = Record(DPV);
    dpv.m_bSecondChannel = 1;
    dpv.m_iPlotType = 4;
    // The third entry, so the selector becomes 2. The old plot type 4 must not survive, as the
    // list no longer chooses a plot type.
    scripts[175] = "select Data=Current 1 & 2; ok";
    ASSERT_EQ(dpv.EditOptions(), 1);
    EXPECT_EQ(dpv.m_iDataSel, 2);
    EXPECT_EQ(dpv.m_iPlotType, 0);
    EXPECT_EQ(dpv.m_iPlotType2, -1) << "an empty Data 2 list returns -1";

    // Probe scan curves with a second channel: a choice above 2 names no entry and becomes 0.
    CGraphOptions psc = Record(PSC);
    psc.m_bSecondChannel = 1;
    psc.m_iDataSel = 5;
    int shown = -2;
    inspect[175] = [&](plat::DialogDriver& d) { shown = d.Selection(266); };
    scripts[175] = "ok";
    ASSERT_EQ(psc.EditOptions(), 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(psc.m_iDataSel, 0);

    // An empty Data list: nothing picked, the choice returns unchanged.
    CGraphOptions steps = Record(STEP);
    steps.m_bSecondChannel = 1;
    steps.m_iDataSel = 7;
    // Dialog 175 is still answered by the "ok" script set for the record above.
    ASSERT_EQ(steps.EditOptions(), 1);
    EXPECT_EQ(steps.m_iDataSel, 7);
    inspect.erase(175);

    // A.C. voltammetry without a second channel returns no channel.
    CGraphOptions acv = Record(ACV);
    acv.m_iDataSel = 1;
    scripts[174] = "select Data=Capacitance; ok";
    ASSERT_EQ(acv.EditOptions(), 1);
    // Capacitance stores plot type 3, and the channel 1 held before is replaced by -1.
    EXPECT_EQ(acv.m_iPlotType, 3);
    EXPECT_EQ(acv.m_iDataSel, -1);
}

TEST_F(GraphOptions, EntriesRefusedOnOk)
{
    struct Case
    {
        const char* what;
        int technique;
        int id;
        const char* script;
        const char* message; ///< "" when accepted
    };
    // The limits themselves are accepted: 0.1 and 1 for the scales, -360 for the phase. Limits
    // belong to the single field and not to the kind of entry: in dialog 176 the first segment may
    // reach 1000000 but the second just 100000, and dialogs 177 and 179 stop at 9999 and 999.
    const Case cases[] = {
        { "X Scale 0.05", CV, 176, "set X Scale=0.05; ok", "Enter a number between 0.1 and 1." },
        { "Y Scale 1.5", IMP, 175, "set Y Scale=1.5; ok", "Enter a number between 0.1 and 1." },
        { "X Scale 0.1", CV, 176, "set X Scale=0.1; ok", "" },
        { "X Scale 1", CV, 176, "set X Scale=1; ok", "" },
        { "first segment 1000000 of dialog 176", CV, 176, "set Segments=1000000; ok", "" },
        { "second segment 100001 of dialog 176",
          CV,
          176,
          "set #274=100001; ok",
          "Enter an integer between 1 and 100000." },
        { "segment 10000 of dialog 177", LSV, 177, "set Segments=10000; ok", "Enter an integer between 1 and 9999." },
        { "segment 1000 of dialog 179", TAFEL, 179, "set #274=1000; ok", "Enter an integer between 1 and 999." },
        { "segment 0", CV, 176, "set Segments=0; ok", "Enter an integer between 1 and 1000000." },
        { "phase -360", ACV, 174, "set Phase=-360; ok", "" },
        { "phase 361", ACV, 174, "set Phase=361; ok", "Enter a number between -360 and 360." },
        { "sun intensity 0.05", LSV, 177, "set Intensity (Sun)=0.05; ok", "Enter a number between 0.1 and 10." },
        { "overlay delay 0", SECM, 326, "set Overlay Delay (ms)=0; ok", "" },
        { "Z Scale 0.2", SECM, 326, "set Z Scale=0.2; ok", "Enter a number between 0.25 and 3." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Message boxes and scripts are dropped between cases; an old box would break the accepted
        // cases, which expect none.
        ui.Reset();
        scripts.clear();
        scripts[c.id] = c.script;
        CGraphOptions r = Record(c.technique);
        const int taken = r.EditOptions();
        // Checked first, because a script stored under another dialog's number would not be the
        // one that ran.
        EXPECT_EQ(opened.back(), c.id);
        if (*c.message) {
            EXPECT_EQ(taken, 0) << "the dialog stays open";
            // Guards back() on the next line, which needs at least one box.
            ASSERT_FALSE(ui.Boxes().empty());
            EXPECT_EQ(ui.Boxes().back().text, c.message);
        } else {
            EXPECT_EQ(taken, 1);
            EXPECT_TRUE(ui.Boxes().empty());
        }
    }
}

TEST_F(GraphOptions, ChoicesPutInOrderAfterOk)
{
    struct Case
    {
        const char* what;
        int technique;
        int first, last; ///< entered
        int wantFirst, wantLast;
    };
    // The lower number comes first and both are held at the segment count, which Record sets to 3:
    // 5 to 2 comes back as 2 to 3, and 9 to 9 as 3 to 3. The linear sweep ignores what was entered
    // and returns 1 to 1.
    const Case cases[] = {
        { "5 to 2 of 3 segments", CV, 5, 2, 2, 3 },
        { "9 to 9 of 3 segments", SCV, 9, 9, 3, 3 },
        { "Tafel 3 to 1", TAFEL, 3, 1, 1, 3 },
        { "linear sweep always 1 to 1", LSV, 2, 3, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphOptions r = Record(c.technique);
        // The script has to be stored under the dialog the technique opens. CV and SCV carry no
        // extra data here, so both use 176.
        const int id = c.technique == LSV ? 177 : c.technique == TAFEL ? 179 : 176;
        scripts[id] = "set Segments=" + std::to_string(c.first) + "; set #274=" + std::to_string(c.last) + "; ok";
        ASSERT_EQ(r.EditOptions(), 1);
        EXPECT_EQ(r.m_iSegFirst, c.wantFirst);
        EXPECT_EQ(r.m_iSegLast, c.wantLast);
    }

    // Area, freeze ranges: X and Y come back in order, Z as entered.
    CGraphOptions secm = Record(SECM);
    // Controls 254 and 255 hold the X range, 257 and 258 the Y range, 1051 and 1052 the Z range.
    // Each pair is entered high to low, so that X and Y must be swapped while Z shows it is left
    // alone.
    scripts[326] =
        "set Electrode Area=0; set #254=5; set #255=-5; set #257=2; set #258=1; set #1051=9; set #1052=-9; ok";
    ASSERT_EQ(secm.EditOptions(), 1);
    // An area of 0 is not refused like a bad scale; it is accepted and replaced by 1. The negative
    // area further down goes the same way.
    EXPECT_EQ(secm.m_fElectrodeArea, 1.0f);
    EXPECT_EQ(secm.m_fXFreezeFrom, -5.0f);
    EXPECT_EQ(secm.m_fXFreezeTo, 5.0f);
    EXPECT_EQ(secm.m_fYFreezeFrom, 1.0f);
    EXPECT_EQ(secm.m_fYFreezeTo, 2.0f);
    EXPECT_EQ(secm.m_fZFreezeFrom, 9.0f);
    EXPECT_EQ(secm.m_fZFreezeTo, -9.0f);

    CGraphOptions negative = Record(IMP);
    scripts[175] = "set Electrode Area=-2; ok";
    ASSERT_EQ(negative.EditOptions(), 1);
    EXPECT_EQ(negative.m_fElectrodeArea, 1.0f);
}

TEST_F(GraphOptions, SunIntensityOfZeroAndCancel)
{
    CGraphOptions r = Record(LSV);
    // The 0 is replaced by 1 in the record itself and not just on the screen, so the new value
    // remains even though the dialog is cancelled. The segment typed in is lost, since entries are
    // copied back on OK alone.
    r.m_fSunIntensity = 0.0f;
    r.m_iSegFirst = 2;
    std::string shown;
    inspect[177] = [&](plat::DialogDriver& d) { shown = d.Text("Intensity (Sun)"); };
    scripts[177] = "set Segments=3; cancel";
    EXPECT_EQ(r.EditOptions(), 0);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(r.m_fSunIntensity, 1.0f);
    EXPECT_EQ(r.m_iSegFirst, 2) << "Cancel keeps the record's values";
}

TEST_F(GraphOptions, CursorLockAndThreeDimensionalOptions)
{
    CGraphOptions r = Record(IMP);
    r.m_bCursorLock = 1;
    r.m_iVtkZplotType = 0;
    int lock = -1;
    // Reads the button as the dialog opens, before the script clicks Free, so it shows what the
    // record put there.
    inspect[175] = [&](plat::DialogDriver& d) { lock = d.CheckState("Lock"); };
    scripts[175] = "click Free; click Bode; check Projections Only; ok";
    ASSERT_EQ(r.EditOptions(), 1);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(r.m_bCursorLock, 0);
    EXPECT_EQ(r.m_iVtkZplotType, 1);
    EXPECT_EQ(r.m_bVtkProjectionsOnly, 1);
}

TEST(GraphOptionsCount, LastPlotTypeByTechniqueAndData)
{
    struct Case
    {
        const char* what;
        int technique;
        int sc, v, qf, qr, cd;
        int probeMode, ecnMode, runCount;
        int max;
    };
    // The result is the number of the last plot type, not a count: 14 for impedance means 15
    // types. The same extra data acts differently by technique: QCM with resistance raises CA from
    // 1 to 7 but leaves i-t at 1. Charge-discharge goes by m_iRunCount, the SECM techniques by
    // m_iProbeMode. The last case pairs an identifier of -1 with a second channel, which must give
    // 0 without reading the table.
    const Case cases[] = {
        { "CV", CV, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { "CV with QCM", CV, 0, 0, 1, 0, 0, 0, 0, 0, 9 },
        { "LSV", LSV, 0, 0, 0, 0, 0, 0, 0, 0, 3 },
        { "CA: the table, not the three-entry list", CA, 0, 0, 0, 0, 0, 0, 0, 0, 1 },
        { "CA with QCM and resistance", CA, 0, 0, 1, 1, 0, 0, 0, 0, 7 },
        { "i-t with QCM and resistance", IT, 0, 0, 1, 1, 0, 0, 0, 0, 1 },
        { "impedance", IMP, 0, 0, 0, 0, 0, 0, 0, 0, 14 },
        { "CP with a current curve", CP, 0, 0, 0, 0, 1, 0, 0, 0, 6 },
        { "CP with QCM and resistance", CP, 0, 0, 1, 1, 0, 0, 0, 0, 11 },
        { "SECM impedance mode", SECM, 0, 0, 0, 0, 0, 3, 0, 0, 4 },
        { "SECM mode 5", SECM, 0, 0, 0, 0, 0, 5, 0, 0, 0 },
        { "probe scan height mode", PSC, 0, 0, 0, 0, 0, 4, 0, 0, 1 },
        { "noise of both", ECN, 0, 0, 0, 0, 0, 0, 2, 0, 5 },
        { "charge-discharge with a current", GCD, 0, 0, 0, 0, 0, 0, 0, 2, 6 },
        { "sampling scheme", SMPL, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { "outside the table", -1, 1, 0, 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphOptions r;
        r.m_iTechnique = c.technique;
        r.m_bSecondChannel = c.sc;
        r.m_bVoltageData = c.v;
        r.m_bQcmFreqData = c.qf;
        r.m_bQcmResData = c.qr;
        r.m_bCurrentData = c.cd;
        r.m_iProbeMode = c.probeMode;
        r.m_iEcnMode = c.ecnMode;
        r.m_iRunCount = c.runCount;
        // A leftover that no case expects, so the cases ending in 0 prove that the value was
        // written.
        r.m_iPlotTypeMax = 99;
        r.CountPlotTypes();
        EXPECT_EQ(r.m_iPlotTypeMax, c.max);
    }
}

} // namespace
