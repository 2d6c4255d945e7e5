// The shared serial port and the flags of its opening.
#include "link/comport.h"

#include "platform/log.h"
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
    if (device.empty()) {
        plat::Log(plat::LogLevel::Error,
                  "COM%d names no device (ECSTUDIO_COM%d, the profile's port table, the scan list)",
                  n,
                  n);
        return false;
    }
    if (!g_hComPort.Open(device, ComBaudRate(g_iBaud))) {
        plat::Log(plat::LogLevel::Error, "COM%d: %s", n, g_hComPort.LastError().c_str());
        return false;
    }
    plat::Log(plat::LogLevel::Info, "COM%d: %s open at %d baud", n, device.c_str(), ComBaudRate(g_iBaud));
    return true;
}
