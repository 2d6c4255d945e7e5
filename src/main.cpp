// ecstudio: the application's entry point.
#include "app/CEcApp.h"
#include "gui/GuiApplication.h"

int main(int argc, char** argv)
{
    CEcApp app;
    return gui::RunApplication(argc, argv, app);
}
