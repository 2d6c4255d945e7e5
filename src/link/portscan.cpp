// The COM port scan.
#include "link/portscan.h"

#include "link/CAutoScanProgress.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/numtext.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"

#include <algorithm>

void ScanComPorts(int model, std::vector<int>& found, CAutoScanProgress& progress)
{
    found.clear();
    CComLink link;
    link.m_iModel = model;
    link.m_bShowErrors = 0;
    progress.Open();
    const int remembered = g_iComPort;
    // A stop signal ends the scan: a program that is ending probes no more ports.
    for (int n = 1; n <= kScanPortCount && !plat::StopRequested(); ++n) {
        g_iComPort = n;
        if (link.OpenPort() && link.Handshake())
            found.push_back(n);
        // Close each probe: a port left open here would be the shared port while the
        // settings name another.
        g_hComPort.Close();
        progress.SetProgress(n, kScanPortCount);
    }
    g_iComPort = remembered;
    g_iLinkOk = 0;
    progress.Close();
}

int ChooseScannedPort(const std::vector<int>& found, int remembered, bool& announce)
{
    announce = false;
    if (found.empty())
        return remembered;
    if (found.size() == 1)
        return found.front();
    if (std::find(found.begin(), found.end(), remembered) != found.end())
        return remembered;
    const int lowest = *std::min_element(found.begin(), found.end());
    announce = lowest != remembered;
    return lowest;
}

void AnnounceDetectedPort(int port)
{
    plat::ShowAppMessage(
        plat::Format("Instrument detected on COM %d.\n\nTo change COM ports, use the Setup > System command.", port));
}
