// The circuit editor worked as the view works it: mouse points stored, then the paint that acts
// on them, on a 1000 x 1000 pixel window (10 canvas units a pixel, aspect 1). Points are given
// in canvas units.
#pragma once

#include "platform/RecordingDC.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace ectest {

class EditorMouse : public ::testing::Test
{
protected:
    EditorMouse()
    {
        plat::SetUi(&ui);
        ed->m_viewRect = { 0, 0, 1000, 1000 };
        Paint();
    }
    ~EditorMouse() override
    {
        g_fitRunning = 0;
        g_fitIdle = 1;
        plat::SetUi(nullptr);
    }

    static plat::Point Client(int x, int y) { return { x / 10, (10000 - y) / 10 }; }
    void Paint()
    {
        plat::RecordingDC dc(1000, 1000);
        ed->OnDraw(dc);
    }
    // Every move is followed by the paint it asks for.
    void Move(int x, int y)
    {
        ed->m_redrawPending = 1;
        ed->m_movePoint = Client(x, y);
        Paint();
    }
    void Press(int x, int y)
    {
        Move(x, y);
        ed->m_redrawAfterEdit = 0;
        ed->m_redrawLinkSegment = 1;
        ed->m_downPoint = Client(x, y);
        if (ed->OnLButtonDown())
            Paint();
    }
    void Release(int x, int y)
    {
        Move(x, y);
        ed->m_redrawAfterEdit = 1;
        ed->m_upPoint = Client(x, y);
        Paint();
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    void Drag(int x1, int y1, int x2, int y2)
    {
        Press(x1, y1);
        Release(x2, y2);
    }
    /// Places an element with the pending action; the mouse-move paint puts it at
    /// (x - 200, y - 100).
    int Place(int action, int x, int y)
    {
        ed->m_action = action;
        Click(x, y);
        return ed->m_elementCount;
    }
    void Key(int scanCode)
    {
        ed->m_lastKey = scanCode;
        Paint();
    }
    void Action(int code)
    {
        ed->m_action = code;
        Paint();
    }
    CCircuitElement& E(int k) { return ed->m_elements[static_cast<std::size_t>(k)]; }
    CCircuitLink& L(int n) { return ed->m_links[static_cast<std::size_t>(n)]; }
    // Wires the right end of a to the left end of b (element positions as they stand).
    void WireRightToLeft(int a, int b) { Drag(E(a).x + 400, E(a).y, E(b).x, E(b).y); }

    plat::ScriptedUi ui;
    std::unique_ptr<CCircuitEditor> ed = std::make_unique<CCircuitEditor>();
};

} // namespace ectest
