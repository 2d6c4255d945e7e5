// The motorised-stage probe control in the Qt front end against the virtual stages: it opens
// with the stages' positions, a typed Z travel lowers the probe, and the stage test panel opened
// beside it shows the bytes of one instruction. The pictures are kept in $EC_SCREENSHOT_DIR.
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CZaber.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "link/CComLink.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

QString Name(int id)
{
    return gui::DialogRenderer::ObjectName(id);
}

void KeepPanel(QWidget* w, const char* file)
{
    const QPixmap shot = w->grab();
    EXPECT_GT(shot.width(), 300);
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString(std::string(dir) + "/" + file));
}

TEST(QtProbe22B, OpensOnTheStagesAndLowersTheProbe)
{
    ectest::EnsureApp();
    positioner::ResetPositionerState();
    ectest::VirtualInstrument vi({ "--stage", "zaber", "--stage-at", "17000,17000,17000", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    std::string after;
    ectest::OnNextModal(
        [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String("SECM Probe Control"); },
        [&](QWidget* w) {
            auto* travel = w->findChild<QLineEdit*>(Name(CProbe22B::kIdStepperTravel[2]));
            ASSERT_NE(travel, nullptr);
            travel->setText("100");
            w->findChild<QPushButton*>(Name(CProbe22B::kIdStepperMove[2]))->click();
            after = w->findChild<QLineEdit*>(Name(CProbe22B::kIdStepperAbs[2]))->text().toStdString();
            KeepPanel(w, "probe-control-22b.png");
            w->findChild<QPushButton*>(Name(plat::kIdOk))->click();
        });
    CProbe22B dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);

    ectest::OnNextModal(
        [](QWidget* w) {
            return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String("Zaber Motor Test Panel");
        },
        [&](QWidget* w) {
            w->findChild<QLineEdit*>(Name(CZaber::kIdData))->setText("-1");
            w->findChild<QPushButton*>(Name(CZaber::kIdSend))->click();
            KeepPanel(w, "zaber-test-panel.png");
            w->findChild<QPushButton*>(Name(plat::kIdOk))->click();
        });
    CZaber panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    plat::SetUi(nullptr);
    // The stage stood at its reset position less a part of a microstep; Z counts downwards.
    EXPECT_NEAR(std::atof(after.c_str()), 100.0, 0.15);
    EXPECT_EQ(panel.m_strSent[2], "246");
    positioner::ResetPositionerState();
}

} // namespace
