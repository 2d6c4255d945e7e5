// The multi-sine impedance sweep: twelve sines of one table excite the cell at once, each of the
// five decades from 10-100 kHz down to 1-10 Hz is one record of command 56 whose FFT gives its
// twelve points; below 1 Hz the same run goes on point by point with the instrument's
// correlation, playing the long sine table.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/multisine.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/log.h"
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
constexpr int kSlotAcquisitions = 268;
constexpr int kSlotSums = 271;
constexpr int kSlotTimerWord = 236;
constexpr int kSlotHold = 291;
constexpr int kSlotPlayedTable = 298;
constexpr int kSlotG0 = 191;
constexpr int kAccessoryBooster = 3;
// The potential record's offset in the FFT work arrays.
constexpr int kPotentialAt = 1024;

} // namespace

bool CRunEngine::LoadMultiSineTables(plat::DrawContext& dc, float peak)
{
    using namespace engine::imp;
    bool answered = false;
    if (HoldsTables(dc, MultiSineAmplitudeCode(peak), answered) || !answered)
        return answered;
    ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 500; ++k)
        PumpMessages();
    // The multi-sine, then the sine the correlation decades play, then the two rest levels.
    const std::vector<std::uint16_t> table = MultiSineTableWords(peak, m_fDacStep);
    if (!SendTableWords(dc, kMultiSineHeaderWords, 0, table.data(), static_cast<int>(table.size())))
        return false;
    if (!UploadSineTable(dc, kMultiSineSineWords, kMultiSineSineAddress, 0))
        return false;
    PumpMessages();
    const std::uint16_t rest[4] = { 32768, 32768, 32768, 32768 };
    if (!SendTableWords(dc, 2, 65534, rest, 2) || !SendTableWords(dc, 4, 32766, rest, 4))
        return false;
    ShowStatus(dc, RunStatusField::Checking, std::string(40, ' '));
    return true;
}

bool CRunEngine::ReadMultiSineRecord(plat::DrawContext& dc, float divisor, float gain)
{
    using namespace engine::imp;
    SendCommand(frame::StartImpedance);
    m_fSignalHigh = -10.0f;
    m_fSignalLow = 10.0f;
    const float n = divisor > 0.0f ? divisor : 1.0f;
    const float fs = m_fAdcFullScale1;
    const float s = m_fCurrentScale;
    const float g1 = m_fAdcGain1 != 0.0f ? m_fAdcGain1 : 1.0f;
    const float g2 = m_fAdcGain2 != 0.0f ? m_fAdcGain2 : 1.0f;
    const float g = gain != 0.0f ? gain : 1.0f;
    // The record comes once the instrument has played the table's period at the sampling
    // interval for each of its acquisitions; each later reading within the reply margin.
    const std::int64_t kept = m_iReplyLimitMs;
    ExpectReplyWithin(static_cast<double>(kMultiSinePeriod) * m_fSampleInterval
                      * std::max(1, m_params[kSlotAcquisitions]));
    auto reading = [&](float& v) {
        const RunRead r = ReadDwordAbortable(dc);
        ExpectReplyWithin(0);
        if (!r.Ok())
            return false;
        v = (r.value / n - 32768.0f) * fs / 32768.0f;
        return true;
    };
    bool ok = true;
    for (int i = 0; i < kMultiSineRecord && ok; ++i) {
        float v = 0.0f;
        ok = reading(v);
        if (!ok)
            break;
        m_fSignalHigh = std::max(m_fSignalHigh, v);
        m_fSignalLow = std::min(m_fSignalLow, v);
        m_pFftRe[i] = -v * s / g1;
        m_pFftIm[i] = 0.0f;
        ok = reading(v);
        m_pFftRe[kPotentialAt + i] = v / g / g2;
        m_pFftIm[kPotentialAt + i] = 0.0f;
    }
    m_iReplyLimitMs = kept;
    return ok && m_params[kSlotAborted] == 0;
}

int CRunEngine::RunImpFt(plat::DrawContext& dc)
{
    using namespace engine::imp;
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || !m_pFftRe || !m_pFftIm || half <= 0 || BufferCapacity() < kPotentialAt + kMultiSineRecord)
        return 0;
    const float keptSegments = m_fSegments;
    std::copy(m_iImpAutoSens, m_iImpAutoSens + 12, m_iFixedRange);
    m_iPointCount = 0;

    // The frequencies twice in x, Z' then Z'' in y; the end commands.
    auto end = [&](bool layout) {
        const int n = m_iPointCount;
        for (int j = 0; layout && j < n && n + j < BufferCapacity(); ++j) {
            m_pX[n + j] = m_pX[j];
            m_pY[n + j] = m_pY[half + j];
        }
        m_fSegments = keptSegments;
        SetAuxDac(0.0f);
        CellOff();
        SendCommand(frame::EndImpedance);
        SleepMs(5);
        return 1;
    };

    DrawImpedanceSweepAxes(dc, m_fLowFreq, m_fHighFreq, false);
    // Twelve sines of peak A must fit the DAC together: a larger Amplitude is lowered.
    const MultiSineLevel level = MultiSineAmplitude(m_fAmplitude);
    m_fAmplitude = level.amplitude;
    const float peak = level.peak;
    SelectDacRange(8.0f * peak);
    SleepMs(3);
    if (!LoadMultiSineTables(dc, peak))
        return end(false);

    PumpAndSleep(100);
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    SetPotentials(m_fFineE, m_fOffsetE);
    if (!ConditionCell(dc, false))
        return end(false);
    int range = 1;
    ApplyMultiSineRange(range, m_fHighFreq);
    if (!RestCell(dc))
        return end(false);

    m_fExpectedDuration = MultiSineDuration(m_fImpCycles, m_fHighFreq, m_fLowFreq, g_iBaud);
    m_fShownRemaining = m_fExpectedDuration;
    m_dwStartTick = plat::TickCount();
    ShowStatus(dc, RunStatusField::Line1, std::string(51, ' '));
    // The 3 V ranges, or the 10 V ones when the multi-sine would exceed them.
    const int fastRange = MultiSineFastRange(peak);
    SetInputRanges(fastRange, fastRange);
    SetE2Positive(m_fInitE);
    m_bBiasDone = 0;
    m_fAuxDacValue = 0.0f;

    for (int d = 2; d <= 6; ++d) {
        if (d == 3)
            SetInputRanges(1, 1);
        if (!MultiSineDecadeRuns(d, m_fHighFreq, m_fLowFreq))
            continue;
        const MultiSineDecade& row = *MultiSineDecadeAt(d);
        m_iImpDecade = d;
        m_fSampleInterval = row.interval;
        SetSamplingTimer(row.interval);
        m_params[kSlotHold] = 0;
        m_params[kSlotCountHigh] = row.word263;
        if (row.word262 >= 0)
            m_params[kSlotCount] = row.word262;
        m_params[kSlotQuarter] = kMultiSineRecord;
        // The decades from 10 Hz up compensate with the bias On; 1-10 Hz also with "Below 100
        // Hz", as the single-frequency sweep does.
        m_bDcCompensation = (m_iIBias == 4 || (d == 6 && m_iIBias == 3)) ? 1 : 0;
        if (d == 2)
            SetFilters(1, 0, 1);
        else
            SetFilterPair(row.filterA, row.filterB);

        auto accessoryFix = [&] {
            if (m_iAccessoryCode == kAccessoryBooster)
                m_params[kSlotRange1] = 3;
        };
        auto filters = [&] { SetFilters(row.filterA, OffsetFilterCode(row.filterShift, m_params[kSlotRange1]), row.filterB); };
        float gain = 1.0f;
        auto acquire = [&](float samples, int acquisitions, float divisor) {
            m_fSegments = samples;
            m_params[kSlotAcquisitions] = acquisitions;
            m_fSamplesPerPoint = divisor;
            return ReadMultiSineRecord(dc, divisor, gain);
        };

        const bool manual = m_iFixedRange[d] > 0;
        int count = 0;
        bool ok = true;
        if (manual) {
            range = m_iFixedRange[d] - 1;
            ApplyMultiSineRange(range, row.testHz);
            accessoryFix();
            filters();
        } else {
            // The range test: short records until the current fits.
            m_bRangeReduced = 0;
            for (;;) {
                if (d == 2) {
                    accessoryFix();
                    ApplyMultiSineRange(range, row.testHz);
                } else if (d == 6) {
                    ApplyMultiSineRange(range, row.testHz);
                    CompensateDcOffset();
                    accessoryFix();
                } else {
                    ApplyMultiSineRange(range, row.testHz);
                    accessoryFix();
                }
                filters();
                if (d != 6)
                    CompensateDcOffset();
                if (d == 6 && m_fImpCycles[6] <= 1.9f)
                    break;
                gain = SelectGainForAmplitude(row.testHz, 1);
                if (d == 2)
                    m_params[kSlotSamples] = 3;
                ok = acquire(row.testSamples, 1, static_cast<float>(row.testN));
                if (!ok)
                    break;
                bool reduced = m_bRangeReduced != 0;
                bool done = false;
                range = MultiSineTestStep(row, range, m_fSignalHigh, m_fSignalLow, reduced, count, done);
                m_bRangeReduced = reduced ? 1 : 0;
                if (done)
                    break;
            }
        }

        // The measurement, at a better range while the rule finds one.
        const int acquisitions = MultiSineMeasureSums(d, m_fImpCycles[d]);
        const float divisor = MultiSineMeasureDivisor(d, acquisitions);
        while (ok) {
            ShowStatus(dc, RunStatusField::Line1, plat::Format(manual ? row.manualStatus : row.autoStatus, m_fNominalScale));
            CompensateDcOffset();
            gain = SelectGainForAmplitude(row.measureHz, 1);
            if (row.measureWord266 >= 0)
                m_params[kSlotSamples] = row.measureWord266;
            ok = acquire(row.measureSamples, acquisitions, divisor);
            if (!ok)
                break;
            if (d == 5) {
                DebugTrace("100Hz runsens=%.1e  sens = 1.e-00%i  uiSens=%d, uiGain0=%d  uiGain1=%d  uiGain2=%d  \n",
                           m_fNominalScale,
                           range,
                           m_params[kSlotRange1],
                           m_params[kSlotG0],
                           m_params[kSlotG0 + 1],
                           m_params[kSlotG0 + 2]);
            }
            if (manual)
                break;
            bool reduced = m_bRangeReduced != 0;
            const int next = MultiSineMeasureStep(row, range, m_fSignalHigh, m_fSignalLow, reduced, count);
            m_bRangeReduced = reduced ? 1 : 0;
            if (next == range)
                break;
            range = next;
            ApplyMultiSineRange(range, row.measureHz);
        }
        if (!ok)
            return end(true);

        // The current's spectrum at the twelve harmonics, then the potential's.
        float iRe[kMultiSineComponents];
        float iIm[kMultiSineComponents];
        Fft(kMultiSineRecord);
        for (int k = 0; k < kMultiSineComponents; ++k) {
            iRe[k] = m_pFftRe[kMultiSineHarmonics[k]];
            iIm[k] = m_pFftIm[kMultiSineHarmonics[k]];
        }
        std::copy(m_pFftRe + kPotentialAt, m_pFftRe + kPotentialAt + kMultiSineRecord, m_pFftRe);
        std::fill(m_pFftIm, m_pFftIm + kMultiSineRecord, 0.0f);
        Fft(kMultiSineRecord);
        SetAuxDac(m_bDcCompensation ? m_fAuxDacValue : 0.0f);
        for (int k = 0; k < kMultiSineComponents && m_iPointCount < half; ++k) {
            const float eRe = m_pFftRe[kMultiSineHarmonics[k]];
            const float eIm = m_pFftIm[kMultiSineHarmonics[k]];
            const float den = iRe[k] * iRe[k] + iIm[k] * iIm[k];
            const float zRe = den > 0.0f ? (eRe * iRe[k] + eIm * iIm[k]) / den : 0.0f;
            const float zIm = den > 0.0f ? (eIm * iRe[k] - eRe * iIm[k]) / den : 0.0f;
            const float z = std::sqrt(zRe * zRe + zIm * zIm);
            const float phi = std::atan2(zIm, zRe) * 180.0f / kPi;
            const int i = m_iPointCount;
            m_pX[i] = static_cast<float>(kMultiSineHarmonics[k]) * row.base;
            m_pY[i] = z * std::cos(phi * kPi / 180.0f);
            m_pY[half + i] = z * std::sin(phi * kPi / 180.0f);
            AppendRetrieveRecord(&m_pX[i]);
            AppendRetrieveRecord(&m_pY[i]);
            AppendRetrieveRecord(&m_pY[half + i]);
            PlotImpedancePoint(dc, m_pX[i], m_pY[i], m_pY[half + i]);
            m_iPointCount = i + 1;
        }
        if (CheckStopPause(dc) == 1)
            return end(true);
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(m_fSignalHigh * m_fCurrentScale) == 1 || CheckAbortLevel(m_fSignalLow * m_fCurrentScale) == 1)
            return end(true);
    }
    RunImpFtSlowDecades(dc, range);
    return end(true);
}

bool CRunEngine::RunImpFtSlowDecades(plat::DrawContext& dc, int& range)
{
    using namespace engine::imp;
    const int half = BufferCapacity() / 2;
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };
    for (int d = 7; d <= 11; ++d) {
        const MultiSineSlowDecade& row = *MultiSineSlowDecadeAt(d);
        const int p = m_iImpPointsPerDecade[d];
        if (!(m_fHighFreq > row.runsHigh && m_fLowFreq < row.runsLow) || p <= 0)
            continue;
        m_iImpDecade = d;
        m_bDcCompensation = m_iIBias >= row.compensateFrom ? 1 : 0;
        if (d == 11)
            SetFilterPair(8, 8);
        if (m_bStabCapOn)
            SendCommand(frame::StabilizingCapOn);
        const int candidates = MultiSineSlowCandidates(row, p, m_fHighFreq);
        const int start = MultiSineSlowStart(row, p, candidates, m_fHighFreq);
        m_bRangeReduced = 0;
        const bool manual = m_iFixedRange[d] > 0;
        // The first reading of 0.1-1 Hz is taken twice: the cell settles into the slow sine.
        bool discard = d == 7;
        const float cycles = m_fImpCycles[d];
        for (int h = start; h >= 0; --h) {
            const int i = m_iPointCount;
            if (i >= half)
                return false;
            float f = MultiSineSlowFrequency(row, p, h);
            if (d != 11)
                SetFilterPair(row.filterA, h > candidates / 2 ? row.filterUpper : row.filterLower);
            m_params[kSlotPlayedTable] = kMultiSineSineAddress;
            m_params[kSlotSamples] = kMultiSineSineWords;
            m_params[kSlotQuarter] = kMultiSineSineWords / 4;
            int periods = 1;
            if (range > 7) {
                periods = FitCyclesToLineFrequency(f);
                f = m_fFrequency;
            }
            m_params[kSlotSums] = static_cast<int>(std::trunc(static_cast<float>(periods) * std::trunc(cycles + 0.9f) + 0.1f));
            m_pX[i] = f;
            m_fFrequency = f;
            const float si = 1.0f / (static_cast<float>(kMultiSineSineWords) * f);
            const int conversions = static_cast<int>(std::trunc(si / row.conversion));
            m_fSamplesPerPoint = static_cast<float>(conversions);
            m_params[kSlotCountHigh] = (conversions >> 16) & 0xFFFF;
            m_params[kSlotCount] = conversions & 0xFFFF;
            m_params[kSlotTimerWord] = row.word236;
            m_fSampleInterval = si;
            SetSamplingTimer(si);

            engine::imp::RangeState st;
            st.decade = d;
            st.fixed = m_iFixedRange[d];
            st.tinyJumps = false;
            if (manual) {
                range = m_iFixedRange[d] - 1;
                ApplyImpedanceRange(range, f);
            }
            float gain = 1.0f;
            bool apply = true;
            for (;;) {
                if (apply && !manual)
                    ApplyImpedanceRange(range, f);
                apply = true;
                gain = SelectGainForAmplitude(f, 0);
                CompensateDcOffset();
                if (row.waitMs > 0)
                    PumpAndSleep(row.waitMs);
                ReadCorrelation(dc, static_cast<float>(std::max(1, conversions)));
                if (aborted())
                    return false;
                st.range = range;
                st.bias = m_fAuxDacValue;
                st.rangeReduced = m_bRangeReduced != 0;
                const RangeDecision dec = DecideRange(st, RangeStage::Trial, m_fSignalHigh, m_fSignalLow);
                const int measuredAt = range;
                st = dec.next;
                range = st.range;
                m_bRangeReduced = st.rangeReduced ? 1 : 0;
                if (dec.action != RangeAction::Accept)
                    continue;
                if (discard) {
                    discard = false;
                    range = measuredAt;
                    apply = false;
                    continue;
                }
                break;
            }
            const float s = m_fCurrentScale;
            const CorrelationZ measured =
                CorrelationImpedance(m_fCorrInPhase1, m_fCorrQuad1, m_fCorrInPhase2, m_fCorrQuad2, s, gain);
            const float z = measured.z;
            const float phi = measured.phase;
            m_pY[i] = z * std::cos(phi * kPi / 180.0f);
            m_pY[half + i] = z * std::sin(phi * kPi / 180.0f);
            AppendRetrieveRecord(&m_pX[i]);
            AppendRetrieveRecord(&m_pY[i]);
            AppendRetrieveRecord(&m_pY[half + i]);
            ShowStatus(dc, RunStatusField::Line1,
                       plat::Format(manual ? row.manualStatus : row.autoStatus, f, z, phi, m_fNominalScale));
            PlotImpedancePoint(dc, m_pX[i], m_pY[i], m_pY[half + i]);
            m_iPointCount = i + 1;
            if (m_fLowFreq > f || CheckStopPause(dc) == 1)
                return false;
            if (g_iReplotRequest)
                Replot(dc);
            if (CheckAbortLevel(m_fSignalHigh * s) == 1)
                return false;
        }
    }
    return true;
}
