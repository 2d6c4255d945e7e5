// ecstudio: the application's entry point.
#include "gui/GuiApplication.h"
#include "gui/PlaceholderApp.h"

int main(int argc, char** argv)
{
    gui::PlaceholderApp app;
    return gui::RunApplication(argc, argv, app);
}
