// Analysis > Special Analysis on Tafel data: the proposed ranges, the linear polarization
// resistance, the Tafel lines, the corrosion current and rates, the errors, and what OK stores
// for the view.
#include "datafile/techniqueids.h"
#include "dataproc/CCorr.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "platform/numtext.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCorr = 387;

std::string Text(plat::DialogDriver& d, int id)
{
    const plat::Control* c = d.GetDialog().Find(id);
    return c ? c->text : std::string("<none>");
}

double Number(plat::DialogDriver& d, int id)
{
    return std::strtod(Text(d, id).c_str(), nullptr);
}

class Corrosion : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    // A Tafel scan from e0 upwards in 1 mV steps, n points, current y(E).
    void PresentTafel(float e0, int n, const std::function<double(float)>& y)
    {
        engine::SetDocumentTechnique(*doc, tech::TAFEL, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iPointCount = n;
        s.m_fInitE = e0;
        s.m_fFinalE = e0 + 0.001f * static_cast<float>(n - 1);
        s.m_fSampleInterval = 0.001f;
        s.m_fSegments = 1.0f;
        for (int i = 0; i < n; ++i) {
            doc->m_pRawX[i] = e0 + 0.001f * static_cast<float>(i);
            doc->m_pRawY[i] = static_cast<float>(y(doc->m_pRawX[i]));
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
        ui.Reset();
    }

    // i = 1 uA (10^(eta/0.03) - 10^(-eta/0.03)), eta = E + 0.3 V, from -0.55 to -0.05 V.
    void PresentButlerVolmer()
    {
        PresentTafel(-0.55f, 501, [](float e) {
            const double eta = static_cast<double>(e) + 0.3;
            return 1e-6 * (std::pow(10.0, eta / 0.03) - std::pow(10.0, -eta / 0.03));
        });
    }

    std::string LastBox() const { return ui.Boxes().empty() ? std::string() : ui.Boxes().back().text; }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

// The least-squares slope of the data's current against potential over the points whose
// potential lies in [lo, hi] (compared exactly), computed here on its own.
double IndependentSlope(const CEcDoc& doc, int n, float lo, float hi)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const float x = doc.m_pRawX[i];
        if (x < lo || x > hi)
            continue;
        const double y = doc.m_pRawY[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++m;
    }
    return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

} // namespace

TEST_F(Corrosion, TafelScanGivesEquilibriumResistanceLinesAndCurrent)
{
    PresentButlerVolmer();
    doc->m_fCorrDensity = 7.87f;
    doc->m_fCorrFormulaWeight = 55.85f;
    doc->m_fCorrElectrons = 2.0f;
    doc->m_setup.m_fElectrodeArea = 1.0f;
    // The linear polarization fit takes the points from E - 10 mV to E + 10 mV.
    const double rp = 1.0 / IndependentSlope(*doc, 501, -0.3f - 0.01f, -0.3f + 0.01f);
    EXPECT_NEAR(rp, 6110.0, 40.0);

    double current = 0.0;
    scripts[kCorr] = "click Default Setting; click Calculate";
    after[kCorr] = [&](plat::DialogDriver& d) {
        EXPECT_EQ(Text(d, 535), "-0.300");
        EXPECT_EQ(Text(d, 1183), "-0.420");
        EXPECT_EQ(Text(d, 1184), "-0.360");
        EXPECT_EQ(Text(d, 1185), "-0.240");
        EXPECT_EQ(Text(d, 1186), "-0.180");
        EXPECT_NEAR(Number(d, 1189), rp, rp * 0.005);
        // Both Tafel lines: 33.3 decades per volt, 1 uA at the equilibrium potential.
        EXPECT_NEAR(Number(d, 1187), 1.0 / 0.03, 0.05);
        EXPECT_NEAR(Number(d, 1188), 1.0 / 0.03, 0.05);
        EXPECT_NEAR(std::pow(10.0, Number(d, 1429)), 1e-6, 0.005e-6);
        EXPECT_NEAR(std::pow(10.0, Number(d, 1430)), 1e-6, 0.005e-6);
        // The two-line current from the polarization resistance: B / Rp with
        // B = ba bc / (2.3 (ba + bc)).
        const double b = 0.03 * 0.03 / (2.3 * 0.06);
        current = Number(d, 1190);
        EXPECT_NEAR(current, b / rp, b / rp * 0.005);
        d.Ok();
    };
    doc->OnSpecialAnalysis();
    EXPECT_TRUE(ui.Boxes().empty()) << LastBox();

    // OK keeps the results and the ranges the view draws its lines over.
    EXPECT_EQ(doc->m_iCorrosionPlot, 1);
    EXPECT_NEAR(doc->m_fCorrCurrent, current, current * 1e-3);
    EXPECT_FLOAT_EQ(doc->m_fCorrEqPotential, -0.3f);
    EXPECT_EQ(doc->m_iCorrPoint, 250);
    EXPECT_NEAR(doc->m_pRawX[doc->m_iCorrCatFrom], -0.420, 1.5e-3);
    EXPECT_NEAR(doc->m_pRawX[doc->m_iCorrCatTo], -0.360, 1.5e-3);
    EXPECT_NEAR(doc->m_pRawX[doc->m_iCorrAnoFrom], -0.240, 1.5e-3);
    EXPECT_NEAR(doc->m_pRawX[doc->m_iCorrAnoTo], -0.180, 1.5e-3);
    EXPECT_NEAR(doc->m_fCorrAnoLineSlope, 1.0 / 0.03, 0.05);
    EXPECT_NEAR(doc->m_fCorrCatLineSlope, -1.0 / 0.03, 0.05);
    int first = -1;
    int end = -1;
    CCorr::SegmentWindow(0, -0.55f, doc->m_data.m_fFinalE, 0.001f, 501, first, end);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 0);
    EXPECT_NEAR(end, 500, 1);
    EXPECT_EQ(doc->m_data.m_iWindowLast, end);
    EXPECT_EQ(doc->m_data.m_iPointCount, end);
    EXPECT_GT(doc->m_fCorrRateMilYear, 0.0f);
    doc->ResetPlotMode();
    EXPECT_EQ(doc->m_iCorrosionPlot, 0);
}

TEST_F(Corrosion, EitherTafelLineAloneGivesTheCurrentAtEquilibrium)
{
    // One fixed range leaves the other side out: the line's current at the equilibrium
    // potential, not at the segment's first point (which would be about 10^-14 A here).
    const char* fixes[] = { "Fix Anodic E Range", "Fix Cathodic E Range" };
    for (const char* fix : fixes) {
        SCOPED_TRACE(fix);
        PresentButlerVolmer();
        doc->m_fCorrEqPotential = doc->m_fCorrAnoFromE = doc->m_fCorrAnoToE = 0.0f;
        doc->m_fCorrCatFromE = doc->m_fCorrCatToE = 0.0f;
        scripts[kCorr] = std::string("check ") + fix + "; click Calculate";
        after[kCorr] = [&](plat::DialogDriver& d) {
            EXPECT_NEAR(Number(d, 1190), 1e-6, 0.005e-6);
            const bool anodicFixed = std::string(fix).find("Anodic") != std::string::npos;
            EXPECT_EQ(Text(d, anodicFixed ? 1188 : 1187), "0");
            EXPECT_EQ(Text(d, anodicFixed ? 1430 : 1429), "0");
            d.Cancel();
        };
        doc->OnSpecialAnalysis();
        EXPECT_TRUE(ui.Boxes().empty()) << LastBox();
        EXPECT_EQ(doc->m_iCorrosionPlot, 0);
    }
}

TEST_F(Corrosion, AFlatTafelLineLeavesTheCurrentUndetermined)
{
    // The anodic side is a plateau: its Tafel line has slope 0 and no volts per decade, so the
    // two-line current is not determined and stays 0 (never NaN).
    PresentTafel(-0.55f, 501, [](float e) {
        const double eta = static_cast<double>(e) + 0.3;
        return eta < 0 ? -1e-6 * std::pow(10.0, -eta / 0.03) : 1e-6;
    });
    scripts[kCorr] = "click Default Setting; click Calculate";
    after[kCorr] = [&](plat::DialogDriver& d) {
        EXPECT_EQ(Text(d, 1188), "0.000");
        EXPECT_NEAR(Number(d, 1187), 1.0 / 0.03, 0.05);
        EXPECT_EQ(Number(d, 1190), 0.0) << Text(d, 1190);
        d.Ok();
    };
    doc->OnSpecialAnalysis();
    EXPECT_TRUE(ui.Boxes().empty()) << LastBox();
    EXPECT_EQ(doc->m_fCorrCurrent, 0.0f);
}

TEST_F(Corrosion, RatesOfOneMicroampereOnIron)
{
    const CCorr::Rates r = CCorr::CorrosionRates(1e-6f, 1.0f, 55.85f, 2.0f, 7.87f);
    EXPECT_EQ(plat::Format("%.3e", static_cast<double>(r.milPerYear)), "4.566e-001");
    EXPECT_EQ(plat::Format("%.3e", static_cast<double>(r.angsPerMin)), "2.207e-001");
    EXPECT_EQ(plat::Format("%.3e", static_cast<double>(r.gramPerHour)), "1.042e-006");

    // Any of area, density, formula weight or electrons 0: three rates shown as "0".
    const char* zeros[] = { "Area (cm^2)", "Density (g/cm^3)", "Formular Weight", "No of Electrons" };
    for (const char* zero : zeros) {
        SCOPED_TRACE(zero);
        PresentButlerVolmer();
        doc->m_fCorrDensity = 7.87f;
        doc->m_fCorrFormulaWeight = 55.85f;
        doc->m_fCorrElectrons = 2.0f;
        doc->m_setup.m_fElectrodeArea = 1.0f;
        scripts[kCorr] = std::string("set \"") + zero + "\"=0; click Calculate";
        after[kCorr] = [&](plat::DialogDriver& d) {
            EXPECT_EQ(Text(d, 1391), "0");
            EXPECT_EQ(Text(d, 1390), "0");
            EXPECT_EQ(Text(d, 1431), "0");
            d.Cancel();
        };
        doc->OnSpecialAnalysis();
        EXPECT_TRUE(ui.Boxes().empty()) << LastBox();
    }
}

TEST_F(Corrosion, DefaultSettingShowsSmallNegativeEquilibriumAsZero)
{
    // The current changes sign at -0.0003 V.
    PresentTafel(-0.2003f, 401, [](float e) { return 1e-6 * (static_cast<double>(e) + 0.0003); });
    after[kCorr] = [&](plat::DialogDriver& d) {
        EXPECT_EQ(Text(d, 535), "0.000");
        d.Cancel();
    };
    doc->OnSpecialAnalysis();
}

TEST_F(Corrosion, RefusalsKeepTheDialogOpenOrDoNotOpenIt)
{
    struct Case
    {
        const char* what;
        const char* script;
        const char* box;
    };
    const Case cases[] = {
        { "second segment of one-segment data", "select Data Segment=2", "Only 1 segment data is available." },
        { "equilibrium outside the scan", "set Equilibrium Potential (V)=0.5; click Calculate",
          "Equilibrium Potential is out of potential range." },
        { "both ranges unusable", "set Cathodic From=-0.2; set Anodic From=-0.4; click Calculate",
          "Equilibrium Potential is out of potential range." },
        { "OK refused by the calculation", "set Equilibrium Potential (V)=0.5; ok",
          "Equilibrium Potential is out of potential range." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentButlerVolmer();
        doc->m_fCorrEqPotential = doc->m_fCorrAnoFromE = doc->m_fCorrAnoToE = 0.0f;
        doc->m_fCorrCatFromE = doc->m_fCorrCatToE = 0.0f;
        scripts[kCorr] = c.script;
        after[kCorr] = [&](plat::DialogDriver& d) {
            EXPECT_TRUE(d.IsOpen());
            EXPECT_EQ(d.SelectedText(377), "1");
        };
        doc->OnSpecialAnalysis();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, c.box);
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(doc->m_iCorrosionPlot, 0);
    }

    // No zero crossing and both ranges usable.
    PresentTafel(-0.55f, 501, [](float e) { return 1e-6 * std::pow(10.0, (static_cast<double>(e) + 0.6) / 0.03); });
    scripts[kCorr] = "set Equilibrium Potential (V)=-0.3; set Cathodic From=-0.42; set Cathodic To=-0.36; "
                     "set Anodic From=-0.24; set Anodic To=-0.18; click Calculate";
    after[kCorr] = nullptr;
    doc->OnSpecialAnalysis();
    EXPECT_EQ(LastBox(), "Potential at zero current not found.");
}

TEST_F(Corrosion, SegmentWithoutPointsIsRefused)
{
    // A zero sample interval: the document's "No data available." and no dialog.
    PresentButlerVolmer();
    doc->m_setup.m_iPointCount = 400;
    doc->m_data.m_fSampleInterval = 0.0f;
    opened.clear();
    doc->OnSpecialAnalysis();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(LastBox(), "No data available.");

    // A second segment stored by an earlier analysis that these one-segment data do not reach:
    // the dialog opens, and segment "1" chosen there is analysed and kept.
    PresentButlerVolmer();
    doc->m_iCorrSegment = 1;
    opened.clear();
    scripts[kCorr] = "select Data Segment=1; click Calculate; ok";
    doc->OnSpecialAnalysis();
    EXPECT_EQ(opened, (std::vector<int>{ kCorr }));
    EXPECT_EQ(doc->m_iCorrSegment, 0);
    EXPECT_EQ(doc->m_iCorrosionPlot, 1);

    // Inside the dialog: the second segment of two-segment data that hold only the first.
    PresentButlerVolmer();
    doc->m_iCorrSegment = 0;
    doc->m_setup.m_iPointCount = 400;
    doc->m_setup.m_fSegments = 2.0f;
    scripts[kCorr] = "select Data Segment=2; click Calculate";
    after[kCorr] = [&](plat::DialogDriver& d) { EXPECT_TRUE(d.IsOpen()); };
    doc->OnSpecialAnalysis();
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "No data available.");
    EXPECT_EQ(ui.Boxes()[1].text, "No data available.");
}

TEST_F(Corrosion, FitMovesTheRangesUntilTheLinesMeet)
{
    // Unequal Tafel slopes (40 and 120 mV per decade) and ranges of 20 mV: the fit keeps both
    // ranges inside the scan and ends with a calculation.
    PresentTafel(-0.6f, 601, [](float e) {
        const double eta = static_cast<double>(e) + 0.3;
        return 1e-6 * (std::pow(10.0, eta / 0.04) - std::pow(10.0, -eta / 0.12));
    });
    scripts[kCorr] = "set Tafel Slope E Range=0.02; click Fit";
    after[kCorr] = [&](plat::DialogDriver& d) {
        for (int id : { 1183, 1184, 1185, 1186 }) {
            EXPECT_GE(Number(d, id), -0.6 - 1e-9) << id;
            EXPECT_LE(Number(d, id), 0.0 + 1e-9) << id;
        }
        EXPECT_NEAR(Number(d, 1429), Number(d, 1430), 0.1);
        EXPECT_GT(Number(d, 1190), 0.0);
        d.Cancel();
    };
    doc->OnSpecialAnalysis();
    EXPECT_TRUE(ui.Boxes().empty()) << LastBox();

    // With both ranges fixed, Fit is Calculate.
    PresentButlerVolmer();
    std::string calculated;
    scripts[kCorr] = "click Calculate";
    after[kCorr] = [&](plat::DialogDriver& d) { calculated = Text(d, 1190); };
    doc->OnSpecialAnalysis();
    scripts[kCorr] = "check Fix Anodic E Range; check Fix Cathodic E Range; click Fit";
    after[kCorr] = [&](plat::DialogDriver& d) { EXPECT_EQ(Text(d, 1190), calculated); };
    doc->OnSpecialAnalysis();
}

TEST(CorrosionRanges, EndsAreFoundByExactPotentials)
{
    // A rising scan at 1 mV whose points lie a little off the millivolt grid: a range from 20 to
    // 50 mV starts at the first point at or above 20 mV and stops at the point exactly on 50 mV,
    // or else the last one below it.
    struct Case
    {
        const char* what;
        float shift;
        int first;
        int last;
    };
    const Case cases[] = {
        { "on the grid", 0.0f, 20, 50 },
        { "2 uV below it", -2e-6f, 21, 50 },
        { "2 uV above it", 2e-6f, 20, 49 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> x(101);
        std::vector<float> y(101, 1e-6f);
        for (int i = 0; i <= 100; ++i)
            x[static_cast<std::size_t>(i)] = static_cast<float>(i) / 1000.0f + c.shift;
        CCorr corr;
        corr.m_fFirstE = 0.0f;
        corr.m_fSecondE = 0.1f;
        corr.m_iSegment = 0;
        corr.SetData(x.data(), y.data(), 101);
        corr.SetSegmentWindow();
        corr.FitPotentialRange(0.05f, 0.02f, 0);
        EXPECT_EQ(corr.m_iFitFirst, c.first);
        EXPECT_EQ(corr.m_iFitLast, c.last);
    }
}
