// Command 89's Z feedback stream and command 80's patterned line.
#include "ProbeStreams.h"

#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "Stage.h"

#include <algorithm>

namespace ecinst {

namespace {

constexpr int kCmdZFeedback = 89;
constexpr int kCmdPatterning = 80;
constexpr std::uint8_t kEsc = 27;

// Command 80's words (zero-based): the read mode, the two pulses' timers, pixels per line, the
// long axis's piezo start and 16.16 step, positioner, long axis, the stepper's axis and words.
constexpr int kReadMode = 4;
constexpr int kTimer1 = 5;
constexpr int kTimer2 = 9;
constexpr int kPixels = 13;
constexpr int kStartHigh = 14;
constexpr int kStartLow = 15;
constexpr int kStepLow = 16;
constexpr int kStepHigh = 17;
constexpr int kPositioner = 18;
constexpr int kLongAxis = 19;
constexpr int kClosedLoop = 23;
constexpr int kStepperAxis = 24;
constexpr int kStepperCountLow = 25;
constexpr int kStepperMode = 29;
constexpr int kLineWords = 30;

std::uint32_t Word32(const std::vector<std::uint16_t>& w, int low)
{
    return static_cast<std::uint32_t>(w[low]) | (static_cast<std::uint32_t>(w[low + 1]) << 16);
}

} // namespace

bool ProbeStreams::Apply(const Frame& frame, Outcome& out)
{
    const auto& w = frame.words;
    if (frame.code == kCmdZFeedback && w.size() >= 2) {
        m_samples = w[0] > 0 ? w[0] : 1;
        m_mode = Mode::Lead;
        out.notes.push_back({ "samples", m_samples });
        out.notes.push_back({ "axis", w[1] });
        out.expectRaw = 1;
        out.untimed = true;
        return true;
    }
    if (frame.code == kCmdPatterning && static_cast<int>(w.size()) >= kLineWords) {
        m_line = w;
        m_pixel = 0;
        ++m_lines;
        m_mode = w[kPixels] > 0 ? Mode::Pulses : Mode::None;
        out.notes.push_back({ "line", m_lines });
        out.notes.push_back({ "pixels", w[kPixels] });
        out.notes.push_back({ "read_mode", w[kReadMode] });
        out.notes.push_back({ "hold1_s", StepTimerSeconds(w[kTimer1], w[kTimer1 + 1], Word32(w, kTimer1 + 2)) });
        out.notes.push_back({ "hold2_s", StepTimerSeconds(w[kTimer2], w[kTimer2 + 1], Word32(w, kTimer2 + 2)) });
        if (m_mode == Mode::Pulses) {
            out.expectRaw = 1;
            out.untimed = true;
        }
        return true;
    }
    return false;
}

bool ProbeStreams::Raw(const std::vector<std::uint8_t>& bytes, InstrumentState& state, std::int64_t nowMs, Outcome& out)
{
    if (bytes.empty())
        return true;
    switch (m_mode) {
    case Mode::Lead:
        if (bytes[0] == kEsc) {
            m_mode = Mode::None;
            return false;
        }
        if (bytes[0] == 1) {
            m_mode = Mode::StepperBody;
            out.expectRaw = 5;
        } else if (bytes[0] == 2) {
            m_mode = Mode::PiezoBody;
            out.expectRaw = m_stage.ClosedLoopActive() ? 6 : 2;
        } else {
            // Not a frame of the stream: the instrument waits for the next lead byte.
            out.handled = false;
            out.expectRaw = 1;
        }
        out.untimed = true;
        return true;
    case Mode::StepperBody:
    case Mode::PiezoBody:
        ServeFeedbackBody(bytes, state, nowMs, out);
        return true;
    case Mode::Pulses:
        if (bytes[0] == kEsc) {
            m_mode = Mode::None;
            return false;
        }
        ServePulse(bytes[0], state, nowMs, out);
        return true;
    case Mode::None:
        break;
    }
    out.handled = false;
    return true;
}

void ProbeStreams::ServeFeedbackBody(const std::vector<std::uint8_t>& b, InstrumentState& state, std::int64_t nowMs, Outcome& out)
{
    const bool stepper = m_mode == Mode::StepperBody;
    if (stepper && b.size() == 5) {
        // Mode byte (bit 0 toward the substrate), then the step count in nanometres.
        const std::uint32_t count = b[1] | (b[2] << 8) | (static_cast<std::uint32_t>(b[3]) << 16)
                                  | (static_cast<std::uint32_t>(b[4]) << 24);
        const double nm = (b[0] & 1) ? static_cast<double>(count) : -static_cast<double>(count);
        m_stage.StepAxis(2, nm);
        out.notes.push_back({ "z_step_nm", nm });
    } else if (!stepper && b.size() == 2) {
        const auto word = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        m_stage.SetPiezoWord(2, word);
        out.notes.push_back({ "z_dac", word });
    } else if (!stepper && b.size() == 6) {
        const std::uint32_t count = b[0] | (b[1] << 8) | (static_cast<std::uint32_t>(b[2]) << 16)
                                  | (static_cast<std::uint32_t>(b[3]) << 24);
        m_stage.HoldSensor(2, count);
        out.notes.push_back({ "z_count", count });
        out.notes.push_back({ "slew", b[4] | (b[5] << 8) });
    } else {
        out.handled = false;
    }
    // The probe's current at the tip where the stage now holds it; without a probe the cell's.
    if (state.GetProbe())
        state.AppendProbeReadings(0, m_samples, state.ProbeTipUm(), out.reply);
    else
        out.reply = LittleEndian(state.ReadingSum(1, m_samples, nowMs), 4);
    // A stepper frame's reading is followed by the controller's status byte.
    if (stepper)
        out.reply.push_back(0);
    m_mode = Mode::Lead;
    out.expectRaw = 1;
    out.untimed = true;
}

void ProbeStreams::ServePulse(std::uint8_t byte, InstrumentState& state, std::int64_t nowMs, Outcome& out)
{
    const std::vector<std::uint16_t>& w = m_line;
    const int pulse = byte == 1 ? 2 : 1;
    out.notes.push_back({ "line", m_lines });
    out.notes.push_back({ "pixel", m_pixel });
    out.notes.push_back({ "pulse", pulse });
    // Each reading is one converter sample: the probe's (and the substrate's) current at the tip,
    // or without a probe the cell's.
    if (state.GetProbe()) {
        std::vector<std::uint8_t> sums;
        state.AppendProbeReadings(w[kReadMode] == 1 ? 1 : 0, 1, state.ProbeTipUm(), sums);
        for (std::size_t k = 0; k + 3 < sums.size(); k += 4)
            out.reply.insert(out.reply.end(), { sums[k], sums[k + 1] });
    } else {
        out.reply = LittleEndian(state.ReadingSum(1, 1, nowMs) & 0xFFFF, 2);
        if (w[kReadMode] == 1) {
            const auto second = LittleEndian(state.ReadingSum(2, 1, nowMs) & 0xFFFF, 2);
            out.reply.insert(out.reply.end(), second.begin(), second.end());
        }
    }
    // The probe steps on along the line: the piezo by its 16.16 step from the line's start, or
    // the stepper by its prepared step.
    ++m_pixel;
    const int axis = w[kLongAxis] == 1 ? 1 : 0;
    if (w[kPositioner] == 1) {
        const auto step = static_cast<std::int32_t>(Word32(w, kStepLow));
        const double moved = static_cast<double>(step) * m_pixel / 65536.0;
        if (w[kClosedLoop]) {
            const double start = (static_cast<std::uint32_t>(w[kStartHigh]) << 16) | w[kStartLow];
            m_stage.HoldSensor(axis, static_cast<std::uint32_t>(std::max(0.0, start + moved)));
        } else {
            const double word = static_cast<double>(w[kStartHigh]) + moved;
            m_stage.SetPiezoWord(axis, static_cast<std::uint16_t>(std::clamp(word, 0.0, 65535.0)));
        }
    } else {
        const double nm = Word32(w, kStepperCountLow);
        const int stepperAxis = std::clamp<int>(w[kStepperAxis], 1, 3) - 1;
        m_stage.StepAxis(stepperAxis, (w[kStepperMode] & 1) ? nm : -nm);
    }
    if (m_pixel >= w[kPixels]) {
        m_mode = Mode::None;
        return;
    }
    out.expectRaw = 1;
    out.untimed = true;
}

} // namespace ecinst
