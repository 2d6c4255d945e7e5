// The shared serial port and the flags of its opening.
#include "link/comport.h"

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/portmap.h"

plat::SerialPort g_hComPort;

int g_bShowOpenFailureBox = 1;
int g_bPortScanned = 0;

int ComBaudRate(int baudChoice)
{
    return baudChoice == 1 ? 250000 : 115200;
}

namespace {

std::string s_openFailure;

} // namespace

bool OpenComDevice(int n)
{
    g_hComPort.Close();
    s_openFailure.clear();
    const std::string device = plat::ComPortDevice(n);
    if (device.empty()) {
        s_openFailure = plat::Format("COM%d names no device (ECSTUDIO_COM%d, the profile's port table, the scan list)", n, n);
        plat::Log(plat::LogLevel::Error, "%s", s_openFailure.c_str());
        return false;
    }
    if (!g_hComPort.Open(device, ComBaudRate(g_iBaud))) {
        s_openFailure = g_hComPort.LastError();
        plat::Log(plat::LogLevel::Error, "COM%d: %s", n, s_openFailure.c_str());
        return false;
    }
    plat::Log(plat::LogLevel::Info, "COM%d: %s open at %d baud", n, device.c_str(), ComBaudRate(g_iBaud));
    return true;
}

const std::string& ComPortOpenFailure()
{
    return s_openFailure;
}
