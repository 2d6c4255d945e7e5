// The application started over a damaged settings file and profile, with the Qt front end and its
// real message boxes: one box over the main window names both files and what was used instead;
// OK lets the start go on, with the damaged files kept beside. File > Exit with the profile's lock
// held by another program says in a box over the window what was not saved.
#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "platform/MainFrame.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The handler for the message box is registered before InitInstance, since the box opens inside
// that call and blocks it until a button is clicked. The handler only records what it sees and
// clicks OK; the checks on the count and the text follow once the start has returned.
TEST(QtStart, DamagedSettingsAreNamedInOneBoxOverTheWindow)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    const std::string ini = home.Path() + "/ecstudio.ini";
    const std::string cfg = home.Path() + "/ecstudio.cfg";
    const std::string zeros(512, '\0');
    // The explicit length 6 is needed because the bytes include NULs, at which a plain C string
    // would end.
    const std::string cut("\x80\xF2\x00\x00\x29\x00", 6); // the identifier and half the version
    ASSERT_TRUE(plat::WriteFileAtomic(ini, zeros.data(), zeros.size()));
    ASSERT_TRUE(plat::WriteFileAtomic(cfg, cut.data(), cut.size()));
    g_iRunning = 0;

    gui::QtUiHost host;
    // The host is registered by address and lives on this stack frame, so the pointer is set back
    // to null at the end, before the host goes out of scope.
    plat::SetUi(&host);
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    int boxes = 0;
    std::string text;
    bool overTheWindow = false;
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* box = static_cast<QMessageBox*>(m);
                            ++boxes;
                            text = box->text().toStdString();
                            // Read while the box is still up, because the state of the window
                            // after InitInstance would not show whether it was there behind the
                            // box.
                            overTheWindow = frontEnd->Window() && frontEnd->Window()->isVisible();
                            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR")) {
                                // The screen once both windows are on it and their paint events are done.
                                const auto exposed = [](QWidget* w) {
                                    return w && w->windowHandle() && w->windowHandle()->isExposed();
                                };
                                // The result of the wait is not checked: if a window is not
                                // exposed in time, only the picture suffers and the test goes on.
                                ectest::WaitFor([&] { return exposed(box) && exposed(frontEnd->Window()); });
                                QCoreApplication::sendPostedEvents();
                                QCoreApplication::processEvents();
                                QScreen* screen = QGuiApplication::primaryScreen();
                                // Window id 0 grabs the whole screen rather than one widget, so
                                // the box and the main window behind it are in the same picture.
                                screen->grabWindow(0).save(
                                    QString::fromStdString(std::string(dir) + "/start_damaged_settings.png"));
                            }
                            box->button(QMessageBox::Ok)->click();
                        });
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(overTheWindow);
    const std::string kept = ", and the file is kept as ";
    // The whole text is compared, so the order counts too: the profile first, a blank line, then
    // the settings file. The settings file has 6 bytes; the first 4 are read whole and the next
    // item, starting at offset 4, has only 2 left, hence "byte 4".
    EXPECT_EQ(text,
              ini + " is not a profile: it holds bytes that are no text; the default values are used" + kept + ini
                  + ".bad.\n\n" + cfg + " is cut short at byte 4; the default settings are used" + kept + cfg
                  + ".bad.");
    EXPECT_TRUE(plat::IsRegularFile(ini + ".bad"));
    EXPECT_TRUE(plat::IsRegularFile(cfg + ".bad"));
    plat::MainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ectest::WaitFor([&] { return frame->MDIGetActive() != nullptr; }));
    g_iOverrideWarning = 0;
    frame->OnClose();
    app->ExitInstance();
    // The application goes before the front end, the reverse of the order in which they were made.
    app.reset();
    frontEnd.reset();
    plat::SetUi(nullptr);
}

// Here the start runs over an empty home with the lock free, and the lock is taken only
// afterwards, so that the failure falls on the saving at exit.
TEST(QtStart, ProfileLockHeldAtExitIsSaidInABoxOverTheWindow)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    const std::string ini = home.Path() + "/ecstudio.ini";
    g_iRunning = 0;
    gui::QtUiHost host;
    plat::SetUi(&host);
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    ASSERT_TRUE(app->InitInstance());
    plat::MainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ectest::WaitFor([&] { return frame->MDIGetActive() != nullptr; }));
    g_iOverrideWarning = 0;

    int boxes = 0;
    std::string text;
    bool overTheWindow = false;
    // Registered only after the start is over, so a box counted here comes from closing and not
    // from InitInstance.
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* box = static_cast<QMessageBox*>(m);
                            ++boxes;
                            text = box->text().toStdString();
                            overTheWindow = frontEnd->Window() && frontEnd->Window()->isVisible();
                            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR")) {
                                const auto exposed = [](QWidget* w) {
                                    return w && w->windowHandle() && w->windowHandle()->isExposed();
                                };
                                ectest::WaitFor([&] { return exposed(box) && exposed(frontEnd->Window()); });
                                QCoreApplication::sendPostedEvents();
                                QCoreApplication::processEvents();
                                QGuiApplication::primaryScreen()->grabWindow(0).save(
                                    QString::fromStdString(std::string(dir) + "/exit_profile_lock_held.png"));
                            }
                            box->button(QMessageBox::Ok)->click();
                        });
    {
        // The lock's scope spans both OnClose and ExitInstance, so the profile stays held through
        // the whole exit; it is released before the application object is destroyed.
        const plat::FileLock other(ini);
        // Without the lock in hand the exit would meet no obstacle and the checks below would say
        // nothing, so the test stops here.
        ASSERT_TRUE(other.Held());
        frame->OnClose();
        app->ExitInstance();
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(overTheWindow);
    const std::string head = "The settings could not be saved to " + ini + ": another program holds it.\n\nNot saved: ";
    // Only the beginning is compared; the list after "Not saved: " is left open. If no box came,
    // text is empty and substr(0, n) gives an empty string, so the check fails without throwing.
    EXPECT_EQ(text.substr(0, head.size()), head);
    app.reset();
    frontEnd.reset();
    plat::SetUi(nullptr);
}

} // namespace
