// The main road in the running application: Setup > Technique (Cyclic Voltammetry), Setup >
// Parameters, Control > Run Experiment against the virtual instrument with its redox cell. The
// view draws the live plot while the sweep runs and the document ends as "Run Unsaved" with the
// voltammogram. The view's image is saved mid-run and at the end (also into $EC_SCREENSHOT_DIR
// when set).
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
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
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kCmdTechnique = 32789;
constexpr int kCmdParameters = 32790;
constexpr int kCmdRunExperiment = 32793;
constexpr int kTechniqueDialog = 263;

// Colours of an image, sampled on a grid.
std::size_t Colours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The rightmost pixel of the parameter column's colour, -1 when the column is not drawn.
int ColumnRight(const QImage& image)
{
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = right + 1; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(128, 0, 0))
                right = x;
    return right;
}

void Save(const QImage& image, const std::string& folder, const char* name)
{
    image.save(QString::fromStdString(folder + "/" + name));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name));
}

} // namespace

TEST(QtCvRun, TechniqueParametersRunAndTheUnsavedDocument)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    // Five times the instrument's pace: the 15 s sweep takes 3 s.
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "5" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;

    // The technique selector picks Cyclic Voltammetry; the technique's dialog takes the
    // parameters; every other box is answered with OK.
    std::vector<int> opened;
    ui.OnDialog([&](plat::Dialog& d) {
        opened.push_back(d.ResourceId());
        plat::DialogDriver driver(d);
        driver.Open();
        std::string script = "ok";
        if (d.ResourceId() == kTechniqueDialog)
            script = "select #1120=#0; ok";
        else if (driver.Resolve("Scan Rate (V/s)") >= 0)
            script = "set Init E (V)=0; set High E (V)=0.5; set Low E (V)=-0.5; set Final E (V)=0; "
                     "select Initial Scan Polarity=Positive; set Scan Rate (V/s)=0.1; "
                     "set Sweep Segments=2; set Sample Interval (V)=0.001; set Quiet Time (sec)=0; ok";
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

        opened.clear();
        app->GetMainFrame()->RouteCommand(kCmdTechnique);
        app->GetMainFrame()->RouteCommand(kCmdParameters);
        ASSERT_GE(opened.size(), 2u);
        EXPECT_EQ(opened.front(), kTechniqueDialog);
        EXPECT_EQ(doc->m_setup.m_iTechnique, 0);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fHighE, 0.5f);
        EXPECT_FLOAT_EQ(doc->m_setup.m_fScanRate, 0.1f);

        // Mid-run (1.5 s into the sweep at five times its pace) the view shows the live plot.
        gui::ViewWidget* view = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        QImage midRun;
        std::function<void()> grab = [&] {
            if (g_iScanStarted) {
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
        EXPECT_GE(Colours(midRun), 3u);
        Save(midRun, home.Path(), "cv_run_live.png");

        // The document holds the voltammogram; its tab is named after it, and its view is drawn
        // whole again at the end of the run, with the parameter column inside the window.
        EXPECT_EQ(doc->m_data.m_iPointCount, 1500);
        EXPECT_FLOAT_EQ(doc->m_pRawX[500], 0.5f);
        frontEnd->RequestIdle();
        EXPECT_TRUE(ectest::WaitFor([&] {
            return window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString() == "Run Unsaved";
        })) << window->TabBar()->tabText(window->TabBar()->currentIndex()).toStdString();
        EXPECT_TRUE(ectest::WaitFor([&] { return ColumnRight(view->BackingImage()) >= 0; }))
            << "the view was not drawn again after the run";
        const QImage end = view->BackingImage().copy();
        EXPECT_LT(ColumnRight(end), end.width() - 2);
        EXPECT_EQ(view->BackingImage().size(), view->size());
        Save(end, home.Path(), "cv_run_unsaved.png");
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            window->grab().save(QString::fromStdString(std::string(dir) + "/cv_run_window.png"));

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}
