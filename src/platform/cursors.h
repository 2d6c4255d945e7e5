// The pointer shapes a view can ask for: the system's standard cursors by kind, and the
// program's own cursor resources by their resource ids (the circuit elements 896..905, the
// rotation cursor 23352). Front ends map each to a shape of their own; 0 hides the pointer.
#pragma once

namespace plat {

enum CursorId : int {
    kCursorNone = 0, ///< no pointer at all
    kCursorArrow = 1,
    kCursorWait,
    kCursorCross,
    kCursorUpArrow,
    kCursorSizeNS,
    kCursorSizeWE,
    kCursorElementFirst = 896, ///< 896..905: one per circuit-element type
    kCursorElementLast = 905,
    kCursorRotate = 23352,
};

} // namespace plat
