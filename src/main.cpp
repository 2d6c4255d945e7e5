// ecstudio: the application's entry point.
#include "gui/GuiApplication.h"

int main(int argc, char** argv)
{
    return gui::RunApplication(argc, argv);
}
