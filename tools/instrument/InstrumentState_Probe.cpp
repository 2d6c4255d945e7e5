// The scanning probe on the stage (--probe): single readings of command 7 (selector 1 the probe
// current, 2 the probe potential, 3 and 6 the probe and the substrate current), the scanning line
// of command 76 and the approach curve of command 75, all taken from the probe model at the tip's
// position: the steppers plus the open-loop piezo stages.
#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "programs/ProbeApproach.h"
#include "programs/ProbeLine.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr int kCmdProbeReading = 7;
constexpr int kCmdApproachStart = 75;
constexpr int kCmdScanLine = 76;
constexpr std::size_t kApproachWords = 25;
constexpr std::size_t kLineWords = 43;
/// The converter's time per conversion: a reading of N conversions takes N times it.
constexpr double kConversionSeconds = 2e-6;

// Words of the scanning line (command 76), counted from 0 after the count.
enum : std::size_t {
    kLineReadMode = 0,
    kLinePulses = 1,
    kLinePulseTimer = 4,
    kLinePulse2Timer = 8,
    kLinePoints = 16,
    kLineStartCode = 17,
    kLineStepLow = 19,
    kLineStepHigh = 20,
    kLinePositioner = 21,
    kLineAxis = 22,
    kLineClosedLoop = 25,
    kLineSamples = 26,
    kLineTimer = 27,
    kLineStepperAxis = 31,
    kLineCountLow = 32,
    kLineCountHigh = 33,
    kLineModeWord = 36,
};

// Words of the approach curve (command 75).
enum : std::size_t {
    kApproachReadMode = 0,
    kApproachPulses = 1,
    kApproachClosedLoop = 16,
    kApproachSamples = 17,
    kApproachStepperAxis = 18,
    kApproachModeWord = 23,
};

double TimerAt(const std::vector<std::uint16_t>& w, std::size_t at)
{
    return StepTimerSeconds(w[at], w[at + 1], w[at + 2] | (static_cast<std::uint32_t>(w[at + 3]) << 16));
}

std::int32_t Signed32(std::uint16_t low, std::uint16_t high)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

} // namespace

double InstrumentState::PiezoUm(double dacWord) const
{
    // 0.5 V at the start of the travel, 9.5 V at its end, on a 10 V 16-bit DAC; a DAC never set
    // holds the stage at its start.
    const double volts = dacWord * 10.0 / 65535.0;
    const double range = m_config.probe.piezoRangeUm;
    return std::clamp((volts - 0.5) / 9.0 * range, 0.0, range);
}

std::array<double, 3> InstrumentState::ProbeTipUm() const
{
    std::array<double, 3> tip{};
    if (!m_stage)
        return tip;
    // Counted from where the steppers stood at the start, so that the gap is d0 there.
    const auto now = static_cast<std::int64_t>(m_cellMs);
    for (int a = 0; a < 3; ++a)
        tip[a] = m_stage->PositionNm(a, now) / 1000.0 - m_config.stage.startUm[a] + PiezoUm(m_stage->PiezoDac(a));
    return tip;
}

void InstrumentState::MoveProbeStepperNm(int axis, double nm)
{
    if (m_stage && axis >= 0 && axis < 3)
        m_stage->Place(axis, m_stage->PositionNm(axis, static_cast<std::int64_t>(m_cellMs)) + nm);
}

void InstrumentState::SetProbePiezoDac(int axis, std::uint16_t word)
{
    if (m_stage && axis >= 0 && axis < 3)
        m_stage->SetPiezoDac(axis, word);
}

void InstrumentState::AppendProbeReadings(int readMode,
                                          std::uint32_t samples,
                                          const std::array<double, 3>& tip,
                                          std::vector<std::uint8_t>& out)
{
    if (!m_probe)
        return;
    double volts[2] = {};
    int channels = 1;
    if (readMode == 2) {
        volts[0] = m_probe->PotentialAt(tip[0], tip[1]);
    } else {
        volts[0] = CurrentVolts(m_probe->CurrentAt(tip[0], tip[1], tip[2]), StagedRange(m_currentRange));
        if (readMode == 1) {
            volts[1] = Channel2Volts(m_probe->SubstrateCurrentAt(tip[0], tip[1], tip[2]));
            channels = 2;
        }
    }
    AppendReadings(volts, channels, std::max<std::uint32_t>(samples, 1), true, 4, out);
}

bool InstrumentState::ApplyProbe(const Frame& frame, std::int64_t nowMs, Outcome& out)
{
    const auto& w = frame.words;
    switch (frame.code) {
    case kCmdProbeReading: {
        if (w.size() < 2)
            return false;
        int readMode = 0;
        switch (w[0]) {
        case 1:
            readMode = 0;
            break;
        case 2:
            readMode = 2;
            break;
        case 3:
        case 6:
            readMode = 1;
            break;
        default:
            return false;
        }
        m_lastWords[frame.code] = w;
        const std::array<double, 3> tip = ProbeTipUm();
        out.notes.push_back({ "tip_x_um", tip[0] });
        out.notes.push_back({ "tip_y_um", tip[1] });
        out.notes.push_back({ "tip_z_um", tip[2] });
        AppendProbeReadings(readMode, w[1], tip, out.reply);
        return true;
    }
    case kCmdScanLine: {
        if (w.size() != kLineWords || !m_stage)
            return false;
        ProbeLineSettings s;
        s.readMode = std::min<int>(w[kLineReadMode], 2);
        s.points = w[kLinePoints];
        s.samples = std::max<std::uint32_t>(1, w[kLineSamples]);
        s.interval = TimerAt(w, kLineTimer);
        if (w[kLinePulses])
            s.interval += TimerAt(w, kLinePulseTimer) + TimerAt(w, kLinePulse2Timer);
        if (!(s.interval > 0))
            s.interval = s.samples * kConversionSeconds;
        s.fineWord = m_fineWord;
        s.startUm = ProbeTipUm();
        const int axis = std::min<int>(w[kLineAxis], 2);
        const int positioner = w[kLinePositioner];
        if (positioner == 1) {
            // The piezo of the line's axis from the start code by the 16.16 step per point; the
            // closed-loop controller's counts are not followed.
            const double step = Signed32(w[kLineStepLow], w[kLineStepHigh]) / 65536.0;
            if (!w[kLineClosedLoop] && (w[kLineStartCode] != 0 || step != 0)) {
                const double start = w[kLineStartCode];
                const double stepper = s.startUm[axis] - PiezoUm(m_stage->PiezoDac(axis));
                s.startUm[axis] = stepper + PiezoUm(start);
                s.stepUm[axis] = PiezoUm(start + step) - PiezoUm(start);
                const double end = std::clamp(start + step * s.points, 0.0, 65535.0);
                m_stage->SetPiezoDac(axis, static_cast<std::uint16_t>(std::lround(end)));
            }
        } else {
            // The stepper of the prepared move: the whole line over the points (0), or one step
            // per point (2).
            const int stepperAxis = std::clamp<int>(w[kLineStepperAxis], 1, 3) - 1;
            const double count = w[kLineCountLow] | (static_cast<std::uint32_t>(w[kLineCountHigh]) << 16);
            const double sign = (w[kLineModeWord] & 1) ? 1.0 : -1.0;
            const double perPoint = positioner == 2 ? count : (s.points > 0 ? count / s.points : 0.0);
            s.stepUm[stepperAxis] = sign * perPoint / 1000.0;
            MoveProbeStepperNm(stepperAxis, sign * perPoint * s.points);
        }
        out.notes.push_back({ "points", s.points });
        out.notes.push_back({ "interval_s", s.interval });
        auto program = std::make_unique<ProbeLine>();
        if (!program->Load(s)) {
            out.handled = false;
            return true;
        }
        m_lastWords[frame.code] = w;
        StartProgram(std::move(program), nowMs);
        return true;
    }
    case kCmdApproachStart: {
        if (w.size() != kApproachWords || !m_stage)
            return false;
        ProbeApproachSettings s;
        s.readMode = w[kApproachReadMode] == 1 ? 1 : 0;
        s.pulses = w[kApproachPulses] != 0;
        s.closedLoop = w[kApproachClosedLoop] != 0;
        s.samples = std::max<std::uint32_t>(1, w[kApproachSamples]);
        s.stepperAxis = std::clamp<int>(w[kApproachStepperAxis], 1, 3);
        s.stepperForward = (w[kApproachModeWord] & 1) != 0;
        s.readingSeconds = s.samples * kConversionSeconds;
        s.fineWord = m_fineWord;
        auto program = std::make_unique<ProbeApproach>();
        program->Load(s);
        m_lastWords[frame.code] = w;
        out.notes.push_back({ "samples", s.samples });
        StartProgram(std::move(program), nowMs);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ecinst
