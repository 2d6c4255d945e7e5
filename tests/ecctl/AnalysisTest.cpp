// ecctl analysis: the corrosion analysis, the simulation parameter editing and the channel
// commands on a document opened from a data file, run as the program.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "support/DataFiles.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Writes one synthetic polarisation curve to a data file and runs the analysis command on it
// repeatedly, parsing the JSON that each run prints. The stored values, dialog results and message
// boxes in that JSON are compared with what the known curve or the edited settings imply. Output
// that is not JSON gives a discarded value and a failed check, not an exception.
nlohmann::json Analysis(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl("analysis " + args);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto out = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(out.is_discarded()) << run.out;
    return out;
}

// A Tafel scan from -0.55 to -0.05 V in 1 mV steps: 1 uA (10^(eta/0.03) - 10^(-eta/0.03)),
// eta = E + 0.3 V.
std::string TafelFile(const std::string& dir)
{
    return ectest::WriteDataFile(dir, "tafel.bin", [](CExpData& d) {
        // FillCv comes first because the lines below replace the technique, the potentials and all
        // 501 points.
        ectest::FillCv(d, 501, 1.0f, "tafel");
        d.m_iTechnique = tech::TAFEL;
        d.m_strTechAbbr = "TAFEL";
        d.m_fInitE = -0.55f;
        d.m_fFinalE = -0.05f;
        d.m_fScanRate = 0.001f;
        for (int i = 0; i < 501; ++i) {
            // 501 points make 500 steps: index 0 is -0.55 V, index 250 is -0.30 V, where eta and
            // the current are about zero, and index 500 is -0.05 V.
            d.m_pX[i] = -0.55f + 0.001f * static_cast<float>(i);
            const double eta = static_cast<double>(d.m_pX[i]) + 0.3;
            d.m_pY[i] = static_cast<float>(1e-6 * (std::pow(10.0, eta / 0.03) - std::pow(10.0, -eta / 0.03)));
        }
    });
}

} // namespace

TEST(EcctlAnalysis, CorrosionSimulationParametersAndChannels)
{
    ectest::TempHome home;
    const std::string tafel = TafelFile(home.Path());

    const auto corr = Analysis(tafel
                               + " corrosion --set m_fCorrDensity=7.87,m_fCorrFormulaWeight=55.85,m_fCorrElectrons=2,"
                                 "m_fElectrodeArea=1 --script 'click Default Setting; click Calculate; ok'");
    EXPECT_EQ(corr["dialog"]["result"], "ok") << corr.dump();
    EXPECT_EQ(corr["dialog"]["controls"]["#535 (Equilibrium Potential (V))"], "-0.300");
    EXPECT_TRUE(corr["boxes"].empty());
    EXPECT_EQ(corr["stored"]["m_iCorrosionPlot"], 1);
    // The tangent at zero current gives 0.03 / (2 ln 10 x 1e-6), about 6514 ohm, outside this
    // tolerance. The curve steepens on both sides, so a line over a finite span has a lower
    // resistance.
    EXPECT_NEAR(corr["stored"]["m_fCorrLinPolR"].get<double>(), 6110.0, 40.0);
    EXPECT_GT(corr["stored"]["m_fCorrRateMilYear"].get<double>(), 0.0);

    const auto refused = Analysis(tafel + " corrosion --set m_fSampleInterval=0");
    EXPECT_FALSE(refused.contains("dialog"));
    ASSERT_EQ(refused["boxes"].size(), 1u);
    EXPECT_EQ(refused["boxes"][0]["text"], "No data available.");

    const auto sim = Analysis(tafel + " simparams --set m_conc[1]=0.001 --script 'set Mechanism Edit=A + e = B; ok'");
    EXPECT_EQ(sim["dialog"]["result"], "ok");
    EXPECT_EQ(sim["stored"]["m_simSetup.m_speciesLetters"], "AB");
    // Analysis still demands exit 0, so a missing dialog is a normal result here.
    const auto imp = Analysis(tafel + " simparams --set m_iTechnique=14");
    EXPECT_FALSE(imp.contains("dialog"));

    const auto ch = Analysis(tafel + " channel 3 --set m_strTitle=Third,m_iRange=0 --script 'chall'");
    EXPECT_EQ(ch["g_iChannel"], 3);
    EXPECT_EQ(ch["g_iAllChannels"], 0);
    EXPECT_EQ(ch["marks"]["Ch 3"], 1);
    EXPECT_EQ(ch["marks"]["All Ch"], 0);
    EXPECT_EQ(ch["m_strTitle"], "Third");
    EXPECT_DOUBLE_EQ(ch["m_setup.m_fSensitivity"].get<double>(), 2.5);
    const auto all = Analysis(tafel + " channel all");
    EXPECT_EQ(all["g_iAllChannels"], 1);
    EXPECT_EQ(all["marks"]["All Ch"], 1);
    // RunEcctl is called directly because Analysis expects exit 0 and JSON.
    EXPECT_EQ(ectest::RunEcctl("analysis " + tafel + " channel 9").status, 2);
    EXPECT_EQ(ectest::RunEcctl("analysis " + tafel + " corrosion --set m_fNoSuch=1").status, 2);
}
