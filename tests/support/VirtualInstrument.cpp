// Starting, mapping, reading and stopping the virtual instrument for end-to-end tests.
#include "support/VirtualInstrument.h"

#include "link/CComLink.h"
#include "support/InstrumentProgram.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ectest {

namespace {

// Bounds the wait for the instrument's first line; with no line by then the object stays
// unstarted.
constexpr int kStartTimeoutMs = 10000;

std::string MappingName(int comPort)
{
    return "ECSTUDIO_COM" + std::to_string(comPort);
}

} // namespace

// Does not throw for an instrument that fails to start: the terminal path stays empty and
// Started() is false, which the test has to check.
VirtualInstrument::VirtualInstrument(const std::vector<std::string>& options, int comPort, bool withLink)
{
    m_folder = MakeTempDir("vi");
    m_linkPath = m_folder + "/vi";
    // The log lives in memory: the instrument writes a line before each answer, and a write to a
    // disk that other builds keep busy can wait longer than the host's 110 ms for the answer.
    // The instrument opens the file through this process's descriptor, which keeps it while the
    // instrument is in use and leaves nothing behind.
    m_logFd = ::memfd_create("vi-log", MFD_CLOEXEC);
    // Names this process by number, such as /proc/1234/fd/7, because "self" would mean the
    // instrument when it opens the path, and the close-on-exec descriptor does not reach it.
    // Without a memory file the log goes to the folder.
    m_logPath = m_logFd >= 0 ? "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_logFd)
                             : m_folder + "/log.jsonl";

    std::vector<std::string> args = { "--log", m_logPath };
    if (withLink)
        args.insert(args.end(), { "--link", m_linkPath });
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    // The write end is closed here right after the spawn; left open, it would keep the read from
    // seeing end of file when the instrument dies without a line.
    m_pid = SpawnInstrument(args, out[1], m_folder + "/stderr.txt");
    ::close(out[1]);
    // The first line the instrument writes is its terminal's path, once the link is in place.
    if (m_pid > 0)
        m_ptyPath = ReadFirstLine(out[0], kStartTimeoutMs);
    ::close(out[0]);

    // Mapped only after a successful start, so a failed one leaves the environment as it was and
    // m_comPort at 0, which tells the destructor to restore nothing.
    if (Started() && comPort > 0) {
        m_comPort = comPort;
        const std::string name = MappingName(comPort);
        if (const char* previous = std::getenv(name.c_str())) {
            m_hadMapping = true;
            m_previousMapping = previous;
        }
        setenv(name.c_str(), m_linkPath.c_str(), 1);
    }
}

// Ends the instrument in steps: wake it, ask it to stop, and kill it if it has not ended in time.
// Only then is the log's descriptor closed, since the instrument reaches the log through it.
VirtualInstrument::~VirtualInstrument()
{
    // A frozen instrument (SIGSTOP) takes its SIGTERM only once it goes on.
    if (m_pid > 0 && m_status < 0)
        ::kill(m_pid, SIGCONT);
    if (m_pid > 0 && m_status < 0 && Stop() < 0) {
        ::kill(m_pid, SIGKILL);
        WaitExit();
    }
    if (m_logFd >= 0)
        ::close(m_logFd);
    if (m_comPort > 0) {
        const std::string name = MappingName(m_comPort);
        if (m_hadMapping)
            setenv(name.c_str(), m_previousMapping.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

bool VirtualInstrument::FireTrigger() const
{
    // The guard matters: kill with a pid of -1 would signal every process it may, and the number
    // of a child already waited for can belong to another process.
    return m_pid > 0 && m_status < 0 && ::kill(m_pid, SIGUSR1) == 0;
}

std::string VirtualInstrument::Stderr() const
{
    return ReadWholeFile(m_folder + "/stderr.txt");
}

std::vector<nlohmann::json> VirtualInstrument::Events() const
{
    return ReadEventLog(m_logPath);
}

std::vector<nlohmann::json> VirtualInstrument::Events(const std::string& kind) const
{
    std::vector<nlohmann::json> events;
    for (auto& e : Events()) {
        // An event without the field counts as "" and so matches no named kind.
        if (e.value("event", "") == kind)
            events.push_back(std::move(e));
    }
    return events;
}

bool VirtualInstrument::WaitForEvent(const std::function<bool(const nlohmann::json&)>& pred, int timeoutMs) const
{
    return WaitForLogEvent(m_logPath, pred, timeoutMs);
}

// Once an exit status is known this returns it without sending a signal, so repeated calls are
// harmless.
int VirtualInstrument::Stop(int signal, int timeoutMs)
{
    if (m_pid <= 0 || m_status >= 0)
        return m_status;
    ::kill(m_pid, signal);
    return WaitExit(timeoutMs);
}

bool VirtualInstrument::Signal(int signal) const
{
    return m_pid > 0 && m_status < 0 && ::kill(m_pid, signal) == 0;
}

int VirtualInstrument::WaitExit(int timeoutMs)
{
    // A time-out leaves m_status at -1, so the wait can be repeated; a status of 0 or more is
    // final.
    if (m_pid > 0 && m_status < 0)
        m_status = WaitChild(m_pid, timeoutMs);
    return m_status;
}

int EventInt(const nlohmann::json& event, const char* field)
{
    const auto it = event.find(field);
    // A field that is not a number also gives -1, and a fraction is cut: 2.7 becomes 2.
    return it != event.end() && it->is_number() ? it->get<int>() : -1;
}

std::vector<std::vector<int>> FrameWords(const VirtualInstrument& vi, int code)
{
    std::vector<std::vector<int>> frames;
    for (const auto& e : vi.Events("frame")) {
        if (EventInt(e, "code") == code)
            frames.push_back(e.value("words", std::vector<int>{}));
    }
    return frames;
}

std::vector<int> FrameCodes(const VirtualInstrument& vi)
{
    std::vector<int> codes;
    for (const auto& f : vi.Events("frame"))
        codes.push_back(f["code"].get<int>());
    return codes;
}

std::vector<int> ControlByteValues(const VirtualInstrument& vi)
{
    std::vector<int> bytes;
    for (const auto& e : vi.Events("control"))
        bytes.push_back(e["byte"].get<int>());
    return bytes;
}

bool WaitForLinkClosed(const VirtualInstrument& vi, std::size_t closings, int timeoutMs)
{
    return PollUntil(
        [&] {
            std::size_t closed = 0;
            for (const auto& e : vi.Events("link"))
                closed += e.value("state", "") == "closed" ? 1 : 0;
            // Counts from the start of the log, so after one earlier closing a test waits for the
            // next with closings = 2.
            return closed >= closings;
        },
        timeoutMs);
}

bool WaitUntilMeasuring(const VirtualInstrument& vi, int replies, int startCode, int timeoutMs)
{
    return PollUntil(
        [&] {
            // -1 means no start frame yet, and each start frame sets the count back to 0: start,
            // reply, reply, start, reply gives 1.
            int seen = -1;
            for (const auto& e : vi.Events()) {
                if (e["event"] == "frame" && e["code"] == startCode)
                    seen = 0;
                else if (seen >= 0 && e["event"] == "reply")
                    ++seen;
            }
            return seen >= replies;
        },
        timeoutMs);
}

bool StoppedAndCellOff(const VirtualInstrument& vi, int startCode)
{
    const auto events = vi.Events();
    // Stays at the end when no start frame is found, so the search below has nothing to look at
    // and the answer is false.
    std::size_t start = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]["event"] == "frame" && events[i]["code"] == startCode)
            start = i;
    }
    bool stopped = false;
    // Order counts: start, 27, code 1 gives true, while start, code 1, 27 gives false because the
    // cell went off before the stop.
    for (std::size_t i = start; i < events.size(); ++i) {
        if (events[i]["event"] == "control" && events[i]["byte"] == 27)
            stopped = true;
        if (stopped && events[i]["event"] == "frame" && events[i]["code"] == 1)
            return true;
    }
    return false;
}

void Connect(const VirtualInstrument& vi)
{
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);
}

void Settle(int attempts)
{
    CComLink link;
    int ok = 0;
    // Ends at the first handshake that succeeds; if none does, the test is marked failed but
    // continues.
    for (int i = 0; i < attempts && !ok; ++i)
        ok = link.Handshake();
    EXPECT_EQ(ok, 1) << "no handshake in " << attempts << " attempts";
}

} // namespace ectest
