// Test helpers of the link tests.
#include "LinkPeer.h"

#include "link/comport.h"
#include "platform/pump.h"

#include <cstdlib>
#include <string>

namespace linktest {

// Plays the instrument's side of a serial link over a pseudo-terminal. MapAs points a COM port's
// environment variable at the slave device, then Run drives the master from a second thread until
// Join. SetUp overwrites all twelve variables, so a test maps its ports afterwards.
void LinkPeer::MapAs(int n)
{
    setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), m_pty.SlavePath().c_str(), 1);
}

void LinkPeer::Run(std::function<void(ectest::PtyPair&)> script)
{
    // Assigning to a thread that is still joinable would end the process, so an earlier script is
    // waited for first.
    Join();
    m_thread = std::thread([this, script = std::move(script)] { script(m_pty); });
}

void LinkPeer::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

int LinkPeer::AnswerHandshake(ectest::PtyPair& pty, int timeoutMs)
{
    const auto start = pty.Read(1, timeoutMs);
    if (start.size() != 1 || start[0] != 0x55)
        return -1;
    pty.Write(start);
    const auto code = pty.Read(1, timeoutMs);
    if (code.size() != 1)
        return -1;
    pty.Write({ 0xAA });
    return code[0];
}

void LinkTest::SetUp()
{
    plat::SetUi(&m_ui);
    plat::ClearScheduledActions();
    for (int n = 1; n <= 12; ++n)
        setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), ("/nonexistent/com" + std::to_string(n)).c_str(), 1);
    g_hComPort.Close();
    g_iComPort = 1;
    g_iBaud = 0;
    g_iLinkOk = 0;
}

void LinkTest::TearDown()
{
    g_hComPort.Close();
    g_iComPort = 1;
    g_iLinkOk = 0;
    plat::ClearScheduledActions();
    // m_ui dies with the fixture, so the global pointer to it must go first.
    plat::SetUi(nullptr);
}

std::vector<std::uint8_t> Words(std::initializer_list<int> words)
{
    std::vector<std::uint8_t> bytes;
    for (const int w : words) {
        // Low byte first: 0x1234 becomes 0x34, 0x12, and -1 becomes 0xFF, 0xFF.
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace linktest
