// Sim > Mechanism in the running application: the Digital Simulation dialog drawn by the Qt
// front end on the square scheme, its Kinetics button opening the rate-constant dialog with
// "Determined" in rows 4 and 5, and OK taking the mechanism's tables into the document.
// Pictures of both dialogs go to $EC_SCREENSHOT_DIR when set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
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
#include "sim/cv/CSimDlg.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ectest::Keep;
using ectest::Control;

} // namespace

// Drives the whole path from the menu to the document's tables. The scripted interface answers the
// file prompt and passes dialogs to a Qt renderer, while handlers armed beforehand act as the user
// in each modal window. The handlers nest because the rate-constant dialog opens from a click made
// inside the first dialog's handler. The results are read from the document and from a flag the
// inner handler sets.
TEST(QtSimDialog, MechanismKineticsThroughTheMenu)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    // The application reaches this object through a bare pointer, so it is declared outside the
    // inner block and outlives the application and the front end.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const std::string file =
        ectest::WriteDataFile(home.Path(), "cv.bin", [](CExpData& d) { ectest::FillCv(d, 400, 1.0f, "sim"); });
    ASSERT_FALSE(file.empty());
    {
        // Locals are destroyed in reverse order, so the application goes before the front end that
        // draws it.
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        // The start gives one tab; opening the file adds the second, which the later wait for a
        // count of 2 relies on.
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
        // The command is sent only once the graph is drawn and no repaint is pending, so the
        // dialogs open over a settled window.
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        // The preset's index and its text are set together so that the dialog finds them in
        // agreement.
        doc->m_simSetup.m_presetIndex = 10;
        doc->m_strMechanism = CSimDlg::PresetText(10);
        doc->m_simSetup.m_conc[1] = 0.001f;
        // The renderer lives only for this call, and what Exec() returns becomes the dialog's
        // result for the code that opened it.
        ui.OnDialog([](plat::Dialog& dialog) {
            gui::DialogRenderer renderer(dialog, QApplication::activeWindow());
            return renderer.Exec();
        });

        bool ratesSeen = false;
        // Armed before the command is routed, since the dialog then runs in a modal loop of its
        // own and the lines below wait for it.
        ectest::OnNextModal([](QWidget* w) { return w->windowTitle() == "Digital Simulation"; },
                            [&](QWidget* w) {
                                ectest::OnNextModal(
                                    [](QWidget* k) { return k->windowTitle() == "Potentials and Rate Constants"; },
                                    [&](QWidget* k) {
                                        // Without this flag a rate-constant dialog that never
                                        // opened would skip its checks unnoticed.
                                        ratesSeen = true;
                                        for (int id : { 451, 452 }) {
                                            auto* field = Control<QLabel>(k, id);
                                            ASSERT_NE(field, nullptr);
                                            EXPECT_EQ(field->text().toStdString(), "Determined");
                                            EXPECT_TRUE(field->isVisible());
                                        }
                                        // Checked both ways: 367 is hidden while 366 still shows,
                                        // so a dialog that hid every edit would fail.
                                        EXPECT_FALSE(Control<QLineEdit>(k, 367)->isVisible());
                                        EXPECT_TRUE(Control<QLineEdit>(k, 366)->isVisible());
                                        Keep(k, "sim_rates_dialog");
                                        Control<QPushButton>(k, plat::kIdOk)->click();
                                    });
                                Keep(w, "sim_dialog");
                                // The inner handler is armed by now, and it closes the
                                // rate-constant dialog before OK is clicked here.
                                Control<QPushButton>(w, 383)->click();
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        app->GetMainFrame()->RouteCommand(cmd::kMechanism);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_simSetup.m_equationCount == 5; }, 20000));
        EXPECT_TRUE(ratesSeen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(doc->m_simSetup.m_speciesCount, 4);

        // The frame is closed before ExitInstance(), and only if it has not been destroyed
        // already.
        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    // The scripted interface is a local, so the global pointer is cleared before it goes and later
    // tests cannot reach it.
    plat::SetUi(nullptr);
}
