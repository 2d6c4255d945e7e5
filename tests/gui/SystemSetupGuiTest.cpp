// Setup > System in the running application with two virtual instruments: Com 2 chosen and OK
// pressed in the "System Setup" dialog reopens the port on COM2, and the next Control > Run
// Experiment measures on COM2's instrument while COM1's hears nothing more. The dialog and the
// window after the run are kept as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "app/CMainFrame.h"
#include "app/CSystem2.h"
#include "doc/CProfileSection.h"
#include "doc/Globals.h"
#include "gui/AppOnInstrument.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/ViewWidget.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/ShortCv.h"
#include "support/VirtualInstrument.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>

namespace {

using ectest::Control;
using ectest::IsDialog;
using ectest::Keep;

constexpr int kCmdSystem = 32791;

// The application started on COM1's instrument, with a second one of 10 kOhm on COM2.
class QtSystemSetup : public ectest::AppOnInstrumentInQt
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_second.Started()) << m_second.Stderr();
        // The start opens the configured COM1 without a search.
        CProfileSection("CEcApp").WriteInt("AutoscanDisabledOnStartup", 1);
        g_iLinkOk = 0;
        // The start opens the port unless a document window of an earlier start left its skip.
        g_iSkipPortOpen = 0;
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        // The start's port opening has happened once the port is open, whenever that is.
        ASSERT_TRUE(ectest::WaitFor([&] { return g_hComPort.Device() == m_vi.LinkPath(); })) << g_hComPort.Device();
    }

    ectest::VirtualInstrument m_second{ { "--r", "10000" }, 2 };
};

TEST_F(QtSystemSetup, OkWithCom2RunsOnCom2sInstrument)
{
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
    m_app->GetMainFrame()->RouteCommand(kCmdSystem);
    EXPECT_EQ(said, "Serial port change successful.");
    EXPECT_EQ(g_iComPort, 2);
    EXPECT_EQ(g_hComPort.Device(), m_second.LinkPath());

    // A short cyclic voltammogram from the menu command.
    const std::size_t firstEvents = m_vi.Events().size();
    ectest::SetShortCv(*m_doc, 0.2f);
    m_doc->m_setup.m_iSensitivity = 4;
    m_doc->m_setup.m_fSensitivity = 1e-5f;
    ASSERT_TRUE(RunExperiment());
    // The currents are those of COM2's 10 kOhm cell (COM1's would be ten times larger).
    EXPECT_GT(m_doc->m_data.m_iPointCount, 300);
    EXPECT_NEAR(ectest::PeakCurrent(*m_doc), 2e-5f, 2e-6f);
    EXPECT_FALSE(m_second.Events("handshake").empty());
    EXPECT_FALSE(ectest::FrameCodes(m_second).empty());
    EXPECT_EQ(m_vi.Events().size(), firstEvents);
    if (gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child))
        Keep(view->BackingImage(), "system-setup-run-on-com2");
}

} // namespace
