// The serial port against a peer on a real pseudo-terminal pair: byte transparency, queued counts,
// reads of queued bytes only, purge, waits, exclusive open, overflow and a vanishing peer.
#include "platform/SerialPort.h"

#include "platform/clock.h"
#include "support/PtyPair.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every byte value, then pseudo-random bytes, so that a translated, dropped or reordered byte shows.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed)
{
    std::vector<std::uint8_t> out(n);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < 256) {
            out[i] = static_cast<std::uint8_t>(i);
            continue;
        }
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
}

// Takes n bytes from the port as the link does: wait for bytes, then read what is queued. With
// catchUp each turn first takes what the device holds itself, as a look at a passed limit does,
// beside the reader thread.
std::vector<std::uint8_t> Drain(plat::SerialPort& port, std::size_t n, int timeoutMs = 10000, bool catchUp = false)
{
    std::vector<std::uint8_t> got;
    std::uint8_t buf[7777]; // an odd size, so that reads end anywhere in the queue
    const std::int64_t deadline = plat::MonotonicMs() + timeoutMs;
    while (got.size() < n) {
        const std::int64_t rest = deadline - plat::MonotonicMs();
        if (catchUp && port.CatchUp() < 0)
            break;
        if (rest <= 0 || port.WaitForBytes(1, static_cast<int>(rest)) <= 0)
            break;
        const int r = port.Read(buf, static_cast<int>(std::min(sizeof buf, n - got.size())));
        if (r < 0)
            break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

// A port open on the slave of a fresh pty pair whose master plays the instrument.
class SerialPortOnPty : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.Ok()) << m_pty.Error();
        ASSERT_TRUE(m_port.Open(m_pty.SlavePath(), 115200)) << m_port.LastError();
    }

    ectest::PtyPair m_pty;
    plat::SerialPort m_port;
};

TEST_F(SerialPortOnPty, EveryByteValuePassesUnchangedBothWays)
{
    // Peer to port first: with echo on, these bytes would reach the peer again ahead of the
    // port's own and spoil the second half.
    const auto in = Pattern(3000, 1);
    ASSERT_TRUE(m_pty.Write(in));
    EXPECT_EQ(Drain(m_port, in.size()), in);

    const auto out = Pattern(3000, 2);
    ASSERT_EQ(m_port.Write(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()))
        << m_port.LastError();
    EXPECT_EQ(m_pty.Read(out.size()), out);
    EXPECT_EQ(m_port.BytesQueued(), 0);
}

TEST_F(SerialPortOnPty, BurstIsQueuedWholeAndInOrder)
{
    const auto burst = Pattern(200000, 3);
    std::thread peer([&] { EXPECT_TRUE(m_pty.Write(burst)); });
    const int queued = m_port.WaitForBytes(static_cast<int>(burst.size()), 20000);
    peer.join();
    ASSERT_EQ(queued, static_cast<int>(burst.size()));
    EXPECT_EQ(m_port.BytesQueued(), static_cast<int>(burst.size()));

    // Reads take exactly what they ask for and the count follows.
    std::vector<std::uint8_t> got(burst.size());
    EXPECT_EQ(m_port.Read(got.data(), 1000), 1000);
    EXPECT_EQ(m_port.BytesQueued(), static_cast<int>(burst.size()) - 1000);
    EXPECT_EQ(m_port.Read(got.data() + 1000, static_cast<int>(got.size())), static_cast<int>(burst.size()) - 1000);
    EXPECT_EQ(got, burst);
    EXPECT_EQ(m_port.BytesQueued(), 0);
    EXPECT_EQ(m_port.DroppedBytes(), 0u);
}

TEST_F(SerialPortOnPty, QueueWrapsAroundItsEndIntact)
{
    // 700 KiB in, 600 KiB out, 700 KiB more in: the second batch runs past the end of the queue.
    constexpr std::size_t kBatch = 700 * 1024;
    constexpr std::size_t kFirstRead = 600 * 1024;
    const auto data = Pattern(2 * kBatch, 9);
    ASSERT_TRUE(m_pty.Write(data.data(), kBatch));
    ASSERT_EQ(m_port.WaitForBytes(int(kBatch), 10000), int(kBatch));
    std::vector<std::uint8_t> got(data.size());
    ASSERT_EQ(m_port.Read(got.data(), int(kFirstRead)), int(kFirstRead));

    ASSERT_TRUE(m_pty.Write(data.data() + kBatch, kBatch));
    const int rest = int(data.size() - kFirstRead);
    ASSERT_EQ(m_port.WaitForBytes(rest, 10000), rest);
    ASSERT_EQ(m_port.Read(got.data() + kFirstRead, rest), rest);
    EXPECT_TRUE(got == data);
    EXPECT_EQ(m_port.DroppedBytes(), 0u);
}

TEST_F(SerialPortOnPty, StreamReadWhileItArrivesIsIntact)
{
    // Four times the queue, read while it arrives, as a run reads its data; then again with the
    // device also read by CatchUp between the reader thread's reads. The peer holds back while
    // the queue is half full, so that a reader descheduled for a moment drops nothing.
    for (const bool catchUp : { false, true }) {
        SCOPED_TRACE(catchUp ? "with CatchUp" : "reader thread alone");
        const auto stream = Pattern(4 * plat::SerialPort::kQueueSize, catchUp ? 5 : 4);
        std::thread peer([&] {
            constexpr std::size_t kPiece = 65536;
            const std::int64_t deadline = plat::MonotonicMs() + 30000;
            for (std::size_t at = 0; at < stream.size(); at += kPiece) {
                ectest::PollUntil([&] { return m_port.BytesQueued() <= int(plat::SerialPort::kQueueSize / 2); },
                                  static_cast<int>(std::max<std::int64_t>(0, deadline - plat::MonotonicMs())));
                ASSERT_TRUE(m_pty.Write(stream.data() + at, std::min(kPiece, stream.size() - at)));
            }
        });
        const auto got = Drain(m_port, stream.size(), 30000, catchUp);
        peer.join();
        EXPECT_TRUE(got == stream) << "received " << got.size() << " of " << stream.size() << " bytes, or out of order";
        EXPECT_EQ(m_port.DroppedBytes(), 0u);
    }
}

TEST_F(SerialPortOnPty, ReadTakesOnlyQueuedBytesAndNeverWaits)
{
    ASSERT_TRUE(m_pty.Write("0123456789", 10));
    ASSERT_EQ(m_port.WaitForBytes(10, 5000), 10);

    char buf[100] = {};
    EXPECT_EQ(m_port.Read(buf, sizeof buf), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");

    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_port.Read(buf, sizeof buf), 0);
    EXPECT_EQ(m_port.BytesQueued(), 0);
    EXPECT_LT(plat::MonotonicMs() - start, 50);
}

TEST_F(SerialPortOnPty, PurgeEmptiesTheQueueAndLaterBytesArriveAlone)
{
    const auto junk = Pattern(5000, 5);
    ASSERT_TRUE(m_pty.Write(junk));
    ASSERT_EQ(m_port.WaitForBytes(static_cast<int>(junk.size()), 5000), static_cast<int>(junk.size()));

    ASSERT_TRUE(m_port.Purge()) << m_port.LastError();
    EXPECT_EQ(m_port.BytesQueued(), 0);

    ASSERT_TRUE(m_pty.Write("abc", 3));
    const auto got = Drain(m_port, 3);
    EXPECT_EQ(std::string(got.begin(), got.end()), "abc");
    EXPECT_EQ(m_port.BytesQueued(), 0);
}

TEST_F(SerialPortOnPty, WaitForBytesKeepsItsDeadline)
{
    // Too few bytes: the wait ends at its time-out with the count that did come.
    ASSERT_TRUE(m_pty.Write("xyz", 3));
    std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_port.WaitForBytes(5, 200), 3);
    std::int64_t took = plat::MonotonicMs() - start;
    EXPECT_GE(took, 199);
    EXPECT_LT(took, 400);
    char buf[8];
    ASSERT_EQ(m_port.Read(buf, sizeof buf), 3);

    // Bytes that come during a long wait end it at once.
    const pid_t waiter = ectest::ThisThread();
    std::thread peer([&] {
        EXPECT_TRUE(ectest::WaitUntilBlocked(waiter));
        EXPECT_TRUE(m_pty.Write("12345", 5));
    });
    start = plat::MonotonicMs();
    EXPECT_EQ(m_port.WaitForBytes(5, 10000), 5);
    took = plat::MonotonicMs() - start;
    peer.join();
    EXPECT_LT(took, 2000);
}

TEST_F(SerialPortOnPty, WriteToAStalledPeerGivesUpSoon)
{
    // The peer reads nothing: once the pty's buffers are full the write fails within a short
    // bound instead of blocking, and what did go out is the start of the data, unmixed.
    const auto data = Pattern(1 << 20, 10);
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_port.Write(data.data(), static_cast<int>(data.size())), -1);
    EXPECT_LT(plat::MonotonicMs() - start, 2000);
    EXPECT_NE(m_port.LastError().find("timed out"), std::string::npos) << m_port.LastError();
    EXPECT_FALSE(m_port.IsBroken());

    const auto out = m_pty.Read(data.size(), 500);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
}

TEST_F(SerialPortOnPty, SecondOpenOfTheDeviceIsRefused)
{
    plat::SerialPort other;
    EXPECT_FALSE(other.Open(m_pty.SlavePath(), 115200));
    EXPECT_NE(other.LastError().find("in use"), std::string::npos) << other.LastError();
    EXPECT_FALSE(other.IsOpen());

    // The first port is unharmed, and the device is free again once it closes.
    ASSERT_TRUE(m_pty.Write("ok", 2));
    EXPECT_EQ(Drain(m_port, 2).size(), 2u);
    m_port.Close();
    EXPECT_TRUE(other.Open(m_pty.SlavePath(), 250000)) << other.LastError();
}

TEST_F(SerialPortOnPty, BothLineSpeedsAreSet)
{
    for (int baud : { 115200, 250000 }) {
        SCOPED_TRACE(baud);
        ASSERT_TRUE(m_port.Open(m_pty.SlavePath(), baud)) << m_port.LastError();
        EXPECT_EQ(m_port.Baud(), baud);
        ASSERT_TRUE(m_pty.Write("s", 1));
        EXPECT_EQ(Drain(m_port, 1).size(), 1u);
    }
    for (int baud : { 0, -9600 }) {
        SCOPED_TRACE(baud);
        EXPECT_FALSE(m_port.Open(m_pty.SlavePath(), baud));
        EXPECT_FALSE(m_port.IsOpen());
    }
}

TEST_F(SerialPortOnPty, OverflowKeepsTheOldestBytesAndCountsTheRest)
{
    constexpr std::size_t kExtra = 5000;
    const auto flood = Pattern(plat::SerialPort::kQueueSize + kExtra, 6);
    ASSERT_TRUE(m_pty.Write(flood, 30000));
    ectest::PollUntil([&] { return m_port.DroppedBytes() >= kExtra; });
    EXPECT_EQ(m_port.DroppedBytes(), kExtra);
    ASSERT_EQ(m_port.BytesQueued(), static_cast<int>(plat::SerialPort::kQueueSize));

    std::vector<std::uint8_t> got(plat::SerialPort::kQueueSize);
    ASSERT_EQ(m_port.Read(got.data(), static_cast<int>(got.size())), static_cast<int>(got.size()));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), flood.begin())) << "the queue lost or mixed its oldest bytes";

    // The queue works on after the overflow.
    ASSERT_TRUE(m_pty.Write("after", 5));
    const auto after = Drain(m_port, 5);
    EXPECT_EQ(std::string(after.begin(), after.end()), "after");
}

TEST_F(SerialPortOnPty, VanishingPeerIsReportedQuickly)
{
    // The peer hangs up in the middle of a stream that the port is reading.
    const auto stream = Pattern(300000, 7);
    std::thread peer([&] {
        (void)m_pty.Write(stream.data(), 100000);
        m_pty.CloseMaster();
    });
    const auto got = Drain(m_port, stream.size(), 10000);
    const std::int64_t endedAt = plat::MonotonicMs();
    peer.join();

    EXPECT_TRUE(m_port.IsBroken());
    EXPECT_FALSE(m_port.LastError().empty());
    EXPECT_LE(got.size(), 100000u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), stream.begin())) << "bytes before the hang-up were mixed";

    // Everything fails at once now: nothing waits for a peer that is gone.
    char buf[16];
    EXPECT_EQ(m_port.Read(buf, sizeof buf), -1);
    EXPECT_EQ(m_port.BytesQueued(), -1);
    EXPECT_EQ(m_port.WaitForBytes(1, 10000), -1);
    const auto big = Pattern(100000, 8);
    EXPECT_EQ(m_port.Write(big.data(), static_cast<int>(big.size())), -1);
    EXPECT_LT(plat::MonotonicMs() - endedAt, 500);

    m_port.Close();
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_FALSE(m_port.IsBroken());
}

TEST(SerialPort, UnusableDevicesAreRefusedWithAReason)
{
    struct Case
    {
        const char* what;
        const char* device;
        const char* reason;
    };
    const Case cases[] = {
        { "missing device", "/nonexistent/ttyUSB0", "No such file" },
        { "not a terminal", "/dev/null", "not a serial device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SerialPort port;
        EXPECT_FALSE(port.Open(c.device, 115200));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().find(c.reason), std::string::npos) << port.LastError();
    }
}

TEST(SerialPort, ClosedPortRefusesEverythingWithoutWaiting)
{
    plat::SerialPort port;
    char buf[4] = {};
    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(port.BytesQueued(), -1);
    EXPECT_EQ(port.Read(buf, sizeof buf), -1);
    EXPECT_EQ(port.Write(buf, sizeof buf), -1);
    EXPECT_EQ(port.WaitForBytes(1, 10000), -1);
    EXPECT_FALSE(port.Purge());
    EXPECT_FALSE(port.SetDtr(true));
    EXPECT_LT(plat::MonotonicMs() - start, 100);
    port.Close();
    port.Close();
}

} // namespace
