// ecctl fit cv and fit cv-prepare run as the program on a voltammogram simulated by the engine
// and written as "E,i" lines: the preparation's figures, a fit stopped after 500 ms with its
// constants and time, a data set larger than the fit's workspace refused with its box, and a
// start that simulates no current said as a fit that gave no result.
#include "platform/DiscardingDC.h"
#include "sim/cv/CCvSimEngine.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json EcctlFitCv(const std::string& args, int status = 0)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, status) << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

// A + e = B with k0 0.01 cm/s, Eo 0.05 V, alpha 0.5: 0.4 V to -0.3 V and back at 0.1 V/s in
// 2 mV steps, in amperes.
std::string WriteVoltammogram(const std::string& path)
{
    CCvSimEngine e(65536);
    e.m_speciesCount = 2;
    e.m_equationCount = 1;
    e.m_speciesLetters[1] = u'A';
    e.m_speciesLetters[2] = u'B';
    const char16_t text[] = u"A+e=B";
    std::copy(text, text + 5, e.m_equationText[0]);
    e.m_k[1] = 0.01;
    e.m_e0OrKb[1] = 0.05;
    e.m_alpha[1] = 0.5;
    e.m_conc[1] = 1e-3;
    e.m_diffusion[1] = e.m_diffusion[2] = 1e-5;
    e.m_initE = e.m_highE = 0.4f;
    e.m_lowE = -0.3f;
    e.m_sweepSegments = 2.0f;
    e.m_scanRate = 0.1f;
    e.m_sampleInterval = 0.002f;
    e.m_showProfile = 0;
    e.m_dimensionless = 0;
    e.m_capacitance = 1.0;
    plat::DiscardingDC dc(640, 480);
    EXPECT_EQ(e.Run(dc), 1);
    std::FILE* f = std::fopen(path.c_str(), "w");
    for (int k = 0; k < e.m_points; ++k)
        std::fprintf(f, "%.9g,%.9g\n", e.Potentials()[k], e.Currents()[k]);
    std::fclose(f);
    return path;
}

std::string MechFitCv(const std::string& dir, const std::string& e0 = "0")
{
    const std::string path = dir + "/mech" + e0 + ".json";
    std::ofstream(path) << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 1], "m_e0OrKb": [0, )"
            + e0 + R"(], "m_alpha": [0, 0.5], "m_capacitance": 1,
        "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    return path;
}

} // namespace

TEST(EcctlFitCv, PreparationStopAndRefusal)
{
    ectest::TempHome home;
    const std::string data = WriteVoltammogram(home.Path() + "/cv.csv");
    const std::string mech = MechFitCv(home.Path());

    const nlohmann::json prep = EcctlFitCv("fit cv-prepare " + data + " --mech " + mech);
    EXPECT_EQ(prep["m_pointCount"], 700);
    EXPECT_EQ(prep["skipChoices"], 4);
    EXPECT_EQ(prep["m_settingsFit"], 0);
    EXPECT_LT(prep["m_windowLow"].get<double>(), prep["m_windowHigh"].get<double>());
    // A quasi-reversible pair, its peaks 20..100 mV apart around 0.05 V: k starts at 1, Eo at
    // their midpoint.
    EXPECT_GT(prep["m_peakSeparation"][0].get<double>(), 0.02);
    EXPECT_LT(prep["m_peakSeparation"][0].get<double>(), 0.1);
    EXPECT_EQ(prep["m_kEstimate"][0], 1.0);
    EXPECT_NEAR(prep["m_e0Estimate"][0].get<double>(), 0.05, 0.01);

    const nlohmann::json fit =
        EcctlFitCv("fit cv " + data + " --mech " + mech + " --free k1,e01,alpha1 --tolerance 1e-12 --stop-after 500");
    EXPECT_EQ(fit["taken"], 1);
    EXPECT_EQ(fit["stopped"], 1);
    EXPECT_EQ(fit["m_freeIndex"], nlohmann::json({ 1, 2, 3 }));
    EXPECT_GE(fit["elapsedMs"].get<int>(), 500);
    EXPECT_LT(fit["m_bestError"].get<double>(), fit["estimates"]["m_settingsError"].get<double>());
    EXPECT_TRUE(fit["m_fitK"][0].is_number());

    // 200000 points: the box, before anything is fitted.
    {
        std::ofstream big(home.Path() + "/big.csv");
        for (int k = 0; k < 200000; ++k)
            big << (k % 2 ? "0.1,1e-6\n" : "0.099,2e-6\n");
    }
    const ectest::CommandResult refused =
        ectest::RunEcctl("fit cv " + home.Path() + "/big.csv --mech " + mech + " 2>&1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("The data set has 200000 points; a CV fit takes at most 130000."), std::string::npos)
        << refused.out;

    // A start whose Eo of 9.9 V gives no current within the scan: the search has nothing to move
    // from, and the start values are no result.
    std::string err;
    const ectest::CommandResult never =
        ectest::RunEcctlApart("", "fit cv " + data + " --mech " + MechFitCv(home.Path(), "9.9") + " --free e01", err);
    EXPECT_EQ(never.status, 1);
    EXPECT_EQ(nlohmann::json::parse(never.out)["taken"], 0);
    EXPECT_EQ(err.rfind("ecctl: the fit gave no result: The fit simulated no current", 0), 0u) << err;
}
