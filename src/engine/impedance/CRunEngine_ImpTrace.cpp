// Impedance at one frequency against time or against potential: the band of the frequency fixes
// the measuring road for the whole run (sampled records and the FFT from 1 kHz up, the
// instrument's correlation sums below); every point searches its own current range, is stored
// as Z' and Z'', recorded, shown and plotted as log |Z| and phase on two graphs.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/impedance/traceplan.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRmsToPeak = 0.70710677f;
constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotTablePlace = 268;
constexpr int kSlotDecadeSwitch = 270;
constexpr int kSlotSums = 271;
constexpr int kSlotCount = 262;
constexpr int kSlotCountHigh = 263;
constexpr int kSlotTimerWord = 236;
constexpr int kSlotCycleWord = 291;
constexpr int kSlotCycleSelect = 293;
constexpr int kSlotPlayedTable = 298;
constexpr int kRecord = engine::imp::kRecordSamples;
constexpr int kTableMode = 15;

// The limits of the range search of a sampled band: the search acquisition's overload level,
// its span limit and its raise limit, the final acquisition's overload level and raise limit
// (the levels in brackets at range index 1), and the guard a raise must keep within.
struct SampledLimits
{
    int searchSums;
    float searchOver, searchOver1, searchSpan, searchSpan1, searchRaise;
    float finalOver, finalOver1, finalRaise;
    float guard;
};
constexpr SampledLimits kSampled[4] = {
    { 20, 0.8f, 0.5f, 0.8f, 0.5f, 0.2f, 0.8f, 0.5f, 0.04f, 0.28f },
    { 10, 2.5f, 2.0f, 2.0f, 2.0f, 0.16f, 2.5f, 2.2f, 0.12f, 0.28f },
    { 8, 2.5f, 2.0f, 2.5f, 2.5f, 0.2f, 2.5f, 2.5f, 0.2f, 0.28f },
    { 64, 8.0f, 2.4f, 5.0f, 2.0f, 0.6f, 8.0f, 2.4f, 0.45f, 0.8f },
};

// The instrument's sine tables for the correlation bands: points per period and table place.
struct SineTable
{
    int length;
    int place;
};
constexpr SineTable kTables[6] = { { 4096, 0 },     { 256, 13000 },   { 512, 14000 },
                                   { 1024, 15000 }, { 2048, 17000 }, { 40960, 20000 } };

// Band 3's frequency on its table grid: the nearest of base / n (a tie keeps the smaller n).
void TableGrid(float f, float& grid, int& n)
{
    float base = 5e5f;
    int first = 200;
    int last = 500;
    if (f >= 5000.0f) {
        base = 2e6f;
        last = 399;
    } else if (f >= 2500.0f) {
        base = 1e6f;
        last = 399;
    }
    n = first;
    grid = base / static_cast<float>(first);
    for (int k = first; k <= last; ++k) {
        const float g = base / static_cast<float>(k);
        if (std::fabs(g - f) < std::fabs(grid - f)) {
            grid = g;
            n = k;
        }
    }
}

// The status line of a point.
std::string TraceStatus(bool byPotential, int band, bool manual, float x, float z, float phase, float sens)
{
    const char* kind = manual ? "ManuSens" : "AutoSens";
    std::string lead = byPotential ? plat::Format("E = %.3fV", x) : plat::Format("Time = %.1fs", x);
    const std::string sensText = plat::Format(band == 4 ? "%.1e" : "%4.0e", sens);
    int blanks = 3;
    if (byPotential)
        blanks = band == 4 ? 2 : 3;
    else if (!manual)
        blanks = band == 4 || band == 2 || band >= 5 ? 5 : 4;
    const std::string tail(static_cast<std::size_t>(blanks), ' ');
    return lead + plat::Format("  Z=%.3e  Phase=%.1f  ", z, phase) + kind + "=" + sensText + tail;
}

} // namespace

int CRunEngine::RunImpt(plat::DrawContext& dc)
{
    using namespace engine::imp;
    const bool byPotential = m_iTechnique == tech::IMPE;
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || half <= 0)
        return 0;
    // A potential run from a potential to itself, or by no step, would step without end.
    if (byPotential && (m_fInitE == m_fFinalE || !(m_fIncrE > 0.0f))) {
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Init E and Final E must differ, and Incr E must be above 0.",
                          "Error",
                          plat::MsgButtons::Ok,
                          plat::MsgIcon::Error);
        return 0;
    }
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };
    const float peak = m_fAmplitude / kRmsToPeak;
    const int fixed = m_iAutoSens ? 0 : std::clamp(m_iSensIndex + 1, 1, 12);
    std::fill(m_iFixedRange, m_iFixedRange + 12, 0);
    m_iFixedRange[2] = fixed;

    // 1. Time base and the two graphs.
    const float interval = byPotential ? 1.0f : TraceSampleInterval(m_fRunTime, m_fSampleInterval, half);
    DrawImpedanceTracePanes(dc,
                            byPotential ? std::min(m_fInitE, m_fFinalE) : 0.0f,
                            byPotential ? std::max(m_fInitE, m_fFinalE) : std::min(m_fRunTime, 50.0f * interval));

    int n = 0;
    auto finish = [&] {
        // x, Z' in the first n elements and x, Z'' in the next n.
        for (int k = 0; k < n && n + k < BufferCapacity(); ++k) {
            m_pX[n + k] = m_pX[k];
            m_pY[n + k] = m_pY[half + k];
        }
        m_iPointCount = n;
        // The run's record keeps the working interval between points, not the record's.
        m_fSampleInterval = interval;
        SetAuxDac(0.0f);
        CellOff();
        SendCommand(frame::EndImpedance);
        SleepMs(5);
        return 1;
    };

    // The instrument's tables for the correlation road: all six sent when the amplitude code it
    // holds differs from the run's. false when a reply did not come.
    auto sendTables = [&] {
        bool answered = false;
        if (HoldsTables(dc, static_cast<std::int32_t>(std::trunc(peak * 13000.0f + 0.1f)), answered) || !answered)
            return answered;
        ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
        for (int k = 0; k < 600; ++k)
            PumpMessages();
        for (const SineTable& t : kTables) {
            if (!UploadSineTable(dc, t.length, t.place))
                return false;
        }
        PumpMessages();
        ShowStatus(dc, RunStatusField::Checking, std::string(112, ' '));
        return true;
    };

    // 2. DAC range and, for the correlation road, the instrument's sine tables.
    SelectDacRange(peak);
    SleepMs(3);
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    if (m_fFrequency < 1000.01f && !sendTables())
        return finish();

    // 3. Conditioning.
    m_iPointCount = 0;
    SetPotentials(0.0f, m_fInitE);
    if (!ConditionCell(dc, false) || !RestCell(dc))
        return finish();
    m_dwStartTick = plat::TickCount();

    // 4. Start range and potential.
    int z = fixed > 0 ? fixed : 1;
    ApplyImpedanceRange(z, m_fFrequency);
    if (m_bInternalDummyCell) {
        SelectReferenceRanges();
        z = m_iRefRange[0];
        ApplyImpedanceRange(z, m_fFrequency);
    }
    float e = m_fInitE;
    SetE2Positive(e);
    float gain = SelectGainForAmplitude(m_fFrequency, 0);
    SetInputRanges(m_fFrequency < 10000.0f ? 1 : 0, m_fFrequency < 10000.0f ? 1 : 0);

    // 5. The band.
    const TraceBand band = TraceBandFor(m_fFrequency);
    const int b = band.band;
    const bool sampled = b <= kLastSampledDecade;
    m_iImpDecade = b;
    SetFilterPair(band.filter1, band.filter2);
    m_bDcCompensation = m_iIBias >= band.firstBias ? 1 : 0;
    if (b >= 4 && m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    if (b == 2)
        SetInputRanges(0, 0);

    // Band 3's own table: command 43, n + 2 words of one period, the acknowledgement awaited
    // within the table's line time and the reply margin.
    auto sendBandTable = [&](int length) {
        SendCommand(frame::UploadWaveTable);
        if (m_params[kSlotLinkOk] == 0)
            return false;
        std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(length + 2));
        const float step = m_fDacStep > 0.0f ? m_fDacStep : 1e-4f;
        for (int k = 0; k < length + 2; ++k) {
            const float v = peak * std::sin(2.0f * kPi * static_cast<float>(k) / static_cast<float>(length));
            const auto w = static_cast<std::uint32_t>(
                static_cast<std::int64_t>(std::trunc(v / step + 32768.0f + 0.001f)) & 0xFFFF);
            bytes[2 * k] = static_cast<std::uint8_t>(w & 0xFF);
            bytes[2 * k + 1] = static_cast<std::uint8_t>(w >> 8);
        }
        const int written = g_hComPort.Write(bytes.data(), static_cast<int>(bytes.size()));
        if (written > 0)
            m_dwBytesWritten += static_cast<std::uint32_t>(written);
        const std::int64_t kept = m_iReplyLimitMs;
        ExpectReplyWithin(static_cast<double>(bytes.size()) * m_fTransferTime);
        const RunRead ack = ReadByteAbortable(dc);
        m_iReplyLimitMs = kept;
        return ack.Ok();
    };

    // 6./7. The band's measuring words.
    float f = m_fFrequency;
    bool mirrored = false;
    float fs = 1.0f;
    float conversions = 1.0f;
    if (sampled) {
        m_params[kSlotReadMode] = b == 3 ? kTableMode : kSampledMode;
        m_params[kSlotSamples] = kRecord;
        auto programSine = [&](bool replace) {
            // The generator takes at most 0.707 V; the run's Amplitude stays as entered.
            const float kept = m_fAmplitude;
            m_fAmplitude = std::min(m_fAmplitude, 0.707f);
            m_fFrequency = f;
            const float produced = SetSineGenerator();
            SendCommand(frame::SetSineWords);
            m_fAmplitude = kept;
            if (replace && f > 0.0f && std::fabs(f - produced) / f > 0.005f)
                f = produced;
            m_fFrequency = f;
        };
        if (b == 0) {
            m_fFrequency = f;
            QuantizeFrequency();
            f = m_fFrequency;
            SelectDacRange(peak);
            SleepMs(3);
            programSine(true);
            FindSampleClockDivisor(f);
            const float si = DivisorInterval(m_fClockDivisor);
            m_fSampleInterval = si;
            SetSamplingTimer(si);
            fs = 1.0f / si;
            m_iComp = FoldedBin(f, si, kRecord, mirrored);
        } else if (b == 1) {
            m_fFrequency = std::min(f, 992000.0f);
            QuantizeFrequency();
            SetUpImpedanceSine();
            f = m_fFrequency;
            fs = 1.0f / m_fSampleInterval;
        } else if (b == 2) {
            f = std::min(f, 99900.0f);
            float si = 2e-5f;
            if (f >= 60000.0f)
                si = 2e-5f;
            else if (f > 45000.0f)
                si = 3e-5f;
            else if (f >= 40000.0f)
                si = 5e-6f;
            else if (f >= 20000.0f)
                si = 1e-5f;
            m_fSampleInterval = si;
            fs = 1.0f / si;
            m_iComp = ExpectedBin(f, si, kRecord);
            programSine(false);
            SetSamplingTimer(si);
            m_params[kSlotSums] = 8;
        } else {
            int nGrid = 200;
            TableGrid(f, f, nGrid);
            m_fFrequency = f;
            SelectDacRange(peak);
            SleepMs(3);
            m_params[kSlotQuarter] = nGrid;
            m_params[kSlotTablePlace] = 4100;
            m_params[kSlotPlayedTable] = 2400 / nGrid;
            if (!sendBandTable(nGrid))
                return finish();
            m_params[kSlotCycleSelect] = 0;
            const int per = f >= 2500.0f && f < 5000.0f ? 100 : 50;
            m_params[kSlotCycleWord] = f >= 5000.0f ? 25 : (f >= 2500.0f ? 50 : 100);
            if (f < 2500.0f)
                m_params[kSlotCycleSelect] = 1;
            m_params[kSlotQuarter] = 65536 - per * nGrid * (65535 / (per * nGrid));
            FindSampleClockDivisor(f);
            const float si = DivisorInterval(m_fClockDivisor);
            m_fSampleInterval = si;
            SetSamplingTimer(si);
            fs = 1.0f / si;
            m_iComp = ExpectedBin(f, si, kRecord);
        }
    } else {
        int samples = 40960;
        int place = 20000;
        float unit = 3e-6f;
        int word236 = 65236;
        int periods = 1;
        if (b == 4) {
            samples = f > 460.0f ? 256 : (f > 230.0f ? 512 : (f > 115.0f ? 1024 : 2048));
            place = f > 460.0f ? 13000 : (f > 230.0f ? 14000 : (f > 115.0f ? 15000 : 17000));
            unit = 2e-6f;
            word236 = 65336;
        } else if (b == 5 || b == 6) {
            samples = 4096;
            place = 0;
            if (b == 5) {
                unit = 2e-6f;
                word236 = 65336;
                z = 4;
                ApplyImpedanceRange(z, f);
            }
        } else {
            z = 3;
            ApplyImpedanceRange(z, f);
        }
        if (b == 5)
            periods = static_cast<int>(std::trunc(f + 0.5f));
        else if (b == 4 || b == 6)
            periods = z > 7 ? FitCyclesToLineFrequency(f) : static_cast<int>(std::trunc(f + 0.5f));
        if (b == 4 || b == 6)
            f = z > 7 ? m_fFrequency : f;
        m_fFrequency = f;
        m_params[kSlotSamples] = samples;
        m_params[kSlotQuarter] = samples / 4;
        m_params[kSlotPlayedTable] = place;
        m_params[kSlotSums] = std::max(1, periods);
        m_params[kSlotTimerWord] = word236;
        const float si = 1.0f / (static_cast<float>(samples) * f);
        const int c = static_cast<int>(std::trunc(si / unit));
        conversions = c == 0 ? 1.0f : static_cast<float>(c);
        m_fSamplesPerPoint = conversions;
        m_params[kSlotCount] = c & 0xFFFF;
        m_params[kSlotCountHigh] = (c >> 16) & 0xFFFF;
        m_fSampleInterval = si;
        SetSamplingTimer(si);
    }
    gain = SelectGainForAmplitude(f, 0);
    int adjustments = 0;
    bool raiseNext = false;
    m_bRangeReduced = 0;

    // The range tests of the point loop.
    float hi = 0;
    float lo = 0;
    auto overload = [&](float level) { return hi > level || lo < -level; };
    auto canRaise = [&](float guard) {
        return !m_bRangeReduced && adjustments < 6 && z < band.highestRange && std::fabs(m_fAuxDacValue) < 0.9f
               && hi <= guard && lo >= -guard;
    };
    // One acquisition at range z; false when the run ends (Stop, the link).
    auto prepare = [&](bool apply) {
        if (apply)
            ApplyImpedanceRange(z, f);
        if (byPotential) {
            gain = SelectGainForAmplitude(f, 0);
            SetE2Positive(e);
        }
        if (m_bDcCompensation)
            CompensateDcOffset();
    };
    auto sampledAcquisition = [&](bool search) {
        prepare(!(b == 3 && !search));
        if (search) {
            if (b == 2)
                m_params[kSlotDecadeSwitch] = 1;
            if (b != 2)
                m_params[kSlotSums] = kSampled[b].searchSums;
        } else if (b <= 1) {
            SetImpedanceAveraging();
        } else if (b == 3) {
            m_params[kSlotSums] = 64;
        }
        AcquireImpedanceWaveforms(dc, gain);
        hi = m_fSignalHigh;
        lo = m_fSignalLow;
        return !aborted();
    };

    const int limit = half;
    bool ended = false;
    for (int k = 0; !ended && k < limit; ++k) {
        // 8. The measuring block, repeated until the range stands.
        float ratio = 0;
        float phase = 0;
        if (sampled) {
            const SampledLimits& L = kSampled[b];
            bool accepted = false;
            while (!accepted) {
                if (b != 3 || fixed == 0) {
                    for (;;) {
                        if (!sampledAcquisition(true)) {
                            ended = true;
                            break;
                        }
                        const float span = hi - lo;
                        const bool lower = z == 1 ? overload(L.searchOver1) || span > L.searchSpan1
                                                  : overload(L.searchOver) || span > L.searchSpan;
                        if (lower && z != 1) {
                            --z;
                            ++adjustments;
                            m_bRangeReduced = 1;
                            continue;
                        }
                        if (!lower && span <= L.searchRaise && canRaise(L.guard)) {
                            ++z;
                            ++adjustments;
                            continue;
                        }
                        break;
                    }
                    if (ended)
                        break;
                }
                if (!sampledAcquisition(false)) {
                    ended = true;
                    break;
                }
                const float span = hi - lo;
                const bool lower = overload(z == 1 ? L.finalOver1 : L.finalOver);
                if (lower && z != 1) {
                    --z;
                    ++adjustments;
                    m_bRangeReduced = 1;
                    continue;
                }
                if (!lower && span <= L.finalRaise && canRaise(L.guard)) {
                    ++z;
                    ++adjustments;
                    continue;
                }
                accepted = true;
            }
            if (ended)
                break;
            // 9. The point from the records.
            if (b == 0) {
                Fft(kRecord);
                PickFftPeak();
                const float a = m_fPeakRe;
                const float bb = m_fPeakIm;
                std::copy(m_pFftRe + kRecord, m_pFftRe + 2 * kRecord, m_pFftRe);
                std::fill(m_pFftIm, m_pFftIm + kRecord, 0.0f);
                Fft(kRecord);
                PickFftPeak();
                const float c = m_fPeakRe;
                const float d = m_fPeakIm;
                ratio = std::sqrt(c * c + d * d) / std::sqrt(a * a + bb * bb);
                const float phaseI = std::atan2(bb, a) * 180.0f / kPi;
                const float phaseE = std::atan2(d, c) * 180.0f / kPi;
                phase = f < fs / 2.0f ? phaseI - phaseE : phaseE - phaseI;
                if (mirrored)
                    phase = -phase;
            } else {
                ComputeImpedanceByFft();
                ratio = m_fZRatio;
                phase = m_fZPhase;
            }
            phase = engine::imp::WrapPhaseOnce(phase + 180.0f);
            // The high-frequency bands are referred to the instrument's own path; a reference
            // that was never measured (stopped) leaves the points uncorrected.
            if (b <= 2 && m_fRefMagnitude != 0.0f) {
                ratio /= m_fRefMagnitude;
                phase += m_fRefPhase;
            }
        } else {
            const bool manualSkips = fixed > 0 && b <= 6;
            for (;;) {
                prepare(fixed == 0);
                ReadCorrelation(dc, conversions);
                if (aborted()) {
                    ended = true;
                    break;
                }
                hi = m_fSignalHigh;
                lo = m_fSignalLow;
                const float span = hi - lo;
                if (overload(z == 1 ? 2.4f : 9.5f)) {
                    if (z == 1)
                        break;
                    --z;
                    ++adjustments;
                    if (b >= 6)
                        m_bRangeReduced = 1;
                    continue;
                }
                if (manualSkips)
                    break;
                if (span > (z == 1 ? 2.0f : 5.0f)) {
                    m_bRangeReduced = 1;
                    if (z == 1)
                        break;
                    --z;
                    ++adjustments;
                    continue;
                }
                if (b >= 5) {
                    // A tiny signal jumps the range; the jumps stay within the ranges there are.
                    if (span < 0.01f && hi < 0.008f && lo > -0.008f && z < kHighestRangeIndex) {
                        z = std::min(z + 3, kHighestRangeIndex);
                        continue;
                    }
                    if (span < 0.1f && hi < 0.08f && lo > -0.08f && z < kHighestRangeIndex) {
                        z = std::min(z + 2, kHighestRangeIndex);
                        continue;
                    }
                }
                if (b <= 6 && span > 0.256f && span < 0.32f) {
                    // Accepted; the next point starts one range more sensitive.
                    if (hi <= 0.8f && lo >= -0.8f)
                        raiseNext = true;
                    break;
                }
                if (span <= 0.32f && canRaise(0.8f)) {
                    ++z;
                    ++adjustments;
                    continue;
                }
                break;
            }
            if (ended)
                break;
            const engine::imp::CorrelationZ z = engine::imp::CorrelationImpedance(
                m_fCorrInPhase1, m_fCorrQuad1, m_fCorrInPhase2, m_fCorrQuad2, m_fCurrentScale, gain);
            ratio = z.z;
            phase = z.phase;
        }
        const float re = ratio * std::cos(phase / 180.0f * kPi);
        const float im = ratio * std::sin(phase / 180.0f * kPi);

        // 10. Storing and showing the point.
        const float t = static_cast<float>(plat::TickCount() - m_dwStartTick) / 1000.0f;
        m_pX[k] = byPotential ? e : std::trunc(10.0f * t + 0.01f) / 10.0f;
        m_pY[k] = re;
        m_pY[half + k] = im;
        AppendRetrieveRecord(&m_pX[k]);
        AppendRetrieveRecord(&m_pY[k]);
        AppendRetrieveRecord(&m_pY[half + k]);
        m_iPointCount = k;
        PlotImpedanceTracePoint(dc, m_pX[k], re, im);
        const float sens = std::pow(10.0f, -static_cast<float>(std::clamp(z, 0, kHighestRangeIndex)));
        ShowStatus(dc, RunStatusField::Line1, TraceStatus(byPotential, b, fixed > 0, m_pX[k], ratio, phase, sens));
        n = k + 1;
        m_iPointCount = n;
        if (CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        m_bRangeReduced = 0;
        if ((b <= 1 || b >= 5) && CheckAbortLevel(m_fSignalHigh * m_fCurrentScale) == 1)
            break;
        if (raiseNext) {
            raiseNext = false;
            ++z;
        }

        // 11. The next point.
        if (!byPotential) {
            if (m_fRunTime <= t)
                break;
            const auto due = static_cast<std::int64_t>(static_cast<double>(n + 1) * interval * 1000.0);
            while (static_cast<std::int64_t>(plat::TickCount() - m_dwStartTick) < due) {
                SleepMs(1);
                if (CheckStopPause(dc) == 1) {
                    ended = true;
                    break;
                }
                UpdateRunStatus(dc);
            }
        } else {
            e = m_fInitE < m_fFinalE ? e + m_fIncrE : e - m_fIncrE;
            if ((m_fInitE < m_fFinalE && e > m_fFinalE + 0.0001f) || (m_fInitE > m_fFinalE && e < m_fFinalE - 0.0001f))
                break;
            SetOffsetPotential(e);
            SetE2Positive(e);
        }
    }
    return finish();
}
