// termios2 comes from the kernel's header, which clashes with the C library's <termios.h>: this
// file uses the kernel's definitions only.
#include "LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace ecinst {

int LineSpeed(int masterFd)
{
    // On a pseudo-terminal's master the line settings read are those of the host's end.
    struct termios2 tio;
    if (ioctl(masterFd, TCGETS2, &tio) != 0)
        return 0;
    return static_cast<int>(tio.c_ospeed);
}

} // namespace ecinst
