// The CV fit display: the report panel's texts and places, the compact report, the elapsed
// time, the number editing, the window marks and the rule that keeps a fitted curve mostly
// outside the plot box off the screen; and the CV Fitting Parameter dialog.
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "sim/SimShared.h"
#include "sim/cv/CCvFitter.h"
#include "sim/cv/CSimCvFit_K.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::SetEquation;
using ectest::Has;

// The "text X,Y 'TEXT'" lines of the log.
std::vector<std::string> TextLines(const plat::RecordingDC& dc)
{
    std::vector<std::string> out;
    for (const std::string& line : dc.LogicalLog()) {
        if (line.rfind("text ", 0) == 0)
            out.push_back(line.substr(0, line.find(" align=")));
    }
    return out;
}

class FitDisplay : public ectest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        f = std::make_unique<CCvFitter>();
        dc.SetMapMode(plat::MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportOrg(0, 480);
        dc.SetViewportExt(512, -480);
    }
    std::unique_ptr<CCvFitter> f;
    plat::RecordingDC dc{ 640, 480 };
};

TEST_F(FitDisplay, ErrorAndTimeTexts)
{
    struct Case
    {
        double error;
        const char* text;
    };
    const Case cases[] = {
        { 0.0001567, "FitError = 0.0001567   " },
        { 0.000015, "FitError = 1.5e-5   " },
        { 1500.0, "FitError =   1500   " },
    };
    for (const Case& c : cases) {
        dc.ClearLog();
        f->m_bestError = c.error;
        f->m_elapsedMs = 3725000; // 1 h 2 min 5 s
        f->DrawFitPanel(dc, 1);
        const auto lines = TextLines(dc);
        EXPECT_TRUE(Has(lines, std::string("text 110,880 '") + c.text + "'")) << testing::PrintToString(lines);
        // The time stands at x 1288, or past the error's last character where a long error on
        // a small canvas would reach under it.
        const std::string time = "'Time = 01:02:05              '";
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() > time.size() && l.compare(l.size() - time.size(), time.size(), time) == 0;
        });
        ASSERT_NE(at, lines.end()) << testing::PrintToString(lines);
        const int x = std::stoi(at->substr(5));
        EXPECT_EQ(at->substr(at->find(',')), ",880 " + time);
        // On this 512-pixel plot every one of these errors reaches past 1288.
        EXPECT_GT(x, 1288) << *at;
    }
    // The panel's form: the time one line below the error, measured anew.
    dc.ClearLog();
    f->m_startTick = 0;
    f->DrawFitPanel(dc, 0);
    const auto lines = TextLines(dc);
    EXPECT_TRUE(Has(lines, "text 9800,9400 'FitError =   1500   '"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("text 9800,8990 'Time = ", 0) == 0; }));
}

TEST_F(FitDisplay, PanelListsReactionsConstantsAndCapacitance)
{
    // Thirteen reactions: the list reaches y 3030, "Fitting Data:" two lines below.
    f->m_equationCount = 13;
    for (int i = 1; i <= 13; ++i)
        SetEquation(f->m_equationText[i - 1], i == 2 ? u"B=C" : u"A+e=B");
    f->m_fitK[1] = 0.0123;
    f->m_fitE0OrKb[1] = 0.05;
    f->m_fitAlpha[1] = 0.5;
    f->m_fitAlpha[2] = 0.5;
    f->m_determinedCount = 1;
    f->m_determined[1] = 3;
    f->m_fitCapacitance = 1.25;
    f->m_dimensionless = 0;
    f->DrawFitPanel(dc, 0);
    const auto lines = TextLines(dc);
    EXPECT_TRUE(Has(lines, "text 9700,8360 'Equation:'"));
    EXPECT_TRUE(Has(lines, "text 9800,7950 '1> A  +  e  =  B '"));
    EXPECT_TRUE(Has(lines, "text 9800,3030 '13> A  +  e  =  B '"));
    EXPECT_TRUE(Has(lines, "text 9700,2210 'Fitting Data:'"));
    EXPECT_TRUE(Has(lines, "text 10100,1800 'fk'"));
    EXPECT_TRUE(Has(lines, "text 9800,1390 '1> 0.012'"));
    EXPECT_TRUE(Has(lines, "text 10700,1390 '0.050'"));
    EXPECT_TRUE(Has(lines, "text 11400,1390 '0.500'"));
    // The chemical step shows no alpha and its alpha reads -1e20 afterwards; the determined
    // reaction shows "Decidek".
    EXPECT_FALSE(Has(lines, "text 11400,980 '0.500'"));
    EXPECT_EQ(f->m_fitAlpha[2], -1e20);
    EXPECT_TRUE(Has(lines, "text 10700,570 'Decidek'"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("'Capacitance = 1.250uF'") != std::string::npos;
    }));
    // The compact report: the equations upwards from (110, 1300), the last one lowest.
    dc.ClearLog();
    f->DrawFitPanel(dc, 1);
    const auto compact = TextLines(dc);
    EXPECT_TRUE(Has(compact, "text 110,1300 ' A  +  e  =  B '"));
    EXPECT_TRUE(Has(compact, "text 110,5810 ' B  =  C '"));
}

TEST_F(FitDisplay, NumberEditing)
{
    struct Case
    {
        const char* in;
        const char* trimmed;
    };
    for (const Case& c : { Case{ "0.250", "0.25" }, Case{ "-1.000", "-1" }, Case{ "100", "100" }, Case{ "0.000", "0" },
                           Case{ "", "" } }) {
        std::string text = c.in;
        EXPECT_EQ(CCvFitter::TrimTrailingZeros(text), std::string(c.trimmed).size() + 1) << c.in;
        EXPECT_EQ(text, c.trimmed) << c.in;
    }
    for (const Case& c : { Case{ "1.5e+003", "1.5e3" }, Case{ "1.5e-003", "1.5e-3" }, Case{ "1e+000", "1" } }) {
        std::string text = c.in;
        CCvFitter::CompactExponent(text);
        EXPECT_EQ(text, c.trimmed) << c.in;
    }
}

TEST_F(FitDisplay, WindowMarksAndCurvesOutsideTheBox)
{
    // 0.4 V (left) to -0.3 V (right) over the box, 100 points, currents 0..1 over its height.
    f->m_axisStart = 0.4f;
    f->m_axisEnd = -0.3f;
    f->m_xScale = 7500.0f / -0.7f;
    f->m_yAxisStart = 0.0f;
    f->m_yScale = 7500.0f;
    f->m_increment = 0.007f;
    f->m_pointCount = 100;
    for (int i = 0; i < 100; ++i) {
        f->m_plotX[i] = 2000 + 75 * i;
        f->m_plotYMeasured[i] = 5000;
        f->m_plotYSimulated[i] = -10;
        f->m_simulated[i] = 0.5f;
    }
    // The whole scan as the window: no marks, no labels.
    f->m_shownWindowLow = -0.3f;
    f->m_shownWindowHigh = 0.4f;
    f->DrawCurves(dc);
    std::string log = dc.Text();
    EXPECT_EQ(log.find("dashdotdot"), std::string::npos);
    EXPECT_TRUE(TextLines(dc).empty());
    EXPECT_EQ(f->m_plotYSimulated[50], 5750) << "the fitted curve was drawn";

    // A narrower window: three lines and a label at each end.
    dc.ClearLog();
    f->m_shownWindowLow = -0.2f;
    f->m_shownWindowHigh = 0.3f;
    f->DrawCurves(dc);
    const auto lines = TextLines(dc);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("'-0.2V'") != std::string::npos; }));

    // More than a quarter of the fitted points above the box: the old curve stays.
    for (int i = 0; i < 40; ++i)
        f->m_simulated[i] = 5.0f;
    f->m_simulated[50] = 0.25f;
    f->DrawCurves(dc);
    EXPECT_EQ(f->m_plotYSimulated[50], 5750);
}

// ---- CV Fitting Parameter -----------------------------------------------------------------------

class FitParameterDialog : public ectest::UiTest
{ };

TEST_F(FitParameterDialog, RowsGroupBoxesAndHeight)
{
    struct Case
    {
        int reactions;
        int group;
        int height;
    };
    for (const Case& c : { Case{ 1, 1625, 420 / 19 * 8 }, Case{ 11, 1637, 420 / 19 * 17 } }) {
        CSimCvFit_K dlg;
        dlg.m_equationCount = c.reactions;
        for (int r = 1; r <= c.reactions; ++r)
            SetEquation(dlg.m_equationText[r], r == 2 ? u"B=C" : u"A+e=B");
        plat::DialogDriver driver(dlg);
        driver.Open();
        EXPECT_TRUE(driver.Visible(c.group)) << c.reactions;
        EXPECT_EQ(dlg.m_windowHeight, c.height);
        EXPECT_TRUE(driver.Visible(CSimCvFit_K::KEdit(c.reactions)));
        EXPECT_FALSE(driver.Visible(CSimCvFit_K::KEdit(c.reactions + 1)));
        EXPECT_EQ(driver.Text(CSimCvFit_K::KLabel(1)), "ko");
        EXPECT_EQ(driver.Text(CSimCvFit_K::EquationLabel(1)), "A + e = B ");
        if (c.reactions > 1) {
            EXPECT_EQ(driver.Text(CSimCvFit_K::KLabel(2)), "kf");
            EXPECT_EQ(driver.Text(CSimCvFit_K::SecondLabel(2)), "kb");
            EXPECT_FALSE(driver.Visible(CSimCvFit_K::AlphaEdit(2)));
        }
    }
}

TEST_F(FitParameterDialog, SkipDeterminedAndWindowRange)
{
    CSimCvFit_K dlg;
    dlg.m_equationCount = 2;
    SetEquation(dlg.m_equationText[1], u"A+e=B");
    SetEquation(dlg.m_equationText[2], u"B+e=C");
    dlg.m_determinedCount = 1;
    dlg.m_determined[1] = 2;
    dlg.m_e0OrKb[2] = 50.0f; // out of range, but determined: not checked
    dlg.m_skipChoices = 1;
    dlg.m_rangeMin = -0.3f;
    dlg.m_rangeMax = 0.4f;
    dlg.m_fitLow = -0.2f;
    dlg.m_fitHigh = 0.3f;
    plat::DialogDriver driver(dlg);
    driver.Open();
    EXPECT_TRUE(driver.Visible(CSimCvFit_K::kSkipOne));
    EXPECT_FALSE(driver.Visible(CSimCvFit_K::kSkipList));
    EXPECT_TRUE(driver.Visible(CSimCvFit_K::DeterminedLabel(2)));
    EXPECT_EQ(driver.Text(CSimCvFit_K::DeterminedLabel(2)), "Determined");
    EXPECT_FALSE(driver.Visible(CSimCvFit_K::SecondEdit(2)));

    // A window end outside Low E .. High E is refused; the dialog stays open.
    ASSERT_TRUE(driver.Set("Fit_el(v)", "-0.5"));
    EXPECT_EQ(driver.Ok(), 0);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text.rfind("Enter a number between", 0), 0u) << ui.Boxes().back().text;
    ASSERT_TRUE(driver.Set("Fit_el(v)", "-0.25"));
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_FLOAT_EQ(dlg.m_fitLow, -0.25f);

    // With choices the list shows them and a pick is kept.
    CSimCvFit_K four;
    four.m_skipChoices = 3;
    four.m_skipSelection = 0;
    plat::DialogDriver d4(four);
    d4.Open();
    EXPECT_EQ(d4.Entries(CSimCvFit_K::kSkipList), (std::vector<std::string>{ "1", "2", "3" }));
    ASSERT_TRUE(d4.Select(CSimCvFit_K::kSkipList, "3"));
    EXPECT_EQ(four.m_skipSelection, 2);
}

} // namespace
