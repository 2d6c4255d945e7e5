// ecctl fit cv-doc and ecctl pac run as the program: Sim > CV Fitting on a simulated voltammogram
// saved with both data blocks and the fit flags, and the probe approach theory and fit.
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Ecctl(const std::string& args, int status = 0)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, status) << args << "\n" << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

// A + e = B with k0 0.01 cm/s and Eo 0.05 V, 0.4 V to -0.3 V and back in 2 mV steps.
std::string Mech(const std::string& dir)
{
    const std::string path = dir + "/mech.json";
    std::ofstream(path) << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 0.01], "m_e0OrKb": [0, 0.05], "m_alpha": [0, 0.5], "m_capacitance": 1, "m_sampleInterval": 0.002,
        "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    return path;
}

} // namespace

TEST(EcctlFitCvDoc, FittedSimulationIsSavedWithBothBlocks)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string sim = dir + "/sim.bin";
    const std::string fitted = dir + "/fitted.bin";
    Ecctl("sim doc --tech cv --mech " + Mech(dir) + " --out " + sim);

    // The file's own settings reproduce it: the dialog offers them over the whole scan and the
    // fit takes them as they stand.
    const nlohmann::json out = Ecctl("fit cv-doc " + sim + " --script \"set Error=0.001; ok\" --out " + fitted);
    ASSERT_EQ(out["dialogs"].size(), 1u);
    EXPECT_EQ(out["dialogs"][0]["dialog"]["caption"], "CV Fitting Parameter");
    EXPECT_EQ(out["dialogs"][0]["result"], "ok");
    const nlohmann::json& fit = out["fit"];
    EXPECT_EQ(fit["m_iCvFitResult"], 1);
    EXPECT_EQ(fit["m_iSourceFit"], 1);
    EXPECT_EQ(fit["m_iSourceFitSetup"], 1);
    EXPECT_LT(fit["m_fCvFitError"].get<double>(), 5e-5);
    EXPECT_NEAR(fit["reactions"][0]["m_fCvFitE0"].get<double>(), 0.05, 1e-6);
    EXPECT_EQ(out["written"], fitted);

    const nlohmann::json info = Ecctl("datainfo " + fitted);
    EXPECT_EQ(info["Source"], "Sim_Fit");
    const nlohmann::json dump = Ecctl("bin dump " + fitted);
    EXPECT_EQ(dump["points"]["m_iPointCount"], 700);
    EXPECT_EQ(dump["points"]["stored"].size(), 2u) << "the data and the fitted curve";

    // A window end outside the data's Low E .. High E: the dialog says so and the fit is off.
    const nlohmann::json refused = Ecctl("fit cv-doc " + sim + " --script \"set Fit_el(v)=-0.5; ok\"");
    EXPECT_EQ(refused["dialogs"][0]["result"], "cancel");
    EXPECT_EQ(refused["dialogs"][0]["failed"]["message"].get<std::string>().rfind("Enter a number between", 0), 0u);
    EXPECT_EQ(refused["fit"]["m_iCvFitResult"], 0);
}

// A fit that leaves an error: its panel stands on the canvas, the saved file keeps the error, and
// its listing shows it with the fitted constants of equation 1 in the first row.
TEST(EcctlFitCvDoc, SavedFitListsItsError)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string ec = dir + "/ec.json";
    std::ofstream(ec) << R"({"m_mechanism": "A + e = B\r\nB = C\r\n", "m_conc": [0, 0.001],
        "m_diffusion": [0, 1e-5, 1e-5, 1e-5], "m_k": [0, 0.01, 5], "m_e0OrKb": [0, 0.05, 0.001],
        "m_alpha": [0, 0.5, 0.5], "m_capacitance": 1, "m_sampleInterval": 0.002, "m_initE": 0.4, "m_highE": 0.4,
        "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    const std::string sim = dir + "/ec.bin";
    const std::string fitted = dir + "/fitted.bin";
    Ecctl("sim doc --tech cv --mech " + ec + " --out " + sim);
    const nlohmann::json out = Ecctl("fit cv-doc " + sim + " --mech " + Mech(dir) + " --script ok --out " + fitted);
    const double error = out["fit"]["m_fCvFitError"].get<double>();
    ASSERT_GT(error, 0.001) << "an E mechanism leaves an EC voltammogram's follow-up step unfitted";
    // The panel's texts where the window draws them, right of the plot in the canvas's units.
    bool equation = false;
    for (const nlohmann::json& t : out["texts"]) {
        EXPECT_GE(t["x"].get<int>(), 0) << t;
        EXPECT_LE(t["x"].get<int>(), 12500) << t;
        EXPECT_GE(t["y"].get<int>(), 0) << t;
        EXPECT_LE(t["y"].get<int>(), 10500) << t;
        if (t["text"] == "Equation:") {
            equation = true;
            EXPECT_EQ(t["x"], 9700);
            EXPECT_EQ(t["y"], 8360);
        }
    }
    EXPECT_TRUE(equation) << out["texts"];

    const ectest::CommandResult listed = ectest::RunEcctl("list " + fitted + " --dialog");
    ASSERT_EQ(listed.status, 0) << listed.out;
    char line[64];
    std::snprintf(line, sizeof line, "Fitting Error = %.4f\r\n", error);
    EXPECT_NE(listed.out.find(line), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Fitting data:"), std::string::npos);
    EXPECT_NE(listed.out.find("\r\n     A  +  e  =  B   "), std::string::npos) << listed.out;
}

TEST(EcctlPac, TheoryAndFit)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const nlohmann::json ins = Ecctl("pac --rg 5 --radius 5 --io 1e-9 --substrate 0 --dimensionless 1");
    ASSERT_EQ(ins["curve"]["points"], 1000);
    EXPECT_EQ(ins["curve"]["y"][0], 0.0);
    EXPECT_NEAR(ins["curve"]["y"][100].get<double>(), 0.586, 0.001);
    EXPECT_NEAR(ins["curve"]["y"][999].get<double>(), 0.980, 0.001);
    const std::string theory = dir + "/con.bin";
    const nlohmann::json con =
        Ecctl("pac --rg 5 --radius 5 --io 1e-9 --substrate 1 --dimensionless 1 --out " + theory);
    EXPECT_NEAR(con["curve"]["y"][0].get<double>(), 75.7, 0.05);
    EXPECT_NEAR(con["curve"]["y"][99].get<double>(), 1.52, 0.005);
    EXPECT_NEAR(con["curve"]["y"][999].get<double>(), 1.02, 0.005);
    const ectest::CommandResult bad = ectest::RunEcctl("pac --rg 11");
    EXPECT_EQ(bad.status, 2);

    // The theory fitted onto itself, then once more: the second is refused.
    const std::string fitted = dir + "/fitted.bin";
    const nlohmann::json fit = Ecctl("pac fit " + theory + " --script \"click Conductor; ok\" --out " + fitted);
    EXPECT_EQ(fit["present"]["m_data"]["m_iSourceFit"], 1);
    EXPECT_TRUE(fit["boxes"].empty());
    const nlohmann::json again = Ecctl("pac fit " + fitted + " --script ok");
    ASSERT_EQ(again["boxes"].size(), 1u);
    EXPECT_NE(again["boxes"].dump().find("Can not fit fitted data."), std::string::npos);
    EXPECT_TRUE(again["dialogs"].empty());
}

// A simulation or fit whose file cannot be written still prints its values: exit 1, the reason on
// stderr and in "error", nothing claimed as written.
TEST(EcctlFitCvDoc, ResultsWhoseFileCannotBeWrittenAreStillPrinted)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string sim = dir + "/sim.bin";
    const std::string theory = dir + "/theory.bin";
    Ecctl("sim doc --tech cv --mech " + Mech(dir) + " --out " + sim);
    Ecctl("pac --rg 5 --radius 5 --io 1e-9 --substrate 1 --dimensionless 1 --out " + theory);
    const ectest::SmallTmpfs disk;
    ASSERT_EQ(disk.Error(), "");
    ASSERT_TRUE(disk.Fill());
    const std::string full = disk.Path() + "/out.bin";
    const struct
    {
        const char* what;
        std::string args;
        const char* kept;
    } cases[] = {
        { "simulation", "sim doc --tech cv --mech " + Mech(dir) + " --out " + full, "present" },
        { "CV fit", "fit cv-doc " + sim + " --script ok --out " + full, "fit" },
        { "approach theory", "pac --rg 5 --radius 5 --io 1e-9 --substrate 1 --dimensionless 1 --out " + full, "curve" },
        { "approach fit", "pac fit " + theory + " --script \"click Conductor; ok\" --out " + full, "present" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const ectest::CommandResult run = ectest::RunEcctlApart("", c.args, err);
        EXPECT_EQ(run.status, 1) << run.out;
        const auto json = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(json.is_object()) << run.out;
        EXPECT_TRUE(json.contains(c.kept)) << run.out;
        EXPECT_TRUE(json["written"].is_null());
        EXPECT_NE(json.value("error", "").find("No space left on device"), std::string::npos) << run.out;
        EXPECT_EQ(err.rfind("ecctl: cannot ", 0), 0u) << err;
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    }
}
