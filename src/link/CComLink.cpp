// The serial-link object on the shared port.
#include "link/CComLink.h"

#include "link/HandshakeModelCodes.h"
#include "link/comport.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <string>

namespace {

// While a stop flag is watched, a reply wait drains the message queue this often.
constexpr int kStopPollMs = 10;

const char* LinkErrorText(int code)
{
    switch (code) {
    case CComLink::kLinkErrOpenPort:
        return "Can not open com port.";
    case CComLink::kLinkErrPortInUse:
        return "Can not open the specified com port. It may be in use.";
    case CComLink::kLinkErrSetupComm:
        return "SetupComm function failed. The system may still work.";
    case CComLink::kLinkErrCommState:
        return "SetCommState function failed. The system may still work.";
    default:
        return "";
    }
}

bool PortUsable()
{
    return g_hComPort.IsOpen() && !g_hComPort.IsBroken();
}

// The port as the log names it: its device, or COM n while none is open.
std::string PortName()
{
    const std::string& device = g_hComPort.Device();
    return device.empty() ? "COM" + std::to_string(g_iComPort) : device;
}

// Why the port carries no bytes, when that is the trouble; empty while it is usable.
std::string PortTrouble()
{
    if (!g_hComPort.IsOpen())
        return "the port is not open";
    if (g_hComPort.IsBroken())
        return "the link is gone (" + g_hComPort.LastError() + ")";
    return {};
}

// A reply that did not come; Stop is the user's choice and no failure.
void LogNoReply(const CComLink& link)
{
    if (link.m_pStopFlag && *link.m_pStopFlag)
        return;
    const std::string trouble = PortTrouble();
    if (trouble.empty())
        plat::Log(plat::LogLevel::Error, "%s: no reply within %d ms", PortName().c_str(), link.m_iReplyTimeoutMs);
    else
        plat::Log(plat::LogLevel::Error, "%s: no reply: %s", PortName().c_str(), trouble.c_str());
}

} // namespace

int CComLink::OpenPort()
{
    g_iLinkOk = 0;
    // The platform's open sets the queue, the line and the modem lines and purges both
    // directions; a device that cannot be opened or set up fails as a whole.
    if (!OpenComDevice(g_iComPort)) {
        ShowLinkError(kLinkErrOpenPort);
        return 0;
    }
    g_iLinkOk = 1;
    return 1;
}

void CComLink::ShowLinkError(int code)
{
    if (!m_bShowErrors)
        return;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::MessageBoxRequest box;
    box.caption = "Error";
    box.text = LinkErrorText(code);
    box.buttons = plat::MsgButtons::Ok;
    box.icon = plat::MsgIcon::Warning;
    plat::Ui().MessageBox(box);
}

int CComLink::WriteWithRetry(int n)
{
    const std::int64_t deadline = plat::MonotonicMs() + kHandshakeStageMs;
    // A port that is closed or gone cannot take the bytes however long we retry.
    while (PortUsable() && plat::MonotonicMs() < deadline) {
        if (g_hComPort.Write(m_buf, n) == n)
            return 1;
    }
    const std::string trouble = PortTrouble();
    plat::Log(plat::LogLevel::Error,
              "%s: %d byte(s) not written: %s",
              PortName().c_str(),
              n,
              (trouble.empty() ? g_hComPort.LastError() : trouble).c_str());
    return 0;
}

int CComLink::WriteByte(int byte)
{
    m_buf[0] = static_cast<std::uint8_t>(byte);
    m_buf[1] = 0;
    return WriteWithRetry(1);
}

int CComLink::WriteTwoBytes(int first, int second)
{
    m_buf[0] = static_cast<std::uint8_t>(first);
    m_buf[1] = static_cast<std::uint8_t>(second);
    return WriteWithRetry(2);
}

int CComLink::WriteWord(int value)
{
    if (!WriteByte(value))
        return 0;
    return WriteByte(value >> 8);
}

int CComLink::GetQueuedCount()
{
    return std::max(g_hComPort.BytesQueued(), 0);
}

bool CComLink::WaitForByte(std::int64_t deadlineMs)
{
    for (;;) {
        if (StopRequested())
            return false;
        const std::int64_t rest = deadlineMs - plat::MonotonicMs();
        if (rest <= 0)
            return g_hComPort.CatchUp() > 0;
        const int slice = m_pStopFlag ? static_cast<int>(std::min<std::int64_t>(rest, kStopPollMs))
                                      : static_cast<int>(std::min<std::int64_t>(rest, 1 << 30));
        const int queued = g_hComPort.WaitForBytes(1, slice);
        if (queued > 0)
            return true;
        if (queued < 0)
            return false; // closed, or gone with nothing left to read
        if (m_pStopFlag)
            plat::PumpMessages();
    }
}

int CComLink::WaitForInput()
{
    if (m_bReplyFailed)
        return 0;
    if (!WaitForByte(plat::MonotonicMs() + m_iReplyTimeoutMs)) {
        m_bReplyFailed = 1;
        LogNoReply(*this);
        return 0;
    }
    return GetQueuedCount();
}

int CComLink::ReadByteNoWait()
{
    if (g_hComPort.BytesQueued() <= 0)
        return -1;
    if (g_hComPort.Read(m_buf, 1) != 1)
        return -1;
    return m_buf[0];
}

bool CComLink::IsGone() const
{
    return g_hComPort.BytesQueued() < 0;
}

int CComLink::ReadByte()
{
    if (m_bReplyFailed)
        return -1;
    const std::int64_t deadline = plat::MonotonicMs() + m_iReplyTimeoutMs;
    while (WaitForByte(deadline)) {
        const int byte = ReadByteNoWait();
        if (byte >= 0)
            return byte;
    }
    m_bReplyFailed = 1;
    LogNoReply(*this);
    return -1;
}

int CComLink::ReadByteTimeout(unsigned ms)
{
    m_bTimedOut = 0;
    const std::int64_t deadline = plat::MonotonicMs() + ms;
    for (;;) {
        // The limit comes first: a byte queued when it has passed is left for the next read.
        if (plat::MonotonicMs() >= deadline)
            break;
        const int byte = ReadByteNoWait();
        if (byte >= 0)
            return byte;
        if (!WaitForByte(deadline) && plat::MonotonicMs() < deadline)
            break; // Stop, or the link is gone
    }
    m_bTimedOut = 1;
    return kTimedOut;
}

float CComLink::ReadUnsigned(int bytes)
{
    std::uint64_t value = 0;
    for (int k = 0; k < bytes; ++k) {
        const int byte = ReadByte();
        if (byte < 0)
            return -1.0f;
        value |= std::uint64_t(byte) << (8 * k);
    }
    // The whole sum is exact in 64 bits and rounds once to single precision.
    return static_cast<float>(value);
}

float CComLink::ReadUnsignedTimeout(int bytes, unsigned ms)
{
    std::uint64_t value = 0;
    for (int k = 0; k < bytes; ++k) {
        const int byte = ReadByteTimeout(ms);
        if (m_bTimedOut)
            return static_cast<float>(kTimedOut);
        value |= std::uint64_t(byte) << (8 * k);
    }
    return static_cast<float>(value);
}

int CComLink::ReadAvailable(std::uint8_t* buffer, int capacity, int& count)
{
    count = 0;
    const int queued = g_hComPort.BytesQueued();
    if (queued <= 0 || capacity <= 0)
        return queued < 0 ? 0 : 1;
    const int got = g_hComPort.Read(buffer, std::min(queued, capacity));
    if (got < 0) {
        plat::Log(plat::LogLevel::Error, "%s: read failed: %s", PortName().c_str(), g_hComPort.LastError().c_str());
        return 0;
    }
    count = got;
    return 1;
}

int CComLink::Handshake()
{
    m_bReplyFailed = 0;
    auto fail = [](const std::string& why) {
        g_iLinkOk = 0;
        plat::Log(plat::LogLevel::Warning,
                  "%s: handshake failed: %s",
                  PortName().c_str(),
                  why.empty() ? "the link is gone" : why.c_str());
        return 0;
    };
    if (!PortUsable())
        return fail(PortTrouble());

    // Waits for one byte until the stage's limit, discarding the others: 1 when it came, 0 at the
    // limit, -1 when the port gave out. What the port has received by the limit is still read, so
    // that a host woken late, or whose reader thread ran late, finds an answer that came in time.
    const auto awaitByte = [this](int wanted, std::int64_t deadline) {
        for (;;) {
            const std::int64_t rest = deadline - plat::MonotonicMs();
            if (rest <= 0) {
                for (int left = g_hComPort.CatchUp(); left > 0; --left) {
                    if (ReadByteNoWait() == wanted)
                        return 1;
                }
                return 0;
            }
            const int byte = ReadByteNoWait();
            if (byte == wanted)
                return 1;
            if (byte < 0 && g_hComPort.WaitForBytes(1, static_cast<int>(rest)) < 0)
                return -1;
        }
    };

    WriteByte(0x55);
    int got = awaitByte(0x55, plat::MonotonicMs() + kHandshakeStageMs);
    if (got < 0)
        return fail(PortTrouble());
    if (got == 0)
        return fail("no echo of 0x55 within " + std::to_string(kHandshakeStageMs) + " ms");

    WriteByte(HandshakeCodeOf(m_iModel));
    g_iLinkOk = 1;
    got = awaitByte(0xAA, plat::MonotonicMs() + kHandshakeStageMs);
    if (got > 0)
        return 1;
    if (got < 0)
        return fail(PortTrouble());
    return fail("no 0xAA after the model code within " + std::to_string(kHandshakeStageMs) + " ms");
}

int HandshakeWithRetries(CComLink& link, int retries, int gapMs)
{
    int ok = link.Handshake();
    int attempts = 1;
    // A port that is closed or gone stays so however often the handshake is tried.
    for (; attempts <= retries && !ok && PortUsable(); ++attempts) {
        plat::PumpMessages();
        plat::SleepMs(gapMs);
        plat::PumpMessages();
        ok = link.Handshake();
    }
    if (!ok && attempts > 1)
        plat::Log(plat::LogLevel::Error, "%s: no handshake in %d attempts", PortName().c_str(), attempts);
    return ok;
}
