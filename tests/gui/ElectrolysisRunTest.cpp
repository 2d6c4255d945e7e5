// Bulk electrolysis, electrochemical noise, hydrodynamic modulation and the displacement
// transducer in the running application: Control > Run Experiment against the virtual instrument.
// The view draws the current relative to its start (or the two noises in two panes, the modulated
// current against the potential, the distance against time) while the run goes on; the run ends
// as "Run Unsaved". The view's image is saved mid-run (also into $EC_SCREENSHOT_DIR when set).
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ChildFrame.h"
#include "platform/View.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ectest::kCmdRunExperiment;

constexpr int kStartElectrolysis = 27;
constexpr int kStartNoise = 30;
constexpr int kStartModulation = 51;
constexpr int kStartTransducer = 3;

std::size_t ColoursElectrolysisRun(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Runs the document's technique as set up by `setUp` against an instrument with `options`, saves
// the view's image `delayMs` after the start frame `startCode` as `shot`, then `check`s the data.
void RunInTheView(const std::vector<std::string>& options,
                  int startCode,
                  int delayMs,
                  const std::string& shot,
                  const std::function<void(CEcDoc&)>& setUp,
                  const std::function<void(CEcDoc&)>& check)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    ectest::VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        auto* doc = dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument());
        ASSERT_NE(doc, nullptr);
        setUp(*doc);

        gui::ViewWidget* view = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        QImage midRun;
        std::function<void()> grab = [&] {
            if (!ectest::FrameWords(vi, startCode).empty()) {
                QTimer::singleShot(delayMs, [&] { midRun = view->BackingImage().copy(); });
                return;
            }
            QTimer::singleShot(20, grab);
        };
        QTimer::singleShot(20, grab);
        CComLink opener;
        if (!g_iLinkOk) {
            ASSERT_EQ(opener.OpenPort(), 1);
        }
        app->GetMainFrame()->RouteCommand(kCmdRunExperiment);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_iRunning == 0 && doc->m_strTitle == "Run Unsaved"; }, 40000));
        EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
        ASSERT_FALSE(midRun.isNull());
        EXPECT_GE(ColoursElectrolysisRun(midRun), 3u);
        midRun.save(QString::fromStdString(home.Path() + "/" + shot));
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            midRun.save(QString::fromStdString(std::string(dir) + "/" + shot));
        check(*doc);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}

} // namespace

TEST(QtElectrolysisRun, RelativeCurrentFallsUntilTheEndCurrentRatio)
{
    // 3 s after the start frame (30 s of the cell) the view shows the falling current; the ratio
    // ends the run at 48 s of the 100 s: the charges, then the currents.
    RunInTheView(
        { "--cell", "rc", "--rs", "1000", "--r", "1e9", "--c", "0.01", "--speed", "10" },
        kStartElectrolysis,
        3000,
        "be_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::BE, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_fInitE = 0.5f;
            s.m_fSampleInterval = s.m_fSampleInterval2 = 1;
            s.m_fRunTime = 100;
            s.m_fEndCurrentRatio = 1;
            s.m_fQuietTime = 0;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            EXPECT_GE(n, 46);
            EXPECT_LE(n, 49);
            EXPECT_LT(std::abs(doc.m_pRawY[2 * n - 1]), 0.011 * std::abs(doc.m_pRawY[n]));
        });
}

TEST(QtNoiseRun, CurrentAndPotentialInTwoPanes)
{
    // Both noises of a cell at rest with noise: the current on the left, the potential against its
    // cancelled open-circuit value on the right; 100 currents, then 100 potentials.
    RunInTheView(
        { "--cell", "ocp", "--ocp", "0.2468", "--noise", "--speed", "5" },
        kStartNoise,
        1000,
        "ecn_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::ECN, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_iEcnMode = 2;
            s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
            s.m_fRunTime = 10;
            s.m_fQuietTime = 0;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            ASSERT_EQ(n, 100);
            EXPECT_NEAR(doc.m_pRawX[n + 99], 10.0, 1e-4);
            EXPECT_NEAR(doc.m_pRawY[n + 50], 0.0, 2e-4);
        });
}

TEST(QtModulationRun, ModulatedCurrentAgainstThePotential)
{
    // 21 steps of one modulation period at 5 Hz on 100 kOhm, half of them in the view mid-run.
    RunInTheView(
        { "--cell", "resistor", "--r", "1e5", "--speed", "2" },
        kStartModulation,
        1000,
        "hmv_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::HMV, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_fInitE = 0.1f;
            s.m_fFinalE = 0.52f;
            s.m_fIncrE = 0.02f;
            s.m_fRdeRate = 2500;
            s.m_fAmplitude = 400;
            s.m_fFrequency = 5;
            s.m_fSegments = s.m_fSegments2 = 1;
            s.m_fQuietTime = 0;
            s.m_iSensitivity = 4;
            s.m_fSensitivity = 1e-5f;
        },
        [](CEcDoc& doc) {
            ASSERT_EQ(doc.m_data.m_iPointCount, 21);
            EXPECT_NEAR(std::abs(doc.m_pRawY[20]), 0.52 / 1e5 * 0.4026, 1e-8);
        });
}

TEST(QtTransducerRun, DistanceAgainstTime)
{
    // The core moving 50 um/s: 200 points of 0.1 s, the distance rising from 0.
    RunInTheView(
        { "--core-speed", "50", "--speed", "10" },
        kStartTransducer,
        1000,
        "lvdt_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::LVDT, 0, 0);
            doc.m_setup.m_fPulsePeriod = 0.1f;
            doc.m_setup.m_fRunTime = 20;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            ASSERT_EQ(n, 200);
            EXPECT_EQ(doc.m_pRawY[0], 0.0f);
            EXPECT_NEAR(doc.m_pRawY[n - 1], 50 * 19.9, 0.1);
        });
}
