#include "link/CInstCmd.h"

int CInstCmd::ReadHardwareCode()
{
    // The link is never open until the link subsystem drives the port.
    return 0;
}
