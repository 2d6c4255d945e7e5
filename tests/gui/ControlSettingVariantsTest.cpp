// A per-series control-setting dialog in the Qt front end: the 26C preconditioning steps with
// "Electrode 2" greyed for a series without a second electrode. The picture is kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/dialogs/CPrecond26C.h"
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Runs the preconditioning dialog through a real modal loop and checks that a greyed box still
// carries its value. The dialog's members are set first, the callback reads the widgets while
// DoModal is running, and the member is checked again after OK. The locals captured by reference
// carry the widget states out of the callback.
TEST(QtControlSettingVariants, PreconditioningWithoutSecondElectrode)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);

    // Both flags start opposite to what is expected, so a callback that never ran fails the test.
    bool electrode2Enabled = true;
    bool electrode2Checked = false;
    std::string secondTime;
    ectest::OnNextModal(
        [](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == "Preconditioning before Run"; },
        [&](QWidget* w) {
            auto* box = w->findChild<QCheckBox*>(gui::DialogRenderer::ObjectName(CPreCond::kIdElectrode2));
            auto* time = w->findChild<QLineEdit*>(gui::DialogRenderer::ObjectName(CPreCond::kIdT[1]));
            ASSERT_NE(box, nullptr);
            ASSERT_NE(time, nullptr);
            electrode2Enabled = box->isEnabled();
            electrode2Checked = box->isChecked();
            secondTime = time->text().toStdString();
            const QPixmap shot = w->grab();
            EXPECT_GT(shot.width(), 100);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                shot.save(QString::fromStdString(std::string(dir) + "/preconditioning-26c.png"));
            // Clicked last, since OK ends the dialog; the states and the picture have to be taken
            // before it.
            w->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(plat::kIdOk))->click();
        });
    CPrecond26C d;
    d.m_bEnable = 1;
    d.m_fE[0] = -0.5f;
    d.m_fT[1] = 30.0f;
    // Set although the box will be greyed: it must show as checked and come back from DoModal as
    // 1.
    d.m_bElectrode2 = 1;
    d.m_bStir = 1;
    EXPECT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_FALSE(electrode2Enabled);
    EXPECT_TRUE(electrode2Checked);
    EXPECT_FALSE(secondTime.empty());
    EXPECT_EQ(d.m_bElectrode2, 1);
    plat::SetUi(nullptr);
}
