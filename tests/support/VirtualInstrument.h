// The virtual instrument for end-to-end tests: ecinstrument started on a link in a fresh folder,
// mapped as COM port n for the code under test, with its event log at hand.
//
//   ectest::VirtualInstrument vi({ "--accessory", "3" });  // COM1 by default
//   ASSERT_TRUE(vi.Started()) << vi.Stderr();
//   ... run the system's code against COM1 ...
//   EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["code"] == 63; }));
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace ectest {

class VirtualInstrument
{
public:
    /// Starts ecinstrument with --link in a fresh folder, --log on a file in memory and then the
    /// options (fault switches, cell, model ...), waits until its link is in place and maps it as
    /// ECSTUDIO_COM<comPort> (0 maps nothing). Without withLink it gets no --link of the folder
    /// (the options may bring their own).
    explicit VirtualInstrument(const std::vector<std::string>& options = {}, int comPort = 1, bool withLink = true);
    /// Stops the instrument and gives ECSTUDIO_COM<comPort> back its former value.
    ~VirtualInstrument();
    VirtualInstrument(const VirtualInstrument&) = delete;
    VirtualInstrument& operator=(const VirtualInstrument&) = delete;

    bool Started() const { return !m_ptyPath.empty(); }
    const std::string& LinkPath() const { return m_linkPath; }
    const std::string& Folder() const { return m_folder; }
    /// The instrument's terminal (the link's target).
    const std::string& PtyPath() const { return m_ptyPath; }
    int ComPort() const { return m_comPort; }
    /// What the instrument wrote on its standard error.
    std::string Stderr() const;

    /// Every event logged so far, one JSON object per line, in order.
    std::vector<nlohmann::json> Events() const;
    /// The logged events of one kind ("frame", "handshake", "control", "reply" ...).
    std::vector<nlohmann::json> Events(const std::string& kind) const;
    /// Waits until a logged event satisfies pred; false after the time-out.
    bool WaitForEvent(const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs = 10000) const;

    /// Pulses the instrument's external trigger line (SIGUSR1); it logs a "trigger" event.
    bool FireTrigger() const;
    /// Ends the instrument with a signal; its exit status, -1 when it did not end in time.
    int Stop(int signal = SIGTERM, int timeoutMs = 5000);
    /// Sends a signal and returns at once (SIGSTOP freezes the instrument, SIGCONT lets it go on).
    bool Signal(int signal) const;
    /// Waits for the instrument to end by itself (a pulled link); its exit status, or -1.
    int WaitExit(int timeoutMs = 5000);

private:
    std::string m_folder;
    std::string m_linkPath;
    std::string m_logPath;
    int m_logFd = -1; // the log's memory file, -1 when the log is a file in the folder
    std::string m_ptyPath;
    int m_comPort = 0;
    std::string m_previousMapping;
    bool m_hadMapping = false;
    pid_t m_pid = -1;
    int m_status = -1;
};

/// A JSON event's field as an int, -1 when it is missing.
int EventInt(const nlohmann::json& event, const char* field);

/// The words of the logged frames with this code, in order.
std::vector<std::vector<int>> FrameWords(const VirtualInstrument& vi, int code);

/// The codes of the logged frames, in order.
std::vector<int> FrameCodes(const VirtualInstrument& vi);

/// The logged control bytes, in order.
std::vector<int> ControlByteValues(const VirtualInstrument& vi);

/// Waits until the instrument has logged the host's closing of its link `closings` times in all:
/// all that a program which has ended (ecctl) sent is logged by then. False after the time-out.
bool WaitForLinkClosed(const VirtualInstrument& vi, std::size_t closings = 1, int timeoutMs = 10000);

/// Waits until the instrument has logged the start frame of code startCode (26: the time base of
/// the amperometric runs) and at least `replies` answers after the last one: the run measures.
bool WaitUntilMeasuring(const VirtualInstrument& vi, int replies, int startCode = 26, int timeoutMs = 20000);

/// True when the log holds, after the last start frame of code startCode, the stop byte (27) and
/// after it the cell-off frame (code 1): the run was stopped as Stop Run stops it.
bool StoppedAndCellOff(const VirtualInstrument& vi, int startCode = 26);

/// Asserts that the instrument started and opens the system's link to the COM port it is
/// mapped to (COM1 by default).
void Connect(const VirtualInstrument& vi);

/// Returns once the instrument has logged every byte sent before on the system's open link: it
/// answers a handshake only after them. A handshake that runs out of time behind an instrument
/// held up by a busy machine is tried again, up to `attempts` in all.
void Settle(int attempts = 20);

} // namespace ectest
