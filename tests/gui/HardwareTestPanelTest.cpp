// The Hardware Test panel in the Qt front end against the virtual instrument: the sine generator
// set, then Self Test with its results dialog read and closed. The pictures are kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/CSelftest.h"
#include "control/CTest19F.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Keep;
using ectest::IsDialog;

// A missing control is recorded as a failure under its id and the test goes on with null, so
// callers that use the result at once must pass an id the dialog has.
QWidget* ChildHardwareTestPanel(QWidget* window, int id)
{
    QWidget* w = window->findChild<QWidget*>(gui::DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Tries the three Qt text widgets in turn, as they share no common text getter. Null or a widget
// of another class gives an empty string.
std::string EditText(QWidget* w)
{
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText().toStdString();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return e->toPlainText().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    return {};
}

TEST(QtHardwareTestPanel, SineThenSelfTestWithItsResults)
{
    ectest::EnsureApp();
    ectest::VirtualInstrument vi;
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    // OpenPort takes no arguments, so the port globals are set before it.
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    std::string report;
    // Registered before DoModal, which returns only once the panel has been closed; the handler
    // does that with its last click.
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Hardware Test"); },
                        [&](QWidget* w) {
                            qobject_cast<QLineEdit*>(ChildHardwareTestPanel(w, 157))->setText("1000");
                            qobject_cast<QLineEdit*>(ChildHardwareTestPanel(w, 154))->setText("0.05");
                            qobject_cast<QPushButton*>(ChildHardwareTestPanel(w, 1393))->click();
                            Keep(w, "hardware-test-panel");
                            // The handler for the results dialog has to be waiting before button
                            // 463 starts the test that shows it.
                            ectest::OnNextModal([](QWidget* r) { return IsDialog(r, "Hardware Test Results"); },
                                                [&](QWidget* r) {
                                                    // The text is copied out before OK closes the dialog
                                                    // that owns the widget.
                                                    report = EditText(ChildHardwareTestPanel(r, CSelftest::kIdReport));
                                                    Keep(r, "hardware-test-results");
                                                    qobject_cast<QPushButton*>(ChildHardwareTestPanel(r, plat::kIdOk))->click();
                                                });
                            qobject_cast<QPushButton*>(ChildHardwareTestPanel(w, 463))->click();
                            qobject_cast<QPushButton*>(ChildHardwareTestPanel(w, plat::kIdOk))->click();
                        });
    CTest19F panel;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    // Only the last entry for 98 is compared, so earlier ones may differ.
    EXPECT_EQ(ectest::FrameWords(vi, 98).back(), (std::vector<int>{ 0, 0, 1, 5368, 0, 2047, 0 }));
    // Had the results dialog not appeared, report would still be empty and both searches would
    // fail.
    EXPECT_NE(report.find("Channel 1 Sensitivity Scale:"), std::string::npos) << report;
    EXPECT_NE(report.find("Analog circuitry test OK."), std::string::npos) << report;
    // These globals outlive the test, and host is a local, so the pointer to it is cleared before
    // it is destroyed.
    g_hComPort.Close();
    g_iLinkOk = 0;
    plat::SetUi(nullptr);
}

} // namespace
