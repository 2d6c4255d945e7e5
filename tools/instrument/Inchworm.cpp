// The inchworm motors, their status streams and the electrodes' converter.
#include "Inchworm.h"

#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

// The codes for the two channels, such as 6 and 7 or 14 and 15, must stay adjacent: Apply
// subtracts the first to get the channel index.
constexpr int kCmdProbeRange = 0;
constexpr int kCmdCellOff = 1;
constexpr int kCmdProbeDac = 3;
constexpr int kCmdSubstrateDac = 4;
constexpr int kCmdAdc1 = 6;
constexpr int kCmdAdc2 = 7;
constexpr int kCmdSubstrateRange = 8;
constexpr int kCmdRead1 = 14;
constexpr int kCmdRead2 = 15;
constexpr int kCmdOffsetResult = 49;
constexpr int kCmdMotorWord = 50; // 50..52
constexpr int kCmdRangeExtras = 63;
constexpr int kCmdMove = 70;      // 70..72
constexpr int kCmdPhase = 73;     // 73..75
constexpr int kCmdCalibrate = 76; // 76..78
constexpr int kCmdSwitchFirst = 91;
constexpr int kCmdLinkTest = 99;

// The sweep counter's bottom; the host sends the top of each sweep.
constexpr int kCountMin = 3000;
// Status bytes.
constexpr std::uint8_t kStep = 0;
// Followed by two readings of three bytes, probe first, so it takes 7 bytes in the stream.
constexpr std::uint8_t kReading = 1;
constexpr std::uint8_t kReverseLimit = 2;
constexpr std::uint8_t kForwardLimit = 3;
// Sent only at the end of a calibration; a move ends with its last step byte or a limit byte.
constexpr std::uint8_t kDone = 4;
// A reading of the currents follows every this many steps while an electrode is on.
constexpr long kStepsPerReading = 10;
// The motors stand this many clicks from their reverse ends unless placed.
constexpr long kStartClicks = 500;
// The converter: the 3 V input selector reads inverted; channel 1's own offset.
constexpr int kSelector3V = 57889;
constexpr double kChannel1OffsetV = 0.0012;
// Word 32768 stands for 0 V and each count is 0.1 mV, so word 42768 is 1 V.
constexpr double kPotentialFullScale = 3.2768;

} // namespace

// The speed is in steps per millisecond: 4 gives a step every 0.25 ms. Zero or less falls back to
// 1, which keeps the divisions by m_stepMs valid.
Inchworm::Inchworm(const StageConfig& config, std::function<double(double)> current)
    : m_stepMs(1.0 / (config.speed > 0 ? config.speed : 1.0))
    , m_silent(config.silentMoves)
    , m_limitFault(config.inchwormLimit)
    , m_channel2Offset(config.adcOffsetV)
    , m_current(std::move(current))
{
    for (int a = 0; a < 3; ++a)
        m_clicks[a] =
            config.placed ? std::clamp(static_cast<long>(config.startUm[a]), 0L, kTravelClicks) : kStartClicks;
}

// Amperes per volt. Codes 0 to 6 give 1e-3 to 1e-9; from code 6 on, an extra of 1 to 3 gives 1e-10
// to 1e-12 instead. Other extras are ignored.
double Inchworm::Scale(int rangeCode, int extra) const
{
    if (rangeCode >= 6 && extra >= 1 && extra <= 3)
        return std::pow(10.0, -(9 + extra));
    return std::pow(10.0, -(3 + std::clamp(rangeCode, 0, 6)));
}

double Inchworm::ChannelVolts(int channel) const
{
    const double e = (m_dac[channel] - 32768.0) / 32768.0 * kPotentialFullScale;
    double v = e; // with its electrode off the channel reads its DAC through the test path
    if (m_switch[channel]) {
        // The probe's converter inverts; the substrate's reads the current as it flows.
        const double amps = m_current(e);
        const double perVolt = Scale(m_range[channel], m_extra[channel]);
        // At range code 3, 2 uA reads as -2 V on the probe and +2 V on the substrate.
        v = channel == 0 ? -amps / perVolt : amps / perVolt;
    }
    // The sign is turned before the offset is added, so the offset keeps its own sign in both
    // selector settings.
    if (m_selector[channel] == kSelector3V)
        v = -v;
    v += channel == 0 ? kChannel1OffsetV : m_channel2Offset;
    return std::clamp(v, -10.0, 10.0);
}

void Inchworm::AppendReading(double volts, std::vector<std::uint8_t>& out) const
{
    // 0 V gives 8388608, 10 V gives 12582912 and -10 V gives 4194304. The clamp keeps any value
    // within the three bytes sent.
    const double code = std::round(volts / 20.0 * 8388608.0 + 8388608.0);
    const auto bytes = LittleEndian(static_cast<std::uint32_t>(std::clamp(code, 0.0, 16777215.0)), 3);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The number of words is checked before anything is stored, so a refused frame changes neither the
// state nor the outcome.
bool Inchworm::Apply(const Frame& frame, std::int64_t nowMs, Outcome& out)
{
    const auto& w = frame.words;
    const int code = frame.code;
    const auto one = [&] { return w.size() == 1; };
    switch (code) {
    case kCmdProbeRange:
    case kCmdSubstrateRange:
        if (!one())
            return false;
        m_range[code == kCmdProbeRange ? 0 : 1] = w[0];
        return true;
    case kCmdCellOff:
        if (!w.empty())
            return false;
        // Turns off all four switches, which also ends the current readings during a running move.
        m_switch.fill(false);
        return true;
    case kCmdProbeDac:
    case kCmdSubstrateDac:
        if (!one())
            return false;
        m_dac[code == kCmdProbeDac ? 0 : 1] = w[0];
        out.notes.push_back({ "volts", (w[0] - 32768.0) / 32768.0 * kPotentialFullScale });
        return true;
    case kCmdAdc1:
    case kCmdAdc2:
        if (w.size() != 2)
            return false;
        m_selector[code - kCmdAdc1] = w[0];
        out.reply = { 0 };
        return true;
    case kCmdRead1:
    case kCmdRead2: {
        if (!w.empty())
            return false;
        const double v = ChannelVolts(code - kCmdRead1);
        AppendReading(v, out.reply);
        out.notes.push_back({ "volts", v });
        return true;
    }
    case kCmdOffsetResult:
        return one();
    case kCmdRangeExtras:
        if (w.size() != 2)
            return false;
        // Both extras are replaced together, and they take effect only while a channel's range
        // code is 6 or more.
        m_extra = { w[0], w[1] };
        return true;
    case kCmdLinkTest:
        if (!w.empty())
            return false;
        out.reply = { 1 };
        return true;
    default:
        break;
    }
    // All four switches are stored, but only the first two, 91 and 92, decide what the channels
    // read.
    if (code >= kCmdSwitchFirst && code < kCmdSwitchFirst + 4 && one()) {
        m_switch[code - kCmdSwitchFirst] = w[0] != 0;
        return true;
    }
    if (code >= kCmdMotorWord && code < kCmdMotorWord + 3 && one()) {
        m_counter[code - kCmdMotorWord] = w[0];
        return true;
    }
    if (code >= kCmdPhase && code < kCmdPhase + 3 && one()) {
        const int a = code - kCmdPhase;
        // Only the low bit is kept, since Click flips the phase between 0 and 1; the reply gives
        // the stored value.
        m_phase[a] = w[0] & 1;
        out.reply = { static_cast<std::uint8_t>(m_phase[a]) };
        return true;
    }
    // The word count is part of the match: code 70 with 5 words is neither a move nor a
    // calibration and is refused.
    const bool move = code >= kCmdMove && code < kCmdMove + 3 && w.size() == 12;
    const bool calibration = code >= kCmdCalibrate && code < kCmdCalibrate + 3 && w.size() == 5;
    if (!move && !calibration)
        return false;
    // Move: six timing words, step size, sweep direction, direction, the step count's low and
    // high word, the sweep's top. Calibration: step size, sweep direction, direction, clicks,
    // the counter's top.
    Run run;
    // With silent moves the run is accepted and noted, but no step is made and no status byte
    // sent.
    run.active = !m_silent;
    run.calibration = calibration;
    run.axis = code - (move ? kCmdMove : kCmdCalibrate);
    const int at = move ? 6 : 0;
    run.stepSize = w[at];
    run.sweepUp = w[at + 1] != 0;
    run.forward = w[at + 2] != 0;
    // A low word of 5 and a high word of 1 give 65541 steps. A calibration has a single word.
    run.stepsLeft = move ? static_cast<long>(w[10]) * 65536 + w[9] : w[3];
    run.sweepEnd = move ? w[11] : w[4];
    run.startMs = static_cast<double>(nowMs);
    // A run of no steps ends without any status byte, not even kDone.
    if (run.stepsLeft <= 0)
        run.active = false;
    // Replaces a run still in progress; its remaining steps are dropped and the step count starts
    // again at zero.
    m_run = run;
    out.notes.push_back({ "axis", run.axis + 1 });
    out.notes.push_back({ "steps", static_cast<double>(run.stepsLeft) });
    out.notes.push_back({ "clicks_at", static_cast<double>(m_clicks[run.axis]) });
    return true;
}

bool Inchworm::Click(std::vector<std::uint8_t>& out)
{
    const int a = m_run.axis;
    // The phase flips even when the click then meets a limit.
    m_phase[a] ^= 1;
    m_clicks[a] += m_run.forward ? 1 : -1;
    if (m_clicks[a] < 0) {
        // The position is held at the end of the travel. The reverse end also puts the sweep
        // counter back to its bottom, which the forward end does not.
        m_clicks[a] = 0;
        m_counter[a] = kCountMin;
        out.push_back(kReverseLimit);
        return false;
    }
    if (m_clicks[a] > kTravelClicks) {
        m_clicks[a] = kTravelClicks;
        out.push_back(kForwardLimit);
        return false;
    }
    return true;
}

bool Inchworm::Step(std::vector<std::uint8_t>& out)
{
    const int a = m_run.axis;
    if (m_limitFault && m_run.stepsDone == 0) {
        // A limit switch that is already made stops the motor at its first step.
        out.push_back(m_run.forward ? kForwardLimit : kReverseLimit);
        return false;
    }
    ++m_run.stepsDone;
    --m_run.stepsLeft;
    if (m_run.calibration) {
        // One whole sweep per step: every step is a click, reported by the phase it leaves.
        if (!Click(out))
            return false;
        // The phase byte is 0 or 1, the same values as kStep and kReading, so a reader must know
        // that a calibration is running. The last step sends its phase and then kDone.
        out.push_back(static_cast<std::uint8_t>(m_phase[a]));
        if (m_run.stepsLeft > 0)
            return true;
        out.push_back(kDone);
        return false;
    }
    // The counter sweeps between the bottom and the sweep's top; a turn is a click.
    const unsigned s = static_cast<unsigned>(m_run.stepSize);
    const unsigned e = static_cast<unsigned>(m_run.sweepEnd);
    const unsigned lo = kCountMin;
    auto c = static_cast<unsigned>(m_counter[a]);
    bool turned = false;
    if (m_run.sweepUp) {
        // The overshoot is mirrored at the top: with top 4000, step 300 and counter 3900, the sum
        // 4200 passes by 200 and the counter becomes 3800.
        if (c + s > e) {
            c = 2 * e - s - c;
            m_run.sweepUp = 0;
            turned = true;
        } else
            c += s;
    } else {
        // The difference is unsigned and would wrap to a huge value when the step exceeds the
        // counter; the second test catches that. With counter 3100 and step 300 it would fall to
        // 2800, so it turns to 3200.
        if (c - s < lo || s > c) {
            c = s + 2 * lo - c;
            m_run.sweepUp = 1;
            turned = true;
        } else
            c -= s;
    }
    // Stored before Click, which may reset the counter at the reverse limit; storing it later
    // would undo that reset. A limit byte then takes the place of the step byte.
    m_counter[a] = static_cast<int>(c);
    if (turned && !Click(out))
        return false;
    out.push_back(kStep);
    if (m_run.stepsLeft <= 0)
        return false;
    // The last step has already returned above, so a move of 10 steps sends no reading and one of
    // 11 sends one.
    if ((m_switch[0] || m_switch[1]) && m_run.stepsDone % kStepsPerReading == 0) {
        out.push_back(kReading);
        AppendReading(ChannelVolts(0), out);
        AppendReading(ChannelVolts(1), out);
    }
    return true;
}

void Inchworm::Stop()
{
    // Position, phase and counter stay as the last produced step left them; steps due but not yet
    // produced are lost.
    m_run.active = false;
}

void Inchworm::Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out)
{
    if (!m_run.active)
        return;
    // Steps are counted from the start of the run, not from the last call, so late or uneven calls
    // catch up without drift. From 1000 ms at 0.25 ms per step, 12 steps are due at 1003.
    const auto due = static_cast<long>(std::floor((static_cast<double>(nowMs) - m_run.startMs) / m_stepMs));
    while (m_run.active && m_run.stepsDone < due) {
        if (!Step(out))
            m_run.active = false;
    }
}

std::int64_t Inchworm::NextDueMs() const
{
    if (!m_run.active)
        return -1;
    // Rounded up so that the step is really due when Produce is called at this time: after 12 such
    // steps the next falls at 1003.25, giving 1004.
    return static_cast<std::int64_t>(std::ceil(m_run.startMs + (m_run.stepsDone + 1) * m_stepMs));
}

} // namespace ecinst
