// The frame of every document window: it refuses to close while an experiment or simulation
// runs, lets the circuit editor and CV fitting end their own way instead, and publishes its
// client size for drawing (the platform's sizing). Sizing does not drain the event queue: the
// front end sizes a window from inside its own event handling, where a drain would run deferred
// deletions under the widgets being shown; its event loop drains after the size anyway.
#pragma once

#include "platform/ChildFrame.h"

class CChildFrame : public plat::ChildFrame
{
public:
    /// Sets the one-shot port-open skip flag: the next port opening of a document does nothing.
    CChildFrame();
    ~CChildFrame() override;

    void OnClose() override;

    /// Document windows made since the program started (the menu bar saves the template's
    /// menu only once one was).
    static int FramesMade();
};
