// QtUiHost: message boxes answer with the button pressed (Enter: the default button), filter
// strings become Qt name filters, clipboard images keep their pixels, missing help says so.
#include "gui/QtUiHost.h"

#include "gui/GuiControls.h"
#include "platform/Dialog.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using ectest::EnsureApp;

// Each case opens a real message box through the host and lets a handler answer it. The title and
// text are captured too, so one pass checks both what is shown and what comes back.
TEST(QtUiHost, MessageBoxAnswersWithTheButtonPressed)
{
    EnsureApp();
    gui::QtUiHost host;
    struct Case
    {
        const char* what;
        plat::MsgButtons buttons;
        int defaultButton;
        QMessageBox::StandardButton press; ///< NoButton: the default button
        plat::Answer expected;
    };
    // defaultButton counts from one in the order of the set's name: 2 of YesNoCancel is No, 1 of
    // RetryCancel is Retry. The "cancel pressed" and "ignore" rows press a button other than the
    // default, so an answer taken from the default instead of the click would fail.
    const Case cases[] = {
        { "default of yes/no/cancel", plat::MsgButtons::YesNoCancel, 2, QMessageBox::NoButton, plat::Answer::No },
        { "cancel pressed", plat::MsgButtons::YesNoCancel, 1, QMessageBox::Cancel, plat::Answer::Cancel },
        { "ok of ok/cancel", plat::MsgButtons::OkCancel, 1, QMessageBox::Ok, plat::Answer::Ok },
        { "ignore", plat::MsgButtons::AbortRetryIgnore, 1, QMessageBox::Ignore, plat::Answer::Ignore },
        { "retry by default", plat::MsgButtons::RetryCancel, 1, QMessageBox::NoButton, plat::Answer::Retry },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string title;
        std::string text;
        // The handler has to be in place before host.MessageBox runs, because that call returns
        // only once the box has been answered.
        ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                            [&](QWidget* m) {
                                auto* box = static_cast<QMessageBox*>(m);
                                title = box->windowTitle().toStdString();
                                text = box->text().toStdString();
                                QAbstractButton* b =
                                    c.press == QMessageBox::NoButton ? box->defaultButton() : box->button(c.press);
                                // A failed assertion here leaves the handler only, not the test,
                                // and the click below is then skipped.
                                ASSERT_NE(b, nullptr);
                                b->click();
                            });
        plat::MessageBoxRequest r;
        r.caption = "Warning";
        // The < and & would show up altered in box->text() if the host escaped the message or
        // treated it as markup.
        r.text = "Scan Rate <= 0.01 V/s & more";
        r.buttons = c.buttons;
        r.icon = plat::MsgIcon::Question;
        r.defaultButton = c.defaultButton;
        EXPECT_EQ(host.MessageBox(r), c.expected);
        EXPECT_EQ(title, "Warning");
        EXPECT_EQ(text, "Scan Rate <= 0.01 V/s & more");
    }
}

TEST(QtUiHost, FileDialogCheckBoxStartsAsAskedAndReturnsItsState)
{
    EnsureApp();
    gui::QtUiHost host;
    const std::string dir = ectest::MakeTempDir("checkbox");
    const std::string file = dir + "/background.bin";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // dialog is asked to select it.
    std::ofstream(file) << "x";

    bool shownChecked = false;
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* dialog = static_cast<QFileDialog*>(m);
                            QCheckBox* box = nullptr;
                            // The label is the test's only handle on the box. The search needs a
                            // dialog built from Qt widgets, since a native one would have no such
                            // child.
                            for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
                                if (b->text() == "Override")
                                    box = b;
                            ASSERT_NE(box, nullptr);
                            shownChecked = box->isChecked();
                            // The click turns the requested true into false, so a result that
                            // merely echoed request.checked would fail below.
                            box->click();
                            dialog->selectFile(QString::fromStdString(file));
                            // QFileDialog declares accept() protected, while QDialog has it
                            // public. The cast makes the call possible, and virtual dispatch still
                            // runs the file dialog's own checks.
                            static_cast<QDialog*>(dialog)->accept();
                        });
    plat::FileDialogRequest request;
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = dir;
    request.checkLabel = "Override";
    request.checked = true;
    const plat::FileDialogResult result = host.ChooseFile(request);
    EXPECT_TRUE(shownChecked);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.paths, std::vector<std::string>{ file });
    EXPECT_FALSE(result.checked);
}

// A pipe chosen in a dialog that opens a file is refused while the dialog stands, in a box that
// names it; the user may then choose again or cancel.
TEST(QtUiHost, FileDialogRefusesAPipeToOpen)
{
    EnsureApp();
    gui::QtUiHost host;
    const std::string dir = ectest::MakeTempDir("pipe-chosen");
    const std::string pipe = dir + "/data.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    std::string said;
    int shown = 0;
    // Three modals follow one another: file dialog, refusal box, file dialog again. Each handler
    // registers the next one before the action that brings it up. The counters they capture are
    // locals of the test, which live until ChooseFile has returned.
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                        [&](QWidget* m) {
                            ++shown;
                            auto* dialog = static_cast<QFileDialog*>(m);
                            dialog->selectFile(QString::fromStdString(pipe));
                            // Registered ahead of accept() below, since accepting the pipe is what
                            // raises the refusal box.
                            ectest::OnNextModal(
                                [](QWidget* b) { return qobject_cast<QMessageBox*>(b) != nullptr; },
                                [&](QWidget* b) {
                                    auto* box = static_cast<QMessageBox*>(b);
                                    said = box->text().toStdString();
                                    ectest::Keep(b, "file-dialog-pipe-refused");
                                    // Clicking Ok gives control back to the file dialog that is
                                    // still standing, so the handler that cancels it must be
                                    // waiting before the click.
                                    ectest::OnNextModal(
                                        [](QWidget* d) { return qobject_cast<QFileDialog*>(d) != nullptr; },
                                        [&](QWidget* d) {
                                            ++shown;
                                            static_cast<QDialog*>(d)->reject();
                                        });
                                    box->button(QMessageBox::Ok)->click();
                                });
                            static_cast<QDialog*>(dialog)->accept();
                        });
    plat::FileDialogRequest request;
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = dir;
    const plat::FileDialogResult result = host.ChooseFile(request);
    EXPECT_FALSE(result.ok);
    // Once for choosing the pipe and once more after the refusal; a dialog that had closed on the
    // refusal would leave this at 1.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(said, pipe + " is a pipe, not a file to open.");
}

// A dialog asked for no folder opens in the working folder, whatever folder an earlier dialog
// was accepted in (a PDF file printed to elsewhere).
TEST(QtUiHost, FileDialogWithoutAFolderOpensInTheWorkingFolder)
{
    EnsureApp();
    gui::QtUiHost host;
    const std::string elsewhere = ectest::MakeTempDir("printed-pdf");
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* dialog = static_cast<QFileDialog*>(m);
                            // page.pdf is never created. A save dialog accepts a new name, so
                            // accepting it is enough to make this the last folder used.
                            dialog->selectFile(QString::fromStdString(elsewhere + "/page.pdf"));
                            static_cast<QDialog*>(dialog)->accept();
                        });
    plat::FileDialogRequest print;
    print.save = true;
    print.filter = "PDF Files (*.pdf)|*.pdf||";
    print.initialFolder = elsewhere;
    // Must succeed, or no earlier folder would have been accepted and the check on the second
    // dialog would prove nothing.
    ASSERT_TRUE(host.ChooseFile(print).ok);

    QString shown;
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QFileDialog*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* dialog = static_cast<QFileDialog*>(m);
                            shown = dialog->directory().absolutePath();
                            static_cast<QDialog*>(dialog)->reject();
                        });
    // initialFolder is left unset here. Qt itself remembers the last visited directory within a
    // process, so the host has to choose the working folder explicitly.
    plat::FileDialogRequest open;
    open.filter = "Data Files (*.bin) |*.bin||";
    EXPECT_FALSE(host.ChooseFile(open).ok);
    EXPECT_EQ(shown, QDir::current().absolutePath());
}

TEST(QtUiHost, FilterStringsBecomeNameFilters)
{
    // The pattern replaces the one already in the label's parentheses rather than being added to
    // it, and *.* becomes *, because Qt would match *.* only against names with a dot. The
    // parentheses around QStringList keep the macro from splitting its arguments at the commas.
    EXPECT_EQ(gui::NameFiltersFrom("Data Files (*.bin)|*.bin|All Files (*.*)|*.*||"),
              (QStringList{ "Data Files (*.bin)", "All Files (*)" }));
    // A label without parentheses gains them, and the semicolons between patterns become the
    // spaces Qt expects.
    EXPECT_EQ(gui::NameFiltersFrom("Text Files|*.txt;*.csv||"), (QStringList{ "Text Files (*.txt *.csv)" }));
    // The closing || may be absent; the last pair still counts.
    EXPECT_EQ(gui::NameFiltersFrom("Macro (*.mcr)|*.mcr"), (QStringList{ "Macro (*.mcr)" }));
    EXPECT_TRUE(gui::NameFiltersFrom("").isEmpty());
}

TEST(QtUiHost, ClipboardImageKeepsItsPixelsAndMissingHelpIsReported)
{
    EnsureApp();
    gui::QtUiHost host;
    // Pixels are 0xAARRGGBB, row after row from the top. With width 3, pixel (2, 1) is element 1 *
    // 3 + 2 = 5, which is 0xFF123456.
    const std::vector<std::uint32_t> pixels{ 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                             0x80FFFFFFu, 0xFF000000u, 0xFF123456u };
    ASSERT_TRUE(host.SetClipboardImage(3, 2, pixels));
    // The clipboard may hand the image back in another format, so it is brought to a known one
    // before comparing.
    const QImage image = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(2, 1), 0xFF123456u);
    // A 3 by 3 image needs nine pixels and the vector holds six, so the size mismatch must be
    // refused.
    EXPECT_FALSE(host.SetClipboardImage(3, 3, pixels));

    EXPECT_FALSE(host.ShowHelp("/nonexistent/ecstudio.chm", 0));
    EXPECT_FALSE(host.ShowHelp("", 131892));
}

} // namespace

namespace {

// The smallest dialog that can show progress: one bar, whose id 1229 is what SetRange and SetPos
// use to address it in the test below.
struct ProgressWindow : plat::Dialog
{
    ProgressWindow()
        : Dialog(860, "Connecting to instrument...")
    {
        AddProgress(1229, "");
    }
};

} // namespace

TEST(QtUiHostModeless, ProgressWindowShowsFollowsAndCloses)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    ProgressWindow progress;
    progress.Initialize();
    // Unlike the modal calls above, this returns while the window is still up, so the test goes on
    // directly without a handler.
    host.ShowModeless(progress);
    QWidget* window = nullptr;
    // The host hands back no widget, so the window is looked up by title among the visible
    // top-level ones.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == "Connecting to instrument...")
            window = w;
    }
    ASSERT_NE(window, nullptr);
    progress.SetRange(1229, 1, 12);
    progress.SetPos(1229, 5);
    // The range and position are set on the dialog object; the Qt bar is read only after this call
    // has passed them on. Position 5 lies inside the range 1 to 12, so it must arrive unchanged.
    host.UpdateModeless(progress);
    auto* bar = window->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 5);
    host.CloseModeless(progress);
    // Searches afresh instead of using the window pointer, which may no longer be valid once the
    // host has closed the window.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Connecting to instrument...");
}
