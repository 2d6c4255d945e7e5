// ecctl params --record and ecctl dialog --record, run as the program: a new series-variant
// record normalised or edited through its technique's dialog, with the boxes shown and bad input.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

// Runs ecctl once per call, expects status 0 and hands back the JSON it printed, which the tests
// compare with literal values: the record's fields, the boxes shown, the dialog and its result.
// Each case passes what it needs in the argument string, so a call does not build on the one
// before it. Commands that must be refused go straight to ectest::RunEcctl and check for status 2,
// because this helper would count that status as a failure. The checks here are EXPECT, not
// ASSERT, since gtest's ASSERT macros return nothing and cannot stand in a function with a result.
nlohmann::json RunOk(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, 0) << run.out;
    // With exceptions off, text that is not JSON comes back as a discarded value, so the check
    // below fails and prints the output instead of an exception ending the test.
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

// These cases go through params, where no dialog opens: the fields of --set are put through the
// record's normaliser, or through --snap, and the printed record shows what became of them.
TEST(EcctlRecords, NormalisesAndSnapsANewRecord)
{
    const auto lsv = RunOk("params --record CParam22D --tech lsv --set m_fInitE=0.0125");
    // 0.0125 lies halfway between two millivolt steps; the expected result is the lower one,
    // 0.012, and the change is made without a box.
    EXPECT_FLOAT_EQ(lsv["record"]["m_fInitE"].get<float>(), 0.012f);
    EXPECT_TRUE(lsv["boxes"].empty());

    // The titration interval that quantises to 0 ends at once at the dialog's smallest.
    const auto gitt = RunOk("params --record CParam22D --tech gitt --set m_fSampleInterval=0.03");
    EXPECT_FLOAT_EQ(gitt["record"]["m_fSampleInterval"].get<float>(), 0.1f);
    // The step time is not in the --set list, so this 100 is the record's own value. It is exact
    // in single precision, which is why plain equality is enough here.
    EXPECT_EQ(gitt["record"]["m_fStepTime"][0], 100.0);

    const auto snap =
        RunOk("params --record CParam22D --tech cc --set m_fSensitivity=2e-6,m_fSensitivity2=3e-9 --snap");
    // The two sensitivities are snapped separately, each to its own index: 2e-6 gives 4 and the
    // smaller 3e-9 gives 7, so a higher index stands for a smaller value.
    EXPECT_EQ(snap["record"]["m_iSensitivity"], 4);
    EXPECT_EQ(snap["record"]["m_iSensitivity2"], 7);

    // The system settings the normaliser reads: a data length that makes the steps too long.
    const auto step = RunOk("params --record CParam22D --tech step --set m_fSampleInterval=0.001,m_fCycles=1000 "
                            "--system DataLength=131072,Baud=0,DataPointInterval=0");
    EXPECT_GT(step["record"]["m_fSampleInterval"].get<double>(), 0.001);
    ASSERT_EQ(step["boxes"].size(), 1u);
    EXPECT_EQ(step["boxes"][0]["text"], "Too many data points. Automatically increase the sample interval.");
}

// The lines the C and D series records are checked by, as written.
TEST(EcctlRecords, CAndDSeriesRecords)
{
    // The snap rewrites the value together with its index: 0.0015 ends as 0.01 at index 1, not at
    // the nearer 0.001.
    const auto snap = RunOk("params --record CParam19C --snap --set m_fSensitivity=0.0015");
    EXPECT_EQ(snap["record"]["m_iSensitivity"], 1);
    EXPECT_FLOAT_EQ(snap["record"]["m_fSensitivity"].get<float>(), 0.01f);

    // The model 2200 dialog's impedance mode is written as 2 before it opens, kept on Cancel.
    const auto secm =
        RunOk("dialog --record CParam22C --tech secm --set m_iModel=2200,m_iSecmMode=3 --script cancel");
    EXPECT_EQ(secm["dialog"]["resource"], 731);
    EXPECT_EQ(secm["record"]["m_iSecmMode"], 2);
    const auto invalid = RunOk("dialog --record CParam22C --tech ichrg");
    EXPECT_EQ(invalid["result"], "ok");
    ASSERT_EQ(invalid["boxes"].size(), 1u);
    // rfind with position 0 can match only at the start of the text, so this checks the opening
    // words and leaves the rest of the message free.
    EXPECT_EQ(invalid["boxes"][0]["text"].get<std::string>().rfind("Invalid technique ID = 43.", 0), 0u);

    const auto twoChannel = RunOk("params --record CParam22C --tech cv --set m_bE2Scan=1,m_fScanRate=200");
    EXPECT_FLOAT_EQ(twoChannel["record"]["m_fScanRate"].get<float>(), 100.f);
    ASSERT_EQ(twoChannel["boxes"].size(), 1u);
    EXPECT_EQ(twoChannel["boxes"][0]["text"],
              "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s.");

    // 21C raises the sweep interval before its dialog opens; 21D leaves it to its normaliser.
    for (const auto& [record, interval] :
         { std::pair<std::string, float>{ "CParam21C", 0.001f }, std::pair<std::string, float>{ "CParam21D", 0.0005f } }) {
        // Cancel separates the two stages: nothing is accepted from the dialog, so the 0.001
        // expected of CParam21C cannot have come from its OK.
        const auto cancelled =
            RunOk("dialog --record " + record + " --tech cv --set m_fSampleInterval=0.0005 --script cancel");
        EXPECT_EQ(cancelled["result"], "cancel");
        EXPECT_FLOAT_EQ(cancelled["record"]["m_fSampleInterval"].get<float>(), interval) << record;
    }
    // The same 0.0005 sent through params does reach the normaliser of CParam21D. The scan rate of
    // 0.1 is above the 0.001 V/s named in the message, so the interval is raised to 0.001 with one
    // box.
    const auto rate = RunOk("params --record CParam21D --tech cv --set m_fSampleInterval=0.0005,m_fScanRate=0.1");
    EXPECT_FLOAT_EQ(rate["record"]["m_fSampleInterval"].get<float>(), 0.001f);
    ASSERT_EQ(rate["boxes"].size(), 1u);
    EXPECT_EQ(rate["boxes"][0]["text"], "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.");
}

// The lines the B series and the older records are checked by, as written.
TEST(EcctlRecords, BAndOlderSeriesRecords)
{
    // 20A's shared dialogs list its own 1-2-5 scale.
    const auto npv = RunOk("dialog --record CParam20A --tech npv --script cancel");
    EXPECT_EQ(npv["dialog"]["resource"], 207);
    // The key joins the control's number and its caption, so a change to either one breaks the
    // lookup. The reference points into npv, which has to outlive it.
    const auto& list = npv["dialog"]["lists"]["#321 (Sensitivity (A/V))"];
    // At three entries a decade, 34 entries are eleven full decades, 33 / 3, and one closing
    // entry. The ASSERT also guards the access to the first entry below.
    ASSERT_EQ(list.size(), 34u);
    EXPECT_EQ(list[0], "1.e-001");

    // Staircase has no dialog: 22 says so once, both take the window from the two potentials.
    for (const auto& [record, boxes] : { std::pair<std::string, std::size_t>{ "CParam22", 1 },
                                         std::pair<std::string, std::size_t>{ "CParam21", 0 } }) {
        // No --script is given because no dialog opens to run it in; the result is still "ok" and
        // the dialog is null.
        const auto scv = RunOk("dialog --record " + record + " --tech scv --set m_fInitE=0.4,m_fFinalE=-0.2");
        EXPECT_EQ(scv["result"], "ok");
        EXPECT_TRUE(scv["dialog"].is_null());
        ASSERT_EQ(scv["boxes"].size(), boxes) << record;
        if (boxes) {
            EXPECT_EQ(scv["boxes"][0]["text"].get<std::string>().rfind("Invalid technique ID = 2.", 0), 0u);
        }
        // The initial potential is the higher one here, so 0.4 has to appear as the upper limit
        // and the final -0.2 as the lower.
        EXPECT_FLOAT_EQ(scv["record"]["m_fHighE"].get<float>(), 0.4f);
        EXPECT_FLOAT_EQ(scv["record"]["m_fLowE"].get<float>(), -0.2f);
    }

    const auto secm = RunOk("params --record CParam22 --tech secm --set m_fXDistance=1000,m_fYDistance=0,m_fIncrDist=1");
    // The increment goes from 1 to 2 without a box of its own; the single box is about the Y
    // distance of 0.
    EXPECT_FLOAT_EQ(secm["record"]["m_fIncrDist"].get<float>(), 2.f);
    ASSERT_EQ(secm["boxes"].size(), 1u);
    EXPECT_EQ(secm["boxes"][0]["text"], "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.");

    // Z with constant current goes amperometric and no channel warning follows; the record's
    // travel distance of 0 is raised first, with its own warning.
    const std::string z = "No constant current mode for Z scan. Automatically changed to Amperometric mode.";
    const auto psc = RunOk("params --record CParam22B --tech psc --set m_iScanDirection=2,m_iSecmMode=2,m_bI2On=1");
    EXPECT_EQ(psc["record"]["m_iSecmMode"], 0);
    EXPECT_EQ(psc["record"]["m_bI2On"], 1);
    // The order of the boxes is part of the check: the distance is dealt with before the mode.
    // m_bI2On stays 1, so a channel warning, if there were one, would show up as a third box.
    ASSERT_EQ(psc["boxes"].size(), 2u);
    EXPECT_EQ(psc["boxes"][0]["text"], "Distance can not be zero.\nPlease readjust distance.");
    EXPECT_EQ(psc["boxes"][1]["text"], z);
    const auto travel =
        RunOk("params --record CParam22B --tech psc --set m_fXDistance=10,m_iScanDirection=2,m_iSecmMode=2,m_bI2On=1");
    // With a distance of 10 the first warning goes away and the one about the mode stays, so
    // neither depends on the other.
    ASSERT_EQ(travel["boxes"].size(), 1u);
    EXPECT_EQ(travel["boxes"][0]["text"], z);

    // A zero increment from the command line ends at once at the dialog's least.
    const auto zero = RunOk("params --record CParam22B --tech secm --set m_fIncrDist=0");
    EXPECT_GT(zero["record"]["m_fIncrDist"].get<float>(), 0.f);
}

// Here the values are changed in the technique's dialog: the script finds a control by its
// caption, sets it and presses OK, and the printed record shows what was stored.
TEST(EcctlRecords, EditsThroughTheTechniquesDialog)
{
    const auto ca = RunOk("dialog --record CParam22D --tech ca --script 'set Sample Interval (sec)=5e-7; ok'");
    EXPECT_EQ(ca["dialog"]["resource"], 632);
    EXPECT_EQ(ca["result"], "ok");
    // The 5e-7 typed is below the minimum. It is raised to 1e-6 with one box and the dialog still
    // closes with "ok", so the script needs no second OK.
    EXPECT_FLOAT_EQ(ca["record"]["m_fSampleInterval"].get<float>(), 1e-6f);
    ASSERT_EQ(ca["boxes"].size(), 1u);
    EXPECT_EQ(ca["boxes"][0]["text"], "Minimum sample interval 1e-6 sec.");

    const auto invalid = RunOk("dialog --record CParam22D --tech ichrg");
    EXPECT_TRUE(invalid["dialog"].is_null());
    EXPECT_EQ(invalid["result"], "ok");
    // Counts only the boxes that start with this message, so another box could appear beside it
    // without failing the test; the CParam22C case above demands that it be the only box.
    int shown = 0;
    for (const auto& box : invalid["boxes"])
        shown += box["text"].get<std::string>().rfind("Invalid technique ID = 43.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(shown, 1);

    const auto secm = RunOk("dialog --record CParam22D --tech secm --set m_iModel=2200,m_iSecmMode=3 --script cancel");
    EXPECT_EQ(secm["dialog"]["resource"], 731);
    // The impedance button is already selected when the dialog opens, although the command asked
    // for mode 3: the mode is replaced before the controls are filled.
    EXPECT_EQ(secm["dialog"]["controls"]["#1778 (SECM Mode::Impedance)"], 1);
    EXPECT_EQ(secm["record"]["m_iSecmMode"], 2);
}

TEST(EcctlRecords, SingleElectrodeSeriesRecords)
{
    const auto base = RunOk("params --record CParam19 --tech acv --set m_fFrequency=37");
    // The same 37 goes to both records: CParam19 turns it into 20, CParam19A keeps it.
    EXPECT_FLOAT_EQ(base["record"]["m_fFrequency"].get<float>(), 20.f);
    const auto revised = RunOk("params --record CParam19A --tech acv --set m_fFrequency=37");
    EXPECT_FLOAT_EQ(revised["record"]["m_fFrequency"].get<float>(), 37.f);

    // A snap does not need --tech here, nor in the CParam19C case above. A params command with
    // neither --tech nor --snap is one of those refused in BadInputIsRefused.
    const auto snap = RunOk("params --record CParam19 --snap");
    EXPECT_EQ(snap["record"]["m_iSensIndex"], 0);
    EXPECT_FLOAT_EQ(snap["record"]["m_fSensitivity"].get<float>(), 0.1f);

    const auto qcm =
        RunOk("dialog --record CParam17A --tech cv --set "
              "m_fScanRate=0.2,m_iQcmOn=1,m_iAuxiliarySignalRecording=1,m_iHighResolutionAdc=1 --script ok");
    EXPECT_EQ(qcm["dialog"]["resource"], 582);
    EXPECT_EQ(qcm["result"], "ok");
    EXPECT_EQ(qcm["record"]["m_iQcmOn"], 1);
    // Of the three options switched on together, only the QCM one survives; the other two are
    // cleared.
    EXPECT_EQ(qcm["record"]["m_iAuxiliarySignalRecording"], 0);
    EXPECT_EQ(qcm["record"]["m_iHighResolutionAdc"], 0);

    const auto psa = RunOk("dialog --record CParam24 --tech psa --set m_fCathodicCurrent=-0.001 --script cancel");
    EXPECT_EQ(psa["result"], "cancel");
    // The sign is dropped even though the dialog is cancelled, so the correction does not depend
    // on OK.
    EXPECT_FLOAT_EQ(psa["record"]["m_fCathodicCurrent"].get<float>(), 0.001f);

    // The point budget's notice, once and without a beep; a fast link and the shortest data
    // length (setting 0) double it once more.
    for (const auto& [system, interval] :
         { std::pair<std::string, float>{ "", 0.004f },
           std::pair<std::string, float>{ " --system Baud=1,DataLength=0", 0.008f } }) {
        // The system text brings its own leading space because it is appended directly to the
        // arguments. The interval grows from 0.001 to 0.004, or to 0.008 with the settings, and
        // either way one box is expected, not one for each increase.
        const auto step = RunOk("params --record CParam24A --tech step --set m_fSampleInterval=0.001" + system);
        EXPECT_FLOAT_EQ(step["record"]["m_fSampleInterval"].get<float>(), interval) << system;
        ASSERT_EQ(step["boxes"].size(), 1u);
        EXPECT_EQ(step["boxes"][0]["text"], "Too many data points. Automatically increase the sample interval.");
        EXPECT_EQ(step["beeps"], 0);
    }
}

// The A.C. voltammetry dialog lists a 1-2-5 scale from 0.1 A/V, the record keeps 0.2 A/V and the
// decades: the entry picked is stored by its value, snapped onto the record's scale, not by its
// position.
TEST(EcctlRecords, SharedDialogSensitivityStoresThePickedValue)
{
    // Positions and indices differ widely. In a 1-2-5 list going down from 0.1, 1e-6 is at
    // position 15 (five decades of three entries) but has index 5 in the record; 2e-3 is at
    // position 5, is not a decade, and is stored as 1e-3 at index 2. The starting index 9 matches
    // neither result, so a record left unchanged cannot pass.
    for (const auto& [entry, index, value] : { std::tuple{ "1.e-006", 5, 1e-6f }, std::tuple{ "2.e-003", 2, 1e-3f } }) {
        const auto acv = RunOk(std::string("dialog --record CParam24 --tech acv --set m_iSensIndex=9,m_fPulsePeriod=2 "
                                           "--script 'select Sensitivity (A/V)=")
                               + entry + "; ok'");
        EXPECT_EQ(acv["result"], "ok") << entry;
        EXPECT_EQ(acv["record"]["m_iSensIndex"], index) << entry;
        EXPECT_FLOAT_EQ(acv["record"]["m_fSensitivity"].get<float>(), value) << entry;
    }
}

TEST(EcctlRecords, RevisionBRecord)
{
    const auto it =
        RunOk("dialog --record CParam24B --tech i-t --script 'set Sample Interval (sec)=5e-7; ok'");
    EXPECT_EQ(it["dialog"]["resource"], 644);
    EXPECT_EQ(it["result"], "ok");
    ASSERT_EQ(it["boxes"].size(), 1u);
    EXPECT_EQ(it["boxes"][0]["text"], "Minimum sample interval 1e-6 sec.");
    EXPECT_FLOAT_EQ(it["record"]["m_fSampleInterval"].get<float>(), 1e-6f);
    // The raised interval has to reach both fields; checking only the first would miss a record
    // whose two intervals disagree.
    EXPECT_FLOAT_EQ(it["record"]["m_fTimeSampleInterval"].get<float>(), 1e-6f);

    const auto cv = RunOk("params --record CParam24B --tech cv --set "
                          "m_iAutoSens=0,m_iAuxiliarySignalRecording=0,m_fSampleInterval=0.0004,m_fScanRate=0.01");
    ASSERT_EQ(cv["boxes"].size(), 1u);
    EXPECT_EQ(cv["boxes"][0]["text"], "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.");
    EXPECT_FLOAT_EQ(cv["record"]["m_fSampleInterval"].get<float>(), 0.001f);
}

TEST(EcctlRecords, QcmAndSpecialStepRecords)
{
    const auto cv = RunOk("dialog --record CParam17B --tech cv --set "
                          "m_fScanRate=0.5,m_iQcmOn=1,m_iAuxiliarySignalRecording=1 --script cancel");
    EXPECT_EQ(cv["dialog"]["resource"], 773);
    EXPECT_EQ(cv["result"], "cancel");
    // Both options are cleared although the dialog is cancelled, so this too happens without OK.
    EXPECT_EQ(cv["record"]["m_iQcmOn"], 0);
    EXPECT_EQ(cv["record"]["m_iAuxiliarySignalRecording"], 0);

    const auto smpl = RunOk("dialog --record CParam17B --tech smpl --script 'select Sensitivity (A/V)=1.e-003; ok'");
    EXPECT_EQ(smpl["record"]["m_iSensIndex"], 2);
    EXPECT_FLOAT_EQ(smpl["record"]["m_fSensitivity"].get<float>(), 1e-3f);

    // Chronocoulometry keeps its charge entry; any other technique snaps to the decade.
    for (const auto& [tech, index] : { std::pair{ "cc", 13 }, std::pair{ "ca", 6 } }) {
        const auto snapped = RunOk(std::string("params --record CParam18A --tech ") + tech
                                   + " --snap --set m_iSensIndex=13,m_fSensitivity=1e-7");
        // Only the index differs between the two techniques: 13 is kept for cc and becomes 6 for
        // ca, while the value stays 1e-7 in both.
        EXPECT_EQ(snapped["record"]["m_iSensIndex"], index) << tech;
        EXPECT_FLOAT_EQ(snapped["record"]["m_fSensitivity"].get<float>(), 1e-7f) << tech;
    }
}

TEST(EcctlRecords, ElectrodeAndChannelRecords)
{
    // Two channels share 5 V/s on the 0.1 V/s grid; the element numbered as the record numbers it.
    const auto eight = RunOk("params --record CParam23 --tech cv --set m_iElectrodeOn[2]=1,m_fScanRate=2.6");
    // Switching on electrode 2 is enough to make two channels. Half of 5 V/s is 2.5, and the rate
    // expected for the 2.6 asked is one grid step below that, 2.4.
    EXPECT_FLOAT_EQ(eight["record"]["m_fScanRate"].get<float>(), 2.4f);
    EXPECT_EQ(eight["record"]["m_iElectrodeOn"][2], 1);
    // Element 1 is printed as null, a placeholder that keeps the array index equal to the record's
    // electrode number. Setting that element is refused at the end of this test.
    EXPECT_TRUE(eight["record"]["m_iElectrodeOn"][1].is_null());
    ASSERT_EQ(eight["boxes"].size(), 1u);
    EXPECT_EQ(eight["boxes"][0]["text"], "Scan rate readjusted for multichannal measurements.");

    // Revision C holds two channels to 40 V/s, revision A does not.
    const auto c = RunOk("params --record CParam26C --tech cv --set m_iE2Scan=1,m_fScanRate=50");
    EXPECT_FLOAT_EQ(c["record"]["m_fScanRate"].get<float>(), 40.f);
    ASSERT_EQ(c["boxes"].size(), 1u);
    EXPECT_EQ(c["boxes"][0]["text"], "Maximum 40 V/s for two channel measurement.");
    const auto a = RunOk("params --record CParam26A --tech cv --set m_iE2Scan=1,m_fScanRate=50");
    EXPECT_FLOAT_EQ(a["record"]["m_fScanRate"].get<float>(), 50.f);
    EXPECT_TRUE(a["boxes"].empty());

    // The point budget of revision C's steps at both link speeds.
    for (const auto& [baud, interval, boxes] : { std::tuple{ "0", 0.001f, 0u }, std::tuple{ "1", 0.002f, 1u } }) {
        // Four steps of 50 s make 200 s, or 200,000 points at 0.001 s and 100,000 at 0.002 s. The
        // last two step times are set to 0 and the cycles to 1 so that the total is fixed by the
        // command; only Baud differs between the two runs.
        const auto steps = RunOk("params --record CParam26C --tech step --set m_fStepTime[0]=50,m_fStepTime[1]=50,"
                                 "m_fStepTime[2]=50,m_fStepTime[3]=50,m_fStepTime[4]=0,m_fStepTime[5]=0,"
                                 "m_fNoOfCycles=1 --system DataLength=0,Baud="
                                 + std::string(baud));
        EXPECT_FLOAT_EQ(steps["record"]["m_fSampleInterval"].get<float>(), interval) << baud;
        ASSERT_EQ(steps["boxes"].size(), boxes) << baud;
        if (boxes) {
            EXPECT_EQ(steps["boxes"][0]["text"], "Too many data points. Automatically increase the sample interval.");
        }
    }

    // The setup stored into the ticked channels: its own (1) and 3.
    const auto cv = RunOk("dialog --record CParam30 --tech cv --script 'check CH3; ok'");
    EXPECT_EQ(cv["dialog"]["resource"], 857);
    const auto& r = cv["record"];
    for (const int channel : { 1, 3 }) {
        EXPECT_EQ(r["m_strTechniqueAbbrev"][channel], "CV") << channel;
        EXPECT_EQ(r["m_strTechniqueName"][channel], "Cyclic Voltammetry") << channel;
        // The names are indexed by the channel number itself, but the setup tables count channels
        // from 0 in their second index: channel 3 is [3] in the names and [2] here.
        EXPECT_EQ(r["m_iChannelSetup"][1][channel - 1], 0) << channel;
        EXPECT_EQ(r["m_iChannelSetup"][2][channel - 1], 4) << channel;
        EXPECT_FLOAT_EQ(r["m_fChannelSetup"][24][channel - 1].get<float>(), 0.1f) << channel;
    }
    // Channel 2 was not ticked and must stay empty. It is index 2 in the names and index 1 in the
    // table below, so both lines look at the same channel.
    EXPECT_EQ(r["m_strTechniqueAbbrev"][2], "");
    EXPECT_FLOAT_EQ(r["m_fChannelSetup"][24][1].get<float>(), 0.f);

    const auto lsv = RunOk("params --record CParam30 --tech lsv --set m_fSampleInterval=0.0004");
    EXPECT_FLOAT_EQ(lsv["record"]["m_fSampleInterval"].get<float>(), 0.001f);
    const auto step = RunOk("params --record CParam30 --tech step --set m_fSampleInterval=0.31,m_fStepTime[0]=1.4");
    EXPECT_FLOAT_EQ(step["record"]["m_fSampleInterval"].get<float>(), 0.4f);
    // The interval moves first, from 0.31 to 0.4, and the step is then measured against it: 1.4 s
    // would hold only 3.5 intervals, so it is widened to 5 x 0.4 = 2 s. The one box speaks of the
    // width, not of the interval.
    EXPECT_FLOAT_EQ(step["record"]["m_fStepTime"][0].get<float>(), 2.f);
    ASSERT_EQ(step["boxes"].size(), 1u);
    EXPECT_EQ(step["boxes"][0]["text"],
              "At least 5 points are needed for a step. Step widths are automatically adjusted.");

    // Elements outside the record's numbering and the shown-only fields are refused.
    for (const char* args : { "params --record CParam23 --tech cv --set m_iElectrodeOn[1]=1",
                              "params --record CParam30 --tech cv --set m_fChannelSetup[4]=1",
                              "params --record CParam30 --tech cv --set m_strTechniqueAbbrev[1]=CV" })
        EXPECT_EQ(ectest::RunEcctl(args).status, 2) << args;
}

TEST(EcctlRecords, BadInputIsRefused)
{
    // Each row has one thing wrong, so a failure points at one check: an unknown record, no
    // technique, an unknown field, a fraction for an integer field, a Baud setting out of range,
    // --snap given to dialog, dialog without a technique, and a negative data length.
    for (const char* args : { "params --record CParam99 --tech cv",
                              "params --record CParam22D",
                              "params --record CParam22D --tech cv --set m_fNothing=1",
                              "params --record CParam22D --tech cv --set m_iModel=1.5",
                              "params --record CParam22D --tech cv --system Baud=7",
                              "dialog --record CParam22D --tech cv --snap",
                              "dialog --record CParam19",
                              "params --record CParam24A --tech step --system DataLength=-1" }) {
        const ectest::CommandResult run = ectest::RunEcctl(args);
        EXPECT_EQ(run.status, 2) << args << ": " << run.out;
    }
}

// The live scanning-probe dialogs through ecctl dialog --tech with the model's family.
TEST(EcctlRecords, LiveScanningProbeDialogByModel)
{
    // Ends with --script and a space, so each caller appends its own quoted script. The script is
    // in double quotes inside the command, which keeps its spaces and semicolons away from the
    // shell.
    const std::string fields = " --set m_fIncrDist=10,m_fIncrTime=0.1,m_fFrequency=1000,m_fProbeDelay=0.5,"
                               "m_fMaxIncr=1,m_fCurrent=1e-9,m_fTolerance=1 --script ";
    const auto wide = RunOk("dialog --tech secm --model 2220" + fields +
                            "\"set X Distance (um)=2550000; set Y Distance (um)=50000; ok\"");
    // The live dialog reports its number under "id"; the dialogs opened with --record report
    // theirs under "resource".
    EXPECT_EQ(wide["dialog"]["id"], 732);
    EXPECT_EQ(wide["result"], "ok");
    EXPECT_FLOAT_EQ(wide["record"]["m_fXDist"].get<float>(), 2550000.f);
    // 50000 was accepted above as the limit itself, and 50001 is the first whole number past it.
    // The refused entry keeps OK from closing the dialog, so the result is "cancel" although the
    // script asked for ok.
    const auto refused = RunOk("dialog --tech secm --model 2220" + fields + "\"set Y Distance (um)=50001; ok\"");
    EXPECT_EQ(refused["result"], "cancel");
    EXPECT_EQ(refused["failed"]["message"], "Enter a number between -50000 and 50000.");
    EXPECT_EQ(RunOk("dialog --tech secm --model 2200 --script cancel")["dialog"]["id"], 731);
    EXPECT_EQ(ectest::RunEcctl("dialog --tech secm --model big --script ok").status, 2);
}

} // namespace

