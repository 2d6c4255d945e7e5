// The analysis plots of the Graphics menu: Peak Parameter Plot over data files, Semilog Plot of
// the present data and Special Plots' polarization-resistance window, with their refusals.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "dataproc/CIpV.h"
#include "dataproc/CPolarR.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/DiscardingDC.h"
#include "platform/numtext.h"
#include "support/DataFiles.h"
#include "support/DialogScript.h"
#include "support/SimulatedCouple.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A linear sweep from -0.5 V up to 0.5 V in 1 mV steps with one Gaussian peak at 0.1 V.
std::string PeakFile(const std::string& dir, const std::string& name, float rate, float height, int technique = 0)
{
    return ectest::WriteDataFile(dir, name, [&](CExpData& d) {
        ectest::FillCv(d, 1001, 1.0f, name);
        d.m_iTechnique = technique;
        d.m_fScanRate = rate;
        for (int i = 0; i < 1001; ++i) {
            const float e = -0.5f + 0.001f * static_cast<float>(i);
            const float u = (e - 0.1f) / 0.02f;
            d.m_pX[i] = e;
            d.m_pY[i] = height * std::exp(-0.5f * u * u);
        }
    });
}

class AnalysisPlots : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        g_iCathodicPositive = 0;
        ui.Reset();
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    // Present linear sweep data: x from -0.5 V in 1 mV steps, y by the function.
    template <class F>
    void PresentSweep(int n, F current)
    {
        CParamBlock& s = doc->m_setup;
        s.m_iTechnique = tech::LSV;
        s.m_iPointCount = n;
        s.m_fInitE = -0.5f;
        s.m_fLowE = -0.5f;
        s.m_fHighE = -0.5f + 0.001f * static_cast<float>(n - 1);
        s.m_fSampleInterval = 0.001f;
        for (int i = 0; i < n; ++i) {
            doc->m_pRawX[i] = -0.5f + 0.001f * static_cast<float>(i);
            doc->m_pRawY[i] = current(doc->m_pRawX[i]);
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

TEST_F(AnalysisPlots, PeakCurrentsAgainstTheRootOfTheScanRate)
{
    const float rates[3] = { 0.05f, 0.1f, 0.2f };
    std::vector<std::string> paths;
    for (int k = 0; k < 3; ++k)
        paths.push_back(
            PeakFile(home.Path(), "cv" + std::to_string(k) + ".bin", rates[k], 1e-5f * std::sqrt(rates[k])));
    inspect[160] = [](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(202), 1); // a new document plots against the root of the scan rate
    };
    scripts[160] = "set Ep To (V)=0.3; click Select Files";
    ui.AnswerFile({ true, paths, 1 });
    doc->OnPeakParameterPlot();
    EXPECT_TRUE(ui.Boxes().empty()) << Texts().front();
    ASSERT_EQ(doc->m_iPeakParamPlot, 1);
    ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(doc->m_pDispX[k], std::sqrt(rates[k]));
        EXPECT_NEAR(doc->m_pDispY[k], 1e-5f * std::sqrt(rates[k]), 2e-8f);
    }
    EXPECT_EQ(doc->m_data.m_strText5, "Sqrt (Scan Rate)");
    EXPECT_EQ(doc->m_data.m_strText7, "Peak Current");

    // An impedance file among them is skipped: two peaks are too few.
    paths[1] = PeakFile(home.Path(), "imp.bin", 0.1f, 1e-5f, tech::IMP);
    scripts[160] = "click Select Files";
    ui.AnswerFile({ true, paths, 1 });
    doc->OnPeakParameterPlot();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "At least three CV or LSV peaks are needed to make a plot." });

    // Two files are refused before any is read.
    ui.Reset();
    ui.AnswerFile({ true, { paths[0], paths[2] }, 1 });
    doc->OnPeakParameterPlot();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "At least three CV or LSV data files are needed to make a plot." });
}

// A Levich plot warns of a zero rotation rate only for the CV, LSV or SCV files it reads: an
// impedance file and a file that is not there are passed over without a word, also as the first.
TEST_F(AnalysisPlots, LevichPlotPassesOverFilesItCannotUseSilently)
{
    const std::vector<std::string> paths = {
        PeakFile(home.Path(), "imp.bin", 0.1f, 1e-5f, tech::IMP),
        home.Path() + "/missing.bin",
        PeakFile(home.Path(), "still.bin", 0.1f, 1e-5f),
    };
    doc->m_iPeakParamKind = 3;
    scripts[160] = "set Ep To (V)=0.3; click Select Files";
    ui.AnswerFile({ true, paths, 1 });
    doc->OnPeakParameterPlot();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{ "Rotation rate should not be zero in the data file.",
                                         "At least three CV or LSV peaks are needed to make a plot." }));
    EXPECT_EQ(doc->m_iPeakParamPlot, 0);
}

// New present data end a derived plot: CV Simulate after a Peak Parameter Plot presents the
// simulated voltammogram with its own titles, as a file opened after it would, and so does a
// CV fit started over it, which works on the plot of the present data.
TEST_F(AnalysisPlots, NewPresentDataEndThePeakParameterPlot)
{
    std::vector<std::string> paths;
    for (int k = 0; k < 3; ++k)
        paths.push_back(PeakFile(home.Path(), "cv" + std::to_string(k) + ".bin", 0.05f * (k + 1), 1e-5f * (k + 1)));
    const auto peakParameterPlot = [&] {
        scripts[160] = "set Ep To (V)=0.3; click Select Files";
        ui.AnswerFile({ true, paths, 1 });
        doc->OnPeakParameterPlot();
        ASSERT_EQ(doc->m_iPeakParamPlot, 1);
        ASSERT_EQ(doc->m_data.m_iPointCount, 3);
    };

    // A + e = B at 1 mM, 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps.
    engine::SetDocumentTechnique(*doc, tech::CV, 0, 0);
    ectest::SetSimulatedCouple(*doc);
    doc->m_setup.m_strText5 = "Potential";
    peakParameterPlot();

    doc->OnCvSimulate();
    ASSERT_EQ(doc->m_iCvSimPending, 1);
    doc->m_iCvSimStarted = 1;
    plat::DiscardingDC dc(640, 480);
    ASSERT_EQ(doc->RunCvSimulation(dc), 1);
    EXPECT_FALSE(doc->ShowsDerivedPlot());
    EXPECT_EQ(doc->m_iPresentDataPlot, 1);
    EXPECT_EQ(doc->m_data.m_iPointCount, 2000);
    EXPECT_EQ(doc->m_data.m_strText5, "Potential");
    EXPECT_FLOAT_EQ(doc->m_pDispX[0], 0.499f);

    // Headless no view paints: the fit is asked for and ends unrun.
    peakParameterPlot();
    doc->OnCvFitting();
    EXPECT_FALSE(doc->ShowsDerivedPlot());
    EXPECT_EQ(doc->m_data.m_iPointCount, 2000);
    EXPECT_FLOAT_EQ(doc->m_pDispX[0], 0.499f);
}

TEST_F(AnalysisPlots, PeakParametersDialogChoosesFiles)
{
    CIpV dlg;
    dlg.m_fDiameter = 4.0f;
    dlg.m_fConc = 0.001f;
    dlg.m_fViscosity = 0.01f;
    dlg.m_fElectrons = 1.0f;
    dlg.m_fDiffusion = 5e-6f;
    dlg.m_strDataFolder = "/data";
    // Equal window ends, then a diameter out of range, keep the dialog open.
    scripts[160] = "click Select Files; set Ep To (V)=0.2; set Electrode Diameter (mm)=0.5; click Select Files; "
                   "set Electrode Diameter (mm)=4; click Select Files";
    ui.AnswerFile({ true, { "/data/a.bin", "/data/b.bin", "/data/c.bin" }, 1 });
    ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "Plot will not work if the potential window is zero.");
    EXPECT_EQ(ui.Boxes()[1].text, "Enter a number between 1 and 20.");
    EXPECT_EQ(dlg.m_iFilesChosen, 1);
    EXPECT_EQ(dlg.m_iFileCount, 3);
    EXPECT_EQ(dlg.m_strFileList, "/data/a.bin|b.bin|c.bin");
    EXPECT_EQ(ui.FileRequests().back().title, "Peak Parameter vs Scan Rate Plot");
    EXPECT_EQ(ui.FileRequests().back().initialFolder, "/data");

    CIpV ok;
    ok.m_fDiameter = 4.0f;
    ok.m_fConc = 0.001f;
    ok.m_fViscosity = 0.01f;
    ok.m_fElectrons = 1.0f;
    ok.m_fDiffusion = 5e-6f;
    scripts[160] = "ok";
    ASSERT_EQ(ok.DoModal(), plat::kIdOk);
    EXPECT_EQ(ok.m_iFilesChosen, 0);
}

TEST_F(AnalysisPlots, SemilogRefusesAZeroWindowAndAWindowWithoutAWave)
{
    PresentSweep(1001, [](float e) { return 1e-6f / (1.0f + std::exp(-(e - 0.1f) / 0.0257f)); });
    scripts[236] = "set E From (V)=0.2; set E To (V)=0.2; ok";
    doc->OnSemilogPlot();
    scripts[236] = "set E From (V)=-0.5; set E To (V)=-0.4; ok";
    doc->OnSemilogPlot();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{ "Plot will not work if the potential window is zero.",
                                         "Sygmoidal wave is not found in the given potential window." }));
    EXPECT_EQ(doc->m_iSemilogPlot, 0);
    EXPECT_EQ(doc->m_data.m_iPointCount, 1001);
}

TEST_F(AnalysisPlots, SemilogAnalysesTheSegmentShown)
{
    // A CV from -0.1 V up to 0.5 V in 1 mV steps: segment 1 is shown as points 0 .. 599; a wave
    // near its end reaches its last point.
    const int n = 1800;
    CParamBlock& s = doc->m_setup;
    s.m_iTechnique = tech::CV;
    s.m_iPointCount = n;
    s.m_fInitE = s.m_fLowE = -0.1f;
    s.m_fHighE = 0.5f;
    s.m_fInitPN = 1.0f;
    s.m_fSampleInterval = 0.001f;
    s.m_fSegments = 3.0f;
    s.m_iPeakShape = 2;
    s.m_iSegmentFrom = s.m_iSegmentTo = 1;
    for (int i = 0; i < n; ++i) {
        const int k = i % 1200;
        const float e = k < 600 ? -0.1f + 0.001f * static_cast<float>(k) : 0.5f - 0.001f * static_cast<float>(k - 600);
        doc->m_pRawX[i] = e;
        doc->m_pRawY[i] = 1e-6f / (1.0f + std::exp(-(e - 0.35f) / 0.05f));
    }
    doc->CopySetupToData();
    doc->PrepareDisplayData();
    ASSERT_EQ(doc->m_data.m_iWindowLast, 600);

    scripts[236] = "set E From (V)=-0.1; set E To (V)=0.5; ok";
    doc->OnSemilogPlot();
    ASSERT_EQ(doc->m_iSemilogPlot, 1);
    const int count = doc->m_data.m_iPointCount;
    ASSERT_GT(count, 0);
    EXPECT_FLOAT_EQ(doc->m_pDispY[count - 1], doc->m_pRawX[599]) << "the last point shown is analysed";
}

TEST_F(AnalysisPlots, PolarizationWindowAroundZeroCurrent)
{
    // Currents that never cross zero: error 25, and the dialog proposes 0 V.
    PresentSweep(1001, [](float e) { return 1e-6f + 1e-7f * e; });
    doc->m_fPolarRCenterE = 0.5f;
    inspect[360] = [](plat::DialogDriver& d) { EXPECT_EQ(plat::ParseDouble(d.Text(CPolarR::kIdCenter)), 0.0); };
    scripts[360] = "cancel";
    doc->OnSpecialPlots();
    EXPECT_EQ(doc->m_fPolarRCenterE, 0.0f);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Potential at zero current not found." });
    inspect.erase(360);

    // The zero crossing taken to the nearest millivolt, halves away from zero.
    struct Case
    {
        float zero;
        float preset;
    };
    for (const Case c : { Case{ 0.0126f, 0.013f }, Case{ -0.0126f, -0.013f }, Case{ 0.0124f, 0.012f } }) {
        SCOPED_TRACE(c.zero);
        PresentSweep(1001, [&](float e) { return 1e-6f * (e - c.zero); });
        doc->OnSpecialPlots();
        EXPECT_FLOAT_EQ(doc->m_fPolarRCenterE, c.preset);
    }

    // A window of 30 mV holds about 30 points; one of 1.5 mV only one or two, plotted all the
    // same (the view then reports no resistance).
    ui.Reset();
    scripts[360] = "set Window (V)=0.03; ok";
    doc->OnSpecialPlots();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_iSpecialPlot, 1);
    const int points = doc->m_data.m_iPointCount;
    EXPECT_GE(points, 29);
    EXPECT_LE(points, 31);
    EXPECT_NEAR(doc->m_pDispX[0], -0.003f, 0.0015f);
    scripts[360] = "set Window (V)=0.0015; ok";
    doc->OnSpecialPlots();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(doc->m_iSpecialPlot, 1);
    EXPECT_GE(doc->m_data.m_iPointCount, 1);
    EXPECT_LE(doc->m_data.m_iPointCount, 2);

    // Other techniques: nothing happens.
    doc->m_setup.m_iTechnique = tech::CV;
    const std::size_t opened = this->opened.size();
    doc->OnSpecialPlots();
    EXPECT_EQ(this->opened.size(), opened);
}

} // namespace
