// The document's serial-port operations: its port opener, the COM port detection and the
// direct commands of the multiplexer and the output lines.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "link/CAutoScanProgress.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/directcmd.h"
#include "link/framecodes.h"
#include "link/portscan.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <unistd.h>

namespace {

// The document opener waits this long after a successful open.
constexpr int kSettleMs = 60;
// ConnectInstrument waits this long after a detection.
constexpr int kAfterDetectMs = 500;

} // namespace

int CEcDoc::OpenComPort()
{
    // The opening that follows a new document window is skipped; the port stays as it is.
    if (g_iSkipPortOpen) {
        g_iSkipPortOpen = 0;
        return 0;
    }
    return OpenComPortNow();
}

int CEcDoc::OpenComPortNow()
{
    if (g_iLinkOk)
        return 0;

    // The platform's open closes the previous port and sets queues, line and modem lines as a
    // whole; a port that cannot be set up does not open.
    if (!OpenComDevice(g_iComPort)) {
        m_bPortOpen = 0;
        ShowError(kDocErrOpenComPort);
        if (g_bShowOpenFailureBox) {
            if (!CEcApp::AutoscanOnStartup())
                plat::ShowMessage("Can not open COM port.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
            g_bShowOpenFailureBox = 0;
        }
        return 0;
    }
    g_bShowOpenFailureBox = 0;
    plat::SleepMs(kSettleMs);
    g_iLinkOk = 1;
    m_bPortOpen = 1;
    return 1;
}

void CEcDoc::ScanComPorts(std::vector<int>& ports)
{
    CAutoScanProgress progress;
    ::ScanComPorts(m_setup.m_iInstrumentModel, ports, progress);
}

void CEcDoc::AutoDetectComPort()
{
    const int remembered = g_iComPort;
    std::vector<int> found;
    ScanComPorts(found);
    bool announce = false;
    g_iComPort = ChooseScannedPort(found, remembered, announce);
    if (!found.empty()) {
        WriteSettingsFile(1);
        g_bPortScanned = 1;
        if (announce)
            AnnounceDetectedPort(g_iComPort);
    }
    // The scan closed every port it probed: the chosen one opens now, whatever window was made
    // since the last opening.
    m_iLinkResult = OpenComPortNow();
}

void CEcDoc::ConnectInstrument(int flag, int value)
{
    // A link that hung up is no link, whatever the last handshake left in g_iLinkOk.
    if ((g_bPortScanned && !flag) || (g_iLinkOk && !PortHungUp()))
        return;
    CEcApp* app = CEcApp::GetApp();
    if (!app || !app->IsAutoscanOnStartup())
        return;
    const int showErrors = m_iShowErrors;
    m_iShowErrors = value;
    // A crash during the scan leaves the start-up scan off, so that the next start does not
    // scan again.
    app->DisableAutoscanOnStartup();
    AutoDetectComPort();
    app->SetAutoscanOnStartup(1);
    plat::SleepMs(kAfterDetectMs);
    m_iShowErrors = showErrors;
}

void CEcDoc::SendDirectCommand(unsigned code)
{
    m_pComLink->m_iModel = m_setup.m_iInstrumentModel;
    int word1 = 0;
    int word2 = 0;
    switch (code) {
    case frame::SetMuxSwitch:
        word1 = m_iSwitch108;
        break;
    case frame::SelectMuxChannel:
        word1 = m_iMuxChannelWord;
        break;
    case frame::SetOutputLine:
        word1 = m_iOutputSelector;
        word2 = m_iOutputValue;
        break;
    default:
        break;
    }
    m_iLinkResult = SendDirectFrame(*m_pComLink, code, word1, word2, m_iMuxReply);
}

int CEcDoc::SendDirectCommandReported(unsigned code)
{
    SendDirectCommand(code);
    if (!m_iLinkResult) {
        ShowError(kDocErrLinkFailed);
        return 0;
    }
    if ((code == frame::SetMuxSwitch || code == frame::SelectMuxChannel) && m_iMuxReply == 0) {
        ShowError(kDocErrNoMultiplexer);
        return 0;
    }
    return 1;
}

void CEcDoc::SendWord(int value)
{
    m_pComLink->WriteWord(value);
}

std::string CEcDoc::GetProgramDir() const
{
    char path[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string file = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// The measured data are the setup block's: a plot made in place of them (X-Y plot, calibration)
// fills the display block only and leaves the document without data.
int CEcDoc::IsDataEmpty() const
{
    return m_setup.m_iPointCount > 0 || m_setup.m_iImageRows > 0 || m_setup.m_iImageCols > 0 ? 0 : 1;
}
