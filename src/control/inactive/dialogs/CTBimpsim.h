// CTBimpsim: a toolbar class for the circuit editor with no behaviour of its own; the main frame
// shows its own circuit toolbar, and nothing in the running application makes one of these.
#pragma once

#include "platform/MainFrame.h"

class CTBimpsim : public plat::ToolBar
{
public:
    CTBimpsim() = default;
    ~CTBimpsim() = default;
};
