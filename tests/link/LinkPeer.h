// Test helpers of the link tests: a scripted instrument on the far side of a pseudo-terminal,
// and a fixture that maps every COM port to nothing unless a test maps it.
#pragma once

#include "platform/ui.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace linktest {

/// A pseudo-terminal whose master a script drives on its own thread.
class LinkPeer
{
public:
    LinkPeer() = default;
    ~LinkPeer() { Join(); }
    LinkPeer(const LinkPeer&) = delete;
    LinkPeer& operator=(const LinkPeer&) = delete;

    ectest::PtyPair& Pty() { return m_pty; }
    /// Makes COM port n name this peer's slave device.
    void MapAs(int n);
    /// Runs the script on a thread; Join waits for it.
    void Run(std::function<void(ectest::PtyPair&)> script);
    void Join();

    /// Script step: waits for 0x55 (skipping nothing else), echoes it, reads the model code and
    /// answers 0xAA. Returns the model code, -1 when the host did not begin a handshake.
    static int AnswerHandshake(ectest::PtyPair& pty, int timeoutMs = 5000);

private:
    ectest::PtyPair m_pty;
    std::thread m_thread;
};

/// Fixture: a ScriptedUi, COM1..COM12 mapped to missing devices, the shared port closed and the
/// link globals at their start values before and after each test.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    plat::ScriptedUi m_ui;
};

/// Bytes of 16-bit little-endian words.
std::vector<std::uint8_t> Words(std::initializer_list<int> words);

} // namespace linktest
