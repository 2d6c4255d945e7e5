// The line speed the host has set on the terminal, as the instrument's end sees it.
#pragma once

namespace ecinst {

/// The host side's baud rate read through the master of the pseudo-terminal; 0 when it cannot
/// be read.
int LineSpeed(int masterFd);

} // namespace ecinst
