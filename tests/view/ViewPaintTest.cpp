// The paint's decision order on a recording context: what each pending state does instead of
// drawing, the graph paint itself, printing on a portrait page, the clipboard copy, the axis
// title of a transform shown without overriding the data, step data showing such a transform
// by one paint with their own sample interval kept, the dimensionless titles of simulated data,
// and the decimation and thinning of long curves.
#include "ViewFixture.h"
#include "datafile/techniqueids.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "support/TempHome.h"
#include "technique/CM1960.h"

#include <gtest/gtest.h>

namespace {

class ViewPaint : public ectest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        Voltammogram();
    }

    /// Two steps of 100 points at 1 ms a point, in both blocks: Cottrell decays of opposite sign.
    void StepData()
    {
        doc.m_setup.m_iTechnique = tech::CA;
        doc.SetDefaultParameters();
        doc.m_setup.m_fSampleInterval = 0.001f;
        doc.m_setup.m_fPulseWidth = 0.1f;
        doc.m_setup.m_fSegments = 2.0f;
        doc.m_setup.m_iSegmentPoints = 100;
        doc.CopySetupToData();
        Data(
            tech::CA,
            200,
            [](int i) { return 0.001f * static_cast<float>(i % 100 + 1); },
            [](int i) {
                return (i < 100 ? 1.0f : -0.6f) * 2e-6f / std::sqrt(0.001f * static_cast<float>(i % 100 + 1));
            });
        doc.PrepareDisplayData();
    }
};

TEST_F(ViewPaint, GraphPaintDrawsAxesCurveAndTitle)
{
    view.SetCursor(plat::kCursorWait);
    doc.m_iFrameTitleSet = 1;
    Paint();
    // The paint leaves the arrow, whatever the cursor before it.
    EXPECT_EQ(view.GetCursor(), plat::kCursorArrow);
    EXPECT_FALSE(Lines("line ").empty());
    EXPECT_TRUE(HasText("Tech: " + doc.m_data.m_strTechName));
    // The paint asks the idle pass for the product title again and leaves the document title.
    EXPECT_EQ(doc.m_iFrameTitleSet, 0);
    EXPECT_EQ(doc.m_iTitlePending, 0);
    // The display range follows the data, rounded to whole ticks by the axes.
    EXPECT_LE(view.m_fXMin, -0.5f);
    EXPECT_GE(view.m_fXMax, 0.5f);
}

TEST_F(ViewPaint, ChangedTechniqueOnlyAsksForARepaint)
{
    g_iLastPaintTechnique = 14;
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(g_iLastPaintTechnique, 0);
    Paint();
    EXPECT_TRUE(DrewSomething());
}

TEST_F(ViewPaint, PendingWorkIsHandedOverInsteadOfDrawing)
{
    // A pending run is started once; the run driver clears the running flag.
    doc.m_iRunning = 1;
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(doc.m_iRunStarted, 1);
    EXPECT_EQ(doc.m_iRunning, 0);

    // A paint during the run only asks for a replot; with All Channels on it draws.
    doc.m_iRunning = 1;
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(g_iReplotRequest, 1);
    g_iAllChannels = 1;
    Paint();
    EXPECT_TRUE(DrewSomething());
    g_iAllChannels = 0;
    doc.m_iRunning = 0;

    // A pending simulation, started once, then only replots.
    g_iReplotRequest = 0;
    doc.m_iCvSimPending = 1;
    doc.m_iCvSimStarted = 1;
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(g_iReplotRequest, 1);
    doc.m_iCvSimStarted = 0;
    Paint();
    EXPECT_EQ(doc.m_iCvSimStarted, 1);
    EXPECT_EQ(doc.m_iCvSimPending, 0);

    // The first paint of new present data only asks for a repaint.
    doc.m_iPresentDataPlot = 0;
    Paint();
    EXPECT_FALSE(DrewSomething());
    EXPECT_EQ(doc.m_iPresentDataPlot, 1);
    Paint();
    EXPECT_TRUE(DrewSomething());
}

TEST_F(ViewPaint, EditorsAndDialogRequests)
{
    // The simulation dialog request is taken and the paint goes on to draw.
    g_iMechanismRequest = 1;
    Paint();
    EXPECT_EQ(g_iMechanismRequest, 0);
    EXPECT_TRUE(DrewSomething());

    // Impedance data in the circuit editor: the editor paints, the view draws no graph.
    doc.m_setup.m_iTechnique = doc.m_data.m_iTechnique = 14;
    doc.m_iCircuitEditorOn = 1;
    g_iLastPaintTechnique = 14;
    g_iLastPaintEditor = 1;
    g_iMechanismRequest = 1;
    Paint();
    EXPECT_EQ(g_iMechanismRequest, 0);
    EXPECT_EQ(g_iCircuitEditMode, 1);
    EXPECT_FALSE(DrewSomething());
}

TEST_F(ViewPaint, NothingToDrawLeavesTheBackground)
{
    view.SetClientSize(600, 9);
    Paint(false, 600, 9);
    EXPECT_FALSE(DrewSomething());

    view.SetClientSize(600, 400);
    doc.m_data.m_iPointCount = 0;
    Paint();
    EXPECT_FALSE(DrewSomething());
}

TEST_F(ViewPaint, PortraitPageIsRefused)
{
    plat::RecordingDC page(2480, 3508, 300, true);
    EXPECT_EQ(view.PrintOnePage(page), 0);
    EXPECT_EQ(view.m_bPrinting, 0);
    EXPECT_EQ(view.m_bLandscape, 0);
    EXPECT_EQ(g_iToolbarRefresh, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The print orientation should be landscape.\nPlease use Print Setup command to set it properly.");
    EXPECT_EQ(ui.Beeps().size(), 2u); // its own and the error box's
    for (const char* p : { "line ", "text ", "fillrect " }) {
        const bool drawn = !ectest::LogLines(page, p).empty();
        EXPECT_FALSE(drawn) << p;
    }
    g_iToolbarRefresh = 0;
}

TEST_F(ViewPaint, LandscapePageIsLaidOutForThePrinter)
{
    plat::RecordingDC page(3508, 2480, 300, true);
    EXPECT_EQ(view.PrintOnePage(page), 1);
    EXPECT_EQ(view.m_iDevWidth, 3508);
    EXPECT_EQ(view.m_iFontScale, 20);
    EXPECT_EQ(view.m_bPrinting, 0);
    EXPECT_NEAR(view.m_fPrintAspect, 3508.0f / 2480.0f, 0.01f);
    bool footer = false;
    for (const auto& line : page.LogicalLog())
        footer = footer || line.find("font 'Arial Narrow' h=-160") == 0;
    EXPECT_TRUE(footer);
    g_iToolbarRefresh = 0;
}

TEST_F(ViewPaint, ClipboardCopyAfterTheLayout)
{
    doc.OnCopyToClipboard();
    EXPECT_EQ(g_iCopyToClipboard, 1);
    Paint();
    EXPECT_EQ(g_iCopyToClipboard, 0);
    EXPECT_EQ(ui.ClipboardWidth(), 600);
    EXPECT_EQ(ui.ClipboardHeight(), 400);
    EXPECT_FALSE(Lines("compatible 600x400").empty());

    // A bitmap that cannot be made is the document's error 4.
    g_iCopyToClipboard = 1;
    dc = std::make_unique<plat::RecordingDC>(600, 400);
    dc->FailBitmaps(true);
    view.Draw(*dc);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Cannot copy to the clipboard.");

    // During a run nothing is requested.
    doc.m_iRunning = 1;
    doc.OnCopyToClipboard();
    EXPECT_EQ(g_iCopyToClipboard, 0);
}

// A DataProc transform shown without "Override Present Data" is drawn over the data it leaves:
// the Y axis is titled for what is shown, the transform shown last of the present data, until
// the display is made from the data again.
TEST_F(ViewPaint, ATransformShownWithoutOverrideIsTitledSo)
{
    struct ShownCase
    {
        const char* what;
        void (CEcDoc::*command)();
        const char* script;
        const char* title;
    };
    const ShownCase cases[] = {
        { "derivative", &CEcDoc::OnDerivatives, "ok", "Derivative" },
        { "integral", &CEcDoc::OnIntegration, "ok", "Charge" },
        { "semi-integral", &CEcDoc::OnSemiinteg, "check Semi-Integral; ok", "Semi Integral" },
        { "semi-derivative", &CEcDoc::OnSemiinteg, "check Semi-Derivative; ok", "Semi Derivative" },
        { "smoothed data", &CEcDoc::OnSmooth, "ok", "Current" },
        { "a derivative again", &CEcDoc::OnDerivatives, "ok", "Derivative" },
    };
    // The Y title drawn, with what follows it up to the unit's end ("Current / 1e-6A").
    const auto yTitle = [this] {
        for (const std::string& text : Texts()) {
            for (const char* title : { "Current", "Derivative", "Charge", "Semi Integral", "Semi Derivative" })
                if (text.rfind(title, 0) == 0)
                    return std::string(title);
        }
        return std::string();
    };
    Paint();
    EXPECT_EQ(yTitle(), "Current");
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        Answer({ c.script });
        (doc.*c.command)();
        EXPECT_EQ(doc.m_data.m_iProcDeriv1 + doc.m_data.m_iProcIntegral + doc.m_data.m_iProcSemiInteg
                      + doc.m_data.m_iProcSemiDeriv,
                  0)
            << "the data stay as they were";
        Paint();
        EXPECT_EQ(yTitle(), c.title);
    }
    doc.PrepareDisplayData();
    Paint();
    EXPECT_EQ(yTitle(), "Current");
}

// The simulation option "Dimensionless current" titles the axes of simulated and fitted curves;
// measured data keep their ordinary titles whatever the option says.
TEST_F(ViewPaint, DimensionlessTitlesOnlyForSimulatedOrFittedData)
{
    const auto titled = [this](const std::string& title) {
        for (const std::string& text : Texts())
            if (text.rfind(title, 0) == 0)
                return true;
        return false;
    };
    struct TitleCase
    {
        const char* what;
        int technique, simulated, fitted, dimensionless;
        const char* xTitle;
        const char* yTitle;
    } cases[] = {
        { "simulated voltammogram", tech::CV, 1, 0, 1, "Potential", "Dimensionless Current" },
        { "fitted voltammogram", tech::CV, 0, 1, 1, "Potential", "Dimensionless Current" },
        { "measured voltammogram", tech::CV, 0, 0, 1, "Potential", "Current" },
        { "simulated voltammogram in units", tech::CV, 1, 0, 0, "Potential", "Current" },
        { "simulated approach curve", tech::PAC, 1, 0, 1, "Dimensionless Distance", "Dimensionless Current" },
        { "measured approach curve", tech::PAC, 0, 0, 1, "Distance", "Current" },
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Data(
            c.technique,
            200,
            [](int i) { return 0.01f * static_cast<float>(i); },
            [](int i) { return 1e-6f * static_cast<float>(i + 1); });
        doc.m_setup.m_iSourceSimulation = doc.m_data.m_iSourceSimulation = c.simulated;
        doc.m_setup.m_iSourceFit = doc.m_data.m_iSourceFit = c.fitted;
        doc.m_simSetup.m_dimensionlessCurrent = c.dimensionless;
        Paint();
        EXPECT_TRUE(titled(c.xTitle)) << c.xTitle;
        EXPECT_TRUE(titled(c.yTitle)) << c.yTitle;
        if (std::string(c.yTitle) == "Current") {
            EXPECT_FALSE(titled("Dimensionless")) << "the data keep their units";
        }
    }

    // Sim > CV Simulate on approach data computes the theory as the present data.
    Data(
        tech::PAC, 10, [](int i) { return static_cast<float>(i); }, [](int) { return 1e-9f; });
    doc.m_simSetup.m_dimensionlessCurrent = 1;
    Answer({ "ok" });
    doc.OnCvSimulate();
    ASSERT_EQ(doc.m_data.m_iSourceSimulation, 1);
    Paint();
    EXPECT_TRUE(titled("Dimensionless Distance"));
    EXPECT_TRUE(titled("Dimensionless Current"));
}

TEST_F(ViewPaint, SpectrumForViewingIsShownOnce)
{
    doc.PrepareDisplayData();
    Paint();
    const std::vector<std::string> alone = dc->LogicalLog();

    // Without Override the spectrum is drawn by one paint; the next draws the present data as
    // before, and again after it.
    Answer({ "ok" });
    doc.OnFourierSpectrum();
    Paint();
    const std::vector<std::string> spectrum = dc->LogicalLog();
    EXPECT_NE(spectrum, alone);
    EXPECT_TRUE(HasText("FT Coefficient / 1e-7"));
    Paint();
    EXPECT_EQ(dc->LogicalLog(), alone);
    Paint();
    EXPECT_EQ(dc->LogicalLog(), alone);

    // With Override the spectrum is the present data: every paint draws it.
    Answer({ "check Override Present Data; ok" });
    doc.OnFourierSpectrum();
    Paint();
    const std::vector<std::string> kept = dc->LogicalLog();
    EXPECT_TRUE(HasText("FT Coefficient / 1e-7"));
    Paint();
    EXPECT_EQ(dc->LogicalLog(), kept);
}

// Step data show what a command shows over them without Override by one paint, whether the
// results and the baseline are shown or not; the next paint draws the present data as before.
TEST_F(ViewPaint, StepDataShowWhatIsShownOverThemOnce)
{
    StepData();
    struct OptionsCase
    {
        const char* what;
        int results;
        int baseline;
    };
    const OptionsCase cases[] = {
        { "results and baseline shown", 1, 1 },
        { "results and baseline hidden", 0, 0 },
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGraphShow[9] = c.results;
        g_iGraphShow[6] = c.baseline;
        Paint();
        const std::vector<std::string> alone = dc->LogicalLog();
        for (void (CEcDoc::*command)() : { &CEcDoc::OnDerivatives, &CEcDoc::OnInterpolation }) {
            Answer({ "ok" });
            (doc.*command)();
            Paint();
            EXPECT_NE(dc->LogicalLog(), alone);
            Paint();
            EXPECT_EQ(dc->LogicalLog(), alone);
        }
    }
}

// The data keep their own sample interval: the Parameters dialog sets the next run's, which no
// paint gives them, and an interpolation shown over them gives theirs back after its paint.
TEST_F(ViewPaint, StepDataKeepTheirOwnSampleInterval)
{
    StepData();
    const int runNow = CM1960::s_bRunNow;
    CM1960::s_bRunNow = 1;
    ui.QueueAnswer(plat::Answer::No);
    Answer({ "set #138=0.002; ok" });
    doc.OnParameters();
    CM1960::s_bRunNow = runNow;
    ASSERT_EQ(doc.m_setup.m_fSampleInterval, 0.002f);
    Paint();
    EXPECT_EQ(doc.m_data.m_fSampleInterval, 0.001f);
    const std::string path = ectest::MakeTempDir("listing") + "/ca.txt";
    doc.m_strTextFilePath = path;
    ASSERT_TRUE(doc.ListData(1));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(path, bytes));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Sample Interval (s) = 0.001\r\n"), std::string::npos) << text.substr(0, 800);

    // A quarter of the next run's interval while the interpolation is shown, the data's own after.
    doc.m_iInterpFactor = 4;
    Answer({ "ok" });
    doc.OnInterpolation();
    EXPECT_EQ(doc.m_data.m_fSampleInterval, 0.0005f);
    Paint();
    EXPECT_EQ(doc.m_data.m_fSampleInterval, 0.001f);
    doc.PrepareDisplayData();
    EXPECT_EQ(doc.m_data.m_fSampleInterval, 0.001f);
}

TEST(ViewDecimation, StepsOfThePlotIntervalCodes)
{
    EXPECT_EQ(CEcView::DecimationStep(1), 1);
    EXPECT_EQ(CEcView::DecimationStep(4), 5);
    EXPECT_EQ(CEcView::DecimationStep(17), 512);
    EXPECT_EQ(CEcView::DecimationStep(0), 1);
    EXPECT_EQ(CEcView::DecimationStep(18), 1);
}

TEST(ViewDecimation, ThinningOfLongWindows)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CEcDoc doc;
    struct Case
    {
        const char* what;
        int technique;
        int cvTime;
        float sweepPoints;
        int span;
        int step;
        int expected;
    };
    constexpr Case kCases[] = {
        { "i-t of 9,000,000 points", 11, 0, 0, 9000000, 1, 2 }, { "i-t of 5,000,000 points", 11, 0, 0, 5000000, 1, 1 },
        { "below the limit", 4, 0, 0, 4194303, 1, 1 },          { "a larger step is kept", 15, 0, 0, 9000000, 4, 4 },
        { "CV, short sweep", 0, 0, 4000000, 5000000, 1, 1 },    { "CV, long sweep", 0, 0, 9000000, 5000000, 1, 2 },
        { "CV with time display", 0, 1, 1000, 9000000, 1, 2 },  { "DPV is never thinned", 6, 0, 0, 16000000, 1, 1 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        doc.m_setup.m_iTechnique = c.technique;
        g_iCvTimeDisplay = c.cvTime;
        doc.m_setup.m_fHighE = 1.0f;
        doc.m_setup.m_fLowE = 0.0f;
        doc.m_setup.m_fSampleInterval = c.sweepPoints > 0 ? 1.0f / c.sweepPoints : 0.001f;
        EXPECT_EQ(CEcView::ThinnedStep(doc, c.step, c.span), c.expected);
    }
    g_iCvTimeDisplay = 0;

    // A file that Print Multiple Files prints is thinned by its own technique and sweep, as when
    // it is printed alone: an i-t file over DPV data, a long-swept CV file over a short-swept one.
    CParamBlock printed;
    doc.m_iPrintingMultiple = 1;
    doc.m_pPrintedFields = &printed;
    doc.m_setup.m_iTechnique = 6;
    printed.m_iTechnique = 11;
    EXPECT_EQ(CEcView::ThinnedStep(doc, 1, 9000000), 2);
    doc.m_setup.m_iTechnique = printed.m_iTechnique = 0;
    doc.m_setup.m_fHighE = printed.m_fHighE = 1.0f;
    doc.m_setup.m_fSampleInterval = 1.0f / 4000000.0f;
    printed.m_fSampleInterval = 1.0f / 9000000.0f;
    EXPECT_EQ(CEcView::ThinnedStep(doc, 1, 5000000), 2);
    doc.m_pPrintedFields = nullptr;
    doc.m_iPrintingMultiple = 0;
    plat::SetUi(nullptr);
}

} // namespace
