// One JSON line per event of the instrument, for tests and for the developers of the host side:
//   {"t_ms":12,"event":"frame","code":3,"count":1,"words":[33768],"fine_v":0.1}
// t_ms counts monotonic milliseconds from the instrument's start. Each line is flushed at once,
// so that a test can read the log while the instrument runs. The first line that cannot be
// written is said on stderr with the system's reason, and no later line is written.
#pragma once

#include "FrameParser.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecinst {

using Notes = std::vector<std::pair<std::string, double>>;

class EventLog
{
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// Opens (truncates) the log file; false when it cannot be written. Without a file every
    /// event is dropped.
    [[nodiscard]] bool Open(const std::string& path, std::int64_t startMs);

    void Start(const std::string& pty, const std::string& link, const std::string& cell);
    /// The host opened or closed the terminal.
    void LinkState(std::int64_t nowMs, bool open);
    void Handshake(std::int64_t nowMs);
    void ModelCode(std::int64_t nowMs, int code, bool accepted);
    void FrameEvent(std::int64_t nowMs, const Frame& frame, bool handled, const Notes& notes);
    void Incomplete(std::int64_t nowMs, const Frame& frame);
    void Control(std::int64_t nowMs, std::uint8_t byte);
    void Raw(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes, const Notes& notes);
    void Garbage(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes);
    void Reply(std::int64_t nowMs, const std::vector<std::uint8_t>& bytes);
    void Fault(std::int64_t nowMs, const char* what);
    void Exit(std::int64_t nowMs, const char* why);

    /// Writes one event: t_ms and event first, then the given fields.
    void Write(std::int64_t nowMs, const char* event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

    /// Closes the file; false when it or any line since Open could not be written (the reason
    /// has been said on stderr).
    [[nodiscard]] bool Close();

private:
    void Failed(int error);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    std::int64_t m_startMs = 0;
};

} // namespace ecinst
