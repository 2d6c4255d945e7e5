// The circuit editor in the running application: Sim > Mechanism on an impedance file swaps the
// equivalent-circuit toolbar in, and model circuit 1 is placed and drawn by the view's paint.
// The picture goes to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "app/commandids.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/cmdids.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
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
    const std::string file = ectest::WriteDataFile(home.Path(), "imp.bin", [](CExpData& d) {
        const int n = 31;
        d.m_iTechnique = 14;
        d.m_strTechAbbr = "IMP";
        d.m_iPointCount = n;
        d.m_fHighFreq = 1e5f;
        d.m_fLowFreq = 0.1f;
        for (int k = 0; k < n; ++k) {
            const double f = std::pow(10.0, 5.0 - 6.0 * k / 30.0);
            const double w = 2 * 3.14159265358979 * f * 1e-3;
            d.m_pX[k] = d.m_pX[n + k] = static_cast<float>(f);
            d.m_pY[k] = static_cast<float>(100.0 + 1000.0 / (1.0 + w * w));
            d.m_pY[n + k] = static_cast<float>(-1000.0 * w / (1.0 + w * w));
        }
    });
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 1; }));
        plat::FileDialogResult chosen;
        chosen.ok = true;
        chosen.paths = { file };
        ui.AnswerFile(chosen);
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
