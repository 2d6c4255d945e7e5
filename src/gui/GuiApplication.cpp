/*
 * Runs the application from start to exit code: registers the Qt user interface and printer with
 * the platform layer, initialises the app, runs the event loop and returns what ExitInstance
 * gives. The front end and signal scope live in an inner block, so they end before both are
 * unregistered. An environment variable can close the main frame after a delay.
 */
#include "gui/GuiApplication.h"

#include "gui/QtFrontEnd.h"
#include "gui/QtPrinter.h"
#include "gui/QtUiHost.h"
#include "gui/VtkZplot.h"
#include "platform/App.h"
#include "platform/MainFrame.h"
#include "platform/numtext.h"
#include "platform/print.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gui {

namespace {

// The delay of ECSTUDIO_QUIT_AFTER_MS, -1 when it is not set to a number.
int QuitAfterMs()
{
    const char* text = std::getenv("ECSTUDIO_QUIT_AFTER_MS");
    if (!text)
        return -1;
    int ms = -1;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, ms);
    // The whole text must be a number: "250" gives 250, while "250ms", "-5" and an empty text give
    // -1.
    return ec == std::errc() && ptr == end && ms >= 0 ? ms : -1;
}

} // namespace

void KeepNumbersClassic()
{
    plat::KeepNumbersClassic();
    QLocale::setDefault(QLocale::c());
}

int RunApplication(int argc, char** argv, plat::App& app)
{
    SetVtkSurfaceFormat();
    InstallVtkZplot();
    QApplication qapp(argc, argv);
    // After QApplication, whose constructor on Unix takes the locale from the environment and
    // would undo this.
    KeepNumbersClassic();
    QApplication::setApplicationName("EcStudio");
    QtUiHost ui;
    plat::SetUi(&ui);
    QtPrinter printer;
    plat::SetPrinter(&printer);
    int code = 0;
    {
        QtFrontEnd frontEnd;
        // SIGINT, SIGTERM and SIGHUP end the application as File > Exit does, once its runs are
        // stopped and their points kept.
        const plat::StopSignalScope stopOnSignals([&app](int sig) { app.OnStopSignal(sig); });
        // Skips the program name; with argc 0 the range is empty.
        app.SetCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
        if (app.InitInstance()) {
            frontEnd.RequestIdle();
            if (const int ms = QuitAfterMs(); ms >= 0) {
                QTimer::singleShot(ms, &qapp, [&app] {
                    plat::MainFrame* frame = app.GetMainFrame();
                    if (frame && !frame->IsDestroyed())
                        frame->OnClose();
                });
            }
            // Qt ignores a quit made before exec, so the loop must not start then.
            if (!app.IsQuitPosted())
                qapp.exec();
        }
        code = app.ExitInstance();
    }
    plat::SetPrinter(nullptr);
    plat::SetUi(nullptr);
    return code;
}

} // namespace gui
