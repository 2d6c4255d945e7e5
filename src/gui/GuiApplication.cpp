#include "gui/GuiApplication.h"

#include <QApplication>
#include <QMainWindow>

namespace gui {

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("EcStudio");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}

} // namespace gui
