// EnsureGuiApp: a QApplication made on demand, offscreen when there is no display.
#include "gui/OffscreenApp.h"

#include "gui/GuiApplication.h"
#include "gui/QPainterDC.h"
#include "gui/VtkZplot.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace gui {

namespace {

/// Without a session (no XDG_RUNTIME_DIR) Qt warns on every start and falls back to
/// /tmp/runtime-<uid>. That folder is made here as Qt would and named, when it is a real
/// folder of this user that no one else may enter; otherwise Qt is left to its own devices.
void ProvideRuntimeDir()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    const std::string path = "/tmp/runtime-" + std::to_string(getuid());
    mkdir(path.c_str(), 0700);
    struct stat st
    { };
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700)
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

} // namespace

void EnsureGuiApp(int argc, char** argv)
{
    if (QCoreApplication::instance())
        return;
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!hasDisplay && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ProvideRuntimeDir();

    // Qt keeps argc and argv for the application's life: they live in statics.
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    static int count = 0;
    args.assign(argv, argv + std::max(argc, 0));
    if (args.empty())
        args.emplace_back("ecstudio");
    for (auto& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    count = static_cast<int>(args.size());
    SetVtkSurfaceFormat();
    InstallVtkZplot();
    // Made once and never destroyed: tearing Qt down after main returns gains nothing.
    static QApplication* app = new QApplication(count, pointers.data());
    (void)app;
    KeepNumbersClassic();
    InstallFontSubstitutions();
}

} // namespace gui
