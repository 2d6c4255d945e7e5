// The instrument's in-line exchanges of the constant-current and patterning runs: command 89's Z
// feedback stream (in-stream Z stepper and Z piezo frames, each answered by a reading of the probe
// current, ended by ESC) and command 80's patterned line (one pulse byte per pixel, answered by
// 16-bit readings, the probe stepped along the line). The stage moves; the state gives readings.
#pragma once

#include "FrameParser.h"

#include <cstdint>
#include <vector>

namespace ecinst {

class InstrumentState;
class Stage;
struct Outcome;

class ProbeStreams
{
public:
    explicit ProbeStreams(Stage& stage)
        : m_stage(stage)
    { }

    /// Frames 89 and 80: the stream starts and its first raw byte is awaited; false for others.
    bool Apply(const Frame& frame, Outcome& out);
    /// True while a stream awaits the host's bytes.
    bool Active() const { return m_mode != Mode::None; }
    /// The host's bytes of a running stream; ESC ([27] where a frame's lead byte is due) ends it.
    /// False when the bytes were ESC: the caller treats them as the stop byte.
    bool Raw(const std::vector<std::uint8_t>& bytes, InstrumentState& state, std::int64_t nowMs, Outcome& out);
    /// The run was stopped: the stream ends.
    void Stop() { m_mode = Mode::None; }

private:
    enum class Mode { None, Lead, StepperBody, PiezoBody, Pulses };

    void ServeFeedbackBody(const std::vector<std::uint8_t>& bytes, InstrumentState& state, std::int64_t nowMs, Outcome& out);
    void ServePulse(std::uint8_t byte, InstrumentState& state, std::int64_t nowMs, Outcome& out);

    Stage& m_stage;
    Mode m_mode = Mode::None;
    // Command 89: the samples of each reading.
    std::uint32_t m_samples = 1;
    // Command 80: the line's words, the pixel to come.
    std::vector<std::uint16_t> m_line;
    int m_pixel = 0;
    int m_lines = 0;
};

} // namespace ecinst
