// The automatic detection of the instrument's COM port: a handshake on COM1..COM12 and the rule
// that picks one of the ports that answered.
#pragma once

#include <vector>

class CAutoScanProgress;

/// The highest port number the scan tries.
constexpr int kScanPortCount = 12;

/// Opens COM 1..12 in turn, without error boxes, and lists in found the ports where a handshake
/// with the model was answered; shows each step in progress (opened for the scan and closed
/// after it). Each port is closed after its probe, so the scan leaves the shared port closed,
/// g_iLinkOk 0 and g_iComPort as it found it: the caller opens the port it chooses.
void ScanComPorts(int model, std::vector<int>& found, CAutoScanProgress& progress);

/// The port to use after a scan: the remembered port when nothing answered; the one port that
/// answered; of several, the remembered one when it is among them, else the lowest. announce
/// is set when several answered and the choice differs from the remembered port.
int ChooseScannedPort(const std::vector<int>& found, int remembered, bool& announce);

/// The box that names the port a scan chose among several.
void AnnounceDetectedPort(int port);
