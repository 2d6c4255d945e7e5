// JSON lines of the instrument's events.
#include "EventLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ecinst {

namespace {

// Writes the instrument's events as JSON objects, one to a line. The event methods gather their
// fields and hand them to Write, which puts time and event name in front, writes the line and
// flushes it. Open must succeed first, since Write drops events while there is no file. The first
// failure goes through Failed, which sets a flag that stops later lines and makes Close return
// false. Notes are added last, so a note with the name of an existing field replaces its value.
void AddNotes(nlohmann::ordered_json& fields, const Notes& notes)
{
    for (const auto& [key, value] : notes)
        fields[key] = value;
}

} // namespace

EventLog::~EventLog()
{
    (void)Close();
}

bool EventLog::Open(const std::string& path, std::int64_t startMs)
{
    // Set before the file is opened, as every later t_ms is counted from it.
    m_startMs = startMs;
    m_path = path;
    // On failure the pointer stays null and m_failed is not set, so Close would still return true;
    // this result is the one that tells the caller.
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void EventLog::Failed(int error)
{
    // Tested before the flag is set, so the reason is printed for the first failure alone.
    if (!m_failed)
        std::fprintf(stderr, "ecinstrument: cannot write the log %s: %s\n", m_path.c_str(), std::strerror(error));
    m_failed = true;
}

bool EventLog::Close()
{
    if (m_file) {
        // Closing can still fail on its own, so its result counts as a write failure too. The
        // pointer is cleared either way, because a stream may not be used after fclose; a second
        // Close just repeats the verdict.
        if (std::fclose(m_file) != 0)
            Failed(errno);
        m_file = nullptr;
    }
    return !m_failed;
}

void EventLog::Write(std::int64_t nowMs, const char* event, nlohmann::ordered_json fields)
{
    if (!m_file || m_failed)
        return;
    // Ordered: t_ms and event in front, where a reader looks first, then the fields as given.
    nlohmann::ordered_json line;
    line["t_ms"] = nowMs - m_startMs;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        line[it.key()] = it.value();
    // Indent -1 keeps the object on one line. The replace handler puts a substitute character for
    // invalid UTF-8, where the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // A line the file did not take whole leaves the log cut: the reason is said once and the
    // log ends there, never with a line missing in the middle.
    errno = 0;
    // fputs may only fill the buffer, so the flush is what shows a full disk. EIO stands in when
    // the library set no reason.
    if (std::fputs(text.c_str(), m_file) < 0 || std::fflush(m_file) != 0)
        Failed(errno != 0 ? errno : EIO);
}

void EventLog::Start(const std::string& pty, const std::string& link, const std::string& cell)
{
    // Passing the start time itself makes this line's t_ms 0.
    Write(m_startMs, "start", { { "pty", pty }, { "link", link }, { "cell", cell } });
}

void EventLog::LinkState(std::int64_t nowMs, bool open)
{
    Write(nowMs, "link", { { "state", open ? "open" : "closed" } });
}

void EventLog::Handshake(std::int64_t nowMs)
{
    Write(nowMs, "handshake");
}

void EventLog::ModelCode(std::int64_t nowMs, int code, bool accepted)
{
    Write(nowMs, "model", { { "code", code }, { "accepted", accepted } });
}

void EventLog::FrameEvent(std::int64_t nowMs, const Frame& frame, bool handled, const Notes& notes)
{
    nlohmann::ordered_json fields = { { "code", frame.code }, { "count", frame.count }, { "words", frame.words } };
    if (!frame.hasCount)
        fields["no_count"] = true;
    const auto expected = ExpectedCounts(frame.code);
    // The expected counts are logged only on a mismatch. An empty list means there is nothing to
    // compare with, and a frame without a count is not judged.
    if (!expected.empty() && frame.hasCount
        && std::find(expected.begin(), expected.end(), frame.count) == expected.end())
        fields["expected_counts"] = expected;
    if (!handled)
        fields["unhandled"] = true;
    AddNotes(fields, notes);
    Write(nowMs, "frame", std::move(fields));
}

void EventLog::Incomplete(std::int64_t nowMs, const Frame& frame)
{
    Write(nowMs, "incomplete", { { "code", frame.code }, { "count", frame.count }, { "words", frame.words } });
}

void EventLog::Control(std::int64_t nowMs, std::uint8_t byte)
{
    Write(nowMs, "control", { { "byte", byte }, { "name", ControlByteName(byte) } });
}

void EventLog::Raw(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes, const Notes& notes)
{
    nlohmann::ordered_json fields = { { "bytes", bytes } };
    AddNotes(fields, notes);
    Write(nowMs, "raw", std::move(fields));
}

void EventLog::Garbage(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes)
{
    Write(nowMs, "garbage", { { "bytes", bytes } });
}

void EventLog::Reply(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes)
{
    Write(nowMs, "reply", { { "bytes", bytes } });
}

void EventLog::Fault(std::int64_t nowMs, const char* what)
{
    Write(nowMs, "fault", { { "fault", what } });
}

void EventLog::Exit(std::int64_t nowMs, const char* why)
{
    Write(nowMs, "exit", { { "reason", why } });
}

} // namespace ecinst
