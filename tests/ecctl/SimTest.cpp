// ecctl sim and ecctl dialog --class CSimDlg run as the program: the OK chain's figures for the
// E and EC' presets, a refused mechanism's box, a simulation file written, dumped and refused,
// and the Digital Simulation dialog driven through its Kinetics button.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The output; a failure says why on stderr with the box that said it, success nothing there.
nlohmann::json EcctlSim(const std::string& args, int status = 0)
{
    std::string err;
    const ectest::CommandResult run = ectest::RunEcctlApart("", args, err);
    EXPECT_EQ(run.status, status) << run.out;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    // The box that said why, on one line.
    std::string why =
        out.contains("boxes") && !out["boxes"].empty() ? out["boxes"].back()["text"].get<std::string>() : std::string();
    std::replace(why.begin(), why.end(), '\n', ' ');
    if (status == 0)
        EXPECT_EQ(err, "");
    else
        EXPECT_NE(err.find(why + "\n"), std::string::npos) << err;
    return out;
}

std::string JsonSim(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(EcctlSim, MechanismChainFiguresAndBoxes)
{
    ectest::TempHome home;
    const std::string e = JsonSim(home.Path(), "e.json", R"({"m_presetIndex": 1, "m_conc": [0, 0.001]})");
    const auto out = EcctlSim("sim mech " + e + " --set m_initE=0.1");
    ASSERT_TRUE(out["valid"].get<bool>()) << out.dump();
    EXPECT_EQ(out["m_speciesLetters"], "AB");
    EXPECT_EQ(out["reactionTable"][0], nlohmann::json({ 0, 1, 99, 2, 0 }));
    EXPECT_NEAR(out["K"][0].get<double>(), 0.020401, 5e-7);
    EXPECT_NEAR(out["m_eqConc"][0].get<double>(), 9.8001e-4, 5e-9);
    EXPECT_NEAR(out["m_eqConc"][1].get<double>(), 1.9994e-5, 5e-10);

    const std::string ecpJson = JsonSim(home.Path(), "ecp.json", R"({"m_presetIndex": 7, "m_conc": [0, 0.001]})");
    const auto ecp = EcctlSim("sim mech " + ecpJson + " --set m_initE=0.1,m_k[2]=1");
    EXPECT_EQ(ecp["determined"], nlohmann::json({ 2 }));
    EXPECT_NEAR(ecp["m_e0OrKb"][1].get<double>(), 0.020401, 5e-7);

    const std::string pairs = JsonSim(
        home.Path(), "pairs.json", R"({"m_mechanism": "A + e = B\r\nA + B = C\r\nB + A = D", "m_conc": [0, 0.001]})");
    const auto bad = EcctlSim("sim mech " + pairs);
    EXPECT_FALSE(bad["valid"].get<bool>());
    ASSERT_EQ(bad["boxes"].size(), 1u);
    EXPECT_EQ(bad["boxes"][0]["text"], "Error in line 3.\nSame two species can not appear more than once.");

    // Bad input: an unknown member.
    EXPECT_EQ(ectest::RunEcctl("sim mech " + e + " --set m_nothing=1").status, 2);
}

TEST(EcctlSim, FileWriteDumpAndRefusal)
{
    ectest::TempHome home;
    const std::string e = JsonSim(home.Path(), "e.json", R"({"m_conc": [0, 0.001]})");
    const std::string sim = home.Path() + "/e.sim";
    const auto written = EcctlSim("sim file write " + e + " " + sim);
    EXPECT_EQ(written["bytes"], 449);
    const auto dump = EcctlSim("sim file dump " + sim);
    EXPECT_EQ(dump["n"], 11);
    EXPECT_EQ(dump["m_mechanism"], "A + e = B\r\n");
    EXPECT_EQ(dump["m_presetIndex"], 1);
    const auto mech = EcctlSim("sim mech " + sim);
    EXPECT_TRUE(mech["valid"].get<bool>()) << mech.dump();

    // Save takes at most 198 characters of the mechanism, as the editor gives them.
    const std::string longText = JsonSim(home.Path(), "long.json",
        R"({"m_conc": [0, 0.001], "m_mechanism": "A + e = B)" + std::string(250, ' ') + R"(\r\n"})");
    const auto cut = EcctlSim("sim file write " + longText + " " + home.Path() + "/long.sim");
    EXPECT_EQ(cut["bytes"], 438 + 198);
    EXPECT_EQ(EcctlSim("sim file dump " + home.Path() + "/long.sim")["n"], 198);

    std::ofstream(home.Path() + "/short.sim", std::ios::binary) << std::string(100, '\0');
    const ectest::CommandResult refused = ectest::RunEcctl("sim file dump " + home.Path() + "/short.sim");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("is not a simulation file"), std::string::npos) << refused.out;
}

TEST(EcctlSim, DialogClassDrivesKinetics)
{
    ectest::TempHome home;
    const std::string e = JsonSim(home.Path(), "e.json", R"({"m_presetIndex": 10, "m_conc": [0, 0.001]})");
    const std::string sim = home.Path() + "/sq.sim";
    ASSERT_EQ(ectest::RunEcctl("sim file write " + e + " " + sim).status, 0);
    const auto out = EcctlSim("dialog --class CSimDlg --sim " + sim + " --script 'click Kinetics; ok' --nested 'ok'");
    EXPECT_EQ(out["result"], "ok") << out.dump();
    ASSERT_EQ(out["nested"].size(), 1u) << out.dump();
    // Rows 4 and 5 show "Determined" in place of their kb edits.
    const auto& controls = out["nested"][0]["controls"];
    for (const char* field : { "#451 ()", "#452 ()" })
        EXPECT_EQ(controls[field]["text"], "Determined") << controls.dump();
    EXPECT_EQ(controls["#450 ()"]["visible"], false);
    EXPECT_EQ(controls["#367 ()"]["visible"], false);
    EXPECT_FALSE(controls["#366 ()"].contains("visible"));
    EXPECT_EQ(out["members"]["m_presetIndex"], 10);
    EXPECT_EQ(out["members"]["m_determinedCount"], 2);
}

namespace {

// A + e = B (k0 10 cm/s, E0 0 V, D 1e-5 cm2/s, 1 mM, 25 C), 0.5 V to -0.5 V and back at 0.1 V/s.
constexpr const char* kReversible =
    R"({"m_mechanism": "A + e = B", "m_k": [0, 10], "m_conc": [0, 0.001], "m_temperature": 25,
        "m_capacitance": 0, "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5, "m_scanPolarity": 0,
        "m_sweepSegments": 2, "m_segments": 2, "m_scanRate": 0.1, "m_sampleInterval": 0.001})";

} // namespace

TEST(EcctlSim, CvRunsTheEngineWithItsFiguresStopAndWindow)
{
    ectest::TempHome home;
    const std::string mech = JsonSim(home.Path(), "rev.json", kReversible);
    const std::string csv = home.Path() + "/cv.csv";
    const auto out = EcctlSim("sim cv " + mech + " --dimensionless --out " + csv);
    EXPECT_EQ(out["m_points"], 2000);
    EXPECT_NEAR(out["m_step"].get<double>(), 0.001, 1e-9);
    EXPECT_NEAR(out["forward"]["i"].get<double>(), 0.4463, 0.005 * 0.4463);
    EXPECT_GE(out["separation"].get<double>(), 0.057 - 1e-5);
    EXPECT_LE(out["separation"].get<double>(), 0.059 + 1e-5);
    std::ifstream lines(csv);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first.rfind("0.499000013,", 0), 0u) << first;

    // Stop in the first of two segments keeps the points stored.
    const auto stopped = EcctlSim("sim cv " + mech + " --stop-at 300");
    EXPECT_EQ(stopped["m_points"], 300);
    EXPECT_EQ(stopped["m_segments"], 1.0);

    // The data length sets the budget: 131072 points hold the programme at 1 mV.
    const auto planned = EcctlSim("sim cv " + mech + " --datalength 131072");
    EXPECT_NEAR(planned["m_step"].get<double>(), 0.001, 1e-9);

    // A window of 9 mV is refused with the engine's box.
    const std::string tight = JsonSim(home.Path(), "tight.json", R"({"m_mechanism": "A + e = B", "m_conc": [0, 0.001],
        "m_initE": 0.5, "m_highE": 0.5, "m_lowE": 0.491})");
    const auto refused = EcctlSim("sim cv " + tight, 1);
    ASSERT_EQ(refused["boxes"].size(), 1u);
    EXPECT_EQ(refused["boxes"][0]["text"], "High E and Low E should be at least 0.010V apart.");
    EXPECT_EQ(refused["m_points"], 0);
    EXPECT_EQ(ectest::RunEcctl("sim cv " + mech + " --datalength 12").status, 2);
}

// Current Polarity "anodic positive" in the settings: sim cv gives its currents the sign that
// sim doc (and the windows) give them, and takes what the mechanism leaves out (here the double
// layer's capacitance) from the document's simulation settings as sim doc does: the same
// simulation gives the same currents.
TEST(EcctlSim, CvAndDocFollowTheCurrentPolarityOfTheSettings)
{
    ectest::TempHome home;
    {
        CEcDoc settings;
        g_iCathodicPositive = 0;
    }
    g_iCathodicPositive = 1;
    const std::string mech = JsonSim(home.Path(), "rev.json", R"({"m_mechanism": "A + e = B", "m_k": [0, 10],
        "m_conc": [0, 0.001], "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5, "m_scanPolarity": 0})");
    const auto cv = EcctlSim("sim cv " + mech);
    ASSERT_TRUE(cv["forward"].is_object()) << cv.dump();
    // The first sweep reduces: a cathodic current, negative under this polarity.
    EXPECT_LT(cv["forward"]["i"].get<double>(), 0.0);

    const std::string bin = home.Path() + "/sim.bin";
    const auto doc = EcctlSim("sim doc --tech cv --mech " + mech + " --out " + bin);
    ASSERT_EQ(doc["present"]["m_iPointCount"], cv["m_points"]);
    const int at = cv["forward"]["index"];
    const auto dump = nlohmann::json::parse(
        ectest::RunEcctl("bin dump " + bin + " --points " + std::to_string(at) + ":" + std::to_string(at + 1)).out,
        nullptr,
        false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["points"]["m_pY"][0][0], cv["forward"]["i"]);
}

TEST(EcctlSim, DocSavesTheSimulationAsSimulatedData)
{
    ectest::TempHome home;
    const std::string mech = JsonSim(home.Path(), "rev.json", kReversible);
    const std::string bin = home.Path() + "/sim.bin";
    const auto out = EcctlSim("sim doc --tech cv --mech " + mech + " --out " + bin);
    EXPECT_EQ(out["requested"], 1);
    EXPECT_EQ(out["boxes"].size(), 0u);
    EXPECT_EQ(out["present"]["m_strTitle"], "Sim Unsaved");
    EXPECT_EQ(out["present"]["m_iPointCount"], 2000);
    const auto info = EcctlSim("datainfo " + bin);
    EXPECT_EQ(info["Source"], "Simulation");
}

// Rate constants far beyond diffusion on every road that simulates: the reversible curve, its fit
// taken as it stands. A current beyond a float (10 M on 3e38 cm2, in amperes) is refused with the
// engine's box on one line of stderr, exit 1 and nothing written.
TEST(EcctlSim, HugeRatesSimulateAndCurrentsBeyondAFloatAreRefusedOnEveryRoad)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string fast = JsonSim(dir, "fast.json", R"({"m_mechanism": "A + e = B", "m_k": [0, 1e30],
        "m_conc": [0, 0.001], "m_capacitance": 0, "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5,
        "m_scanPolarity": 0, "m_scanRate": 0.1, "m_sampleInterval": 0.001})");
    const std::string fastest = JsonSim(dir, "fastest.json", R"({"m_mechanism": "A + e = B", "m_k": [0, 3e38],
        "m_conc": [0, 0.001], "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5, "m_scanPolarity": 0})");
    const std::string huge = JsonSim(dir, "huge.json", R"({"m_mechanism": "A + e = B", "m_k": [0, 10],
        "m_conc": [0, 10], "m_area": 3e38, "m_initE": 0.5, "m_highE": 0.5, "m_lowE": -0.5, "m_scanPolarity": 0})");
    const std::string bin = dir + "/fast.bin";
    const std::string fitted = dir + "/fitted.bin";
    const std::string refusedCsv = dir + "/refused.csv";
    const std::string refusedBin = dir + "/refused.bin";

    for (const std::string& mech : { fast, fastest }) {
        SCOPED_TRACE(mech);
        const auto cv = EcctlSim("sim cv " + mech + " --dimensionless");
        ASSERT_TRUE(cv["forward"]["i"].is_number()) << cv.dump();
        EXPECT_NEAR(cv["forward"]["i"].get<double>(), 0.4463, 0.005 * 0.4463);
        EXPECT_NEAR(cv["separation"].get<double>(), 0.058, 0.0015);
    }
    const auto doc = EcctlSim("sim doc --tech cv --mech " + fast + " --out " + bin);
    EXPECT_EQ(doc["written"], bin);
    const auto fitCv = EcctlSim("fit cv " + bin + " --mech " + fast);
    EXPECT_EQ(fitCv["taken"], 1);
    EXPECT_LT(fitCv["m_bestError"].get<double>(), 5e-5);
    const auto fitDoc = EcctlSim("fit cv-doc " + bin + " --script ok --out " + fitted);
    EXPECT_LT(fitDoc["fit"]["m_fCvFitError"].get<double>(), 5e-5);
    EXPECT_EQ(fitDoc["written"], fitted);

    const auto cv = EcctlSim("sim cv " + huge + " --out " + refusedCsv, 1);
    ASSERT_EQ(cv["boxes"].size(), 1u);
    EXPECT_EQ(
        cv["boxes"][0]["text"].get<std::string>().rfind("The simulated current is not a finite number at E = ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(refusedCsv));
    const auto refused = EcctlSim("sim doc --tech cv --mech " + huge + " --out " + refusedBin, 1);
    EXPECT_TRUE(refused["written"].is_null());
    EXPECT_FALSE(std::filesystem::exists(refusedBin));
}
