// The instrument's impedance measurements: the cell's response to a small sine read through the
// current range, gain stages, potential gain and input ranges the host set, as two sampled
// records (command 99) or as quarter-period sums (commands 53 and 59); the sine tables it plays
// on the correlation road (67, 23, 43) and the host's block of its store (111, 112).
//
// Polarity: the current converter inverts (volts = -I / scale) and the potential input carries
// -E x gain. On the FFT road the host takes the phase of E minus that of I and adds 180 degrees,
// which undoes that inversion: a resistor R reads Z' = R, Z'' = 0. On the correlation road the
// host's current (-in-phase x scale) and potential (in-phase / gain) of the quarter sums give
// Z = E / I with no shift. Both roads read an RC cell's Z'' below 0.
#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ecinst {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// The longest record and table the instrument holds.
constexpr int kMaxSamples = 65536;
constexpr double kDummyCellOhms = 1000.0;

std::uint64_t Mask(std::uint64_t value, int bytes)
{
    return bytes >= 8 ? value : value & ((std::uint64_t{ 1 } << (8 * bytes)) - 1);
}

} // namespace

void InstrumentState::SineResponse(
    double hz, double peak, double angle, double dcAmps, double& current, double& potential) const
{
    // The current converter's range code with its x10 gain stages (command 120), else the
    // range of the last command 0 or start frame.
    int code = m_currentRange;
    const std::vector<std::uint16_t>& bits = LastWords(kCmdSwitchBits);
    if (!bits.empty())
        code = (bits[0] & 0x0F) + ((bits[0] >> 4) & 1) + ((bits[0] >> 5) & 1) + ((bits[0] >> 6) & 1);
    // The potential channel's gain (command 123: 0, s1, s2).
    double gain = 1.0;
    const std::vector<std::uint16_t>& sel = LastWords(kCmdSelectorsB);
    if (sel.size() >= 3 && sel[1] != 0)
        gain = sel[2] != 0 ? 100.0 : 10.0;
    // With the cell switched off the inputs see the internal dummy cell, a 1 kOhm resistor.
    const std::complex<double> z = m_cellOn ? m_cell->Impedance(hz) : std::complex<double>(kDummyCellOhms, 0.0);
    const std::complex<double> e = std::polar(peak, angle);
    const std::complex<double> i = e / z;
    current = CurrentVolts(dcAmps + i.imag(), code);
    potential = -e.imag() * gain;
}

Outcome InstrumentState::ApplyRawRecords(const Frame& frame, std::int64_t nowMs)
{
    Outcome out;
    SineSetting sine;
    const auto& w = frame.words;
    if (w.size() < 21 || !DecodeSineWords(w, sine) || w[7] == 0 || w[7] > kMaxSamples) {
        out.handled = false;
        return out;
    }
    m_sine = sine;
    if (sine.peakVolts > 0)
        m_excitationPeak = sine.peakVolts;
    const int n = w[7];
    const std::uint64_t sums = w[13] > 2 ? w[13] - 2u : 1u;
    const double si = std::max(1e-8, StepTimerSeconds(w[17], w[18], 1));
    const double dc = CellCurrent(nowMs);
    std::vector<double> current(n);
    std::vector<double> potential(n);
    for (int k = 0; k < n; ++k)
        SineResponse(sine.hz, sine.peakVolts, kTwoPi * sine.hz * k * si, dc, current[k], potential[k]);
    for (const std::vector<double>* channel : { &current, &potential }) {
        const int c = channel == &current ? 1 : 2;
        for (double v : *channel) {
            const std::vector<std::uint8_t> bytes = LittleEndian(Mask(SampleSum(c, v, sums), 3), 3);
            out.reply.insert(out.reply.end(), bytes.begin(), bytes.end());
        }
    }
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "sine_hz", sine.hz });
    out.notes.push_back({ "samples", n });
    out.notes.push_back({ "interval_s", si });
    return out;
}

Outcome InstrumentState::ApplyCorrelation(const Frame& frame, std::int64_t nowMs)
{
    Outcome out;
    const auto& w = frame.words;
    if (w.size() < 13 || w[0] < 4 || w[0] > kMaxSamples) {
        out.handled = false;
        return out;
    }
    const int n = w[0];
    const std::uint64_t periods = std::max<std::uint16_t>(1, w[2]);
    const std::uint64_t count = std::max<std::uint64_t>(1, w[3] + 65536ull * w[4]);
    const double interval = StepTimerSeconds(w[5], w[6], w[7] + 65536u * w[8]);
    const double hz = interval > 0 ? 1.0 / (n * interval) : 0.0;
    const double dc = CellCurrent(nowMs);
    const bool both = frame.code == kCmdCorrelation;
    const int bytes = both ? 6 : 5;
    std::uint64_t sums[2][4] = {};
    double high = -1e9;
    double low = 1e9;
    for (int k = 0; k < n; ++k) {
        double v[2] = {};
        SineResponse(hz, m_excitationPeak, kTwoPi * k / n, dc, v[0], v[1]);
        const int quarter = k * 4 / n;
        for (int c = 0; c < (both ? 2 : 1); ++c)
            sums[c][quarter] += SampleSum(c + 1, v[c], count * periods);
        high = std::max(high, v[0]);
        low = std::min(low, v[0]);
    }
    for (int c = 0; c < (both ? 2 : 1); ++c) {
        for (std::uint64_t s : sums[c]) {
            const std::vector<std::uint8_t> b = LittleEndian(Mask(s, bytes), bytes);
            out.reply.insert(out.reply.end(), b.begin(), b.end());
        }
    }
    // Channel 1's extreme samples as codes, the highest first.
    for (double v : { high, low }) {
        const std::vector<std::uint8_t> b = LittleEndian(SampleSum(1, v, 1), 2);
        out.reply.insert(out.reply.end(), b.begin(), b.end());
    }
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "sine_hz", hz });
    out.notes.push_back({ "periods", static_cast<double>(periods) });
    out.notes.push_back({ "conversions", static_cast<double>(count) });
    return out;
}

Outcome InstrumentState::ApplyImpedanceStore(const Frame& frame)
{
    Outcome out;
    const auto& w = frame.words;
    switch (frame.code) {
    case kCmdTableAmplitude:
        out.reply = LittleEndian(m_tableAmplitude, 2);
        return out;
    case kCmdTableUpload:
    case kCmdWaveTableUpload:
        // Words: table length (words), offset, amplitude code, the table the instrument plays.
        if (w.size() < 4 || w[0] == 0 || w[0] > kMaxSamples)
            break;
        m_lastWords[frame.code] = w;
        m_rawBlock = RawBlock::Table;
        m_rawBytes = 2 * w[0];
        m_pendingAmplitude = w[2];
        m_tableAddress = w[1];
        out.expectRaw = m_rawBytes;
        out.notes.push_back({ "table_words", w[0] });
        return out;
    case kCmdMemoryWrite:
        // Start address and byte count; the handshake bytes come next, one at a time.
        if (w.size() < 2 || w[1] == 0)
            break;
        m_lastWords[frame.code] = w;
        m_rawBlock = RawBlock::WriteHandshake;
        m_writeStep = 0;
        m_writeAddress = w[0];
        m_writeCount = w[1];
        out.expectRaw = 1;
        return out;
    case kCmdImpedanceEnd:
        m_lastWords[frame.code] = w;
        return out;
    default:
        break;
    }
    out.handled = false;
    return out;
}

Outcome InstrumentState::RawImpedanceStore(const std::vector<std::uint8_t>& bytes)
{
    Outcome out;
    const RawBlock block = m_rawBlock;
    m_rawBlock = RawBlock::AuxWord;
    switch (block) {
    case RawBlock::Table:
        if (static_cast<int>(bytes.size()) != m_rawBytes) {
            out.handled = false;
            return out;
        }
        // The tables play the amplitude of their code: peak x 14000.
        m_tableAmplitude = m_pendingAmplitude;
        // The words of the table at address 0, which A.C. voltammetry plays.
        if (m_tableAddress == 0) {
            m_table.resize(bytes.size() / 2);
            for (std::size_t k = 0; k < m_table.size(); ++k)
                m_table[k] = static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
        }
        if (static_cast<std::int16_t>(m_tableAmplitude) > 0)
            m_excitationPeak = m_tableAmplitude / 14000.0;
        out.notes.push_back({ "amplitude_code", m_tableAmplitude });
        out.reply = { 1 };
        return out;
    case RawBlock::WriteHandshake: {
        // 90, 170, 0, 255, each echoed; after the last the instrument says it is ready (1) and
        // takes the bytes. A wrong byte ends the write unanswered.
        static constexpr std::uint8_t kSteps[4] = { 90, 170, 0, 255 };
        if (bytes.size() != 1 || bytes[0] != kSteps[m_writeStep]) {
            out.handled = false;
            return out;
        }
        out.reply = { bytes[0] };
        if (++m_writeStep < 4) {
            m_rawBlock = RawBlock::WriteHandshake;
            out.expectRaw = 1;
            return out;
        }
        out.reply.push_back(1);
        m_rawBlock = RawBlock::WriteData;
        out.expectRaw = m_writeCount;
        return out;
    }
    case RawBlock::WriteData:
        if (static_cast<int>(bytes.size()) != m_writeCount || !m_calibration.Write(m_writeAddress, bytes)) {
            out.handled = false;
            return out;
        }
        out.notes.push_back({ "address", m_writeAddress });
        out.notes.push_back({ "count", m_writeCount });
        out.reply = { 1 };
        return out;
    default:
        out.handled = false;
        return out;
    }
}

} // namespace ecinst
