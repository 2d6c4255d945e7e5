// The instrument's impedance measurements: the cell's response to a small sine read through the
// current range, gain stages, potential gain and input ranges the host set, as two sampled
// records (command 99) or as quarter-period sums (commands 53 and 59); the sine tables it plays
// on the correlation road (those of power-on, then 67, 23, 43), the generator's amplitude alone
// (83) and the host's block of its store (111, 112). With a scanning probe the cell is the
// probe's tip.
//
// Polarity: the current converter inverts (volts = -I / scale) and the potential input carries
// -E x gain. On the FFT road the host takes the phase of E minus that of I and adds 180 degrees,
// which undoes that inversion: a resistor R reads Z' = R, Z'' = 0. On the correlation road the
// host's current (-in-phase x scale) and potential (in-phase / gain) of the quarter sums give
// Z = E / I with no shift. On the multi-sine road (56) the host takes its stored gain of the
// current channel negated and divides the spectra with no shift, which undoes both inversions.
// Every road reads an RC cell's Z'' below 0.
#include "CommandCodes.h"
#include "DacWords.h"
#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "Series2600.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ecinst {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// The longest record and table the instrument holds.
constexpr int kMaxSamples = 65536;
constexpr double kDummyCellOhms = 1000.0;
// The multi-sine table: its period in table steps, the header's count and the words sent; a
// record's point every ten table steps.
constexpr int kMultiSinePeriod = 5120;
constexpr int kMultiSineHeader = 5121;
constexpr int kMultiSineWords = 5130;
constexpr int kMultiSineRecord = 512;
constexpr int kStepsPerPoint = 10;
constexpr double kGalvanostaticTablePeak = 1.5710919;
// The sine tables of 256, 512, 1024 and 2048 points that the firmware holds from power-on, at
// a peak of 10 mV: the tables a sweep plays from 100 Hz to 1 kHz when it sends none.
constexpr int kPowerOnTableAddresses[] = { 13000, 14000, 15000, 17000 };
constexpr double kPowerOnTablePeak = 0.01;

std::uint64_t Mask(std::uint64_t value, int bytes)
{
    return bytes >= 8 ? value : value & ((std::uint64_t{ 1 } << (8 * bytes)) - 1);
}

} // namespace

int InstrumentState::ImpedanceRangeCode() const
{
    // The current converter's range code with its x10 gain stages (command 120), else the
    // range of the last command 0 or start frame.
    const std::vector<std::uint16_t>& bits = LastWords(kCmdSwitchBits);
    if (bits.empty())
        return m_currentRange;
    return (bits[0] & 0x0F) + ((bits[0] >> 4) & 1) + ((bits[0] >> 5) & 1) + ((bits[0] >> 6) & 1);
}

double InstrumentState::PotentialGain() const
{
    // The potential channel's gain (command 123: 0, s1, s2).
    const std::vector<std::uint16_t>& sel = LastWords(kCmdSelectorsB);
    if (sel.size() >= 3 && sel[1] != 0)
        return sel[2] != 0 ? 100.0 : 10.0;
    return 1.0;
}

void InstrumentState::SineResponse(
    double hz, double peak, double angle, double dcAmps, double& current, double& potential) const
{
    const int code = ImpedanceRangeCode();
    const double gain = PotentialGain();
    // With the cell switched off the inputs see the internal dummy cell, a 1 kOhm resistor; with a
    // scanning probe the tip's impedance where it stands.
    std::complex<double> z(kDummyCellOhms, 0.0);
    if (m_cellOn && m_probe) {
        const std::array<double, 3> tip = ProbeTipUm();
        z = m_probe->ImpedanceAt(tip[0], tip[1], tip[2], hz);
    } else if (m_cellOn) {
        z = m_cell->Impedance(hz);
    }
    const std::complex<double> e = std::polar(peak, angle);
    const std::complex<double> i = e / z;
    current = CurrentVolts(dcAmps + i.imag(), code);
    potential = -e.imag() * gain;
}

double InstrumentState::ImpedanceDcAmps(std::int64_t nowMs)
{
    // The probe's own faradaic current flows under the sine; the cell of --cell is not wired.
    if (m_probe) {
        const std::array<double, 3> tip = ProbeTipUm();
        return m_cellOn ? m_probe->CurrentAt(tip[0], tip[1], tip[2]) : 0.0;
    }
    return CellCurrent(nowMs);
}

Outcome InstrumentState::ApplySineAmplitude(const Frame& frame)
{
    // The generator's amplitude word alone (word 5 of its seven): 0 silences the sine while the
    // host reads a direct current, the old word brings it back.
    Outcome out;
    std::vector<std::uint16_t> words = LastWords(kCmdSine);
    if (frame.words.size() != 1) {
        out.handled = false;
        return out;
    }
    m_lastWords[frame.code] = frame.words;
    if (words.size() >= 7) {
        words[5] = frame.words[0];
        m_lastWords[kCmdSine] = words;
        DecodeSineWords(words, m_sine);
    }
    out.notes.push_back({ "amplitude_v", m_sine.peakVolts / std::sqrt(2.0) });
    return out;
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
    // Read mode 2 (the sampling scheme): one record of the channel that command 47 (the current
    // converter) or 48 (the potential input) chose, each sample the sum of word 13 conversions,
    // at the 8-bit sample clock of word 9.
    const bool oneRecord = w[11] == 2;
    // Two records with the generator silent: the last played table excites the cell, one of its
    // points every word-291 ticks of the 50 MHz clock.
    const auto played = m_tablePeaks.find(m_playedAddress);
    if (!oneRecord && sine.peakVolts <= 0 && m_playedPoints > 0 && w[19] > 0 && played != m_tablePeaks.end()) {
        sine.hz = 5e7 / w[19] / m_playedPoints;
        sine.peakVolts = played->second;
    }
    const std::uint64_t sums = oneRecord ? std::max<std::uint16_t>(1, w[13]) : w[13] > 2 ? w[13] - 2u : 1u;
    const double si = oneRecord ? (256 - std::min<int>(w[9], 255)) * 1e-8
                                : std::max(1e-8, StepTimerSeconds(w[17], w[18], 1));
    const double dc = ImpedanceDcAmps(nowMs);
    std::vector<double> current(n);
    std::vector<double> potential(n);
    for (int k = 0; k < n; ++k)
        SineResponse(sine.hz, sine.peakVolts, kTwoPi * sine.hz * k * si, dc, current[k], potential[k]);
    for (const std::vector<double>* channel : { &current, &potential }) {
        if (oneRecord && (channel == &current) == m_potentialInput)
            continue;
        const int c = oneRecord ? 1 : channel == &current ? 1 : 2;
        for (double v : *channel) {
            const std::vector<std::uint8_t> bytes = LittleEndian(Mask(SampleSum(c, v, sums), 3), 3);
            out.reply.insert(out.reply.end(), bytes.begin(), bytes.end());
        }
    }
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "sine_hz", sine.hz });
    out.notes.push_back({ "peak_v", sine.peakVolts });
    out.notes.push_back({ "samples", n });
    out.notes.push_back({ "interval_s", si });
    if (oneRecord)
        out.notes.push_back({ "channel", m_potentialInput ? 1 : 0 });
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
    const double dc = ImpedanceDcAmps(nowMs);
    // The table of word 298 plays its own peak; one the instrument does not hold, the last sine.
    const auto played = m_tablePeaks.find(w[11]);
    const double peak = played != m_tablePeaks.end() ? played->second : m_excitationPeak;
    const bool both = frame.code == kCmdCorrelation;
    const int bytes = both ? 6 : 5;
    std::uint64_t sums[2][4] = {};
    double high = -1e9;
    double low = 1e9;
    for (int k = 0; k < n; ++k) {
        double v[2] = {};
        SineResponse(hz, peak, kTwoPi * k / n, dc, v[0], v[1]);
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

void InstrumentState::KeepMultiSine(const std::vector<std::uint16_t>& words)
{
    // The cell sees the table inverted back (the host writes it inverted): e(n) = (32768 - word)
    // x DAC step. Its lines by a DFT over one period; the lines below a millionth of the
    // largest are dropped.
    const int n = kMultiSinePeriod;
    std::vector<double> e(n);
    for (int k = 0; k < n; ++k)
        e[k] = (32768.0 - words[k]) * m_dacStep;
    std::vector<double> cosTable(n);
    std::vector<double> sinTable(n);
    for (int k = 0; k < n; ++k) {
        cosTable[k] = std::cos(kTwoPi * k / n);
        sinTable[k] = std::sin(kTwoPi * k / n);
    }
    std::vector<std::pair<int, std::complex<double>>> lines;
    double largest = 0.0;
    for (int h = 1; h < n / 2; ++h) {
        double re = 0.0;
        double im = 0.0;
        for (int k = 0; k < n; ++k) {
            const int j = static_cast<int>((static_cast<std::int64_t>(h) * k) % n);
            re += e[k] * cosTable[j];
            im -= e[k] * sinTable[j];
        }
        const std::complex<double> c(2.0 * re / n, 2.0 * im / n);
        largest = std::max(largest, std::abs(c));
        lines.emplace_back(h, c);
    }
    m_multiSine.clear();
    for (const auto& line : lines) {
        if (std::abs(line.second) > 1e-6 * largest)
            m_multiSine.push_back(line);
    }
}

Outcome InstrumentState::ApplyMultiSineRecord(const Frame& frame, std::int64_t nowMs)
{
    // The shared start block: the potentials, the range and the timer take effect.
    Outcome out = ApplyStart(frame);
    if (!out.handled)
        return out;
    const auto& w = frame.words;
    // Conversions per reading: the samples per point (word 24) of each acquisition (word 18);
    // with word 22 at 0 (the fastest decade) one sample of each point is the converter's own.
    const int samples = std::max(1, static_cast<int>(w[24]));
    const std::uint64_t acquisitions = std::max<std::uint16_t>(1, w[18]);
    const std::uint64_t conversions = std::max(1, w[22] == 0 ? samples - 1 : samples) * acquisitions;
    const double si = m_sampleInterval > 0 ? m_sampleInterval : 2e-7;
    // Harmonic h of the table's period lies at h / (5120 si).
    const double base = 1.0 / (kMultiSinePeriod * si);
    const double dc = CellCurrent(nowMs);
    const int code = ImpedanceRangeCode();
    const double gain = PotentialGain();
    std::vector<std::pair<int, std::complex<double>>> currentLines;
    for (const auto& [h, c] : m_multiSine) {
        const std::complex<double> z = m_cellOn ? m_cell->Impedance(h * base) : std::complex<double>(kDummyCellOhms, 0.0);
        currentLines.emplace_back(h, c / z);
    }
    auto at = [&](const std::vector<std::pair<int, std::complex<double>>>& lines, int step) {
        double v = 0.0;
        for (const auto& [h, c] : lines)
            v += (c * std::polar(1.0, kTwoPi * static_cast<double>((static_cast<std::int64_t>(h) * step) % kMultiSinePeriod)
                                          / kMultiSinePeriod))
                     .real();
        return v;
    };
    for (int i = 0; i < kMultiSineRecord; ++i) {
        const int step = i * kStepsPerPoint;
        const double current = CurrentVolts(dc + at(currentLines, step), code);
        const double potential = -at(m_multiSine, step) * gain;
        for (const std::uint64_t sum : { SampleSum(1, current, conversions), SampleSum(2, potential, conversions) }) {
            const std::vector<std::uint8_t> b = LittleEndian(Mask(sum, 4), 4);
            out.reply.insert(out.reply.end(), b.begin(), b.end());
        }
    }
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "base_hz", base });
    out.notes.push_back({ "conversions", static_cast<double>(conversions) });
    out.notes.push_back({ "lines", static_cast<double>(m_multiSine.size()) });
    return out;
}

Outcome InstrumentState::ApplyGalvanostaticReading(const Frame& frame)
{
    Outcome out;
    const auto& w = frame.words;
    if (w.size() < 13 || w[0] < 4 || w[0] > kMaxSamples) {
        out.handled = false;
        return out;
    }
    const int n = w[0];
    const std::uint64_t periods = std::max<std::uint16_t>(1, w[2]);
    const double interval = StepTimerSeconds(w[5], w[6], w[7] + 65536u * w[8]);
    const double hz = interval > 0 ? 1.0 / (n * interval) : 0.0;
    // The level-10 table of 1.5710919 V drives the range's full current.
    const auto played = m_tablePeaks.find(w[11]);
    const double amps = (played != m_tablePeaks.end() ? played->second : 0.0) / kGalvanostaticTablePeak
                        * AmpsPerVolt(m_currentRange);
    const std::complex<double> z = m_cellOn ? m_cell->Impedance(hz) : std::complex<double>(kDummyCellOhms, 0.0);
    // The potential's gain stages (command 8: 0, 0, 1 is 10; 0, 1, 1 is 100).
    double gain = 1.0;
    const std::vector<std::uint16_t>& stages = LastWords(kCmdTemporaryFilters);
    if (stages.size() >= 3 && stages[2] != 0)
        gain = stages[1] != 0 ? 100.0 : 10.0;
    double means[4] = {};
    double high = -1e9;
    double low = 1e9;
    for (int k = 0; k < n; ++k) {
        const double v = (z * std::polar(amps, kTwoPi * k / n)).imag() * gain;
        means[k * 4 / n] += static_cast<double>(SampleSum(1, v, 1)) / (n / 4);
        high = std::max(high, v);
        low = std::min(low, v);
    }
    const double per = frame.code == kCmdReferenceCorrelation ? std::max<std::uint16_t>(1, w[3]) : n / 4;
    for (double m : means) {
        const auto sum = static_cast<std::uint64_t>(std::llround(m * per * static_cast<double>(periods)));
        const std::vector<std::uint8_t> b = LittleEndian(Mask(sum, 5), 5);
        out.reply.insert(out.reply.end(), b.begin(), b.end());
    }
    if (frame.code != kCmdReferenceCorrelation) {
        for (double v : { high, low }) {
            const std::vector<std::uint8_t> b = LittleEndian(SampleSum(1, v, 1), 2);
            out.reply.insert(out.reply.end(), b.begin(), b.end());
        }
    }
    m_lastWords[frame.code] = frame.words;
    out.notes.push_back({ "sine_hz", hz });
    out.notes.push_back({ "amps", amps });
    return out;
}

void InstrumentState::HoldPowerOnTables()
{
    // They belong to no set the host sent: command 67 answers 0 until one comes, so that a run
    // that needs tables of its own amplitude sends them.
    for (const int address : kPowerOnTableAddresses)
        m_tablePeaks[address] = kPowerOnTablePeak;
    m_tableAmplitude = 0;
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
        m_waveTable.clear(); // a run's tables replace the iR test's waveform
        m_rawBlock = RawBlock::Table;
        // The multi-sine's header counts 5121 words; its nine guard words follow them. A played
        // table's header counts the points of its period; two guard words follow them.
        m_tablePlayed = frame.code == kCmdWaveTableUpload;
        if (m_tablePlayed)
            m_tableWords = w[0] + 2;
        else
            m_tableWords = w[0] == kMultiSineHeader ? kMultiSineWords : w[0];
        m_rawBytes = 2 * m_tableWords;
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
        // The stored tables play the amplitude of their code: peak x 14000. A played table
        // leaves the code of the stored set as it is.
        if (m_tablePlayed) {
            m_playedPoints = m_tableWords - 2;
            m_playedAddress = m_tableAddress;
        } else {
            m_tableAmplitude = m_pendingAmplitude;
        }
        // The words of the table at address 0, which A.C. voltammetry plays.
        {
            std::vector<std::uint16_t> words(bytes.size() / 2);
            for (std::size_t k = 0; k < words.size(); ++k)
                words[k] = static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
            m_tablePeaks.erase(m_tableAddress);
            if (m_tableWords == kMultiSineWords) {
                KeepMultiSine(words);
            } else if (words.size() >= 16) {
                // A sine table: half its span of DAC steps.
                const auto [lo, hi] = std::minmax_element(words.begin(), words.end());
                m_tablePeaks[m_tableAddress] = (*hi - *lo) / 2.0 * m_dacStep;
            }
            if (m_tableAddress == 0)
                m_table = std::move(words);
        }
        if (!m_tablePlayed && static_cast<std::int16_t>(m_tableAmplitude) > 0)
            m_excitationPeak = m_tableAmplitude / 14000.0;
        out.notes.push_back({ "amplitude_code", m_tableAmplitude });
        // The no-table-ack fault keeps the played table but never says so.
        if (m_tablePlayed && m_config.noTableAck)
            out.notes.push_back({ "ack_withheld", 1 });
        else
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
        if (static_cast<int>(bytes.size()) != m_writeCount
            || !(m_series2600 ? m_series2600->WriteMemory(m_writeAddress, bytes)
                              : m_calibration.Write(m_writeAddress, bytes))) {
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
