// The stepper and piezo probe-control dialog in the Qt front end against the virtual stage: it
// opens with the stage's positions and the calibrations the controller holds, and a typed move
// shows where the stage went. The picture is kept in $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/probe/CProbe57C.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "link/CComLink.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Edit;

TEST(QtProbe57C, OpensOnTheStageAndMovesIt)
{
    ectest::EnsureApp();
    positioner::ResetPositionerState();
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo", "--stage-at", "25000,24000,23000", "--speed", "4" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    std::string before;
    std::string after;
    ectest::OnNextModal(
        [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String("SECM Probe Control"); },
        [&](QWidget* w) {
            before = Edit(w, CProbe57C::kIdStepperAbs[1])->text().toStdString();
            for (int id : CProbe57C::kIdPiezoRange)
                Edit(w, id)->setText("86");
            Edit(w, CProbe57C::kIdStepperTravel[1])->setText("100");
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(CProbe57C::kIdStepperMove[1]))->click();
            after = Edit(w, CProbe57C::kIdStepperAbs[1])->text().toStdString();
            const QPixmap shot = w->grab();
            EXPECT_GT(shot.width(), 300);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                shot.save(QString::fromStdString(std::string(dir) + "/probe-control-57c.png"));
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdOk))->click();
        });
    CProbe57C dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    plat::SetUi(nullptr);
    EXPECT_EQ(before, "24000.000");
    EXPECT_EQ(after, "24099.999");
    EXPECT_FLOAT_EQ(dialog.m_fPiezoRange[2], 86.0f);
    positioner::ResetPositionerState();
}

} // namespace
