// The pulse amperometries in the running application: Control > Run Experiment against the
// virtual instrument. Differential pulse with electrode 2 pulsed draws electrode 1's difference in
// the left graph and electrode 2's in the right one while the run goes on; triple pulse with Incr
// E draws against the stepped potential. The document ends as "Run Unsaved". The view's image is
// saved mid-run (also into $EC_SCREENSHOT_DIR when set).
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

namespace {

using ectest::kCmdRunExperiment;

// The colours of one half of an image, sampled on a grid.
std::size_t ColoursPulseAmpRun(const QImage& image, bool right)
{
    std::set<QRgb> colours;
    const int from = right ? image.width() / 2 : 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = from; x < from + image.width() / 2; x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// Runs the document's technique, as `setUp` leaves it, in the application against the virtual
// instrument; the view's image `delayMs` after the start frame of `startCode` is saved as `shot`
// and returned; `check` looks at the document after the run.
QImage RunInApplication(const std::function<void(CEcDoc&)>& setUp,
                        int startCode,
                        int delayMs,
                        const std::string& shot,
                        const std::function<void(CEcDoc&)>& check)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--r", "1000000" });
    EXPECT_TRUE(vi.Started()) << vi.Stderr();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    QImage midRun;
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        EXPECT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        EXPECT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        auto* doc = child ? dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument()) : nullptr;
        gui::ViewWidget* view = child ? window->ViewWidgetOf(*child) : nullptr;
        if (doc && view) {
            setUp(*doc);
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
                EXPECT_EQ(opener.OpenPort(), 1);
            }
            app->GetMainFrame()->RouteCommand(kCmdRunExperiment);
            EXPECT_TRUE(
                ectest::WaitFor([&] { return doc->m_iRunning == 0 && doc->m_strTitle == "Run Unsaved"; }, 40000));
            EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
            if (!midRun.isNull()) {
                midRun.save(QString::fromStdString(home.Path() + "/" + shot));
                if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                    midRun.save(QString::fromStdString(std::string(dir) + "/" + shot));
            }
            check(*doc);
        } else {
            ADD_FAILURE() << "no document view";
        }
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
    return midRun;
}

} // namespace

TEST(QtPulseAmpRun, BothElectrodesSideBySide)
{
    // Cleaning at 0 V, pulses at 0.5 V and 0.2 V, 0.1 s each: 0.3 s a cycle, 12 cycles, electrode
    // 2 pulsed with electrode 1.
    const auto setUp = [](CEcDoc& doc) {
        engine::SetDocumentTechnique(doc, tech::DPA, 0, 0);
        CParamBlock& s = doc.m_setup;
        const float e[3] = { 0, 0.5f, 0.2f };
        for (int k = 0; k < 3; ++k) {
            s.m_fStepE[k] = e[k];
            s.m_fStepTime[k] = 0.1f;
        }
        s.m_fSegments = 12;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = s.m_fSensitivity2 = 1e-6f;
        s.m_iE2Scan = 1;
    };
    // Two curves of 12 points: both electrodes' differences, 0.3 uA, on the same times.
    const auto check = [](CEcDoc& doc) {
        const int n = doc.m_data.m_iPointCount;
        ASSERT_EQ(n, 12);
        EXPECT_EQ(doc.m_data.m_iSecondChannel, 1);
        EXPECT_NEAR(doc.m_pRawX[n + 11], 3.6, 1e-5);
        EXPECT_NEAR(std::abs(doc.m_pRawY[5]), 0.3e-6, 0.01e-6);
        EXPECT_NEAR(std::abs(doc.m_pRawY[n + 5]), 0.3e-6, 0.01e-6);
    };
    // 2 s after the start frame the view shows both graphs drawing.
    const QImage midRun = RunInApplication(setUp, 69, 2000, "dpa_run_live.png", check);
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(ColoursPulseAmpRun(midRun, false), 3u);
    EXPECT_GE(ColoursPulseAmpRun(midRun, true), 3u);
}

TEST(QtPulseAmpRun, TriplePulseAgainstThePotential)
{
    // Incr E 10 mV from 0 to 0.3 V, 0.1 s a cycle: 30 points against the third step's potential.
    const auto setUp = [](CEcDoc& doc) {
        engine::SetDocumentTechnique(doc, tech::TPA, 0, 0);
        CParamBlock& s = doc.m_setup;
        const float e[3] = { 0.2f, -0.2f, 0 };
        const float t[3] = { 0.02f, 0.02f, 0.06f };
        for (int k = 0; k < 3; ++k) {
            s.m_fStepE[k] = e[k];
            s.m_fStepTime[k] = t[k];
        }
        s.m_fIncrE = 0.01f;
        s.m_fFinalE = 0.3f;
        s.m_fInitE = 0;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
    };
    const auto check = [](CEcDoc& doc) {
        const int n = doc.m_data.m_iPointCount;
        ASSERT_EQ(n, 30);
        EXPECT_NEAR(doc.m_pRawX[n - 1], 0.3, 1e-5);
        EXPECT_NEAR(std::abs(doc.m_pRawY[n - 1]), 0.3e-6, 0.01e-6);
    };
    const QImage midRun = RunInApplication(setUp, 71, 2000, "tpa_run_live.png", check);
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(ColoursPulseAmpRun(midRun, false), 3u);
}
