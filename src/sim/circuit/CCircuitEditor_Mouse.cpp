// The editor's side of the view's mouse: what a press does and what lies under the pointer.
// The editing by mouse is not built yet: a press changes nothing and nothing is hit.
#include "sim/circuit/CCircuitEditor.h"

std::uint8_t CCircuitEditor::OnLButtonDown()
{
    return 0;
}

int CCircuitEditor::HitTest(plat::Point) const
{
    return 0;
}
