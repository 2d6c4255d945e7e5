// Probe approach curves: the insulator and conductor theory, the theoretical curve of CV
// Simulate, and the fit of CV Fitting with its refusals (few points, fitted data, a scan along X,
// zero currents at the normalisation point).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "platform/DialogDriver.h"
#include "sim/cv/CPacFit.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

TEST(ApproachTheory, InsulatorAndConductorAtRg5)
{
    const float a = static_cast<float>(2.08 / std::pow(5.0, 0.358));
    struct Case
    {
        bool conductor;
        float L;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        { false, 0.0f, 0.0f, 0.0f },      { false, 1.0f, 0.586f, 0.001f }, { false, 9.99f, 0.980f, 0.001f },
        { true, 0.01f, 75.7f, 0.05f },    { true, 1.0f, 1.52f, 0.005f },   { true, 10.0f, 1.02f, 0.005f },
    };
    for (const Case& c : cases) {
        const float i = c.conductor ? CEcDoc::ApproachCurveConductor(c.L, 5.0f) : CEcDoc::ApproachCurveInsulator(c.L, 5.0f, a);
        EXPECT_NEAR(i, c.expected, c.tolerance) << (c.conductor ? "conductor" : "insulator") << " at L " << c.L;
    }
    // The table's rows are met at their own RG ratios.
    EXPECT_NEAR(CEcDoc::ApproachCurveConductor(1.0f, 1.1f), 0.5882629 + 0.6007009 + 0.3872741 * std::exp(-0.869822), 1e-5);
    EXPECT_NEAR(CEcDoc::ApproachCurveConductor(1.0f, 10.0f), 0.7449932 + 0.7582943 + 0.2353042 * std::exp(-1.6830869),
                1e-5);
}

class Approach : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, tech::PAC, 0, 0);
        ui.Reset();
    }
    void TearDown() override
    {
        ClearRunControlFlags();
        doc.reset();
        UiTest::TearDown();
    }

    // Answers the approach dialog with the script; counts the dialogs shown.
    void AnswerWith(const std::string& script)
    {
        ui.OnDialog([this, script](plat::Dialog& d) {
            ++dialogs;
            plat::DialogDriver driver(d);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    // A measured approach of n points at 1 um steps, the tip's current falling towards an
    // insulator as the theory says for a 5 um tip at RG 5 (1 nA far away), its positions
    // increasing towards the substrate.
    void MeasuredApproach(int n, float scale = 1e-9f)
    {
        const float a = static_cast<float>(2.08 / std::pow(5.0, 0.358));
        CParamBlock& s = doc->m_setup;
        for (int i = 0; i < n; ++i) {
            const float d = static_cast<float>(n - 1 - i) + 2.0f; // um from the substrate
            doc->m_pRawX[i] = static_cast<float>(i);
            doc->m_pRawY[i] = -scale * CEcDoc::ApproachCurveInsulator(d / 5.0f, 5.0f, a);
        }
        s.m_iPointCount = n;
        s.m_iSourceExperiment = 1;
        s.m_iSourceSimulation = 0;
        s.m_iSourceFit = 0;
        s.m_iScanDirection = 2;
        doc->CopySetupToData();
        doc->PrepareDisplayData();
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
    int dialogs = 0;
};

TEST_F(Approach, TheoryCurveOnCvSimulate)
{
    AnswerWith("uncheck Dimensionless Current; set Tip Radius (um)=10; set Current at Infinit Dist io (A)=2e-9; ok");
    doc->OnCvSimulate();
    EXPECT_EQ(dialogs, 1);
    const CParamBlock& s = doc->m_setup;
    ASSERT_EQ(s.m_iPointCount, 1000);
    EXPECT_EQ(doc->m_strTitle, "Sim Unsaved");
    EXPECT_EQ(s.m_iSourceSimulation, 1);
    EXPECT_EQ(s.m_iScanDirection, 2);
    // Insulator, L 0 .. 9.99 over 0 .. 99.9 um, currents in multiples of io.
    EXPECT_FLOAT_EQ(doc->m_pRawX[0], 0.0f);
    EXPECT_NEAR(doc->m_pRawX[999], 99.9f, 1e-3f);
    EXPECT_EQ(doc->m_pRawY[0], 0.0f);
    EXPECT_NEAR(doc->m_pRawY[100], 2e-9f * 0.586f, 2e-12f);
    EXPECT_EQ(doc->m_fPacTipRadius, 10.0f);

    // Out-of-range entries are refused by the dialog.
    AnswerWith("set Tip RG Ratio=11; ok; cancel");
    ui.Reset();
    doc->OnCvSimulate();
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text.rfind("Enter a number between", 0), 0u);
    EXPECT_EQ(doc->m_fPacRgRatio, 5.0f);
}

TEST_F(Approach, FitSlidesTheMeasuredCurveOntoTheTheory)
{
    MeasuredApproach(60);
    AnswerWith("check Dimensionless Current; click Insulator; ok");
    doc->OnCvFitting();
    ASSERT_EQ(dialogs, 1);
    const CParamBlock& s = doc->m_setup;
    EXPECT_EQ(s.m_iSourceFit, 1);
    EXPECT_EQ(s.m_iSourceSimulation, 0);
    EXPECT_EQ(s.m_iPointCount, 60);
    // Reversed: the closest point first, at the gap found by the fit (2 um, L 0.4); the currents
    // positive and scaled onto the theory, which the second block holds.
    EXPECT_NEAR(doc->m_pRawX[0], 0.4, 0.01);
    EXPECT_LT(doc->m_pRawX[0], doc->m_pRawX[1]);
    EXPECT_GT(doc->m_pRawY[0], 0.0f);
    EXPECT_NEAR(doc->m_pRawY[0], doc->m_pRawY[60], 0.01);
    EXPECT_NEAR(doc->m_pRawY[30], doc->m_pRawY[90], 0.01);

    // A second fit of the fitted data is refused.
    ui.Reset();
    doc->OnCvFitting();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Can not fit fitted data.");
}

TEST_F(Approach, Refusals)
{
    AnswerWith("ok");
    // A probe scan along X.
    engine::SetDocumentTechnique(*doc, tech::PSC, 0, 0);
    MeasuredApproach(60);
    doc->m_data.m_iScanDirection = 0;
    doc->OnCvFitting();
    // Fewer than ten points.
    engine::SetDocumentTechnique(*doc, tech::PAC, 0, 0);
    MeasuredApproach(9);
    doc->OnCvFitting();
    EXPECT_EQ(dialogs, 0);
    // Zero currents: refused after the dialog, at once, the data kept.
    MeasuredApproach(60, 0.0f);
    const auto t0 = std::chrono::steady_clock::now();
    doc->OnCvFitting();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc->m_setup.m_iSourceFit, 0);
    EXPECT_EQ(doc->m_pRawX[0], 0.0f);
    std::vector<std::string> texts;
    for (const auto& box : ui.Boxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{ "Can not fit non-Z direction data.", "No data available.",
                                                "No data available." }));
}

} // namespace
