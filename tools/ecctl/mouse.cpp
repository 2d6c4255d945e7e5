// ecctl mouse: mouse and key events replayed on a data file's view (mousescript.cpp).
#include "commands.h"
#include "mousescript.h"

int ecctl::RunMouse(const Args& args)
{
    return ecctl::DriveMouse(args, nullptr);
}
