// The shared serial port and the flags of its opening.
#include "link/comport.h"

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/portmap.h"
#include "platform/stopsignals.h"

plat::SerialPort g_hComPort;

int g_bShowOpenFailureBox = 1;
int g_bPortScanned = 0;

int ComBaudRate(int baudChoice)
{
    return baudChoice == 1 ? 250000 : 115200;
}

namespace {

std::string s_openFailure;
// The link hung up and every open since has failed: the port is closed, but still to be opened
// again.
bool s_hungUpClosed = false;

} // namespace

bool OpenComDevice(int n)
{
    // A program that a signal is ending opens no port, and keeps the one open for the stop (the
    // stop byte, the cell turned off).
    if (plat::StopRequested()) {
        s_openFailure = plat::Format("COM%d is not opened: the program is ending on a stop signal", n);
        plat::Log(plat::LogLevel::Info, "%s", s_openFailure.c_str());
        return false;
    }
    const bool hungUp = PortHungUp();
    g_hComPort.Close();
    s_openFailure.clear();
    s_hungUpClosed = hungUp;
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
    s_hungUpClosed = false;
    plat::Log(plat::LogLevel::Info, "COM%d: %s open at %d baud", n, device.c_str(), ComBaudRate(g_iBaud));
    return true;
}

bool PortHungUp()
{
    return g_hComPort.IsBroken() || (s_hungUpClosed && !g_hComPort.IsOpen());
}

bool ReopenHungUpPort()
{
    if (!PortHungUp())
        return false;
    plat::Log(plat::LogLevel::Warning, "COM%d: the link hung up; opening the port again", g_iComPort);
    g_iLinkOk = OpenComDevice(g_iComPort) ? 1 : 0;
    return g_iLinkOk != 0;
}

const std::string& ComPortOpenFailure()
{
    return s_openFailure;
}
