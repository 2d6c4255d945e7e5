// The one serial port that every link object shares, and the process-wide flags of its opening.
#pragma once

#include "doc/Globals.h" // g_iComPort, g_iBaud, g_iLinkOk, g_iSkipPortOpen
#include "platform/SerialPort.h"

#include <string>

/// The open serial port of the process. Every open closes the previous port first; nothing else
/// closes it, so it stays open until the next open or the end of the process.
extern plat::SerialPort g_hComPort;

/// Once-only permission for the document opener's extra "Can not open COM port." box.
extern int g_bShowOpenFailureBox;
/// The automatic detection has chosen a port since the program started.
extern int g_bPortScanned;

/// The line speed in baud of the speed choice g_iBaud.
int ComBaudRate(int baudChoice);

/// Closes the shared port and opens COM port n at the speed of g_iBaud. False when COM n names
/// no device or the device cannot be opened; the port is then closed.
bool OpenComDevice(int n);

/// True when the shared port's link has hung up (the instrument unplugged, switched off or, on a
/// pseudo-terminal, ended) and no open has succeeded since: the port is broken, or the opening
/// that followed the hang-up failed.
bool PortHungUp();

/// Opens COM g_iComPort again, once, when its link has hung up; silent (the log says why it did
/// not open). Sets g_iLinkOk to the result. False when nothing hung up or the open failed.
bool ReopenHungUpPort();

/// Why the last OpenComDevice failed ("COM2 names no device ...", "/dev/ttyUSB0 is in use by
/// another program" ...); empty after one that succeeded.
const std::string& ComPortOpenFailure();
