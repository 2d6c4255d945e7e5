// Amperometric i-t in the running application: Setup > Parameters in the i-t dialog with the
// auxiliary signal recorded, Control > Run Experiment against the virtual instrument. The view
// draws the current in the left graph and the auxiliary voltage in the right one while the run
// goes on; the document ends as "Run Unsaved" with both curves. The view's image is saved mid-run
// (also into $EC_SCREENSHOT_DIR when set).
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
#include "platform/DialogDriver.h"
#include "platform/View.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

using ectest::kCmdRunExperiment;
using ectest::kCmdParameters;

// The colours of one half of an image, sampled on a grid.
std::size_t ColoursItRun(const QImage& image, bool right)
{
    std::set<QRgb> colours;
    const int from = right ? image.width() / 2 : 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = from; x < from + image.width() / 2; x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

} // namespace

TEST(QtItRun, CurrentAndAuxiliaryVoltageSideBySide)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--r", "1000000", "--aux-in", "0.3" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        std::string script = "ok";
        if (d.ResourceId() == 942)
            script = "set Init E (V)=0.5; set Sample Interval (sec)=0.05; set Run Time (sec)=2.5; "
                     "set Quiet Time (sec)=0; select Sensitivity (A/V)=1.e-006; select Scales during Run=1; "
                     "check Auxiliary Signal Recording; ok";
        EXPECT_TRUE(driver.Run(script)) << d.ResourceId() << ": " << driver.Error();
        return driver.Ended() ? driver.Result() : plat::kIdCancel;
    });
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        auto* doc = dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument());
        ASSERT_NE(doc, nullptr);
        engine::SetDocumentTechnique(*doc, tech::IT, 0, 0);
        app->GetMainFrame()->RouteCommand(kCmdParameters);
        EXPECT_EQ(doc->m_setup.m_iAux, 1);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fRunTime, 2.5f);

        // 1.5 s after the start frame the view shows both graphs drawing.
        gui::ViewWidget* view = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        QImage midRun;
        std::function<void()> grab = [&] {
            if (!ectest::FrameWords(vi, 26).empty()) {
                QTimer::singleShot(1500, [&] { midRun = view->BackingImage().copy(); });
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
        EXPECT_GE(ColoursItRun(midRun, false), 3u);
        EXPECT_GE(ColoursItRun(midRun, true), 3u);
        midRun.save(QString::fromStdString(home.Path() + "/it_run_live.png"));
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            midRun.save(QString::fromStdString(std::string(dir) + "/it_run_live.png"));

        // Two curves of 50 points: the current, then the auxiliary voltage on the same times.
        const int n = doc->m_data.m_iPointCount;
        EXPECT_EQ(n, 50);
        EXPECT_NEAR(doc->m_pRawX[n + 49], 2.5, 1e-5);
        EXPECT_NEAR(std::abs(doc->m_pRawY[n + 10]), 0.3, 1e-3);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}
