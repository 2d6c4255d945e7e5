// The single-frequency impedance sweep: the decades of the frequency plan from the High down to
// the Low Frequency, at each frequency the current range searched, the cell measured from sampled
// records (1 kHz and up) or from the instrument's correlation sums (below), the point corrected,
// stored as Z' and Z'', recorded, shown and plotted; the sine tables the correlation decades play
// uploaded on the way.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/pointcorrections.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRmsToPeak = 0.70710677f;
constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotTableOffset = 268;
constexpr int kSlotTableWords = 267;
constexpr int kSlotTableAmplitude = 214;
constexpr int kSlotDecadeSwitch = 270;
constexpr int kSlotSums = 271;
constexpr int kSlotCount = 262;
constexpr int kSlotCountHigh = 263;
constexpr int kSlotTimerWord = 236;
constexpr int kSlotPlayedTable = 298;
constexpr int kSlotSineAmplitude = 221;
// The generator's amplitude is held at most at this while a sampled point programs it (V rms).
constexpr float kGeneratorLimit = 0.707f;

// The decades whose d.c. level is compensated under each Bias DC Current During Run choice
// ("Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On"): decades from this one on.
int FirstCompensatedDecade(int bias)
{
    switch (bias) {
    case 1:
        return 9;
    case 2:
        return 7;
    case 3:
        return 4;
    case 4:
        return 0;
    default:
        return engine::imp::kDecades;
    }
}

// The status line of a point: the frequency with the decade's decimals, |Z|, the phase and the
// present sensitivity, automatic or manual.
std::string ImpedanceStatus(int k, bool manual, float f, float z, float phase, float sens)
{
    static const char* const kAuto[12] = {
        "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",  "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",
        "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",  "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",
        "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.1fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ",
        "Freq=%.2fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.3fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",
        "Freq=%.4fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ",  "Freq=%.5fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ",
        "Freq=%.6fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ", "Freq=%.7fHz  Z=%.3e  Phase=%.1f  AutoSens=%4.0e     ",
    };
    static const char* const kDecimals[12] = { "%.1f", "%.1f", "%.1f", "%.1f", "%.1f", "%.1f",
                                               "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f" };
    const int d = std::clamp(k, 0, 11);
    if (!manual)
        return plat::Format(kAuto[d], f, z, phase, sens);
    const std::string format = std::string("Freq=") + kDecimals[d] + "Hz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     ";
    return plat::Format(format.c_str(), f, z, phase, sens);
}

} // namespace

bool CRunEngine::UploadSineTable(plat::DrawContext& dc, int length, int offset, int guard)
{
    if (length <= 0)
        return true;
    const std::vector<std::uint16_t> words =
        engine::imp::SineTableWords(length, guard, m_fAmplitude / kRmsToPeak, m_fDacStep, false);
    return SendTableWords(dc, length + guard, offset, words.data(), length + guard);
}

bool CRunEngine::SendTableWords(plat::DrawContext& dc,
                                int header,
                                int offset,
                                const std::uint16_t* words,
                                int count,
                                bool played,
                                std::int64_t ackLimitMs)
{
    m_params[kSlotTableWords] = header;
    m_params[kSlotTableOffset] = offset;
    g_heldSineTable = {};
    SendCommand(played ? frame::UploadWaveTable : frame::UploadTable);
    if (m_params[kSlotLinkOk] == 0)
        return false;
    return WriteTableAwaitAck(dc, words, count, ackLimitMs);
}

bool CRunEngine::WriteTableAwaitAck(plat::DrawContext& dc,
                                    const std::uint16_t* words,
                                    int count,
                                    std::int64_t ackLimitMs)
{
    // The words low byte first, in one write.
    m_txBuffer.resize(2 * static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        m_txBuffer[2 * n] = static_cast<std::uint8_t>(words[n] & 0xFF);
        m_txBuffer[2 * n + 1] = static_cast<std::uint8_t>(words[n] >> 8);
    }
    const int written = g_hComPort.Write(m_txBuffer.data(), static_cast<int>(m_txBuffer.size()));
    if (written > 0)
        m_dwBytesWritten += static_cast<std::uint32_t>(written);
    // The acknowledgement comes once the table is in: the line time of the table and the reply
    // margin, or the caller's limit; Stop, a hang-up or silence end the wait.
    const std::int64_t kept = m_iReplyLimitMs;
    const double lineSeconds = static_cast<double>(m_txBuffer.size()) * m_fTransferTime;
    if (ackLimitMs >= 0)
        m_iReplyLimitMs = static_cast<std::int64_t>(std::ceil(lineSeconds * 1000.0)) + ackLimitMs;
    else
        ExpectReplyWithin(lineSeconds);
    const RunRead ack = ReadFromLink(dc, 1);
    m_iReplyLimitMs = kept;
    return ack.Ok();
}

bool CRunEngine::HoldsTables(plat::DrawContext& dc, std::int32_t code, bool& answered)
{
    m_params[kSlotTableAmplitude] = code;
    answered = false;
    SendCommand(frame::QueryAmplitude);
    if (m_params[kSlotLinkOk] == 0)
        return false;
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(0);
    const RunRead held = ReadFromLink(dc, 2);
    m_iReplyLimitMs = kept;
    answered = held.Ok();
    return answered && static_cast<int>(std::trunc(held.value + 0.1f)) == code;
}

bool CRunEngine::CheckSineTables(plat::DrawContext& dc, bool upload)
{
    const float peak = m_fAmplitude / kRmsToPeak;
    bool answered = false;
    if (HoldsTables(dc, static_cast<std::int32_t>(std::trunc(peak * 14000.0f + 0.1f)), answered) || !answered)
        return answered;
    if (!upload)
        return true;
    ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        PumpMessages();
    return UploadSineTable(dc, 4096, 0);
}

bool CRunEngine::AveragedImpedance(plat::DrawContext& dc, float gain, int count, float& z, float& theta)
{
    const int n = std::max(1, count);
    float sumZ = 0.0f;
    float sumTheta = 0.0f;
    bool answered = false;
    for (int a = 0; a < n; ++a) {
        if (a > 0) {
            AcquireImpedanceWaveforms(dc, gain);
            if (m_params[kSlotAborted] != 0 || m_bLinkFailed != 0)
                return false;
        }
        ComputeImpedanceByFft();
        answered = answered || m_bZAnswered;
        sumZ += m_fZRatio;
        sumTheta += m_fZPhase;
    }
    m_bZAnswered = answered;
    z = sumZ / n;
    theta = sumTheta / n;
    return true;
}

bool CRunEngine::FoldedImpedance(
    plat::DrawContext& dc, float gain, int count, float f, float si, bool mirrored, float& z, float& theta)
{
    const int N = engine::imp::kRecordSamples;
    const int n = std::max(1, count);
    float sumI = 0.0f;
    float sumE = 0.0f;
    float ir = 0, ii = 0, er = 0, ei = 0;
    m_bZAnswered = false;
    for (int a = 0; a < n; ++a) {
        if (a > 0) {
            SetImpedanceAveraging();
            AcquireImpedanceWaveforms(dc, gain);
            if (m_params[kSlotAborted] != 0 || m_bLinkFailed != 0)
                return false;
        }
        Fft(N);
        PickFftPeak();
        ir = m_fPeakRe;
        ii = m_fPeakIm;
        m_bZAnswered = m_bZAnswered || engine::imp::HoldsPowerNear(m_pFftRe, m_pFftIm, m_iComp, N);
        std::copy(m_pFftRe + N, m_pFftRe + 2 * N, m_pFftRe);
        std::fill(m_pFftIm, m_pFftIm + N, 0.0f);
        Fft(N);
        PickFftPeak();
        er = m_fPeakRe;
        ei = m_fPeakIm;
        sumI += std::sqrt(ir * ir + ii * ii);
        sumE += std::sqrt(er * er + ei * ei);
    }
    z = engine::imp::RatioOverCurrent(sumE / n, sumI / n);
    const float phaseI = std::atan2(ii, ir) * 180.0f / kPi;
    const float phaseE = std::atan2(ei, er) * 180.0f / kPi;
    theta = f < 0.5f / si ? phaseI - phaseE : phaseE - phaseI;
    if (mirrored)
        theta = -theta;
    return true;
}

namespace {

using engine::imp::PlanRow;

// The single-frequency sweep from the High down to the Low Frequency: the plan, the range index
// and the flags that carry from point to point and from decade to decade, and the steps of a run.
class DescendingSweep
{
public:
    DescendingSweep(CRunEngine& engine, plat::DrawContext& dc);

    /// The plot, the tables the instrument holds, the cell and the start of the measurement;
    /// false when the run ends before its first point.
    bool SetUp();
    /// The start of decade k: false when it has no point to measure.
    bool StartDecade(int k);
    /// The decade's next point, null after its last.
    const PlanRow* NextPoint(int k);
    /// One point measured, corrected, stored and shown; false when the sweep ends.
    bool Measure(const PlanRow& row);
    /// The one-point reference has its point: the method returns at once.
    bool SinglePointDone() const { return m_single && m_index > 0; }
    /// What the sweep sets up on its way past decade k; false when the run ends.
    bool PassDecade(int k);
    /// The frequencies twice in x, Z' then Z'' in y, and the end commands (none after the
    /// one-point reference).
    int End();

private:
    bool Aborted() const { return m_e.m_params[kSlotAborted] != 0 || m_e.m_bLinkFailed != 0; }
    engine::imp::PlanInput Input() const;
    static std::vector<PlanRow> Rows(const engine::imp::ImpedancePlan& plan);
    void StartRange(int k, float f);
    float ProgramSampledPoint(int k, const PlanRow& row, float& si, bool& mirrored);
    bool Acquire(int k, float f, bool apply, int sums, bool averaging);
    bool SearchSampledRange(int k, float f);
    bool MeasureSampled(const PlanRow& row);
    bool MeasureCorrelation(const PlanRow& row);
    void Keep(int k, float f, float z, float theta);

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const bool m_ref;
    const bool m_single;
    const int m_half;
    const engine::imp::ImpedancePlan m_plan;
    std::vector<PlanRow> m_rows;
    std::size_t m_next = 0;
    std::vector<float> m_history; ///< one phase per stored point, for decade 1's jump filter
    int m_r = 3;                  ///< the range index
    bool m_stored = false;        ///< a sampled point is stored: the next starts from m_r
    int m_index = 0;              ///< points stored
    float m_gain = 1.0f;          ///< the potential gain of the point
    engine::imp::RangeState m_state;
};

DescendingSweep::DescendingSweep(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_ref(engine.m_bRefMeasuring != 0)
    , m_single(engine.m_bRefSinglePoint != 0)
    , m_half(engine.BufferCapacity() / 2)
    , m_plan(Input())
    , m_rows(Rows(m_plan))
    , m_history(m_plan.Rows().size() + 1, 0.0f)
{ }

std::vector<PlanRow> DescendingSweep::Rows(const engine::imp::ImpedancePlan& plan)
{
    // The measured points, then the one the sweep ends at by the Low Frequency.
    std::vector<PlanRow> rows = plan.Rows();
    if (plan.EndRow())
        rows.push_back(*plan.EndRow());
    return rows;
}

engine::imp::PlanInput DescendingSweep::Input() const
{
    engine::imp::PlanInput in;
    in.high = m_e.m_fHighFreq;
    in.low = m_e.m_fLowFreq;
    in.amplitude = m_e.m_fAmplitude;
    std::copy(m_e.m_iImpPointsPerDecade, m_e.m_iImpPointsPerDecade + 12, in.points);
    std::copy(m_e.m_fImpCycles, m_e.m_fImpCycles + 12, in.avrg);
    in.lineFrequency = m_e.m_iLineFrequency;
    in.fastPort = g_iBaud == 1;
    // A correlation point ends the sweep on the frequency it was measured at (below).
    in.correlationEndsPlan = false;
    return in;
}

bool DescendingSweep::SetUp()
{
    CRunEngine& e = m_e;
    // The run's manual sensitivities and the internal dummy cell (the reference sets its own).
    if (!m_ref) {
        std::copy(e.m_iImpAutoSens, e.m_iImpAutoSens + 12, e.m_iFixedRange);
    }
    // The point-smoothing switch goes on and stays on: a method that runs after a reference
    // measured by this sweep smooths its points too.
    e.m_params[kSlotDecadeSwitch] = 0;
    e.m_bSmoothImpedancePoints = 1;
    e.m_bBiasDone = 0;
    e.m_iPointCount = 0;

    // The one-point reference measures the run's frequency itself (on the record grid from
    // 100 kHz down) at a fixed range by the amplitude.
    if (m_single) {
        using namespace engine::imp;
        PlanRow row;
        const float f = e.m_fFrequency;
        row.decade = f > 1e6f ? 0 : (f > 1e5f ? 1 : 2);
        row.grid = f;
        row.frequency = f;
        if (row.decade > 0) {
            row.interval = SampledInterval(row.decade, f);
            row.frequency = RecordGridFrequency(f, row.interval, kRecordSamples);
            row.bin = ExpectedBin(row.frequency, row.interval, kRecordSamples);
        }
        const float a = e.m_fAmplitude;
        e.m_iFixedRange[row.decade] = row.decade < 2 ? (a <= 0.105f ? 5 : 4) : (a <= 0.02f ? 6 : (a <= 0.2f ? 5 : 4));
        m_rows.assign(1, row);
    }

    // The two panes of the Bode plot, the stabilising capacitor, the DAC range, the tables the
    // instrument holds.
    if (!m_single)
        e.DrawImpedanceSweepAxes(m_dc, m_ref ? 1.0f : e.m_fLowFreq, m_ref ? 3e6f : e.m_fHighFreq, m_ref);
    if (e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    e.SetAuxDac(0.0f);
    e.SelectDacRange(e.m_fAmplitude / kRmsToPeak);
    e.SleepMs(3);
    if (e.m_fLowFreq < 100000.1f && !e.CheckSineTables(m_dc, !m_ref))
        return false;

    // The cell: the reference measures the dummy cell at 0 V, the run its own after the
    // conditioning and the quiet time.
    if (m_ref) {
        e.SetPotentials(0.0f, 0.0f);
        e.ApplyImpedanceRange(m_r, e.m_fHighFreq);
    } else {
        e.SetPotentials(e.m_fFineE, e.m_fOffsetE);
        if (!e.ConditionCell(m_dc, false))
            return false;
        e.ApplyImpedanceRange(m_r, e.m_fHighFreq);
        if (!e.RestCell(m_dc))
            return false;
        e.m_fExpectedDuration = m_plan.ExpectedDuration();
        e.m_fShownRemaining = e.m_fExpectedDuration;
        e.TakeRunStartTick();
    }
    e.m_bias = 0.0f;
    e.SetAuxDac(0.0f);
    e.m_fCorrDc = 0.0f;
    e.SetE2Positive(e.m_fInitE);
    e.SetInputRanges(0, 0);
    return true;
}

bool DescendingSweep::StartDecade(int k)
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (m_next >= m_rows.size() || m_rows[m_next].decade != k)
        return false;
    e.m_iImpDecade = k;
    e.m_bDcCompensation = k >= FirstCompensatedDecade(e.m_iIBias) ? 1 : 0;
    e.m_bRangeReduced = 0;
    m_state = RangeState{};
    m_state.decade = k;
    m_state.internalDummyCell = e.m_bInternalDummyCell != 0;
    if (k <= kLastSampledDecade) {
        e.m_params[kSlotReadMode] = kSampledMode;
        e.m_params[kSlotSamples] = kRecordSamples;
        if (k <= 2)
            e.SetFilterPair(6, k == 2 ? 1 : 0);
        if (k == 2)
            e.SetInputRanges(0, 0);
    } else if (e.m_bStabCapOn) {
        e.SendCommand(frame::StabilizingCapOn);
    }
    if (k == 11)
        e.SetFilterPair(8, 8);
    // Decades 1 to 3 take their fixed or reference range once, at the last frequency the search
    // of their start point looked at.
    if (k >= 1 && k <= kLastSampledDecade)
        StartRange(k, StartSearchTop(k, e.m_iImpPointsPerDecade[k], e.m_fHighFreq));
    return true;
}

const PlanRow* DescendingSweep::NextPoint(int k)
{
    if (m_next >= m_rows.size() || m_rows[m_next].decade != k)
        return nullptr;
    return &m_rows[m_next++];
}

void DescendingSweep::StartRange(int k, float f)
{
    // The fixed range of the decade; the reference ranges while the reference or the dummy cell
    // of an automatic decade is measured (decade 0 takes them at every point).
    CRunEngine& e = m_e;
    if (e.m_iFixedRange[k] > 0) {
        m_r = e.m_iFixedRange[k] - 1;
        e.ApplyImpedanceRange(m_r, f);
    }
    if (k <= 2 && (m_ref || (e.m_bInternalDummyCell && e.m_iFixedRange[k] == 0))) {
        e.SelectReferenceRanges();
        m_r = e.m_iRefRange[k];
        e.ApplyImpedanceRange(m_r, f);
    }
}

bool DescendingSweep::Measure(const PlanRow& row)
{
    m_state.adjustments = 0;
    m_state.rangeReduced = m_e.m_bRangeReduced != 0;
    m_state.fixed = m_e.m_iFixedRange[row.decade];
    m_state.bias = m_e.m_bias;
    m_state.range = m_r;
    return row.decade <= engine::imp::kLastSampledDecade ? MeasureSampled(row) : MeasureCorrelation(row);
}

float DescendingSweep::ProgramSampledPoint(int k, const PlanRow& row, float& si, bool& mirrored)
{
    // The frequency, the sine and the sample clock of a sampled point; the generator takes at
    // most 0.707 V while it is programmed.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const float kept = e.m_fAmplitude;
    float f = row.grid;
    si = row.interval;
    mirrored = false;
    if (k == 0) {
        StartRange(k, f);
        e.m_fFrequency = f;
        e.QuantizeFrequency();
        e.m_fAmplitude = std::min(e.m_fAmplitude, kGeneratorLimit);
        f = e.SetSineGenerator();
        e.m_fAmplitude = kept;
        e.m_fFrequency = f;
        e.FindSampleClockDivisor(f);
        si = DivisorInterval(e.m_fClockDivisor);
        e.m_iComp = FoldedBin(f, si, kRecordSamples, mirrored);
    } else {
        if (k == 3)
            e.SetFilterPair(row.filter1, row.filter2);
        f = row.frequency;
        e.m_iComp = row.bin;
        e.m_fFrequency = f;
        e.m_fAmplitude = std::min(e.m_fAmplitude, kGeneratorLimit);
        e.SetSineGenerator();
        e.m_fAmplitude = kept;
        e.m_params[kSlotSums] = std::min(64, static_cast<int>(e.m_fImpCycles[k] * 0.8f / (kRecordSamples * si)));
    }
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);
    return f;
}

bool DescendingSweep::Acquire(int k, float f, bool apply, int sums, bool averaging)
{
    // One acquisition at range r: the range (unless kept), the potential gain, the d.c.
    // compensation, the records.
    CRunEngine& e = m_e;
    if (apply)
        e.ApplyImpedanceRange(m_r, f);
    m_gain = e.SelectGainForAmplitude(f, 0);
    e.CompensateDcOffset();
    m_stored = false;
    if (averaging) {
        e.SetImpedanceAveraging();
    } else {
        if (sums > 0)
            e.m_params[kSlotSums] = sums;
        if (k == 1)
            e.m_params[kSlotDecadeSwitch] = 0;
        if (k == 2)
            e.m_params[kSlotDecadeSwitch] = 1;
    }
    e.AcquireImpedanceWaveforms(m_dc, m_gain);
    return !Aborted();
}

bool DescendingSweep::SearchSampledRange(int k, float f)
{
    // Trials until one stands or the range is to be measured; then the measurement and its
    // check, which may search again.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int trialSums = k == 0 ? 20 : 10;
    RangeAction action = RangeAction::Search;
    if ((k <= 2 && (e.m_iFixedRange[k] > 0 || e.m_bInternalDummyCell)) || m_stored)
        action = RangeAction::Measure;
    bool apply = k > 2 ? m_stored : (m_stored && e.m_iFixedRange[k] == 0 && !e.m_bInternalDummyCell);
    while (action != RangeAction::Accept) {
        const bool trial = action == RangeAction::Search || action == RangeAction::Retry;
        m_state.range = m_r;
        m_state.fixed = e.m_iFixedRange[k];
        if (!(trial ? Acquire(k, f, true, trialSums, false) : Acquire(k, f, apply, 0, k == 0)))
            return false;
        // The acquisition's DC compensation may have moved the bias and lowered the range: the
        // decision reads both as it left them.
        m_state.bias = e.m_bias;
        m_state.rangeReduced = e.m_bRangeReduced != 0;
        const RangeDecision d =
            DecideRange(m_state, trial ? RangeStage::Trial : RangeStage::Check, e.m_fSignalHigh, e.m_fSignalLow);
        m_r = d.next.range;
        e.m_iFixedRange[k] = d.next.fixed;
        e.m_bRangeReduced = d.next.rangeReduced ? 1 : 0;
        m_state = d.next;
        action = d.action;
        apply = true;
    }
    return true;
}

bool DescendingSweep::MeasureSampled(const PlanRow& row)
{
    const int k = row.decade;
    if (row.endsSweep) {
        // The point below 0.99 x Low Frequency is set up as far as its frequency (decade 0 at
        // its fixed or reference range, decade 3 with its filters) and not measured.
        CRunEngine& e = m_e;
        if (k == 0) {
            StartRange(k, row.grid);
            e.m_fFrequency = row.grid;
            e.QuantizeFrequency();
        } else {
            if (k == 3)
                e.SetFilterPair(row.filter1, row.filter2);
            e.m_iComp = row.bin;
        }
        return false;
    }
    float si = 0.0f;
    bool mirrored = false;
    const float f = ProgramSampledPoint(k, row, si, mirrored);
    if (!SearchSampledRange(k, f))
        return false;

    // The impedance, averaged over the decade's acquisitions.
    const int n = std::max(1, static_cast<int>(m_e.m_fImpCycles[k]));
    float z = 0.0f;
    float theta = 0.0f;
    const bool ok = k == 0 ? m_e.FoldedImpedance(m_dc, m_gain, n, f, si, mirrored, z, theta)
                           : m_e.AveragedImpedance(m_dc, m_gain, n, z, theta);
    if (!ok)
        return false;
    // The reference's own points (the internal dummy cell) are no points of the run.
    if (!m_ref)
        m_e.CountAcPoint(m_e.m_bZAnswered);
    Keep(k, f, z, engine::imp::WrapPhaseOnce(theta + 180.0f));
    m_stored = true;
    return true;
}

bool DescendingSweep::MeasureCorrelation(const PlanRow& row)
{
    // A correlation point: its words at the present range (the cycle fit may move f), then
    // readings until the range stands.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int k = row.decade;
    const CorrelationWords c = CorrelationPoint(k, row.grid, m_r, e.m_fImpCycles[k], e.m_iLineFrequency);
    if (k != 11) {
        int f1 = 0, f2 = 0;
        FilterPair(k, row.grid, f1, f2);
        e.SetFilterPair(f1, f2);
    }
    const float f = c.frequency;
    e.m_fFrequency = f;
    e.m_params[kSlotSamples] = c.samples;
    e.m_params[kSlotPlayedTable] = c.tableOffset;
    e.m_params[kSlotSums] = c.sums;
    if (CorrelationAveragesLimited(c.periods, e.m_fImpCycles[k]))
        e.ShowNotice(m_dc, RunStatusField::Line2, kAveragesLimitedText, kAveragesLimitedText);
    e.m_fSampleInterval = c.interval;
    e.m_fSamplesPerPoint = static_cast<float>(c.count);
    e.m_params[kSlotCount] = c.count & 0xFFFF;
    e.m_params[kSlotCountHigh] = (c.count >> 16) & 0xFFFF;
    e.m_params[kSlotTimerWord] = c.word236;
    e.SetSamplingTimer(c.interval);
    e.m_params[kSlotQuarter] = c.samples / 4;
    if (e.m_iFixedRange[k] > 0) {
        m_r = e.m_iFixedRange[k] - 1;
        e.ApplyImpedanceRange(m_r, f);
    }
    for (;;) {
        if (e.m_iFixedRange[k] == 0)
            e.ApplyImpedanceRange(m_r, f);
        m_gain = e.SelectGainForAmplitude(f, 0);
        e.CompensateDcOffset();
        if (c.waitMs > 0)
            e.SleepMs(static_cast<float>(c.waitMs));
        e.ReadCorrelation(m_dc, static_cast<float>(std::max(1, c.count)));
        if (Aborted())
            return false;
        m_state.range = m_r;
        m_state.fixed = e.m_iFixedRange[k];
        m_state.bias = e.m_bias;
        m_state.rangeReduced = e.m_bRangeReduced != 0;
        const RangeDecision d = DecideRange(m_state, RangeStage::Trial, e.m_fSignalHigh, e.m_fSignalLow);
        m_r = d.next.range;
        e.m_bRangeReduced = d.next.rangeReduced ? 1 : 0;
        m_state = d.next;
        if (d.action == RangeAction::Accept)
            break;
    }
    const CorrelationZ z = CorrelationImpedance(
        e.m_fCorrInPhase1, e.m_fCorrQuad1, e.m_fCorrInPhase2, e.m_fCorrQuad2, e.m_fCurrentScale, m_gain);
    if (!m_ref)
        e.CountAcPoint(z.answered);
    Keep(k, f, z.z, z.phase);

    // The end tests of a correlation point.
    if (e.m_fLowFreq > e.m_pX[m_index - 1] || e.CheckStopPause(m_dc) == 1)
        return false;
    if (g_iReplotRequest)
        e.Replot(m_dc);
    return e.CheckAbortLevel(e.m_fSignalHigh * e.m_fCurrentScale) != 1;
}

void DescendingSweep::Keep(int k, float f, float z, float theta)
{
    // Stores, corrects and shows point i at f with |Z| and phase theta (wrapped once).
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int i = m_index;
    if (k <= 2 && !m_ref) {
        const int r = ReferenceEntry(k, f);
        if (r >= 0 && r < kReferenceEntries) {
            theta += e.m_fImpDecadeWork[r];
            if (e.m_fImpDecadeFactor[r] != 0.0f)
                z /= e.m_fImpDecadeFactor[r];
        }
    }
    if (i < static_cast<int>(m_history.size()))
        m_history[i] = theta;
    if (k == 1 && i < static_cast<int>(m_history.size()))
        theta = FilterPhaseJump(theta, k, f, i, m_history);
    theta += FixedPhaseShift(k, f);
    e.m_pX[i] = f;
    e.m_pY[i] = z * std::cos(theta * kPi / 180.0f);
    e.m_pY[m_half + i] = z * std::sin(theta * kPi / 180.0f);
    m_index = i + 1;
    if (m_single) {
        e.m_iPointCount = m_index;
        return;
    }
    if (k >= 4 || !m_ref) {
        e.m_iPointCount = i;
        e.SmoothImpedancePoints();
        e.AppendSmoothedPoint(i, m_half);
        e.ShowStatus(
            m_dc,
            RunStatusField::Line1,
            ImpedanceStatus(k, e.m_iFixedRange[k] != 0, f, e.m_fImpMagnitude, e.m_fImpPhase, e.m_fNominalScale));
        e.PlotImpedancePoint(m_dc, e.m_pX[i], e.m_pY[i], e.m_pY[m_half + i]);
    }
    e.m_iPointCount = m_index;
}

bool DescendingSweep::PassDecade(int k)
{
    CRunEngine& e = m_e;
    if (k == 1)
        e.m_params[kSlotDecadeSwitch] = 1;
    if (Aborted())
        return false;
    if (k == 2 || k == 3)
        e.SetInputRanges(1, 1);
    if (k == 3) {
        e.m_params[kSlotSineAmplitude] = 0;
        e.SendCommand(frame::SetSineWords);
    }
    for (const engine::imp::PlanUpload& u : m_plan.Uploads()) {
        if (u.afterDecade == k && !e.UploadSineTable(m_dc, u.length, u.offset))
            return false;
    }
    if (k == 6) {
        e.m_params[kSlotPlayedTable] = 20000;
        e.m_params[kSlotSamples] = 4096;
        e.m_params[kSlotQuarter] = 1024;
    }
    return true;
}

int DescendingSweep::End()
{
    CRunEngine& e = m_e;
    if (m_single)
        return 1;
    const int n = m_index;
    for (int j = 0; j < n && n + j < e.BufferCapacity(); ++j) {
        e.m_pX[n + j] = e.m_pX[j];
        e.m_pY[n + j] = e.m_pY[m_half + j];
    }
    e.m_iPointCount = n;
    e.SetAuxDac(0.0f);
    e.CellOff();
    e.SetInputRanges(1, 1);
    e.SendCommand(frame::EndImpedance);
    e.SleepMs(5);
    return 1;
}

} // namespace

int CRunEngine::RunImpSingleFrequency(plat::DrawContext& dc)
{
    if (!m_pX || !m_pY || BufferCapacity() / 2 <= 0)
        return RefuseRun(engine::kRunErrNoMemory);
    DescendingSweep sweep(*this, dc);
    if (!sweep.SetUp())
        return sweep.End();
    for (int k = 0; k < engine::imp::kDecades; ++k) {
        if (sweep.StartDecade(k)) {
            while (const engine::imp::PlanRow* row = sweep.NextPoint(k)) {
                if (!sweep.Measure(*row))
                    return sweep.End();
            }
            if (sweep.SinglePointDone())
                return 1;
        }
        if (!sweep.PassDecade(k))
            return sweep.End();
    }
    return sweep.End();
}
