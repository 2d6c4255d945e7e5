// Analysis > Special Analysis in the running application: the corrosion dialog drawn by the Qt
// front end, Default Setting and Calculate pressed on it, and the view drawing the Tafel lines
// and results that OK leaves. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/commandids.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ectest::Keep;
using ectest::Control;

} // namespace

// Builds a synthetic Tafel data file whose answer is known in advance, opens it through the real
// menu command and runs the corrosion analysis on it. The application, its main window and the
// view are all live, and scripted answers stand in for the user at the file prompt and inside the
// modal dialog. The figures read from the dialog are compared with the constants used to generate
// the curve, then the document's state and the redrawn view are checked before the application is
// shut down.
TEST(QtCorrosion, SpecialAnalysisThroughTheMenu)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // A Tafel scan with 1 uA of corrosion current at -0.3 V and 30 mV per decade.
    const std::string file = ectest::WriteDataFile(home.Path(), "tafel.bin", [](CExpData& d) {
        ectest::FillCv(d, 501, 1.0f, "corrosion");
        d.m_iTechnique = tech::TAFEL;
        d.m_strTechAbbr = "TAFEL";
        d.m_strTechName = "Tafel Plot";
        d.m_fInitE = -0.55f;
        d.m_fFinalE = -0.05f;
        d.m_fScanRate = 0.001f;
        for (int i = 0; i < 501; ++i) {
            // The last index gives -0.55 + 0.001 * 500 = -0.05 V, so the points end exactly at
            // m_fFinalE.
            d.m_pX[i] = -0.55f + 0.001f * static_cast<float>(i);
            const double eta = static_cast<double>(d.m_pX[i]) + 0.3;
            // Anodic minus cathodic branch: at -0.3 V (i = 250) the two cancel, and 30 mV above it
            // the current is 1e-6 * (10 - 0.1) = 9.9e-6 A. Far from -0.3 V one branch dominates,
            // which gives the straight lines in log current.
            d.m_pY[i] = static_cast<float>(1e-6 * (std::pow(10.0, eta / 0.03) - std::pow(10.0, -eta / 0.03)));
        }
    });
    ASSERT_FALSE(file.empty());
    {
        // Declared before the application so that it is destroyed after it.
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        // The answer has to be queued before the command that asks for a file.
        ectest::AnswerFiles(ui, { file });
        app->GetMainFrame()->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(widget, nullptr);
        CEcDoc* doc = view->GetDocument();
        // Both conditions matter: the graph has been drawn and no further render is pending, so a
        // picture taken then is current.
        const auto drawn = [&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); };
        ASSERT_TRUE(ectest::WaitFor(drawn));
        doc->m_fCorrDensity = 7.87f;
        doc->m_fCorrFormulaWeight = 55.85f;
        doc->m_fCorrElectrons = 2.0f;
        // With unit area, current and current density have the same number.
        doc->m_setup.m_fElectrodeArea = 1.0f;
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });

        // Registered before the command is routed, because the dialog runs modally inside that
        // call and the handler must press its buttons.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Corrosion Rate Calculation"; },
                            [&](QWidget* w) {
                                Control<QPushButton>(w, 207)->click();
                                Control<QPushButton>(w, 1147)->click();
                                EXPECT_EQ(Control<QLineEdit>(w, 535)->text().toStdString(), "-0.300");
                                // The extrapolated lines meet at log10(1e-6) = -6.
                                EXPECT_EQ(Control<QLineEdit>(w, 1429)->text().toStdString(), "-6.000");
                                EXPECT_EQ(Control<QLineEdit>(w, 1430)->text().toStdString(), "-6.000");
                                Keep(w, "corrosion_dialog");
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kSpecialAnalysis);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(doc->m_iCorrosionPlot, 1);
        EXPECT_GT(doc->m_fCorrCurrent, 1e-6f);
        ASSERT_TRUE(ectest::WaitFor(drawn));
        Keep(window, "corrosion_view");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    // The scripted UI is a local object, so the global pointer is cleared before it goes out of
    // scope.
    plat::SetUi(nullptr);
}
