// Setup > System in the running application with two virtual instruments: Com 2 chosen and OK
// pressed in the "System Setup" dialog reopens the port on COM2, and the next Control > Run
// Experiment measures on COM2's instrument while COM1's hears nothing more. The dialog and the
// window after the run are kept as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "app/CSystem2.h"
#include "doc/CEcDoc.h"
#include "doc/CProfileSection.h"
#include "doc/Globals.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "link/comport.h"
#include "platform/ChildFrame.h"
#include "platform/View.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ectest::Control;
using ectest::IsDialog;
using ectest::Keep;

constexpr int kCmdSystem = 32791;

TEST(QtSystemSetup, OkWithCom2RunsOnCom2sInstrument)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    ectest::VirtualInstrument first({}, 1);
    ectest::VirtualInstrument second({ "--r", "10000" }, 2);
    ASSERT_TRUE(first.Started()) << first.Stderr();
    ASSERT_TRUE(second.Started()) << second.Stderr();
    // The start opens the configured COM1 without a search.
    CProfileSection("CEcApp").WriteInt("AutoscanDisabledOnStartup", 1);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iLinkOk = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    g_iAutoSave = 0;
    g_iSaveRetrieve = 0;
    plat::ScriptedUi startUi;
    startUi.OnDialog([](plat::Dialog&) { return plat::kIdOk; });
    plat::SetUi(&startUi);
    gui::QtUiHost host;
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        auto* doc = dynamic_cast<CEcDoc*>(child->GetActiveView()->GetDocument());
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(g_hComPort.Device(), first.LinkPath());
        plat::SetUi(&host);

        std::string said;
        ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "System Setup"); },
                            [&](QWidget* w) {
                                Control<QRadioButton>(w, CSystem2::kIdCom1 + 1)->click();
                                Keep(w, "system-setup-com2");
                                ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                                    [&](QWidget* m) {
                                                        auto* box = static_cast<QMessageBox*>(m);
                                                        said = box->text().toStdString();
                                                        Keep(m, "system-setup-changed");
                                                        box->button(QMessageBox::Ok)->click();
                                                    });
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        app->GetMainFrame()->RouteCommand(kCmdSystem);
        EXPECT_EQ(said, "Serial port change successful.");
        EXPECT_EQ(g_iComPort, 2);
        EXPECT_EQ(g_hComPort.Device(), second.LinkPath());

        // A short cyclic voltammogram from the menu command.
        const std::size_t firstEvents = first.Events().size();
        ectest::SetShortCv(*doc, 0.2f);
        doc->m_setup.m_iSensitivity = 4;
        doc->m_setup.m_fSensitivity = 1e-5f;
        app->GetMainFrame()->RouteCommand(ectest::kCmdRunExperiment);
        ASSERT_TRUE(ectest::WaitFor([&] { return doc->m_iRunning == 0 && doc->m_strTitle == "Run Unsaved"; }, 40000));
        // The currents are those of COM2's 10 kOhm cell (COM1's would be ten times larger).
        EXPECT_GT(doc->m_data.m_iPointCount, 300);
        EXPECT_NEAR(ectest::PeakCurrent(*doc), 2e-5f, 2e-6f);
        EXPECT_FALSE(second.Events("handshake").empty());
        EXPECT_FALSE(ectest::FrameCodes(second).empty());
        EXPECT_EQ(first.Events().size(), firstEvents);
        if (gui::ViewWidget* view = frontEnd->Window()->ViewWidgetOf(*child))
            Keep(view->BackingImage(), "system-setup-run-on-com2");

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
