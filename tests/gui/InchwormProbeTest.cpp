// The inchworm probe control in the Qt front end: its 200 ms timer fills the read-outs with the
// start values, the probe current stays blank with the channel off. The picture is kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/probe/CProbe.h"
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/GuiTestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(QtInchwormProbe, TimerFillsTheReadOuts)
{
    ectest::EnsureApp();
    positioner::ResetPositionerState();
    gui::QtUiHost host;
    plat::SetUi(&host);
    std::string absolute;
    ectest::OnNextModal(
        [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String("SECM Probe Control"); },
        [&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(gui::DialogRenderer::ObjectName(CProbe::kIdAbs[2]));
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(ectest::WaitFor([&] { return edit->text() == QLatin1String("1.0000"); }));
            absolute = edit->text().toStdString();
            const QPixmap shot = w->grab();
            EXPECT_GT(shot.width(), 300);
            EXPECT_GT(shot.height(), 200);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                shot.save(QString::fromStdString(std::string(dir) + "/probe-control-inchworm.png"));
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdCancel))->click();
        });
    CProbe dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdCancel);
    plat::SetUi(nullptr);
    EXPECT_EQ(absolute, "1.0000");
}

} // namespace
