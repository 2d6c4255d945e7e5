// The instrument's side of the iR compensation test: potential steps whose current decay answers
// (44) or three currents of the response (45), both through a control amplifier of finite
// bandwidth with the iR level of 57 (range word of 46) fed back positively, so that compensation
// close to the cell's series resistance rings; and the waveform table (23 and its raw block)
// played with the cell's impedance answering as 512 pairs of summed readings (56).
#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ecinst {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Gain-bandwidth of the control amplifier (rad/s) and the longest simulation step (s).
constexpr double kAmplifierRate = 2.0 * kPi * 1e6;
constexpr double kMaxStep = 2e-8;
// The accessory code of the amplifier booster: a tenth of the current scale.
constexpr int kBoosterCode = 3;
// Table points per period of the multi-sine waveform, its spacing, and readings per period.
constexpr int kTablePeriod = 5120;
constexpr int kRecordPoints = 512;

void Append(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF));
}

} // namespace

double InstrumentState::IrAmpsPerVolt(int code, bool booster) const
{
    const double scale = code >= 0 && code <= 12 ? std::pow(10.0, -code) : 0.0;
    return booster && m_config.accessoryCode == kBoosterCode ? scale / 10.0 : scale;
}

int InstrumentState::IrRangeCode() const
{
    return StagedRange(m_currentRange);
}

double InstrumentState::FeedbackOhms() const
{
    const std::vector<std::uint16_t>& level = LastWords(kCmdIrLevel);
    const std::vector<std::uint16_t>& range = LastWords(kCmdIrSwitch);
    if (level.empty() || level[0] == 0)
        return 0.0;
    const double scale = IrAmpsPerVolt(m_currentRange, true);
    if (!(scale > 0))
        return 0.0;
    const double volts = level[0] * 10.0 / 65535.0;
    return volts / scale / (!range.empty() && range[0] != 0 ? 10.0 : 100.0);
}

void InstrumentState::RunStep(double e0, double e1, double dt, int n, std::vector<double>& amps, double& reference)
{
    // The amplifier drives the cell towards the set potential plus the fed-back i x Rc.
    const double rc = FeedbackOhms();
    const int sub = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep)), 1, 250);
    const double h = dt / sub;
    const double follow = 1.0 - std::exp(-kAmplifierRate * h);
    const double offset = OffsetDacVolts();
    double e = offset + e0;
    const auto advance = [&](double set) {
        const double i = m_cell->Current(e, true);
        e += (set + i * rc - e) * follow;
        m_cell->Advance(h, e, true);
    };
    for (int k = 0; k < n; ++k) {
        for (int s = 0; s < sub; ++s)
            advance(offset + e0);
    }
    reference = m_cell->Current(e, true);
    amps.assign(n, 0.0);
    for (int k = 0; k < n; ++k) {
        for (int s = 0; s < sub; ++s)
            advance(offset + e1);
        amps[k] = m_cell->Current(e, true);
    }
}

Outcome InstrumentState::ApplyIrStep(const Frame& frame)
{
    Outcome out;
    const auto& w = frame.words;
    if (w.size() < 7 || w[4] == 0 || w[6] == 0 || w[6] > 4000) {
        out.handled = false;
        return out;
    }
    const double e0 = FineVolts(w[0], 0.0001);
    const double e1 = FineVolts(w[1], 0.0001);
    const double dt = (65536 - w[2]) * 1e-8;
    const int n = w[6];
    const std::uint64_t samples = w[4];
    m_cellOn = true;
    std::vector<double> amps;
    double reference = 0.0;
    RunStep(e0, e1, dt, n, amps, reference);
    const double scale = IrAmpsPerVolt(IrRangeCode(), true);
    const auto volts = [&](double i) { return scale > 0 ? -i / scale : 0.0; };
    out.notes.push_back({ "feedback_ohm", FeedbackOhms() });
    if (frame.code == kCmdIrStep) {
        Append(out.reply, SampleSum(1, volts(reference), samples), 3);
        for (double i : amps)
            Append(out.reply, SampleSum(1, volts(i), samples), 3);
        return out;
    }
    // The settled current, the extreme on the far side of it after the peak, and the peak.
    const double settled = amps.back();
    int peak = 0;
    for (int k = 0; k < n; ++k) {
        if (std::fabs(amps[k] - settled) > std::fabs(amps[peak] - settled))
            peak = k;
    }
    const double sign = amps[peak] >= settled ? 1.0 : -1.0;
    double far = settled;
    for (int k = peak; k < n; ++k) {
        if (sign * amps[k] < sign * far)
            far = amps[k];
    }
    for (double i : { settled, far, amps[peak] })
        Append(out.reply, SampleSum(1, volts(i), samples) / samples, 2);
    return out;
}

Outcome InstrumentState::ApplyTableUpload(const Frame& frame)
{
    Outcome out;
    if (frame.words.size() != 3 || frame.words[0] == 0) {
        out.handled = false;
        return out;
    }
    // The long waveform table carries nine run-out words beyond its points.
    const int points = frame.words[0];
    const int words = points > 1024 ? points + 9 : points;
    m_tableWordsDue = words;
    m_tableIsWaveform = points > kTablePeriod;
    out.expectRaw = 2 * words;
    out.notes.push_back({ "table_words", words });
    return out;
}

Outcome InstrumentState::TableBlock(const std::vector<std::uint8_t>& bytes)
{
    Outcome out;
    if (m_tableIsWaveform) {
        m_waveTable.clear();
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            m_waveTable.push_back(static_cast<std::uint16_t>(bytes[k] | (bytes[k + 1] << 8)));
        m_waveStep = m_dacStep;
    }
    m_tableWordsDue = 0;
    out.reply = { 0 };
    out.notes.push_back({ "table_bytes", static_cast<double>(bytes.size()) });
    return out;
}

Outcome InstrumentState::ApplyMultiSine(const Frame& frame)
{
    Outcome out;
    const auto& w = frame.words;
    if (w.size() < 37 || static_cast<int>(m_waveTable.size()) < kTablePeriod || w[17] != kRecordPoints) {
        out.handled = false;
        return out;
    }
    const std::uint64_t count = w[24];
    const std::uint64_t samples = count > 1 ? (count - 1) * w[18] : 0;
    if (samples == 0) {
        out.handled = false;
        return out;
    }
    // The current converter's range with its stages (command 120) and the potential gain
    // (command 123: ten for each word set).
    const int code = ImpedanceRangeCode();
    double gain = 1.0;
    for (std::uint16_t s : LastWords(kCmdSelectorsB))
        gain *= s != 0 ? 10.0 : 1.0;
    const double scale = IrAmpsPerVolt(code, false);
    const double fundamental = 1.0 / (kTablePeriod * (65536 - w[9]) * 1e-8);

    const bool internal = InternalTestPath();
    // The table's harmonics, each answered through the cell's impedance.
    const int harmonics = kRecordPoints / 2 - 1;
    std::vector<std::complex<double>> potential(harmonics + 1), current(harmonics + 1);
    for (int m = 1; m <= harmonics; ++m) {
        std::complex<double> x = 0.0;
        for (int n = 0; n < kTablePeriod; ++n) {
            const double s = (32768.0 - m_waveTable[n]) * m_waveStep;
            x += s * std::polar(1.0, -2.0 * kPi * m * n / kTablePeriod);
        }
        potential[m] = x * (2.0 / kTablePeriod);
        // With the cell off the table drives the internal reference resistor, whose potential
        // the input reads inverted.
        current[m] = potential[m] / (internal ? std::complex<double>(kTestPathOhms, 0.0) : m_cell->Impedance(m * fundamental));
        if (internal)
            potential[m] = -potential[m];
    }
    m_cellOn = true;
    const int stride = kTablePeriod / kRecordPoints;
    for (int j = 0; j < kRecordPoints; ++j) {
        double e = 0.0, i = 0.0;
        for (int m = 1; m <= harmonics; ++m) {
            const std::complex<double> turn = std::polar(1.0, 2.0 * kPi * m * j * stride / kTablePeriod);
            e += (potential[m] * turn).real();
            i += (current[m] * turn).real();
        }
        Append(out.reply, SampleSum(1, scale > 0 ? -i / scale : 0.0, samples), 4);
        Append(out.reply, SampleSum(2, e * gain, samples), 4);
    }
    out.notes.push_back({ "amps_per_volt", scale });
    return out;
}

} // namespace ecinst
