// The DataProc commands on a document: transforms, averaging, arithmetic, spectrum, baseline
// fitting, point removing and modifying and background subtraction, with their dialogs answered
// by scripts, their Override, history flags, titles and errors.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "dataproc/CDeriv.h"
#include "dataproc/CFt.h"
#include "dataproc/workprogress.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "support/DataFiles.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"
#include "view/CEcView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSmooth = 245;
constexpr int kDeriv = 147;
constexpr int kInterp = 159;
constexpr int kSpectrum = 154;
constexpr int kMathOp = 165;
constexpr int kBaseCorr = 518;
constexpr int kRemove = 228;
constexpr int kModifyCV = 167;
constexpr int kModifyCC = 166;

class DataProcCommands : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        ui.Reset();
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    // Present data of technique t: n points per set, sets sets, x and y from the functions of
    // the index within all the points; presented as a load leaves them.
    void Present(int t, int n, int sets, float (*x)(int), float (*y)(int))
    {
        engine::SetDocumentTechnique(*doc, t, 0, 0);
        doc->m_setup.m_iPointCount = n;
        for (int i = 0; i < n * sets; ++i) {
            doc->m_pRawX[i] = x(i);
            doc->m_pRawY[i] = y(i);
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
        doc->m_iDataSaved = 1;
        ui.Reset();
    }

    // A cyclic voltammogram from 0 V up to 0.5 V and back in 1 mV steps, segments segments
    // (500 points each, one more for the first point), y = i nA.
    void PresentCv(int segments)
    {
        const int n = 500 * segments + 1;
        engine::SetDocumentTechnique(*doc, tech::CV, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iPointCount = n;
        s.m_fInitE = s.m_fLowE = 0.0f;
        s.m_fHighE = 0.5f;
        s.m_fInitPN = 1.0f;
        s.m_fSampleInterval = 0.001f;
        s.m_fScanRate = 0.1f;
        s.m_fSegments = static_cast<float>(segments);
        s.m_iSegmentFrom = 1;
        s.m_iSegmentTo = segments;
        for (int i = 0; i < n; ++i) {
            const int k = i % 1000;
            doc->m_pRawX[i] = 0.001f * static_cast<float>(k <= 500 ? k : 1000 - k);
            doc->m_pRawY[i] = 1e-9f * static_cast<float>(i);
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
        doc->m_iDataSaved = 1;
        ui.Reset();
    }

    std::vector<float> RawY(int count) const { return { doc->m_pRawY, doc->m_pRawY + count }; }

    std::string FileOf(const std::string& name, const std::function<void(CExpData&)>& fill)
    {
        const std::string path = ectest::WriteDataFile(home.Path(), name, fill);
        EXPECT_FALSE(path.empty());
        return path;
    }

    void ChooseFiles(const std::vector<std::string>& paths, bool checked = false)
    {
        plat::FileDialogResult r;
        r.ok = true;
        r.paths = paths;
        r.checked = checked;
        ui.AnswerFile(r);
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

// ---- Transforms ------------------------------------------------------------------------------

TEST_F(DataProcCommands, DerivativesOfSweepsAgainstTimeOfPulsesAgainstPotential)
{
    // y rises by 1 nA a point: against time a CV's slope is 1e-9 / (0.001 V / 0.1 V/s), a DPV's
    // against potential 1e-9 / 0.004 V.
    struct Case
    {
        const char* what;
        int technique;
        float interval;
        double slope;
    };
    const Case cases[] = {
        { "CV", tech::CV, 0.001f, 1e-9 / 0.01 },
        { "DPV", tech::DPV, 0.004f, 1e-9 / 0.004 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Present(
            c.technique,
            400,
            1,
            [](int i) { return 0.001f * static_cast<float>(i); },
            [](int i) { return 1e-9f * static_cast<float>(i); });
        doc->m_setup.m_fSampleInterval = c.interval;
        doc->m_setup.m_fScanRate = 0.1f;
        const std::vector<float> before = RawY(400);
        scripts[kDeriv] = "ok";
        doc->OnDerivatives();
        for (int i : { 0, 3, 200, 399 })
            EXPECT_NEAR(doc->m_pDispY[i], c.slope, c.slope * 1e-3) << i;
        EXPECT_EQ(RawY(400), before) << "Override off leaves the present data";
        EXPECT_EQ(doc->m_setup.m_iProcDeriv1, 0);
    }

    // With Override the derivative becomes the present data: history flag of the order in both
    // blocks and the title.
    scripts[kDeriv] = "select Derivative Order=2nd Order Derivative; check Override Present Data; ok";
    doc->OnDerivatives();
    EXPECT_NEAR(doc->m_pRawY[200], 0.0, 1e-3);
    EXPECT_EQ(doc->m_setup.m_iProcDeriv2, 1);
    EXPECT_EQ(doc->m_data.m_iProcDeriv2, 1);
    EXPECT_EQ(doc->m_strTitle, "Derivative Unsaved");
    EXPECT_EQ(doc->m_iDataSaved, 0);
    EXPECT_EQ(doc->m_iDerivOrder, 2);
}

TEST_F(DataProcCommands, ZeroSampleIntervalOrScanRateIsRefused)
{
    struct Case
    {
        const char* what;
        float interval;
        float scanRate;
        void (CEcDoc::*command)();
    };
    const Case cases[] = {
        { "derivative, zero interval", 0.0f, 0.1f, &CEcDoc::OnDerivatives },
        { "integral, zero scan rate", 0.001f, 0.0f, &CEcDoc::OnIntegration },
        { "semi-derivative, zero scan rate", 0.001f, 0.0f, &CEcDoc::OnSemiinteg },
        { "semi-derivative, zero interval", 0.0f, 0.1f, &CEcDoc::OnSemiinteg },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentCv(2);
        doc->m_setup.m_fSampleInterval = c.interval;
        doc->m_setup.m_fScanRate = c.scanRate;
        const std::vector<float> display(doc->m_pDispY, doc->m_pDispY + 1001);
        ((*doc).*(c.command))();
        EXPECT_EQ(Texts(), std::vector<std::string>{ "Cannot process data with a zero sample interval or scan rate." });
        EXPECT_EQ(std::vector<float>(doc->m_pDispY, doc->m_pDispY + 1001), display);
    }
}

TEST(DataProcStop, StopRunLeavesTheDataUnchanged)
{
    // Stop Run during a semi-derivative of 8 M points ends it, and neither the display nor the
    // present data change.
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    ui.OnDialog([](plat::Dialog&) { return plat::kIdOk; });
    const int setting = g_iDataLength;
    g_iDataLength = 6; // 8 M points
    {
        CEcDoc doc;
        g_iDataLength = setting;
        ASSERT_EQ(doc.GetDataLength(), 1 << 23);
        engine::SetDocumentTechnique(doc, tech::IT, 0, 0);
        const int n = 1 << 23;
        doc.m_setup.m_iPointCount = n;
        doc.m_setup.m_fSampleInterval = 0.001f;
        doc.m_iProcKeep[CEcDoc::kKeepSemi] = 1;
        for (int i = 0; i < n; ++i)
            doc.m_pRawY[i] = doc.m_pDispY[i] = std::sin(1e-4f * static_cast<float>(i));
        const std::vector<float> before(doc.m_pRawY, doc.m_pRawY + n);
        // Stop Run is chosen at the operation's first report of its progress, however fast the
        // machine computes.
        bool stopped = false;
        dataproc::SetProgressHook([&](double) {
            if (!stopped) {
                stopped = doc.m_iDataOpRunning != 0;
                doc.OnStopRun();
            }
        });
        doc.OnSemiinteg();
        dataproc::SetProgressHook({});
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), doc.m_pRawY));
        EXPECT_TRUE(std::equal(before.begin(), before.end(), doc.m_pDispY));
        EXPECT_EQ(doc.m_setup.m_iProcSemiDeriv, 0);
    }
    g_iDataLength = setting;
    g_nSystemDataLength = SystemDataLength(setting);
    plat::SetUi(nullptr);
}

TEST_F(DataProcCommands, DerivativeWindowExceedsTheOrder)
{
    CDeriv dlg;
    plat::DialogDriver d(dlg);
    d.Open();
    EXPECT_EQ(d.SelectedText("Least Square Point"), "7");
    ASSERT_TRUE(d.Select("Least Square Point", "5"));
    ASSERT_TRUE(d.Select("Derivative Order", "3rd Order Derivative"));
    EXPECT_EQ(d.SelectedText("Least Square Point"), "5") << "order 3 with 5 points stays";
    ASSERT_TRUE(d.Select("Derivative Order", "5th Order Derivative"));
    EXPECT_EQ(d.SelectedText("Least Square Point"), "7");
    ASSERT_TRUE(d.Select("Least Square Point", "5"));
    EXPECT_EQ(d.SelectedText("Least Square Point"), "7");
    EXPECT_EQ(d.Ok(), plat::kIdOk);
    EXPECT_EQ(dlg.m_iOrder, 5);
    EXPECT_EQ(dlg.m_iPoints, 7);
}

TEST_F(DataProcCommands, SpectrumXScaleFollowsTheTechnique)
{
    CFt dlg;
    dlg.m_iTechnique = tech::CA;
    dlg.m_iXScale = 2;
    plat::DialogDriver d(dlg);
    d.Open();
    EXPECT_EQ(d.CheckState("1/sec (Hz)"), 1);
    ASSERT_TRUE(d.Click("1 / V"));
    EXPECT_EQ(d.CheckState("1/sec (Hz)"), 1) << "time data have no 1/V";
    ASSERT_TRUE(d.Click("nth comp"));
    EXPECT_EQ(d.CheckState("nth comp"), 1);
}

TEST_F(DataProcCommands, InterpolatedSweepTurnsAtItsLimits)
{
    PresentCv(3);
    scripts[kInterp] = "select Data Insertion Density=x4; ok";
    doc->OnInterpolation();
    ASSERT_EQ(doc->m_data.m_iPointCount, 4 * 1501);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 4 * 1501);
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.00025f);
    const float* x = doc->m_pDispX;
    for (int q = 0; q + 1 < 4 * 1501; ++q)
        ASSERT_NEAR(std::fabs(x[q + 1] - x[q]), 0.00025, 1e-6) << q;
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[2000], 0.5f);
    EXPECT_EQ(x[4000], 0.0f);
    EXPECT_EQ(*std::max_element(x, x + 6004), 0.5f);
    EXPECT_EQ(*std::min_element(x, x + 6004), 0.0f);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 1501) << "Override off";
    // A second interpolation starts again from the present data: the interval is a quarter of
    // theirs, not of the last result's.
    doc->OnInterpolation();
    EXPECT_FLOAT_EQ(doc->m_data.m_fSampleInterval, 0.00025f);

    // Two blocks of chronoamperometry that would not fit are refused and change nothing.
    Present(
        tech::CA,
        40000,
        2,
        [](int i) { return 0.01f * static_cast<float>(i % 40000); },
        [](int i) { return static_cast<float>(i); });
    const int window = doc->m_data.m_iWindowLast;
    doc->OnInterpolation();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Too many data points for interpolation." });
    EXPECT_EQ(doc->m_data.m_iPointCount, 40000);
    EXPECT_EQ(doc->m_data.m_iWindowLast, window);

    // With Override the interpolated data become the present data.
    ui.Reset();
    Present(
        tech::IT,
        1000,
        1,
        [](int i) { return 0.1f * static_cast<float>(i); },
        [](int i) { return std::sin(0.01f * static_cast<float>(i)); });
    doc->m_setup.m_fSampleInterval = 0.1f;
    scripts[kInterp] = "select Data Insertion Density=x2; check Override Present Data; ok";
    doc->OnInterpolation();
    EXPECT_EQ(doc->m_setup.m_iPointCount, 2000);
    EXPECT_FLOAT_EQ(doc->m_setup.m_fSampleInterval, 0.05f);
    EXPECT_FLOAT_EQ(doc->m_pRawX[3], 0.15f);
    EXPECT_NEAR(doc->m_pRawY[400], std::sin(2.0f), 2e-3);
    EXPECT_EQ(doc->m_setup.m_iProcInterp, 1);
    EXPECT_EQ(doc->m_strTitle, "Interpolation Unsaved");
}

TEST_F(DataProcCommands, FourierSpectrumPadsToAPowerOfTwo)
{
    Present(
        tech::IT, 100, 1, [](int i) { return 0.01f * static_cast<float>(i); }, [](int) { return 2.0f; });
    doc->m_setup.m_fSampleInterval = 0.01f;
    doc->OnFourierSpectrum();
    EXPECT_EQ(doc->m_data.m_iPointCount, 128);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 0);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 128);
    EXPECT_FLOAT_EQ(doc->m_pDispY[0], 200.0f / 128.0f);
    EXPECT_FLOAT_EQ(doc->m_pDispX[1], 1.0f / (128 * 0.01f)) << "1/s for time data";
    EXPECT_EQ(doc->m_data.m_iProcFourier, 1);
    EXPECT_EQ(doc->m_iFourierNew, 1);
    // Without Override the present data are no spectrum: what is saved stays as it was.
    EXPECT_EQ(doc->m_setup.m_iProcFourier, 0);
    EXPECT_EQ(doc->m_setup.m_iPointCount, 100);

    scripts[kSpectrum] = "check Override Present Data; ok";
    doc->OnFourierSpectrum();
    EXPECT_EQ(doc->m_setup.m_iPointCount, 128);
    EXPECT_EQ(doc->m_setup.m_iProcFourier, 1);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 128);
    EXPECT_EQ(doc->m_strTitle, "FT Unsaved");
}

TEST_F(DataProcCommands, MathOperationChecksOnlyDivision)
{
    Present(
        tech::IT, 200, 1, [](int i) { return static_cast<float>(i); }, [](int i) { return static_cast<float>(i); });
    scripts[kMathOp] = "click Division; set Operand for Add, Sub, Mul, Div=0; ok";
    doc->OnMathOperation();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Cannot divide by zero." });
    EXPECT_EQ(doc->m_fMathOperand, 1.0f);
    EXPECT_EQ(doc->m_pDispY[10], 10.0f);

    ui.Reset();
    scripts[kMathOp] = "click Logarithm; set Operand for Add, Sub, Mul, Div=0; check Override Present Data; ok";
    doc->OnMathOperation();
    EXPECT_TRUE(Texts().empty());
    EXPECT_FLOAT_EQ(doc->m_pRawY[100], 2.0f);
    EXPECT_FLOAT_EQ(doc->m_pRawY[0], -20.0f);
    EXPECT_EQ(doc->m_setup.m_iProcYMath, 1);
    EXPECT_EQ(doc->m_strTitle, "MathOp Unsaved");

    scripts[kMathOp] = "click Y2 Data Array; ok";
    doc->OnMathOperation();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "No data available for this channel." });
}

// ---- Other data files ------------------------------------------------------------------------

TEST_F(DataProcCommands, SignalAveragingSkipsOtherExperimentsAndDividesByTheCount)
{
    PresentCv(1);
    const auto cv = [](float add) {
        return [add](CExpData& d) {
            ectest::FillCv(d, 501, 1.0f, "cv");
            d.m_fInitE = d.m_fLowE = 0.0f;
            d.m_fHighE = 0.5f;
            for (int i = 0; i < 501; ++i)
                d.m_pY[i] = 1e-9f * static_cast<float>(i) + add;
        };
    };
    const std::string a = FileOf("a.bin", cv(3e-6f));
    const std::string b = FileOf("b.bin", cv(6e-6f));
    const std::string lsv = FileOf("lsv.bin", [&](CExpData& d) {
        cv(0.0f)(d);
        d.m_iTechnique = tech::LSV;
    });
    ChooseFiles({ a, lsv, b });
    doc->OnSignalAveraging();
    EXPECT_EQ(Texts(), std::vector<std::string>{ lsv + ": different type of experiment." });
    EXPECT_NEAR(doc->m_pDispY[100], 1e-7 + 3e-6, 1e-12);
    EXPECT_FLOAT_EQ(doc->m_pRawY[100], 1e-7f) << "Override off";
    EXPECT_EQ(doc->m_setup.m_iProcSignalAvrg, 0);

    // A file whose x values stray stops the command; what was added so far is divided too.
    ui.Reset();
    const std::string shifted = FileOf("shifted.bin", [&](CExpData& d) {
        cv(0.0f)(d);
        d.m_fInitE = d.m_fLowE = 0.01f;
        d.m_fHighE = 0.51f;
    });
    ChooseFiles({ a, shifted, b }, true);
    doc->OnSignalAveraging();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Different X data array." });
    EXPECT_NEAR(doc->m_pDispY[100], 1e-7 + 1.5e-6, 1e-12);
    EXPECT_FLOAT_EQ(doc->m_pRawY[100], 1e-7f) << "a stopped command changes no present data";

    // With Override (the box of the file chooser) the average becomes the present data.
    ui.Reset();
    ChooseFiles({ a, b }, true);
    doc->OnSignalAveraging();
    EXPECT_NEAR(doc->m_pRawY[100], 1e-7 + 3e-6, 1e-12);
    EXPECT_EQ(doc->m_setup.m_iProcSignalAvrg, 1);
    EXPECT_EQ(doc->m_strTitle, "Averaging Unsaved");
}

TEST_F(DataProcCommands, BackgroundSubtractionChecksTheXValues)
{
    // Square-wave data of three sets of 500 points, x 0.125 V apart (exact in binary).
    const auto x = [](int i) { return 0.125f * static_cast<float>(i % 500); };
    Present(tech::SWV, 500, 3, x, [](int i) { return 10.0f + static_cast<float>(i); });
    const auto background = [](int n, float offset) {
        return [n, offset](CExpData& d) {
            d.m_iTechnique = tech::SWV;
            d.m_iPointCount = d.m_iWindowLast = n;
            d.m_iProcXMath = 1; // the x values are stored with the points
            for (int i = 0; i < 3 * n; ++i) {
                d.m_pX[i] = 0.125f * static_cast<float>(i % n) + offset;
                d.m_pY[i] = static_cast<float>(i / n); // the set number
            }
        };
    };
    const std::vector<float> before = RawY(1500);
    const std::string far = FileOf("far.bin", background(500, 0.25f + 0.125f));
    ChooseFiles({ far });
    doc->OnBackgroundSubtraction();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Different X data array." });
    EXPECT_EQ(RawY(1500), before);

    // Exactly twice the spacing is accepted; a longer background is read by its own sets.
    ui.Reset();
    const std::string longer = FileOf("longer.bin", background(600, 0.25f));
    ChooseFiles({ longer }, true);
    doc->OnBackgroundSubtraction();
    ASSERT_TRUE(Texts().empty()) << Texts()[0];
    EXPECT_EQ(doc->m_pRawY[10], 10.0f + 10.0f);
    EXPECT_EQ(doc->m_pRawY[500 + 10], 10.0f + 510.0f - 1.0f);
    EXPECT_EQ(doc->m_pRawY[1000 + 10], 10.0f + 1010.0f - 2.0f);
    EXPECT_EQ(doc->m_setup.m_iProcBkgndSub, 1);
    EXPECT_EQ(doc->m_strTitle, "BkgndSub Unsaved");

    // Another extension is no data file.
    ui.Reset();
    ChooseFiles({ home.Path() + "/b.txt" });
    doc->OnBackgroundSubtraction();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Not a binary file." });
}

// A chosen file that cannot be read, or an average that takes no file, is said in its box and the
// document tells its caller (ecctl) so; with Override on, the windows take what the command made
// of the files it read, and a command stopped by a file leaves the present data, title and history.
TEST_F(DataProcCommands, AFileThatCannotBeReadIsToldToTheCaller)
{
    const auto cv = [](CExpData& d) {
        ectest::FillCv(d, 501, 1.0f, "cv");
        d.m_fInitE = d.m_fLowE = 0.0f;
        d.m_fHighE = 0.5f;
    };
    const std::string good = FileOf("good.bin", cv);
    const std::string lsv = FileOf("lsv.bin", [&](CExpData& d) {
        cv(d);
        d.m_iTechnique = tech::LSV;
    });
    const std::string missing = home.Path() + "/missing.bin";
    const std::string junk = home.Path() + "/junk.bin";
    const std::string text = "no data file";
    ASSERT_TRUE(plat::WriteFileAtomic(junk, text.data(), text.size()));
    const std::string notOpened = "Can not open file for read.\n" + missing + ": No such file or directory";
    struct Case
    {
        const char* what;
        bool average;
        std::vector<std::string> files;
        std::string box;
        int failed;
        std::string named; ///< the file the caller is told of
        bool taken;        ///< the windows take the result (Override on)
    };
    const Case cases[] = {
        { "averaging: a missing file stops it", true, { good, missing, good }, notOpened, 1, missing, false },
        { "averaging: a file that is no data file is passed over",
          true,
          { junk, good },
          "Not a proper data file.",
          1,
          junk,
          true },
        { "averaging: every file passed over", true, { lsv }, lsv + ": different type of experiment.", 2, lsv, true },
        { "background: a missing file", false, { missing }, notOpened, 1, missing, false },
        { "background: another experiment", false, { lsv }, "Not the same type of experiment.", 1, lsv, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentCv(1);
        doc->m_setup.m_iProcSignalAvrg = doc->m_setup.m_iProcBkgndSub = 0;
        const std::vector<float> before = RawY(501);
        ChooseFiles(c.files, true);
        if (c.average)
            doc->OnSignalAveraging();
        else
            doc->OnBackgroundSubtraction();
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().front(), c.box);
        EXPECT_EQ(doc->m_iOtherFilesFailed, c.failed);
        EXPECT_EQ(doc->m_strCurrentFile, c.named);
        if (!c.taken || c.failed == 2) {
            EXPECT_EQ(RawY(501), before) << "no file was taken in";
        }
        EXPECT_EQ(doc->m_strTitle == (c.average ? "Averaging Unsaved" : "BkgndSub Unsaved"), c.taken);
        EXPECT_EQ(doc->m_setup.m_iProcSignalAvrg + doc->m_setup.m_iProcBkgndSub, c.taken ? 1 : 0);
        EXPECT_EQ(doc->m_iDataSaved, c.taken ? 0 : 1);
    }
}

// ---- Baselines -------------------------------------------------------------------------------

TEST_F(DataProcCommands, BaselineFittingLeavesOutThePeakRanges)
{
    // A straight line with a peak between 0.2 and 0.3 V.
    Present(
        tech::DPV,
        501,
        1,
        [](int i) { return 0.001f * static_cast<float>(i); },
        [](int i) {
            const float x = 0.001f * static_cast<float>(i);
            const float peak = x > 0.2f && x < 0.3f ? std::sin((x - 0.2f) * 31.4159265f) : 0.0f;
            return 2.0f * x + 1.0f + peak;
        });
    doc->m_setup.m_fSampleInterval = 0.001f;
    const std::string title = doc->m_strTitle;
    scripts[kBaseCorr] = "set Baseline Fitting Orders=1; set #349=0.3; set #350=0.2; "
                         "set #353=0; set #354=0; set #355=0; set #356=0; set #357=0; set #358=0; set #359=0; "
                         "set #360=0; click Difference; ok";
    doc->OnBaselineFitting();
    ASSERT_TRUE(Texts().empty()) << Texts()[0];
    EXPECT_NEAR(doc->m_pRawY[100], 0.0, 1e-5);
    EXPECT_NEAR(doc->m_pRawY[250], 1.0, 1e-4);
    EXPECT_EQ(doc->m_strTitle, title) << "title and history stay";
    EXPECT_EQ(doc->m_setup.m_iProcBaseline, 0);

    // View Baseline: the window holds the data, then the baseline over the same x.
    scripts[kBaseCorr] = "click View Baseline";
    doc->OnBaselineFitting();
    EXPECT_EQ(doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst, 2 * 501);
    EXPECT_EQ(doc->m_pDispX[501 + 7], doc->m_pDispX[7]);

    // A range beyond the data and too few fit points are refused.
    scripts[kBaseCorr] = "set #349=0.3; set #350=0.7; ok";
    doc->OnBaselineFitting();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Parameters beyond the limit." });
    ui.Reset();
    scripts[kBaseCorr] = "set Baseline Fitting Orders=9; set #349=0.001; set #350=0.4995; ok";
    doc->OnBaselineFitting();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Not enough data points for baseline fitting." });

    // Order 9 needs ten fit points: five at each end are enough, five and four are not.
    ui.Reset();
    scripts[kBaseCorr] = "set Baseline Fitting Orders=9; set #349=0.0045; set #350=0.4955; ok";
    doc->OnBaselineFitting();
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    scripts[kBaseCorr] = "set Baseline Fitting Orders=9; set #349=0.0045; set #350=0.4965; ok";
    doc->OnBaselineFitting();
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Not enough data points for baseline fitting." });
}

TEST_F(DataProcCommands, LinearBaselineArmsTheViewOnTheFirstSegment)
{
    PresentCv(2);
    doc->m_iZoomMode = 1;
    doc->OnLinearBaseline();
    EXPECT_EQ(doc->m_iBaselineMode, 1);
    EXPECT_EQ(doc->m_iZoomMode, 0);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 0);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 499);
    EXPECT_EQ(doc->m_setup.m_iSegmentTo, 2) << "the segment choice is kept";
}

// ---- Point editing ---------------------------------------------------------------------------

TEST_F(DataProcCommands, RemovingKeepsAtLeast101Points)
{
    struct Case
    {
        int n;
        const char* error;
        int left;
    };
    const Case cases[] = { { 200, "No more than 1/2 data points can be removed at a time.", 200 }, { 201, "", 101 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ui.Reset();
        Present(
            tech::IT, c.n, 1, [](int i) { return static_cast<float>(i); }, [](int i) { return static_cast<float>(i); });
        scripts[kRemove] =
            "set Remove Beginning Points=50; set Remove Ending Points=50; check Override Present Data; ok";
        doc->OnDataPointRemoving();
        EXPECT_EQ(ui.Boxes().empty() ? "" : ui.Boxes()[0].text, c.error);
        EXPECT_EQ(doc->m_setup.m_iPointCount, c.left);
        if (c.left == 101) {
            EXPECT_EQ(doc->m_pRawY[0], 50.0f);
            EXPECT_EQ(doc->m_strTitle, "Data Removing Unsaved");
            EXPECT_EQ(doc->m_setup.m_iProcRemoving, 1);
        }
    }
}

TEST_F(DataProcCommands, RemovingClosesUpTheSets)
{
    // Square wave: three sets of 500 leave three of 490, each right after the one before.
    Present(
        tech::SWV,
        500,
        3,
        [](int i) { return static_cast<float>(i % 500); },
        [](int i) { return static_cast<float>(i); });
    scripts[kRemove] = "set Remove Ending Points=10; check Override Present Data; ok";
    doc->OnDataPointRemoving();
    EXPECT_EQ(doc->m_setup.m_iPointCount, 490);
    EXPECT_EQ(doc->m_pRawY[489], 489.0f);
    EXPECT_EQ(doc->m_pRawY[490], 500.0f);
    EXPECT_EQ(doc->m_pRawY[980], 1000.0f);
    // The combined plot of forward and reverse shows two sets: an ending cut sets the setup
    // window to both, a beginning cut alone to one set.
    for (const auto& [field, window] :
         { std::pair{ "Remove Ending Points", 2 * 480 }, { "Remove Beginning Points", 470 } }) {
        SCOPED_TRACE(field);
        doc->m_setup.m_iPlotData = 4;
        scripts[kRemove] = std::string("set ") + field + "=10; check Override Present Data; ok";
        doc->OnDataPointRemoving();
        EXPECT_EQ(doc->m_setup.m_iWindowLast, window);
    }

    // A CV's second channel stays behind the first; its beginning cannot be removed.
    scripts[kRemove] = "set Remove Ending Points=10; check Override Present Data; ok";
    PresentCv(1);
    doc->m_setup.m_iSecondChannel = 1;
    for (int i = 0; i < 501; ++i)
        doc->m_pRawY[501 + i] = -static_cast<float>(i);
    inspect[kRemove] = [](plat::DialogDriver& d) { EXPECT_FALSE(d.Enabled("Remove Beginning Points")); };
    doc->OnDataPointRemoving();
    inspect.clear();
    EXPECT_EQ(doc->m_setup.m_iPointCount, 491);
    EXPECT_EQ(doc->m_pRawY[491], 0.0f);
    EXPECT_EQ(doc->m_pRawY[491 + 490], -490.0f);
}

TEST_F(DataProcCommands, ModifyingShowsTheChosenPart)
{
    PresentCv(4);
    doc->m_setup.m_iSegmentTo = 4;
    scripts[kModifyCV] = "set Segment=7; ok";
    doc->OnDataPointModifying();
    EXPECT_EQ(doc->m_iModifyPart, 4);
    EXPECT_EQ(doc->m_iModifyMode, 1);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 1500);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 2000);

    // Impedance: the imaginary part as log10(-Z''), -3 where -Z'' is not positive.
    Present(
        tech::IMP,
        50,
        2,
        [](int i) { return 1000.0f / static_cast<float>(i % 50 + 1); },
        [](int i) { return i < 50 ? 100.0f : (i == 60 ? 5.0f : -10.0f); });
    scripts[kModifyCC] = "select Data Set=Imag Impedance; ok";
    doc->OnDataPointModifying();
    EXPECT_EQ(doc->m_iModifyPart, 1);
    EXPECT_EQ(doc->m_data.m_iPlotData, 51);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 50);
    EXPECT_EQ(doc->m_data.m_iWindowLast, 100);
    EXPECT_FLOAT_EQ(doc->m_pDispY[55], 1.0f);
    EXPECT_FLOAT_EQ(doc->m_pDispY[60], -3.0f);
    EXPECT_FLOAT_EQ(doc->m_pDispX[50], 3.0f);
}

// ---- Processing history ----------------------------------------------------------------------

// A step made with Override is what the data shown are: the data block, which the listing and the
// printed page read, records it beside the setup block, which the saved file takes.
TEST_F(DataProcCommands, OverrideRecordsTheStepWhereTheListingReadsIt)
{
    const auto x = [](int i) { return 0.01f * static_cast<float>(i); };
    const auto y = [](int i) { return 1e-6f * static_cast<float>(i % 7); };
    const std::string background = FileOf("background.bin", [](CExpData& d) {
        d.m_iTechnique = tech::IT;
        d.m_iPointCount = d.m_iWindowLast = 300;
        d.m_iProcXMath = 1; // the x values are stored with the points
        for (int i = 0; i < 300; ++i)
            d.m_pX[i] = 0.01f * static_cast<float>(i);
    });
    struct Case
    {
        const char* what;
        int CParamBlock::*flag;
        const char* listed;
        const char* printed;
        std::function<void()> command;
    };
    const Case cases[] = {
        { "Smooth",
          &CParamBlock::m_iProcSmooth,
          "Smoothing",
          "Smoothing; ",
          [&] {
              scripts[kSmooth] = "check Override Present Data; ok";
              doc->OnSmooth();
          } },
        { "Data Point Removing",
          &CParamBlock::m_iProcRemoving,
          "Data Point Removing",
          "Removing; ",
          [&] {
              scripts[kRemove] = "set Remove Beginning Points=10; check Override Present Data; ok";
              doc->OnDataPointRemoving();
          } },
        { "Background Subtraction",
          &CParamBlock::m_iProcBkgndSub,
          "Background Subtraction",
          "Bkgnd Sub; ",
          [&] {
              ChooseFiles({ background }, true);
              doc->OnBackgroundSubtraction();
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CEcDoc>();
        Present(tech::IT, 300, 1, x, y);
        c.command();
        ASSERT_TRUE(Texts().empty()) << Texts()[0];
        EXPECT_EQ(doc->m_setup.*c.flag, 1);
        EXPECT_EQ(doc->m_data.*c.flag, 1);
        EXPECT_EQ(CEcView::ProcessingHistoryText(*doc), c.printed);
        doc->m_strTextFilePath = home.Path() + "/listing.txt";
        ASSERT_EQ(doc->ListData(1), 1);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(plat::ReadFileBytes(doc->m_strTextFilePath, bytes));
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find(std::string("Data Proc:  ") + c.listed + "\r\n"), std::string::npos) << text;
    }
}

} // namespace
