// The 2600-series hardware-test panel and the grouped multiplexer in the Qt front end against
// the virtual instrument's 2600 front end: the converters read and shown, a group ticked. The
// pictures are kept in $EC_SCREENSHOT_DIR when it is set.
#include "control/CMplexer.h"
#include "control/inactive/hwtest/CMplxr23.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Keep;
using ectest::IsDialog;

// Finds a control by the object name the renderer derives from its id. The check is an EXPECT
// because a fatal assertion needs a function that returns void, so a missing widget is recorded
// with its id and null is still returned.
QWidget* ChildTest26CPanel(QWidget* window, int id)
{
    QWidget* w = window->findChild<QWidget*>(gui::DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Tries the edit first and the label second; a widget of neither kind gives an empty string.
std::string ShownText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().toStdString();
    return {};
}

TEST(QtTest26CPanel, ReadsTheConvertersRaw)
{
    ectest::EnsureApp();
    ectest::VirtualInstrument vi({ "--series", "2600" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    std::string e;
    // The handler has to be registered before DoModal, which returns only once the dialog is
    // closed. All the clicking happens inside it, and its last click, on OK, is what ends DoModal.
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Hardware Test"); },
                        [&](QWidget* w) {
                            qobject_cast<QCheckBox*>(ChildTest26CPanel(w, CTest26C::kIdVolt))->click();
                            qobject_cast<QPushButton*>(ChildTest26CPanel(w, CTest26C::kIdReadAdcs))->click();
                            // The text is copied out while the dialog is still open and compared
                            // after DoModal has returned.
                            e = ShownText(ChildTest26CPanel(w, CTest26C::kIdE));
                            Keep(w, "hardware-test-2600");
                            qobject_cast<QPushButton*>(ChildTest26CPanel(w, plat::kIdOk))->click();
                        });
    CTest26C panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    // E1 at 0 V: the potential channel's one sample is the converter's middle.
    EXPECT_EQ(e, "8000H");
    // The port, the link flag and the host are globals shared by the tests in this program, so
    // they are put back before the next one runs.
    g_hComPort.Close();
    g_iLinkOk = 0;
    plat::SetUi(nullptr);
}

TEST(QtMplxr23, GroupTicksItsChannels)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Multiplexer"); },
                        [&](QWidget* w) {
                            // Box and edit both name the second group: the box is offset 1 from
                            // the first, the text is the number 2.
                            qobject_cast<QCheckBox*>(ChildTest26CPanel(w, CMplxr23::kIdFirstGroupBox + 1))->click();
                            qobject_cast<QLineEdit*>(ChildTest26CPanel(w, CMplxr23::kIdGroup))->setText("2");
                            Keep(w, "grouped-multiplexer");
                            qobject_cast<QPushButton*>(ChildTest26CPanel(w, plat::kIdOk))->click();
                        });
    CMplxr23 dialog;
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    // With eight channels to a group, group 2 covers 8 to 15. Channel 0 belongs to group 1 and has
    // to stay 0.
    for (int c = 8; c < 16; ++c)
        EXPECT_EQ(dialog.m_nChannel[c], 1) << c;
    EXPECT_EQ(dialog.m_nChannel[0], 0);
    plat::SetUi(nullptr);
}

} // namespace
