// The serial port under the instrument link: exclusive open of a terminal device, raw 8N1 without
// flow control, a 1 MiB receive queue filled by a reader thread, queued count, reads of queued
// bytes only, bounded writes, purge and modem lines.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

/// One open serial device. The owner calls the public operations from one thread; a reader
/// thread of the port's own moves received bytes from the device into the receive queue.
/// Counts are -1 on failure; LastError() then holds the reason for the log.
class SerialPort
{
public:
    /// Size of the receive queue. Bytes that arrive while it is full are dropped and counted:
    /// the oldest data are kept.
    static constexpr std::size_t kQueueSize = std::size_t(1) << 20;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    /// Opens the device exclusively (a second open of the same device fails), raw 8N1 at baud,
    /// no flow control, DTR and RTS off, both directions purged. An open port is closed first.
    [[nodiscard]] bool Open(const std::string& device, int baud);
    /// Stops the reader thread and closes the device; harmless when nothing is open.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    /// True once the device has gone (unplugged, hung up, other side of a pty closed).
    bool IsBroken() const { return m_broken.load(); }
    const std::string& Device() const { return m_device; }
    int Baud() const { return m_baud; }

    /// Sets the line speed of the open port, the rest of the line settings as Open makes them;
    /// false (with the reason in LastError) when the port is closed or the device refuses it.
    [[nodiscard]] bool SetBaud(int baud);

    [[nodiscard]] bool SetDtr(bool on);
    [[nodiscard]] bool SetRts(bool on);

    /// Discards everything received and not yet read, and everything not yet sent.
    [[nodiscard]] bool Purge();

    /// Writes all n bytes, waiting a short bounded time while the device is full.
    /// Returns n, or -1 when not all bytes could be written.
    int Write(const void* data, int n);

    /// Received bytes waiting in the queue; -1 when the port is closed, or broken with
    /// nothing left to read.
    int BytesQueued() const;

    /// BytesQueued once the queue holds every byte the device has received: what the reader
    /// thread has not taken yet is moved into the queue now. For a look at a time limit that has
    /// passed: an answer that came before it counts, however late the reader thread runs.
    int CatchUp();

    /// Copies up to n queued bytes into buf and never waits. Returns the count (0 when none is
    /// queued), or -1 when the port is closed, or broken with nothing left to read.
    int Read(void* buf, int n);

    /// Waits until at least n bytes are queued, timeoutMs has passed or the link is gone.
    /// Returns the queued count (less than n after the time-out), or -1 when the port is closed,
    /// or broken with fewer than n bytes left.
    int WaitForBytes(int n, int timeoutMs);

    /// Bytes that arrived while the receive queue was full and were discarded since the open.
    std::uint64_t DroppedBytes() const { return m_dropped.load(); }

    /// Text of the last failure, with the system's errno text where there is one.
    std::string LastError() const;

private:
    void ReaderLoop();
    /// Appends received bytes to the queue; the caller holds m_mutex.
    void Enqueue(const std::uint8_t* data, std::size_t n);
    void MarkBroken(const std::string& why);
    /// Flushes the device and empties the queue; the caller holds m_mutex.
    bool PurgeLocked();
    void Wake();
    void SetError(const std::string& what, int err);
    bool SetModemLine(int line, bool on, const char* name);

    int m_fd = -1;
    int m_wakeFd = -1; // eventfd that ends the reader's poll at close
    std::string m_device;
    int m_baud = 0;
    std::thread m_reader;

    // The receive queue (a ring) and the reader's state, guarded by m_mutex; m_changed wakes
    // whoever waits for bytes, for a purge or for the reader's end.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<std::uint8_t[]> m_ring;
    std::size_t m_head = 0; // index of the oldest queued byte
    std::size_t m_count = 0;
    bool m_closing = false;
    bool m_readerEnded = false;
    // Purges are carried out by the reader between two reads, so that no byte read before a
    // purge can join the queue after it. Requests and completions are counted.
    std::uint64_t m_purgeRequests = 0;
    std::uint64_t m_purgesDone = 0;
    bool m_purgeOk = true;

    std::atomic<bool> m_broken{ false };
    std::atomic<std::uint64_t> m_dropped{ 0 };

    mutable std::mutex m_errorMutex;
    std::string m_lastError;
};

} // namespace plat
