// The stepper-stage probe control in the Qt front end against the virtual stage: it opens with
// the stage's positions and a typed move shows where the stage went. The picture is kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/probe/CProbe22C.h"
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

TEST(QtProbe22C, OpensOnTheStageAndMovesIt)
{
    ectest::EnsureApp();
    // Positioner state is shared across the process, so it is reset here and again at the end to
    // keep this test independent of its neighbours.
    positioner::ResetPositionerState();
    ectest::VirtualInstrument vi({ "--stage", "stepper", "--stage-at", "25000,24000,23000", "--speed", "4" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    std::string before;
    std::string after;
    // DoModal blocks until the dialog closes, so the code that works the dialog is registered
    // beforehand and runs while it is open.
    ectest::OnNextModal(
        [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String("SECM Probe Control"); },
        [&](QWidget* w) {
            // Index 2 is the third axis, which the virtual stage starts at 23000.
            before = Edit(w, CProbe22C::kIdAbs[2])->text().toStdString();
            Edit(w, CProbe22C::kIdTravel[2])->setText("-100");
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(CProbe22C::kIdMove[2]))->click();
            // The position is read straight after the click, with no wait, so the move has to
            // finish inside the button's handler.
            after = Edit(w, CProbe22C::kIdAbs[2])->text().toStdString();
            const QPixmap shot = w->grab();
            EXPECT_GT(shot.width(), 300);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                shot.save(QString::fromStdString(std::string(dir) + "/probe-control-22c.png"));
            // OK ends the modal loop; without it DoModal below would not return.
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdOk))->click();
        });
    CProbe22C dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    plat::SetUi(nullptr);
    EXPECT_EQ(before, "23000.000");
    // The field shows the position reached, not the sum 23000 - 100 = 22900: the travel came to
    // 99.999.
    EXPECT_EQ(after, "22900.001");
    positioner::ResetPositionerState();
}

} // namespace
