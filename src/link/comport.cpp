// The shared serial port and the flags of its opening.
#include "link/comport.h"

#include "platform/portmap.h"

plat::SerialPort g_hComPort;

int g_bShowOpenFailureBox = 1;
int g_bPortScanned = 0;

int ComBaudRate(int baudChoice)
{
    return baudChoice == 1 ? 250000 : 115200;
}

bool OpenComDevice(int n)
{
    g_hComPort.Close();
    const std::string device = plat::ComPortDevice(n);
    if (device.empty())
        return false;
    return g_hComPort.Open(device, ComBaudRate(g_iBaud));
}
