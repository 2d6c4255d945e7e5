// A small application that ecstudio runs until the system's own application object and main
// frame exist: a main window with menu bar, toolbar and status bar built from a small command
// table, and empty document windows.
#pragma once

#include "platform/App.h"

namespace gui {

class PlaceholderApp : public plat::App
{
public:
    bool InitInstance() override;

protected:
    const plat::CommandMap& GetCommandMap() const override;
    void OnAbout();
};

} // namespace gui
