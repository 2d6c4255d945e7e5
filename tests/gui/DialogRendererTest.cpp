// The Qt renderer runs the sample dialog with the same results as the headless driver: values
// back on OK, nothing on Cancel, the exact range messages with the dialog kept open and the
// refused edit focused, the first failing field first, handler boxes recorded; and modally
// through QtUiHost, with the messages as real message boxes.
#include "gui/DialogRenderer.h"

#include "gui/QtUiHost.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/SampleDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using ectest::EnsureApp;
using ectest::OnNextModal;
using ectest::SampleDialog;
using gui::DialogRenderer;

// The lookup goes by object name and by type, so W has to match the class the renderer made for
// the control. A miss is recorded with its id, but EXPECT does not leave the function, so the
// caller still receives the null.
template <class W>
W* Widget(QWidget* window, int id)
{
    W* w = window->findChild<W*>(DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << "no widget for control " << id;
    return w;
}

// Each test gets a fresh ScriptedUi, so the boxes it counts start at none. Messages are recorded
// there instead of opening a window that would wait for an answer.
class DialogRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApp();
        plat::SetUi(&ui);
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlive ui.
    void TearDown() override { plat::SetUi(nullptr); }

    plat::ScriptedUi ui;
};

TEST_F(DialogRendererTest, WidgetsShowTheMembersAndOkBringsTheirValuesBack)
{
    SampleDialog d;
    ectest::FillSample(d);
    DialogRenderer r(d);
    r.Open();
    QDialog* w = r.Window();
    EXPECT_EQ(w->windowTitle(), "Sample Parameters");
    EXPECT_EQ(Widget<QLineEdit>(w, SampleDialog::IDC_HIGH_E)->text(), "0.5");
    EXPECT_EQ(Widget<QLineEdit>(w, SampleDialog::IDC_SEGMENTS)->text(), "2");
    // Compared as text, so the three-digit exponent is part of what is checked.
    EXPECT_EQ(Widget<QLineEdit>(w, SampleDialog::IDC_E2_POTENTIAL)->text(), "-1e-006");
    EXPECT_EQ(w->findChild<QLabel*>("label_149")->text(), "&High E (V)");
    EXPECT_TRUE(Widget<QCheckBox>(w, SampleDialog::IDC_AUTO_SENS)->isChecked());
    EXPECT_FALSE(Widget<QRadioButton>(w, SampleDialog::IDC_E2_OFF)->isChecked());
    EXPECT_TRUE(Widget<QRadioButton>(w, SampleDialog::IDC_E2_CONSTANT)->isChecked());
    auto* polarity = Widget<QComboBox>(w, SampleDialog::IDC_POLARITY);
    ASSERT_EQ(polarity->count(), 2);
    EXPECT_EQ(polarity->currentText(), "Positive");
    auto* proc = Widget<QListWidget>(w, SampleDialog::IDC_PROC);
    ASSERT_EQ(proc->count(), 3);
    EXPECT_TRUE(proc->item(0)->isSelected());
    EXPECT_FALSE(proc->item(1)->isSelected());
    EXPECT_TRUE(proc->item(2)->isSelected());

    // The same changes as the headless test, made on the widgets.
    Widget<QLineEdit>(w, SampleDialog::IDC_HIGH_E)->setText(" 10 ");
    // The upper end of the range that the refusal message of the next test names: the bound itself
    // has to pass.
    Widget<QLineEdit>(w, SampleDialog::IDC_SEGMENTS)->setText("1000000");
    Widget<QCheckBox>(w, SampleDialog::IDC_AUTO_SENS)->click();
    // Clicking one radio button has to clear the other before OK is pressed, which the next line
    // checks.
    Widget<QRadioButton>(w, SampleDialog::IDC_E2_SCAN)->click();
    EXPECT_FALSE(Widget<QRadioButton>(w, SampleDialog::IDC_E2_CONSTANT)->isChecked());
    polarity->setCurrentIndex(0);
    // The selection goes from rows 0 and 2 to rows 1 and 2.
    proc->item(0)->setSelected(false);
    proc->item(1)->setSelected(true);
    Widget<QPushButton>(w, plat::kIdOk)->click();

    EXPECT_EQ(w->result(), plat::kIdOk);
    ectest::ExpectSampleChanged(d);
    // No box means that no field was refused on the way out.
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DialogRendererTest, RefusedEntryKeepsTheDialogOpenAndCancelCopiesNothing)
{
    // These stand for a caller's own variables, with values that differ from everything typed
    // below.
    float callerHighE = 1.25f;
    int callerSegments = 3;
    SampleDialog d;
    d.m_fHighE = callerHighE;
    d.m_iSegments = callerSegments;
    DialogRenderer r(d);
    r.Open();
    QDialog* w = r.Window();
    // isVisible() is true only for a window that was shown, so the checks for staying open and for
    // closing depend on this.
    w->show();
    auto* segments = Widget<QLineEdit>(w, SampleDialog::IDC_SEGMENTS);
    // The potential of electrode 2 is refused too, but is exchanged after the segments.
    Widget<QLineEdit>(w, SampleDialog::IDC_E2_POTENTIAL)->setText("11");
    Widget<QLineEdit>(w, SampleDialog::IDC_HIGH_E)->setText("7");
    // One below the smallest accepted value, 1.
    segments->setText("0");
    Widget<QPushButton>(w, plat::kIdOk)->click();

    // One box for two bad entries: the exchange stops at the first field that fails.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter an integer between 1 and 1000000.");
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(w->isVisible());
    // The window's own focus widget is asked, which does not need the window to be the active one.
    EXPECT_EQ(w->focusWidget(), segments);
    EXPECT_EQ(segments->selectedText(), "0");

    segments->setText("5");
    Widget<QPushButton>(w, plat::kIdOk)->click();
    // The list of boxes grows over the test, so the second refusal is entry 1.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "Enter a number between -10 and 10.");
    EXPECT_EQ(w->focusWidget(), Widget<QLineEdit>(w, SampleDialog::IDC_E2_POTENTIAL));

    Widget<QPushButton>(w, plat::kIdCancel)->click();
    EXPECT_EQ(w->result(), plat::kIdCancel);
    EXPECT_FALSE(w->isVisible());
    // The caller copies only on an OK result, so its values stay at 1.25 and 3 whatever the
    // refused attempts left in the members.
    if (d.Result() == plat::kIdOk) {
        callerHighE = d.m_fHighE;
        callerSegments = d.m_iSegments;
    }
    EXPECT_FLOAT_EQ(callerHighE, 1.25f);
    EXPECT_EQ(callerSegments, 3);
}

TEST_F(DialogRendererTest, HandlerDisablesTheEditAndItsBoxIsRecorded)
{
    SampleDialog d;
    DialogRenderer r(d);
    r.Open();
    QDialog* w = r.Window();
    auto* high = Widget<QLineEdit>(w, SampleDialog::IDC_HIGH_E);
    EXPECT_TRUE(high->isEnabled());
    // click() runs the handler before it returns, even on a window that was never shown, so the
    // results can be checked at once.
    Widget<QPushButton>(w, SampleDialog::IDC_LOCK)->click();
    EXPECT_FALSE(high->isEnabled());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Inform");
    EXPECT_EQ(ui.Boxes()[0].text, "High E is locked.");
}

TEST_F(DialogRendererTest, ModalThroughQtUiHostWithRealMessageBoxes)
{
    // Takes the place of the scripted UI, so the refusal's text has to be read from the real box.
    gui::QtUiHost host;
    plat::SetUi(&host);
    SampleDialog d;
    d.m_iSegments = 4;
    std::string boxText;
    auto isSample = [](QWidget* m) { return m->windowTitle() == "Sample Parameters"; };
    // Registered before DoModal(), which blocks in its own event loop until the dialog ends.
    OnNextModal(isSample, [&](QWidget* dialog) {
        Widget<QLineEdit>(dialog, SampleDialog::IDC_HIGH_E)->setText("10.5");
        // The refusal shows a box while the click is being handled: answer it from a timer.
        OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                    [&](QWidget* m) {
                        auto* box = static_cast<QMessageBox*>(m);
                        boxText = box->text().toStdString();
                        EXPECT_EQ(box->windowTitle().toStdString(), plat::AppTitle());
                        box->button(QMessageBox::Ok)->click();
                    });
        // Returns only after the box has been answered, so the next line sees the dialog as the
        // refusal left it.
        Widget<QPushButton>(dialog, plat::kIdOk)->click();
        EXPECT_TRUE(dialog->isVisible());
        // Inside the range of -10 to 10, so the second OK ends the modal loop.
        Widget<QLineEdit>(dialog, SampleDialog::IDC_HIGH_E)->setText("-9.5");
        Widget<QPushButton>(dialog, plat::kIdOk)->click();
    });
    EXPECT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_EQ(boxText, "Enter a number between -10 and 10.");
    EXPECT_FLOAT_EQ(d.m_fHighE, -9.5f);
}

TEST_F(DialogRendererTest, TimerTicksUntilTheDialogEndsItself)
{
    ectest::CountdownDialog d(10);
    DialogRenderer r(d);
    // Nothing is clicked here: the loop returns because the dialog's own timer handling ends it
    // with OK.
    EXPECT_EQ(r.Exec(), plat::kIdOk);
    EXPECT_EQ(d.m_iTicks, 3);
    EXPECT_TRUE(d.Timers().empty());
    // The renderer is still in scope, so its window can be read after the loop has ended; the
    // label shows the last tick.
    EXPECT_EQ(Widget<QLabel>(r.Window(), 300)->text(), "3");
}

} // namespace
