// The circuit editor in the running application: Sim > Mechanism on an impedance file swaps the
// equivalent-circuit toolbar in, and model circuit 1 is placed and drawn by the view's paint. A
// circuit fit in the Bode view: the file keeps its date, the editor's Exit brings back the two
// Bode panels with the fit, and leaving the application asks about the fit not saved. The
// pictures go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/commandids.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QImage>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Dark pixels (symbols and wires) of the widget.
int DarkPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            dark += qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80 ? 1 : 0;
        }
    }
    return dark;
}

} // namespace

TEST(QtCircuitEditor, MechanismShowsTheCircuitToolbarAndModelOneIsDrawn)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string file = ectest::WriteRcSpectrum(home.Path());
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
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
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        QToolButton* resistor = window->ToolbarButton(32948);
        ASSERT_NE(resistor, nullptr);
        EXPECT_FALSE(resistor->isVisible());

        app->GetMainFrame()->RouteCommand(cmd::kMechanism);
        ASSERT_TRUE(ectest::WaitFor([&] { return resistor->isVisible() && doc->m_iCircuitEditorOn == 1; }));
        EXPECT_EQ(g_iCircuitToolbar, 1);
        EXPECT_EQ(g_iEditorMode, 1);

        app->GetMainFrame()->RouteCommand(32964);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_pCircuitEditor->m_model == 1 && !widget->RenderScheduled(); }));
        EXPECT_EQ(doc->m_pCircuitEditor->m_elementCount, 6);
        EXPECT_GT(DarkPixels(widget), 300);
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            window->grab().save(QString::fromStdString(std::string(dir) + "/circuit_editor_model1.png"));

        // Exit hands the standard toolbar back.
        app->GetMainFrame()->RouteCommand(cmd::kCircuitExit);
        ASSERT_TRUE(ectest::WaitFor([&] { return !resistor->isVisible() && doc->m_iCircuitEditorOn == 0; }));
        EXPECT_EQ(g_iEditorMode, 0);

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}

TEST(QtCircuitEditor, AFitInTheBodeViewKeepsTheDateAndComesBackAsTwoPanels)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const int warning = g_iOverrideWarning;
    g_iOverrideWarning = 1;
    const std::string file = ectest::WriteRcSpectrum(home.Path());
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        ectest::AnswerFiles(ui, { file });
        plat::MainFrame* frame = app->GetMainFrame();
        frame->RouteCommand(plat::kCmdFileOpen);
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar()->count() == 2; }));
        plat::ChildFrame* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_TRUE(view && widget);
        CEcDoc* doc = view->GetDocument();

        // The Bode plot: magnitude above, phase below.
        doc->m_setup.m_iPlotData = 1;
        doc->OnPresentDataPlot();
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        ASSERT_EQ(doc->m_iPlotLayout, 3);

        // Model circuit 2, R(C|R), fitted.
        frame->RouteCommand(cmd::kMechanism);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_iCircuitEditorOn == 1 && !widget->RenderScheduled(); }));
        frame->RouteCommand(32965);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_pCircuitEditor->m_model == 2 && !widget->RenderScheduled(); }));
        // The fit has ended when its error is known and the editor is idle again.
        CCircuitEditor& editor = *doc->m_pCircuitEditor;
        editor.m_fitError = -1.0f;
        frame->RouteCommand(cmd::kCircuitFitting);
        ASSERT_TRUE(ectest::WaitFor(
            [&] { return editor.m_fitError >= 0.0f && editor.m_fitError < 1e19f && g_fitRunning == 0; }, 60000));
        EXPECT_EQ(doc->m_setup.m_iSourceFit, 1);
        EXPECT_EQ(doc->m_data.m_iRunYear, 2001);
        EXPECT_EQ(doc->m_setup.m_iRunYear, 2001);
        EXPECT_EQ(doc->m_data.m_iRunDay, 3);

        frame->RouteCommand(cmd::kCircuitExit);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_iCircuitEditorOn == 0 && g_iEditorMode == 0; }));
        ASSERT_TRUE(ectest::WaitFor(
            [&] { return g_iReturnToPresentPlot == 0 && view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        EXPECT_EQ(doc->m_iPlotLayout, 3);
        EXPECT_NE(view->m_iUpperOrgY, view->m_iLowerOrgY) << "two panels";
        // Each panel shows its quantity of the data (curve 0) and of the fit (curve 1) on its own
        // axis: the fit's colour stands in both halves of the picture.
        const QImage bode = widget->BackingImage().copy();
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            bode.save(QString::fromStdString(std::string(dir) + "/circuit_fit_bode.png"));
        const auto fitColour = [&](int top, int bottom) {
            const plat::COLORREF c = g_crCurve[1];
            const QRgb wanted = qRgb(plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c));
            int count = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < bode.width() * 3 / 4; ++x)
                    count += bode.pixel(x, y) == wanted ? 1 : 0;
            return count;
        };
        EXPECT_GT(fitColour(0, bode.height() / 2), 50);
        EXPECT_GT(fitColour(bode.height() / 2, bode.height()), 50);

        // Leaving the application asks about the fit not saved; Cancel keeps everything.
        EXPECT_EQ(doc->m_iDataSaved, 0);
        g_iOverrideWarning = 1;
        ui.Reset();
        ui.QueueAnswer(plat::Answer::Cancel);
        frame->OnClose();
        EXPECT_FALSE(frame->IsDestroyed());
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().front().text, "Present data has not been saved! Close without saving?!");

        // Saved, the file keeps the measurement's date.
        const std::string saved = home.Path() + "/fitted.bin";
        plat::FileDialogResult as;
        as.ok = true;
        as.paths = { saved };
        as.filterIndex = 1;
        ui.AnswerFile(as);
        frame->RouteCommand(plat::kCmdFileSaveAs);
        CExpData back(131072);
        back.m_strPathName = saved;
        ASSERT_EQ(back.ReadFile(), 1);
        EXPECT_EQ(back.m_iRunYear, 2001);
        EXPECT_EQ(back.m_iRunDay, 3);

        if (!frame->IsDestroyed())
            frame->OnClose();
        app->ExitInstance();
    }
    g_iOverrideWarning = warning;
    plat::SetUi(nullptr);
}
