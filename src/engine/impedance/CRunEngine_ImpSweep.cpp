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
    const std::string format =
        std::string("Freq=") + kDecimals[d] + "Hz  Z=%.3e  Phase=%.1f  ManuSens=%4.0e     ";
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
    const RunRead ack = ReadByteAbortable(dc);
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
    const RunRead held = ReadWordAbortable(dc);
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
    for (int a = 0; a < n; ++a) {
        if (a > 0) {
            AcquireImpedanceWaveforms(dc, gain);
            if (m_params[kSlotAborted] != 0 || m_bLinkFailed != 0)
                return false;
        }
        ComputeImpedanceByFft();
        sumZ += m_fZRatio;
        sumTheta += m_fZPhase;
    }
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
        std::copy(m_pFftRe + N, m_pFftRe + 2 * N, m_pFftRe);
        std::fill(m_pFftIm, m_pFftIm + N, 0.0f);
        Fft(N);
        PickFftPeak();
        er = m_fPeakRe;
        ei = m_fPeakIm;
        sumI += std::sqrt(ir * ir + ii * ii);
        sumE += std::sqrt(er * er + ei * ei);
    }
    z = (sumE / n) / (sumI / n);
    const float phaseI = std::atan2(ii, ir) * 180.0f / kPi;
    const float phaseE = std::atan2(ei, er) * 180.0f / kPi;
    theta = f < 0.5f / si ? phaseI - phaseE : phaseE - phaseI;
    if (mirrored)
        theta = -theta;
    return true;
}

int CRunEngine::RunImpSingleFrequency(plat::DrawContext& dc)
{
    using namespace engine::imp;
    const bool ref = m_bChecking != 0;
    const bool single = m_bCheckingUntimed != 0;
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || half <= 0)
        return 0;
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };

    // The run's manual sensitivities and the internal dummy cell (the reference sets its own).
    if (!ref) {
        std::copy(m_iImpAutoSens, m_iImpAutoSens + 12, m_iFixedRange);
        m_bInternalDummyCell = m_bDummyCell;
    }
    m_params[kSlotDecadeSwitch] = 0;
    m_bBiasDone = 0;
    m_iPointCount = 0;

    PlanInput in;
    in.high = m_fHighFreq;
    in.low = m_fLowFreq;
    in.amplitude = m_fAmplitude;
    std::copy(m_iImpPointsPerDecade, m_iImpPointsPerDecade + 12, in.points);
    std::copy(m_fImpCycles, m_fImpCycles + 12, in.avrg);
    in.lineFrequency = m_iLineFrequency;
    in.fastPort = g_iBaud == 1;
    const ImpedancePlan plan(in);

    // One phase per stored point for decade 1's jump filter, sized from the plan.
    std::vector<float> history(plan.Rows().size() + 1, 0.0f);

    // Set-up: the two panes of the Bode plot, the stabilising capacitor, the DAC range, the
    // tables the instrument holds.
    if (!single)
        DrawImpedanceSweepAxes(dc, ref ? 1.0f : m_fLowFreq, ref ? 3e6f : m_fHighFreq, ref);
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    SetAuxDac(0.0f);
    SelectDacRange(m_fAmplitude / kRmsToPeak);
    SleepMs(3);

    int r = 3;
    bool stored = false; // a point of the sampled decades is stored: their search may start from r
    bool ended = false;
    int i = 0;
    auto finish = [&] {
        // The frequencies twice in x, Z' then Z'' in y (Z'' keeps its copy in the upper half).
        const int n = i;
        for (int j = 0; j < n && n + j < BufferCapacity(); ++j) {
            m_pX[n + j] = m_pX[j];
            m_pY[n + j] = m_pY[half + j];
        }
        m_iPointCount = n;
        SetAuxDac(0.0f);
        CellOff();
        SetInputRanges(1, 1);
        SendCommand(frame::EndImpedance);
        SleepMs(5);
        return 1;
    };

    if (in.low < 100000.1f && !CheckSineTables(dc, !ref))
        return finish();
    if (ref) {
        SetPotentials(0.0f, 0.0f);
        ApplyImpedanceRange(r, m_fHighFreq);
    } else {
        SetPotentials(m_fFineE, m_fOffsetE);
        if (!ConditionCell(dc, false))
            return finish();
        ApplyImpedanceRange(r, m_fHighFreq);
        if (!RestCell(dc))
            return finish();
        m_fExpectedDuration = plan.ExpectedDuration();
        m_fShownRemaining = m_fExpectedDuration;
        m_dwStartTick = plat::TickCount();
    }
    m_fAuxDacValue = 0.0f;
    SetAuxDac(0.0f);
    m_fCorrDc = 0.0f;
    SetE2Positive(m_fInitE);
    SetInputRanges(0, 0);

    const int firstCompensated = FirstCompensatedDecade(m_iIBias);
    // Stores, corrects and shows the point i at f with |Z| and phase theta (wrapped once).
    auto keep = [&](int k, float f, float z, float theta) {
        if (k <= 2 && !ref) {
            const int e = ReferenceEntry(k, f);
            if (e >= 0 && e < kReferenceEntries) {
                theta += m_fImpDecadeWork[e];
                if (m_fImpDecadeFactor[e] != 0.0f)
                    z /= m_fImpDecadeFactor[e];
            }
        }
        if (i < static_cast<int>(history.size()))
            history[i] = theta;
        if (k == 1 && i < static_cast<int>(history.size()))
            theta = FilterPhaseJump(theta, k, f, i, history);
        theta += FixedPhaseShift(k, f);
        const float re = z * std::cos(theta * kPi / 180.0f);
        const float im = z * std::sin(theta * kPi / 180.0f);
        m_pX[i] = f;
        m_pY[i] = re;
        m_pY[half + i] = im;
        if (single) {
            m_iPointCount = i + 1;
            ++i;
            return;
        }
        const bool shows = k >= 4 || !ref;
        if (shows) {
            m_iPointCount = i;
            ComputeImpedanceMagnitudePhase();
            AppendRetrieveRecord(&m_pX[i]);
            AppendRetrieveRecord(&m_pY[i]);
            AppendRetrieveRecord(&m_pY[half + i]);
            ShowStatus(dc,
                       RunStatusField::Line1,
                       ImpedanceStatus(k, m_iFixedRange[k] != 0, f, m_fImpMagnitude, m_fImpPhase, m_fCurrentScale));
            PlotImpedancePoint(dc, m_pX[i], m_pY[i], m_pY[half + i]);
        }
        ++i;
        m_iPointCount = i;
    };

    // The one-point reference measures the run's frequency itself (on the record grid from
    // 100 kHz down) at a fixed range by the amplitude.
    std::vector<PlanRow> rows = plan.Rows();
    if (single) {
        PlanRow row;
        const float f = m_fFrequency;
        row.decade = f > 1e6f ? 0 : (f > 1e5f ? 1 : 2);
        row.grid = f;
        row.frequency = f;
        if (row.decade > 0) {
            row.interval = SampledInterval(row.decade, f);
            row.frequency = RecordGridFrequency(f, row.interval, kRecordSamples);
            row.bin = ExpectedBin(row.frequency, row.interval, kRecordSamples);
        }
        const float a = m_fAmplitude;
        m_iFixedRange[row.decade] = row.decade < 2 ? (a <= 0.105f ? 5 : 4) : (a <= 0.02f ? 6 : (a <= 0.2f ? 5 : 4));
        rows.assign(1, row);
    }
    std::size_t next = 0;
    for (int k = 0; k < kDecades && !ended; ++k) {
        if (next < rows.size() && rows[next].decade == k) {
            m_iImpDecade = k;
            m_bDcCompensation = k >= firstCompensated ? 1 : 0;
            m_bRangeReduced = 0;
            RangeState st;
            st.decade = k;
            st.internalDummyCell = m_bInternalDummyCell != 0;
            const float firstGrid = rows[next].grid;
            if (k <= kLastSampledDecade) {
                m_params[kSlotReadMode] = kSampledMode;
                m_params[kSlotSamples] = kRecordSamples;
                if (k <= 2)
                    SetFilterPair(6, k == 2 ? 1 : 0);
                if (k == 2)
                    SetInputRanges(0, 0);
            } else if (m_bStabCapOn) {
                SendCommand(frame::StabilizingCapOn);
            }
            if (k == 11)
                SetFilterPair(8, 8);
            // Fixed and reference ranges of the decade (decade 0 takes them at every point).
            auto startRange = [&](float f) {
                if (m_iFixedRange[k] > 0) {
                    r = m_iFixedRange[k] - 1;
                    ApplyImpedanceRange(r, f);
                }
                if (k <= 2 && (ref || (m_bInternalDummyCell && m_iFixedRange[k] == 0))) {
                    SelectReferenceRanges();
                    r = m_iRefRange[k];
                    ApplyImpedanceRange(r, f);
                }
            };
            if (k >= 1 && k <= kLastSampledDecade)
                startRange(firstGrid);

            for (; next < rows.size() && rows[next].decade == k && !ended; ++next) {
                const PlanRow& row = rows[next];
                float f = row.grid;
                float gain = 1.0f;
                st.adjustments = 0;
                st.rangeReduced = m_bRangeReduced != 0;
                st.fixed = m_iFixedRange[k];
                st.bias = m_fAuxDacValue;
                st.range = r;
                if (k <= kLastSampledDecade) {
                    // Frequency, sine and sample clock of a sampled point.
                    bool mirrored = false;
                    float si = row.interval;
                    if (k == 0) {
                        startRange(f);
                        m_fFrequency = f;
                        QuantizeFrequency();
                        const float kept = m_fAmplitude;
                        m_fAmplitude = std::min(m_fAmplitude, kGeneratorLimit);
                        f = SetSineGenerator();
                        SendCommand(frame::SetSineWords);
                        m_fAmplitude = kept;
                        m_fFrequency = f;
                        FindSampleClockDivisor(f);
                        si = DivisorInterval(m_fClockDivisor);
                        m_iComp = FoldedBin(f, si, kRecordSamples, mirrored);
                    } else {
                        if (k == 3)
                            SetFilterPair(row.filter1, row.filter2);
                        f = row.frequency;
                        m_iComp = row.bin;
                        m_fFrequency = f;
                        const float kept = m_fAmplitude;
                        m_fAmplitude = std::min(m_fAmplitude, kGeneratorLimit);
                        SetSineGenerator();
                        SendCommand(frame::SetSineWords);
                        m_fAmplitude = kept;
                        m_params[kSlotSums] =
                            std::min(64, static_cast<int>(m_fImpCycles[k] * 0.8f / (kRecordSamples * si)));
                    }
                    m_fSampleInterval = si;
                    SetSamplingTimer(si);

                    // One acquisition at range r: the range (unless kept), the potential gain,
                    // the d.c. compensation, the records.
                    auto acquire = [&](bool apply, int sums) {
                        if (apply)
                            ApplyImpedanceRange(r, f);
                        gain = SelectGainForAmplitude(f, 0);
                        CompensateDcOffset();
                        stored = false;
                        if (sums > 0)
                            m_params[kSlotSums] = sums;
                        if (k == 1)
                            m_params[kSlotDecadeSwitch] = 0;
                        if (k == 2)
                            m_params[kSlotDecadeSwitch] = 1;
                        AcquireImpedanceWaveforms(dc, gain);
                        return !aborted();
                    };
                    auto take = [&](const RangeDecision& d) {
                        r = d.next.range;
                        m_iFixedRange[k] = d.next.fixed;
                        m_bRangeReduced = d.next.rangeReduced ? 1 : 0;
                        st = d.next;
                    };
                    auto measure = [&](bool apply) {
                        if (k == 0) {
                            if (apply)
                                ApplyImpedanceRange(r, f);
                            gain = SelectGainForAmplitude(f, 0);
                            CompensateDcOffset();
                            stored = false;
                            SetImpedanceAveraging();
                            AcquireImpedanceWaveforms(dc, gain);
                            return !aborted();
                        }
                        return acquire(apply, 0);
                    };
                    const int trialSums = k == 0 ? 20 : 10;
                    // The search: trials until one stands or the range is to be measured; then
                    // the measurement and its check, which may search again.
                    RangeAction action;
                    if (k <= 2 && (m_iFixedRange[k] > 0 || m_bInternalDummyCell))
                        action = RangeAction::Measure;
                    else if (stored)
                        action = RangeAction::Measure;
                    else
                        action = RangeAction::Search;
                    bool applyFirst = k > 2 ? stored : (stored && m_iFixedRange[k] == 0 && !m_bInternalDummyCell);
                    bool ok = true;
                    while (ok && action != RangeAction::Accept) {
                        if (action == RangeAction::Search || action == RangeAction::Retry) {
                            st.range = r;
                            st.fixed = m_iFixedRange[k];
                            st.bias = m_fAuxDacValue;
                            ok = acquire(true, trialSums);
                            if (!ok)
                                break;
                            const RangeDecision d = DecideRange(st, RangeStage::Trial, m_fSignalHigh, m_fSignalLow);
                            take(d);
                            action = d.action;
                            applyFirst = true;
                            continue;
                        }
                        // Measure, then the check.
                        st.range = r;
                        st.fixed = m_iFixedRange[k];
                        st.bias = m_fAuxDacValue;
                        ok = measure(applyFirst);
                        if (!ok)
                            break;
                        const RangeDecision d = DecideRange(st, RangeStage::Check, m_fSignalHigh, m_fSignalLow);
                        take(d);
                        action = d.action;
                        applyFirst = true;
                    }
                    if (!ok) {
                        ended = true;
                        break;
                    }

                    // The impedance, averaged over the decade's acquisitions.
                    const int n = std::max(1, static_cast<int>(m_fImpCycles[k]));
                    float z = 0.0f;
                    float theta = 0.0f;
                    ok = k == 0 ? FoldedImpedance(dc, gain, n, f, si, mirrored, z, theta)
                                : AveragedImpedance(dc, gain, n, z, theta);
                    if (!ok) {
                        ended = true;
                        break;
                    }
                    theta += 180.0f;
                    keep(k, f, z, engine::imp::WrapPhaseOnce(theta));
                    stored = true;
                    continue;
                }

                // A correlation point: its words at the present range (the cycle fit may move f).
                const CorrelationWords c = CorrelationPoint(k, row.grid, r, m_fImpCycles[k], m_iLineFrequency);
                if (k != 11) {
                    int f1 = 0, f2 = 0;
                    FilterPair(k, row.grid, f1, f2);
                    SetFilterPair(f1, f2);
                }
                f = c.frequency;
                m_fFrequency = f;
                m_params[kSlotSamples] = c.samples;
                m_params[kSlotPlayedTable] = c.tableOffset;
                m_params[kSlotSums] = c.sums;
                m_fSampleInterval = c.interval;
                m_fSamplesPerPoint = static_cast<float>(c.count);
                m_params[kSlotCount] = c.count & 0xFFFF;
                m_params[kSlotCountHigh] = (c.count >> 16) & 0xFFFF;
                m_params[kSlotTimerWord] = c.word236;
                SetSamplingTimer(c.interval);
                m_params[kSlotQuarter] = c.samples / 4;
                if (m_iFixedRange[k] > 0) {
                    r = m_iFixedRange[k] - 1;
                    ApplyImpedanceRange(r, f);
                }
                bool ok = true;
                for (;;) {
                    if (m_iFixedRange[k] == 0)
                        ApplyImpedanceRange(r, f);
                    gain = SelectGainForAmplitude(f, 0);
                    CompensateDcOffset();
                    if (c.waitMs > 0)
                        PumpAndSleep(c.waitMs);
                    ReadCorrelation(dc, static_cast<float>(std::max(1, c.count)));
                    if (aborted()) {
                        ok = false;
                        break;
                    }
                    st.range = r;
                    st.fixed = m_iFixedRange[k];
                    st.bias = m_fAuxDacValue;
                    st.rangeReduced = m_bRangeReduced != 0;
                    const RangeDecision d = DecideRange(st, RangeStage::Trial, m_fSignalHigh, m_fSignalLow);
                    const int measuredAt = r;
                    r = d.next.range;
                    m_bRangeReduced = d.next.rangeReduced ? 1 : 0;
                    st = d.next;
                    if (d.action == RangeAction::Accept) {
                        // A range raised for the next point leaves this point's scale as read.
                        if (r != measuredAt)
                            SelectImpedanceGainStages(measuredAt, f);
                        break;
                    }
                }
                if (!ok) {
                    ended = true;
                    break;
                }
                const CorrelationZ z = CorrelationImpedance(
                    m_fCorrInPhase1, m_fCorrQuad1, m_fCorrInPhase2, m_fCorrQuad2, m_fCurrentScale, gain);
                keep(k, f, z.z, z.phase);
                if (r != st.range)
                    r = st.range;
                // The end tests of a correlation point.
                if (m_fLowFreq > m_pX[i - 1] || CheckStopPause(dc) == 1) {
                    ended = true;
                    break;
                }
                if (g_iReplotRequest)
                    Replot(dc);
                if (CheckAbortLevel(m_fSignalHigh * m_fCurrentScale) == 1) {
                    ended = true;
                    break;
                }
            }
            if (single && i > 0)
                return 1;
        }
        if (k == 1)
            m_params[kSlotDecadeSwitch] = 1;
        if (ended || aborted())
            break;
        // What the sweep sets up on its way past each decade.
        if (k == 2 || k == 3)
            SetInputRanges(1, 1);
        if (k == 3) {
            m_params[kSlotSineAmplitude] = 0;
            SendCommand(frame::SetSineWords);
        }
        for (const PlanUpload& u : plan.Uploads()) {
            if (u.afterDecade == k && !UploadSineTable(dc, u.length, u.offset)) {
                ended = true;
                break;
            }
        }
        if (k == 6 && !ended) {
            m_params[kSlotPlayedTable] = 20000;
            m_params[kSlotSamples] = 4096;
            m_params[kSlotQuarter] = 1024;
        }
    }
    if (single)
        return 1;
    return finish();
}
