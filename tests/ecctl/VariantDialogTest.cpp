// ecctl dialogs and ecctl dialog --class, run as the program: the listing by family, and
// per-series dialogs opened with given members and driven by a script.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Checks the listing that "ecctl dialogs" prints and the behaviour of single dialogs that "ecctl
// dialog" opens, presets with --set and works with --script. Drive runs such a dialog, expects
// status 0 and hands back the printed JSON, in which the tests look up controls, members, the
// refusal, nested dialogs and fixed texts. A refused value is still status 0 and is reported
// inside the JSON. Bad arguments give status 2 and a plain line, so the tests for them call
// RunEcctl directly.
nlohmann::json Drive(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl("dialog " + args);
    EXPECT_EQ(run.status, 0) << run.out;
    auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

TEST(EcctlVariantDialogs, ListsOneLinePerClass)
{
    // Family and number of classes listed for it. The counts add up to 348, which is also the 192
    // of subsystem 18 plus the 156 of subsystem 17 below, so a class added to a family changes one
    // of those totals as well.
    const std::pair<const char*, long> families[] = {
        { "lsv", 32 },   { "scv", 9 },  { "npv", 19 },  { "swv", 19 },  { "shacv", 15 }, { "tafel", 3 }, { "it", 31 },
        { "tpa", 11 },   { "ipad", 1 }, { "hmv", 3 },   { "ftacv", 2 }, { "step", 12 },  { "ssf", 5 },   { "imp", 6 },
        { "impsns", 3 }, { "impe", 2 }, { "impt", 3 },  { "ocpt", 9 },  { "psa", 7 },    { "psc", 2 },   { "secm", 2 },
        { "spc", 2 },    { "qcm", 1 },  { "sstep", 1 }, { "swg", 1 },   { "sonic", 1 },  { "ca", 28 },   { "cv", 34 },
        { "cc", 15 },    { "dpv", 27 }, { "be", 7 },    { "cp", 16 },   { "dpa", 19 },
    };
    for (const auto& [family, lines] : families) {
        const ectest::CommandResult run = ectest::RunEcctl(std::string("dialogs --family ") + family);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), lines) << family;
    }
    const ectest::CommandResult all = ectest::RunEcctl("dialogs --subsystem 18");
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 192);
    // Compared letter for letter, "Parametrs" included: class, dialog id, family, subsystem,
    // parameter class and quoted title.
    EXPECT_NE(all.out.find("CLsv20 204 lsv 18 CParam20 \"Linear Sweep voltammetry Parametrs\"\n"), std::string::npos);
    // A "-" stands where the line of CLsv20 has its parameter class.
    EXPECT_NE(all.out.find("CLsv2200C 719 lsv 18 - "), std::string::npos);
    const ectest::CommandResult first = ectest::RunEcctl("dialogs --subsystem 17");
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 156);

    const ectest::CommandResult unknown = ectest::RunEcctl("dialogs --family cvx");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "ecctl: unknown family 'cvx'\n");
}

TEST(EcctlVariantDialogs, RefusedValueKeepsTheDialogOpen)
{
    // 0.0051 lies just above the upper limit of 0.005, so "ok" is refused.
    const auto out = Drive("--class CLsv30 --set m_fSampleInterval=0.001 --script 'set Scan Rate (V/s)=0.0051; ok'");
    EXPECT_EQ(out["open"], true);
    // The script ends with the dialog still open, and the result is then "cancel", although no
    // step cancelled it.
    EXPECT_EQ(out["result"], "cancel");
    EXPECT_EQ(out["failed"]["message"], "Enter a number between 1e-006 and 0.005.");
    EXPECT_EQ(out["failed"]["field"], "#137 (Scan Rate (V/s))");
    EXPECT_EQ(out["dialog"]["id"], 858);
    EXPECT_EQ(out["controls"]["#321 (Sensitivity (A/V))"]["entries"][0], "2.5e-0");
}

TEST(EcctlVariantDialogs, HandlersShowTheirEffect)
{
    // Direct handlers drop the typed Init E, read-first ones keep it.
    for (const auto& [name, shown] : { std::pair{ "CLsv23", "0" }, std::pair{ "CLsv23A", "0.7" } }) {
        const auto out =
            Drive(std::string("--class ") + name
                  + " --set m_fSampleInterval=0.001,m_fScanRate=0.1 --script 'set Init E (V)=0.7; click #531'");
        EXPECT_EQ(out["controls"]["#134 (Init E (V))"]["text"], shown) << name;
        // The click switches on all seven electrodes in both classes, so the text of Init E is the
        // only difference looked at here.
        EXPECT_EQ(out["members"]["m_bElectrodeOn"], nlohmann::json({ 1, 1, 1, 1, 1, 1, 1 })) << name;
    }

    // Both modes are set at the start, a state that a click would not leave: Scan is shown checked
    // and both value boxes are disabled.
    const auto scan = Drive("--class CLsv20B --set m_bE2ModeConstantE=1,m_bE2ModeScan=1");
    EXPECT_EQ(scan["controls"]["#203 (Electrode 2::Scan)"]["check"], 1);
    EXPECT_EQ(scan["controls"]["#522 (Electrode 2::Potential (V))"]["enabled"], false);
    EXPECT_EQ(scan["controls"]["#1257 (Electrode 2::Differential E (V))"]["enabled"], false);
    // Starting again with both flags set shows that the click clears the other mode and does not
    // merely set its own.
    const auto constant =
        Drive("--class CLsv20B --set m_bE2ModeConstantE=1,m_bE2ModeScan=1 --script 'click Constant E'");
    EXPECT_EQ(constant["members"]["m_bE2ModeConstantE"], 1);
    EXPECT_EQ(constant["members"]["m_bE2ModeScan"], 0);

    // Selector 3 leaves the sensitivity list empty, while selector 1 below fills it.
    const auto empty = Drive("--class CSwv20 --set m_iSensListSelector=3");
    EXPECT_TRUE(empty["controls"]["#321 (Sensitivity (A/V))"]["entries"].empty());
    // The entry is chosen by its exact text, "4.e-002", but the member receives the integer 2 and
    // not the value 0.04.
    const auto listP = Drive("--class CSwv19 --set m_iSensListSelector=1,m_fAmplitude=0.025,m_fFrequency=15,"
                             "m_fIncrE=0.004 --script 'select #321=4.e-002; ok'");
    EXPECT_EQ(listP["controls"]["#321 (Sensitivity (A/V))"]["entries"][0], "2.e-001");
    EXPECT_EQ(listP["result"], "ok");
    EXPECT_EQ(listP["members"]["m_iSensitivity"], 2);
    EXPECT_EQ(listP["members"]["m_iSensListSelector"], 1);
}

// The real-time filter, "Open Circuit", the step tables and a refused cycle count, as a user of
// ecctl sees them.
TEST(EcctlVariantDialogs, FilterOpenCircuitAndStepTables)
{
    const char* const cutoff = "#1641 (Real-Time Filter::1st Filter Cutoff Freq (Hz))";
    // With the members as they start, choosing a filter type already brings up a range message,
    // and the cutoff box stays disabled.
    const auto refused = Drive("--class CIT21C --script 'select #1637=Blackman'");
    EXPECT_EQ(refused["boxes"][0]["text"], "Enter a number between 0.001 and 500000.");
    EXPECT_EQ(refused["controls"][cutoff]["enabled"], false);
    // Gives the fields values that pass the checks, so that the choice of a filter takes effect.
    const std::string valid = "--class CIT21C --set m_fRunTime=10,m_fSampleInterval=0.01,m_iFilter1Points=5,"
                              "m_iFilter2Points=5,m_fFilter1Cutoff=10,m_fFilter2Cutoff=10";
    EXPECT_EQ(Drive(valid + " --script 'select #1637=Blackman'")["controls"][cutoff]["enabled"], true);
    // Blackman comes first so that the cutoff box is enabled before Moving Avg has to disable it
    // again.
    const auto movingAverage = Drive(valid + " --script 'select #1637=Blackman; select #1637=Moving Avg; ok'");
    EXPECT_EQ(movingAverage["controls"][cutoff]["enabled"], false);
    EXPECT_EQ(movingAverage["result"], "ok");
    EXPECT_EQ(movingAverage["members"]["m_iFilter1Type"], 1);

    // Member indexes count from 0 and the labels from 1: m_fStepE[6] is shown at Step 7, and
    // m_fStepTime[10] below at Step 11.
    EXPECT_EQ(Drive("--class CStep19B --set 'm_fStepE[6]=0.3'")["controls"]["#1094 (Step 7::Step E (V))"]["text"],
              "0.3");
    EXPECT_EQ(Drive("--class CStep23A --set 'm_fStepTime[10]=5'")["controls"]["#1094 (Step 11::Step Time (s))"]["text"],
              "5");

    const char* const potential1 = "#531 (Potential 1::E (V))";
    EXPECT_EQ(Drive("--class CTpa19 --set m_bOpenCircuit=1")["controls"][potential1]["enabled"], false);
    // The flag starts at 1, so the click turns it off and the potential can be edited again.
    const auto closed = Drive("--class CTpa19 --set m_bOpenCircuit=1 --script 'click Open Circuit'");
    EXPECT_EQ(closed["controls"][potential1]["enabled"], true);
    EXPECT_EQ(closed["members"]["m_bOpenCircuit"], 0);

    const auto ipad = Drive("--class CIpad --script ok");
    EXPECT_EQ(ipad["failed"]["message"], "Enter an integer between 5 and 65535.");
    EXPECT_EQ(ipad["result"], "cancel");
}

// The impedance dialogs' "Manual" opens the manual dialog, which --nested answers; "Create New
// Pattern" confirms the dialog, whose refusal keeps it open with the flag set.
TEST(EcctlVariantDialogs, NestedManualDialogAndNewPattern)
{
    const auto amplitude = Drive("--class CImp18A --script ok");
    EXPECT_EQ(amplitude["failed"]["message"], "Enter a number between 1e-005 and 0.7.");
    EXPECT_EQ(amplitude["open"], true);

    const char* const automatic = "#508 (Sensitivity Scale Setting::Automatic)";
    // "#3" picks the entry by number. The 3 is expected in the nested dialog's members and in
    // those of the outer one, which shows that "ok" carries it back.
    const auto manual = Drive("--class CImp19C --script 'click Manual' --nested 'select #509=#3; ok'");
    EXPECT_EQ(manual["controls"][automatic]["check"], 0);
    EXPECT_EQ(manual["members"]["m_iDecadeSens"][0], 3);
    EXPECT_EQ(manual["members"]["m_bSensScaleAutomatic"], 0);
    // An ASSERT, as the lines below read element 0.
    ASSERT_EQ(manual["nested"].size(), 1u);
    EXPECT_EQ(manual["nested"][0]["dialog"]["class"], "CImpSns19C");
    EXPECT_EQ(manual["nested"][0]["result"], "ok");
    EXPECT_EQ(manual["nested"][0]["members"]["m_iDecadeSens"][0], 3);

    // Returning to Automatic sets all ten decades to 0, including the 3 just taken over from the
    // nested dialog.
    const auto reset = Drive("--class CImp19C --script 'click Manual; click Automatic' --nested 'select #509=#3; ok'");
    EXPECT_EQ(reset["controls"][automatic]["check"], 1);
    EXPECT_EQ(reset["members"]["m_iDecadeSens"], nlohmann::json(std::vector<int>(10, 0)));

    // Without --nested the manual dialog is cancelled.
    const auto cancelled = Drive("--class CImp19C --script 'click Manual'");
    EXPECT_EQ(cancelled["nested"][0]["result"], "cancel");
    // A cancelled manual dialog leaves the setting on Automatic.
    EXPECT_EQ(cancelled["controls"][automatic]["check"], 1);

    const auto pattern = Drive("--class CSc22 --script 'click Create New Pattern'");
    EXPECT_EQ(pattern["failed"]["message"], "Enter a number between 0.0001 and 100.");
    // The flag is 1 even though the confirmation was refused.
    EXPECT_EQ(pattern["members"]["m_bCreateNewPattern"], 1);
}

// The fixed texts come under "texts": column heads and row labels of the tables beside the group
// boxes, in the dialog's order; the live technique dialogs print theirs too.
TEST(EcctlVariantDialogs, PrintsTheFixedTexts)
{
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Drive("--class CImpSns18A --script cancel")["texts"],
              nlohmann::json(Texts{ "Frequency Range", "Sensitivity (A/V)" }));
    EXPECT_EQ(Drive("--class CImp18A --script cancel")["texts"],
              nlohmann::json(Texts{ "Sensitivity Scale Setting",
                                    "Measurement Mode above 100 Hz",
                                    "Measuring Time or Cycles and Points",
                                    "Freq Range",
                                    "Avrg/Cycles",
                                    "Points / Decade Freq" }));
    // Index 4 is the column head that reads "Avrg/Cycles" in CImp18A above.
    EXPECT_EQ(Drive("--class CImp19A --script cancel")["texts"][4], "Cycles");
    EXPECT_EQ(
        Drive("--class CIT56C --script cancel")["texts"],
        nlohmann::json(Texts{
            "Electrode 2", "Real-Time Filter", "Type", "Cutoff Freq (Hz)", "Points", "1st Filter", "2nd Filter" }));
    // The key is there with an empty array; a missing key would read as null and fail the
    // comparison.
    EXPECT_EQ(Drive("--tech cv --script cancel")["texts"], nlohmann::json::array());
}

TEST(EcctlVariantDialogs, RefusesBadInput)
{
    struct Case
    {
        const char* args;
        // The whole output, compared with ==, so no JSON may be printed beside the message.
        const char* message;
    };
    // An index out of range gets the same message as an unknown member, and 0.5 for an integer
    // member is refused, not rounded.
    const Case cases[] = {
        { "--class CLsv99", "ecctl: unknown dialog class 'CLsv99' (ecctl dialogs lists them)\n" },
        { "--class CLsv23 --set m_fNoSuch=1", "ecctl: no member 'm_fNoSuch' in CLsv23\n" },
        { "--class CLsv23 --set 'm_fElectrodeE[7]=1'", "ecctl: no member 'm_fElectrodeE[7]' in CLsv23\n" },
        { "--class CLsv23 --set m_iScanMode=0.5", "ecctl: '0.5' is not an integer for m_iScanMode\n" },
        { "--class CLsv23 --set m_fInitE", "ecctl: 'm_fInitE' is not Name=Value\n" },
        { "--class CLsv23 --png /tmp/never.png",
          "ecctl: --png draws through the Qt front end: ecrender dialog ... --png /tmp/never.png\n" },
    };
    for (const Case& c : cases) {
        const ectest::CommandResult run = ectest::RunEcctl(std::string("dialog ") + c.args);
        // EXPECT, not ASSERT, so that one wrong row does not hide the others.
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, c.message);
    }
}

} // namespace
