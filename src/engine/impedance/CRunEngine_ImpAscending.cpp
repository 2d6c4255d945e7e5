// The ascending impedance sweep: the decades from the Low up to the High Frequency, each from
// its lowest grid point up. Below 1 kHz the instrument plays one of six stored sine tables and
// correlates both channels; 1-100 kHz it plays a table sent for each point, and above 100 kHz
// the sine generator excites the cell, both measured from sampled records and the FFT.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/pointcorrections.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kRmsToPeak = 0.70710677f;
constexpr int kSlotCount = 262;
constexpr int kSlotCountHigh = 263;
constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotTableAddress = 268;
constexpr int kSlotSums = 271;
constexpr int kSlotTimerWord = 236;
constexpr int kSlotClockWord = 291;
constexpr int kSlotClockSelect = 293;
constexpr int kSlotPlayedTable = 298;
constexpr int kSlotSineAmplitude = 221;
constexpr int kSlotTableAmplitude = 214;
// The generator's amplitude is held at most at this (V rms).
constexpr float kGeneratorLimit = 0.707f;

// The status line of a point; decades 8, 7, 1 and 0 end in four blanks, the rest and every
// manual sensitivity in five.
std::string AscendingStatus(int k, bool manual, float f, float z, float phase, float sens)
{
    static const char* const kDecimals[12] = { "%.1f", "%.1f", "%.1f", "%.1f", "%.1f", "%.1f",
                                               "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f" };
    const int d = std::clamp(k, 0, 11);
    const bool four = !manual && (d == 8 || d == 7 || d == 1 || d == 0);
    const std::string format = std::string("Freq=") + kDecimals[d] + "Hz  Z=%.3e  Phase=%.1f  "
                               + (manual ? "ManuSens" : "AutoSens") + "=%4.0e" + (four ? "    " : "     ");
    return plat::Format(format.c_str(), f, z, phase, sens);
}

} // namespace

int CRunEngine::RunImpSingleFrequencyVariant(plat::DrawContext& dc)
{
    using namespace engine::imp;
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || !m_pFftRe || !m_pFftIm || half <= 0 || BufferCapacity() < 2 * kRecordSamples)
        return 0;
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };
    std::copy(m_iImpAutoSens, m_iImpAutoSens + 12, m_iFixedRange);
    m_bInternalDummyCell = m_bDummyCell;
    m_iPointCount = 0;

    // The frequencies twice in x, Z' then Z'' in y; the end commands.
    auto finish = [&] {
        const int n = m_iPointCount;
        for (int j = 0; j < n && n + j < BufferCapacity(); ++j) {
            m_pX[n + j] = m_pX[j];
            m_pY[n + j] = m_pY[half + j];
        }
        m_fAuxDacValue = 0.0f;
        SetAuxDac(0.0f);
        m_params[kSlotSineAmplitude] = 0;
        SendCommand(frame::SetSineWords);
        CellOff();
        SendCommand(frame::EndImpedance);
        SleepMs(5);
        return 1;
    };

    DrawImpedanceSweepAxes(dc, m_fLowFreq, m_fHighFreq, false);
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);

    // The six tables the decades below 1 kHz play, sent whenever one of those decades runs and
    // the instrument holds others. The peak and the DAC range follow the Amplitude in every run:
    // the tables of 1-100 kHz are computed from them too.
    const float peak = m_fAmplitude / kRmsToPeak;
    SetAuxDac(0.0f);
    SelectDacRange(peak);
    SleepMs(3);
    const std::int32_t code = AscendingAmplitudeCode(peak);
    m_params[kSlotTableAmplitude] = code;
    if (AscendingNeedsTables(m_fHighFreq, m_fLowFreq, m_iImpPointsPerDecade)) {
        bool answered = false;
        if (!HoldsTables(dc, code, answered)) {
            if (!answered)
                return finish();
            ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
            for (int k = 0; k < 600; ++k)
                PumpMessages();
            for (const TableSlot& t : kAscendingTables) {
                const std::vector<std::uint16_t> words = SineTableWords(t.length, 2, peak, m_fDacStep, false);
                if (!SendTableWords(dc, t.length + 2, t.address, words.data(), t.length + 2))
                    return finish();
            }
            PumpMessages();
            ShowStatus(dc, RunStatusField::Checking, std::string(56, ' '));
        }
    }

    // Conditioning, the first range, the quiet time.
    SetPotentials(m_fFineE, m_fOffsetE);
    if (!ConditionCell(dc, false))
        return finish();
    int c = 3;
    ApplyImpedanceRange(c, m_fHighFreq);
    if (!RestCell(dc))
        return finish();

    // The countdown counts the sweep as the descending one would take it.
    PlanInput in;
    in.high = m_fHighFreq;
    in.low = m_fLowFreq;
    in.amplitude = m_fAmplitude;
    std::copy(m_iImpPointsPerDecade, m_iImpPointsPerDecade + 12, in.points);
    std::copy(m_fImpCycles, m_fImpCycles + 12, in.avrg);
    in.lineFrequency = m_iLineFrequency;
    in.fastPort = g_iBaud == 1;
    m_fExpectedDuration = ImpedancePlan(in).ExpectedDuration();
    m_fShownRemaining = m_fExpectedDuration;
    m_dwStartTick = plat::TickCount();

    m_fAuxDacValue = 0.0f;
    SetAuxDac(0.0f);
    SetE2Positive(m_fInitE);
    SetInputRanges(1, 1);
    m_params[kSlotSineAmplitude] = 0;
    SendCommand(frame::SetSineWords);

    bool stored = false; // a point of decades 4, 3 or 2 was stored: the next starts at its range
    bool ended = false;

    // Stores the point at f: Z' and Z'', the retrieve record, the status line and the plot.
    // false when the run ends after it.
    auto keep = [&](int k, float f, float z, float phi) {
        const int n = m_iPointCount;
        if (n >= half)
            return false;
        m_pX[n] = f;
        m_pY[n] = z * std::cos(phi * kPi / 180.0f);
        m_pY[half + n] = z * std::sin(phi * kPi / 180.0f);
        m_fImpMagnitude = z;
        m_fImpPhase = phi;
        if (m_bSmoothImpedancePoints) {
            ComputeImpedanceMagnitudePhase();
            z = m_fImpMagnitude;
            phi = m_fImpPhase;
        }
        m_fFrequency = f;
        AppendRetrieveRecord(&m_pX[n]);
        AppendRetrieveRecord(&m_pY[n]);
        AppendRetrieveRecord(&m_pY[half + n]);
        ShowStatus(dc, RunStatusField::Line1, AscendingStatus(k, m_iFixedRange[k] != 0, f, z, phi, m_fCurrentScale));
        PlotImpedancePoint(dc, m_pX[n], m_pY[n], m_pY[half + n]);
        m_iPointCount = n + 1;
        if (k >= 5) {
            if (m_fLowFreq > f || CheckStopPause(dc) == 1)
                return false;
            if (g_iReplotRequest)
                Replot(dc);
            if (CheckAbortLevel(m_fSignalHigh * m_fCurrentScale) == 1)
                return false;
        }
        if (k >= 2 && k <= 4)
            stored = true;
        return true;
    };

    // The reference correction of decades 2, 1 and 0.
    auto reference = [&](int k, float f, float& z, float& phi) {
        const int e = ReferenceEntry(k, f);
        if (e < 0 || e >= kReferenceEntries)
            return;
        phi += m_fImpDecadeWork[e];
        if (m_fImpDecadeFactor[e] != 0.0f)
            z /= m_fImpDecadeFactor[e];
    };

    // One point of a correlation decade (11..4) at grid index i of `count`; false when the run
    // ends.
    auto correlationPoint = [&](int k, int i, int count, float f) {
        AscendingCorrelation cp = AscendingCorrelationPoint(k, i, count, f);
        if (k != 11)
            SetFilterPair(cp.filter1, cp.filter2);
        int periods = cp.periodsByFrequency ? static_cast<int>(std::trunc(f + 0.5f)) : 1;
        if (c > 7) {
            periods = FitCyclesToLineFrequency(f);
            f = m_fFrequency;
            cp = AscendingCorrelationPoint(k, i, count, f);
        }
        m_params[kSlotSums] =
            static_cast<int>(std::trunc(static_cast<float>(periods) * std::trunc(m_fImpCycles[k] + 0.9f) + 0.1f));
        m_fFrequency = f;
        m_params[kSlotSamples] = cp.samples;
        m_params[kSlotQuarter] = cp.samples / 4;
        m_params[kSlotPlayedTable] = cp.address;
        const float si = 1.0f / (static_cast<float>(cp.samples) * f);
        const int conversions = static_cast<int>(std::trunc(si / cp.unit));
        m_params[kSlotCount] = conversions & 0xFFFF;
        m_params[kSlotCountHigh] = (conversions >> 16) & 0xFFFF;
        m_params[kSlotTimerWord] = cp.word236;
        m_fSamplesPerPoint = static_cast<float>(std::max(1, conversions));
        m_fSampleInterval = si;
        SetSamplingTimer(si);

        const bool manual = m_iFixedRange[k] > 0;
        if (manual) {
            c = m_iFixedRange[k] - 1;
            ApplyImpedanceRange(c, f);
        }
        RangeState st;
        st.decade = k;
        st.fixed = m_iFixedRange[k];
        st.ascending = true;
        float gain = 1.0f;
        for (;;) {
            if (!manual)
                ApplyImpedanceRange(c, f);
            gain = SelectGainForAmplitude(f, 0);
            CompensateDcOffset();
            if (cp.waitMs > 0)
                PumpAndSleep(cp.waitMs);
            ReadCorrelation(dc, m_fSamplesPerPoint);
            if (aborted())
                return false;
            st.range = c;
            st.bias = m_fAuxDacValue;
            st.rangeReduced = m_bRangeReduced != 0;
            const RangeDecision d = DecideRange(st, RangeStage::Trial, m_fSignalHigh, m_fSignalLow);
            const int measuredAt = c;
            st = d.next;
            c = st.range;
            m_bRangeReduced = st.rangeReduced ? 1 : 0;
            if (d.action == RangeAction::Accept) {
                // A range raised for the next point leaves this point's scale as read.
                if (c != measuredAt)
                    SelectImpedanceGainStages(measuredAt, f);
                break;
            }
        }
        const CorrelationZ z =
            CorrelationImpedance(m_fCorrInPhase1, m_fCorrQuad1, m_fCorrInPhase2, m_fCorrQuad2, m_fCurrentScale, gain);
        return keep(k, f, z.z, z.phase);
    };

    // One point of a sampled decade (3..0) at the planned frequency f; false when the run ends.
    auto sampledPoint = [&](int k, float f) {
        const int cmax = MaxRangeIndex(k);
        const bool dummy = m_bInternalDummyCell != 0;
        int adjustments = 0;
        auto manualRange = [&] {
            if (m_iFixedRange[k] > 0) {
                c = m_iFixedRange[k] - 1;
                ApplyImpedanceRange(c, f);
            }
        };
        auto referenceRange = [&] {
            if (dummy && m_iFixedRange[k] == 0) {
                SelectReferenceRanges();
                c = m_iRefRange[k];
                ApplyImpedanceRange(c, f);
            }
        };

        // Excitation and the sample clock.
        bool mirrored = false;
        float si = 0.0f;
        auto clock = [&] {
            FindSampleClockDivisor(f);
            si = DivisorInterval(m_fClockDivisor);
            m_fSampleInterval = si;
            SetSamplingTimer(si);
        };
        if (k >= 2) {
            const PlayedTable t = NearestPlayedTable(k, f);
            f = t.frequency;
            m_fFrequency = f;
            m_params[kSlotPlayedTable] = t.word298;
            const std::vector<std::uint16_t> words = SineTableWords(t.points, 2, peak, m_fDacStep, false);
            if (!SendTableWords(dc, t.points, t.address, words.data(), t.points + 2, true))
                return false;
            if (m_fLowFreq * 0.99f > f)
                return false;
            manualRange();
            if (k == 2)
                referenceRange();
            m_params[kSlotClockWord] = t.word291;
            if (t.word293 >= 0)
                m_params[kSlotClockSelect] = t.word293;
            m_params[kSlotQuarter] = t.word267;
            clock();
            m_iComp = ExpectedBin(f, si, kRecordSamples);
        } else {
            f = std::min(f, k == 1 ? 992000.0f : 2920000.0f);
            m_fFrequency = f;
            QuantizeFrequency();
            f = m_fFrequency;
            if (m_fLowFreq * 0.99f > f)
                return false;
            manualRange();
            referenceRange();
            const float kept = m_fAmplitude;
            if (k == 1) {
                m_fAmplitude = std::min(BandCorrectedAmplitude(f, m_fAmplitude), kGeneratorLimit);
                SetUpImpedanceSine();
                f = m_fFrequency;
                si = m_fSampleInterval;
            } else {
                m_fAmplitude = std::min(m_fAmplitude, kGeneratorLimit);
                f = SetSineGenerator();
                SendCommand(frame::SetSineWords);
                m_fFrequency = f;
                clock();
                m_iComp = FoldedBin(f, si, kRecordSamples, mirrored);
            }
            m_fAmplitude = kept;
        }

        // The range search and the measurement. Each acquisition: the potential gain, the d.c.
        // compensation, `sums` periods (0: decade 1's and 0's averaging words).
        float gain = 1.0f;
        auto acquire = [&](int sums) {
            gain = SelectGainForAmplitude(f, 0);
            CompensateDcOffset();
            stored = false;
            if (sums > 0)
                m_params[kSlotSums] = sums;
            else
                SetImpedanceAveraging();
            AcquireImpedanceWaveforms(dc, gain);
            return !aborted();
        };
        auto automatic = [&] { return m_iFixedRange[k] == 0; };
        float H = 0, L = 0, D = 0;
        auto read = [&] {
            H = m_fSignalHigh;
            L = m_fSignalLow;
            D = H - L;
        };
        // Lowering stops at the least sensitive range the sweep takes (index 1).
        auto lower = [&] {
            if (c > 1) {
                --c;
                m_bRangeReduced = 1;
                ++adjustments;
            }
        };
        auto raise = [&] {
            ++c;
            ++adjustments;
        };
        auto mayRaise = [&](float level) {
            return !m_bRangeReduced && adjustments < 6 && c < cmax && std::fabs(m_fAuxDacValue) < 0.9f && H <= level
                   && L >= -level;
        };
        auto stops = [&](float level) {
            return m_bRangeReduced || adjustments > 5 || c >= cmax || std::fabs(m_fAuxDacValue) >= 0.9f || H > level
                   || L < -level;
        };
        const float amplitude = m_fAmplitude;

        if (k == 3 || k == 1) {
            const float guard = k == 3 ? 0.8f : 0.28f;
            for (;;) {
                if (automatic() && !(k == 1 && dummy)) {
                    if (!stored) {
                        if (!acquire(k == 3 ? 64 : 10))
                            return false;
                        read();
                        bool over = false;
                        if (k == 3) {
                            const float x = c <= 1 ? 2.4f : 8.0f;
                            over = H > x || L < -x || D > (c <= 1 ? 2.0f : 5.0f);
                        } else {
                            const float x = c <= 1 ? 1.0f : 1.25f;
                            over = H > x || L < -x || D > 1.0f;
                        }
                        if (over && c > 1) {
                            lower();
                            continue;
                        }
                        if (!over && D <= (k == 3 ? 0.6f : 0.08f) && mayRaise(guard)) {
                            raise();
                            continue;
                        }
                    }
                }
                ApplyImpedanceRange(c, f);
                if (!acquire(k == 3 ? 64 : 0))
                    return false;
                read();
                if (k == 1 && dummy && automatic() && -2.9f < L && H < 2.9f)
                    break;
                const float x = k == 3 ? (c <= 1 ? 2.4f : 8.0f) : (c <= 1 ? 1.1f : 1.25f);
                if (H > x || L < -x) {
                    if (c <= 1)
                        break;
                    lower();
                    continue;
                }
                if (D > (k == 3 ? 0.45f : 0.06f) || !automatic() || stops(guard))
                    break;
                raise();
            }
        } else {
            enum class Next { Search, Measure, Accept };
            Next next = Next::Measure;
            if (automatic() && !dummy) {
                if (stored)
                    ApplyImpedanceRange(c, f);
                else
                    next = Next::Search;
            }
            while (next != Next::Accept) {
                if (next == Next::Search) {
                    for (;;) {
                        ApplyImpedanceRange(c, f);
                        if (!acquire(k == 2 ? 64 : 20))
                            return false;
                        read();
                        if (k == 2 && dummy && automatic() && -2.9f < L && H < 2.9f) {
                            next = Next::Accept;
                            break;
                        }
                        const float x = k == 2 ? (c <= 1 ? 2.0f : 2.9f) : (c <= 1 ? 0.5f : 0.8f);
                        const float span =
                            k == 2 ? (c <= 1 || amplitude > 0.02f ? 2.0f : 2.5f) : (c <= 1 ? 0.5f : 0.8f);
                        if (H > x || L < -x || D > span) {
                            if (c <= 1)
                                break;
                            lower();
                            continue;
                        }
                        const float enough = k == 2 ? (amplitude > 0.02f ? 0.16f : 0.2f) : 0.04f;
                        if (D > enough || stops(0.28f))
                            break;
                        raise();
                    }
                    if (next == Next::Accept)
                        break;
                    ApplyImpedanceRange(c, f);
                }
                if (!acquire(k == 2 ? 64 : 0))
                    return false;
                read();
                next = Next::Accept;
                if (k == 0 && dummy && automatic() && -2.9f < L && H < 2.9f)
                    break;
                float x = 0.0f;
                if (k == 2)
                    x = c <= 1 ? 2.4f : 2.9f;
                else
                    x = c <= 1 ? 0.5f : (m_iFixedRange[k] > 1 ? 2.0f : 0.8f);
                if (H > x || L < -x) {
                    if (c <= 1)
                        break;
                    lower();
                    if (m_iFixedRange[k] > 2) {
                        // The following points of the run start one range lower too.
                        --m_iFixedRange[k];
                        ApplyImpedanceRange(c, f);
                        next = Next::Measure;
                    } else {
                        next = Next::Search;
                    }
                    continue;
                }
                if (k == 2) {
                    if (!(D > (amplitude > 0.02f ? 0.12f : 0.15f) || !automatic() || stops(0.28f))) {
                        raise();
                        next = Next::Search;
                    }
                } else if (D <= 0.04f && automatic() && mayRaise(0.28f)) {
                    raise();
                    next = Next::Search;
                }
            }
        }
        // The result.
        float z = 0.0f;
        float phi = 0.0f;
        if (k == 1) {
            ComputeImpedanceByFft();
            z = m_fZRatio;
            phi = m_fZPhase;
        } else {
            const int n = std::max(1, static_cast<int>(m_fImpCycles[k]));
            const bool ok = k == 0 ? FoldedImpedance(dc, gain, n, f, si, mirrored, z, phi)
                                   : AveragedImpedance(dc, gain, n, z, phi);
            if (!ok)
                return false;
        }
        phi = WrapPhaseOnce(phi + 180.0f);
        if (k == 3)
            phi -= Decade3PhaseCorrection(m_fAmplitude, f);
        else
            reference(k, f, z, phi);
        return keep(k, f, z, phi);
    };

    for (int k = 11; k >= 0 && !ended; --k) {
        // What the sweep sets up on its way into the sampled decades, whether or not they run.
        if (k == 3 || k == 2) {
            if (k == 2)
                SetInputRanges(0, 0);
            m_params[kSlotSineAmplitude] = 0;
            SendCommand(frame::SetSineWords);
        }
        if (k == 1)
            SetInputRanges(0, 0);
        const int p = m_iImpPointsPerDecade[k];
        if (!AscendingDecadeRuns(k, m_fHighFreq, m_fLowFreq, p))
            continue;
        m_iImpDecade = k;
        m_bDcCompensation = AscendingCompensates(k, m_iIBias) ? 1 : 0;
        m_bRangeReduced = 0;
        if (k >= 4) {
            if (m_bStabCapOn)
                SendCommand(frame::StabilizingCapOn);
            if (k == 11)
                SetFilterPair(8, 8);
        } else {
            m_params[kSlotReadMode] = k >= 2 ? 15 : kSampledMode;
            m_params[kSlotSamples] = kRecordSamples;
            SetFilterPair(k >= 2 ? 2 : 6, 0);
            if (k == 1)
                stored = false;
        }
        const int count = AscendingPointCount(k, p, m_fHighFreq);
        const int last = AscendingLastIndex(k, p, count, m_fHighFreq);
        // From the lowest grid point at or above Low Frequency up to the last index (a window
        // wholly below Low Frequency still measures its first point at or above it).
        for (int i = 0; !ended; ++i) {
            const float f = AscendingGridFrequency(k, i, p);
            m_fFrequency = f;
            if (m_fLowFreq > f && i < 1000 * (p + 1))
                continue;
            const bool kept = k >= 4 ? correlationPoint(k, i, count, f) : sampledPoint(k, f);
            if (!kept || aborted())
                ended = true;
            if (i >= last)
                break;
        }
    }
    return finish();
}
