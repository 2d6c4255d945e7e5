// The multi-sine impedance sweep: twelve sines of one table excite the cell at once, each of the
// five decades from 10-100 kHz down to 1-10 Hz is one record of command 56 whose FFT gives its
// twelve points; below 1 Hz the same run goes on point by point with the instrument's
// correlation, playing the long sine table.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/multisine.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/runerrors.h"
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
    // The tables go out when the instrument holds another amplitude's, or when the document does
    // not know them loaded at this Amplitude: another sweep's tables may carry the same code.
    bool answered = false;
    const bool held = HoldsTables(dc, MultiSineAmplitudeCode(peak), answered);
    if (!answered)
        return false;
    if (held && m_bImpReference)
        return true;
    ShowStatus(dc, RunStatusField::Line1, "Transmitting...  ");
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
    ShowStatus(dc, RunStatusField::Line1, std::string(40, ' '));
    m_bImpReference = 1;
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

namespace {

// The multi-sine sweep's state between its steps: the peak of one sine, the range index that
// carries from decade to decade, the adjustment count and the potential gain of a decade.
class MultiSineSweep
{
public:
    MultiSineSweep(CRunEngine& engine, plat::DrawContext& dc);

    /// The plot, the amplitude and its tables, the cell, the estimate and the start; false when
    /// the run ends before the decades (no layout of points then).
    bool SetUp();
    /// The start of sampled decade d: false when it does not run.
    bool StartDecade(int d);
    /// The range for the decade: the manual one, or short records until the current fits;
    /// false when the run ends.
    bool TestRange(int d);
    /// The decade's record at a better range while the rule finds one; false when the run ends.
    bool Measure(int d);
    /// The twelve points of the record's spectra; false when the run ends after them.
    bool StorePoints(int d);
    int& Range() { return m_range; }
    /// The end: the frequencies twice in x, Z' then Z'' in y (unless no decade began), the end
    /// commands.
    int End(bool layout);

private:
    void AccessoryFix();
    void Filters();
    bool Acquire(float samples, int acquisitions, float divisor);

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const int m_half;
    const float m_keptSegments;
    float m_peak = 0;
    int m_range = 1;
    int m_count = 0;
    float m_gain = 1.0f;
    bool m_manual = false;
    const engine::imp::MultiSineDecade* m_row = nullptr;
};

MultiSineSweep::MultiSineSweep(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_half(engine.BufferCapacity() / 2)
    , m_keptSegments(engine.m_fSegments)
{ }

bool MultiSineSweep::SetUp()
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    std::copy(e.m_iImpAutoSens, e.m_iImpAutoSens + 12, e.m_iFixedRange);
    e.m_iPointCount = 0;
    e.DrawImpedanceSweepAxes(m_dc, e.m_fLowFreq, e.m_fHighFreq, false);
    // Twelve sines of peak A must fit the DAC together: a larger Amplitude is lowered.
    const MultiSineLevel level = MultiSineAmplitude(e.m_fAmplitude);
    e.m_fAmplitude = level.amplitude;
    m_peak = level.peak;
    e.SelectDacRange(8.0f * m_peak);
    e.SleepMs(3);
    if (!e.LoadMultiSineTables(m_dc, m_peak))
        return false;

    e.PumpAndSleep(100);
    if (e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    e.SetPotentials(e.m_fFineE, e.m_fOffsetE);
    if (!e.ConditionCell(m_dc, false))
        return false;
    e.ApplyFtRange(m_range, e.m_fHighFreq);
    if (!e.RestCell(m_dc))
        return false;

    e.m_fExpectedDuration = MultiSineDuration(e.m_fImpCycles, e.m_fHighFreq, e.m_fLowFreq, g_iBaud);
    e.m_fShownRemaining = e.m_fExpectedDuration;
    e.TakeRunStartTick();
    e.ShowStatus(m_dc, RunStatusField::Line1, std::string(51, ' '));
    // The 3 V ranges, or the 10 V ones when the multi-sine would exceed them.
    const int fastRange = MultiSineFastRange(m_peak);
    e.SetInputRanges(fastRange, fastRange);
    e.SetE2Positive(e.m_fInitE);
    e.m_bBiasDone = 0;
    e.m_bias = 0.0f;
    return true;
}

bool MultiSineSweep::StartDecade(int d)
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (d == 3)
        e.SetInputRanges(1, 1);
    if (!MultiSineDecadeRuns(d, e.m_fHighFreq, e.m_fLowFreq))
        return false;
    m_row = MultiSineDecadeAt(d);
    e.m_iImpDecade = d;
    e.m_fSampleInterval = m_row->interval;
    e.SetSamplingTimer(m_row->interval);
    e.m_params[kSlotHold] = 0;
    e.m_params[kSlotCountHigh] = m_row->word263;
    if (m_row->word262 >= 0)
        e.m_params[kSlotCount] = m_row->word262;
    e.m_params[kSlotQuarter] = kMultiSineRecord;
    // The decades from 10 Hz up compensate with the bias On; 1-10 Hz also with "Below 100 Hz",
    // as the single-frequency sweep does.
    e.m_bDcCompensation = (e.m_iIBias == 4 || (d == 6 && e.m_iIBias == 3)) ? 1 : 0;
    if (d == 2)
        e.SetFilters(1, 0, 1);
    else
        e.SetFilterPair(m_row->filterA, m_row->filterB);
    m_gain = 1.0f;
    m_count = 0;
    m_manual = e.m_iFixedRange[d] > 0;
    return true;
}

void MultiSineSweep::AccessoryFix()
{
    if (m_e.m_iAccessoryCode == kAccessoryBooster)
        m_e.m_params[kSlotRange1] = 3;
}

void MultiSineSweep::Filters()
{
    m_e.SetFilters(m_row->filterA, m_e.OffsetFilterCode(m_row->filterShift, m_e.m_params[kSlotRange1]), m_row->filterB);
}

bool MultiSineSweep::Acquire(float samples, int acquisitions, float divisor)
{
    m_e.m_fSegments = samples;
    m_e.m_params[kSlotAcquisitions] = acquisitions;
    m_e.m_fSamplesPerPoint = divisor;
    return m_e.ReadMultiSineRecord(m_dc, divisor, m_gain);
}

bool MultiSineSweep::TestRange(int d)
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (m_manual) {
        m_range = e.m_iFixedRange[d] - 1;
        e.ApplyFtRange(m_range, m_row->testHz);
        AccessoryFix();
        Filters();
        return true;
    }
    // The range test: short records until the current fits.
    e.m_bRangeReduced = 0;
    for (;;) {
        if (d == 2) {
            AccessoryFix();
            e.ApplyFtRange(m_range, m_row->testHz);
        } else if (d == 6) {
            e.ApplyFtRange(m_range, m_row->testHz);
            e.CompensateDcOffset();
            AccessoryFix();
        } else {
            e.ApplyFtRange(m_range, m_row->testHz);
            AccessoryFix();
        }
        Filters();
        if (d != 6)
            e.CompensateDcOffset();
        if (d == 6 && e.m_fImpCycles[6] <= 1.9f)
            return true;
        m_gain = e.SelectGainForAmplitude(m_row->testHz, 1);
        if (d == 2)
            e.m_params[kSlotSamples] = 3;
        if (!Acquire(m_row->testSamples, 1, static_cast<float>(m_row->testN)))
            return false;
        bool reduced = e.m_bRangeReduced != 0;
        bool done = false;
        m_range = MultiSineTestStep(*m_row, m_range, e.m_fSignalHigh, e.m_fSignalLow, reduced, m_count, done);
        e.m_bRangeReduced = reduced ? 1 : 0;
        if (done)
            return true;
    }
}

bool MultiSineSweep::Measure(int d)
{
    // The measurement, at a better range while the rule finds one.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int acquisitions = MultiSineMeasureSums(d, e.m_fImpCycles[d]);
    const float divisor = MultiSineMeasureDivisor(d, acquisitions);
    for (;;) {
        e.ShowStatus(m_dc,
                     RunStatusField::Line1,
                     plat::Format(m_manual ? m_row->manualStatus : m_row->autoStatus, e.m_fNominalScale));
        e.CompensateDcOffset();
        m_gain = e.SelectGainForAmplitude(m_row->measureHz, 1);
        if (m_row->measureWord266 >= 0)
            e.m_params[kSlotSamples] = m_row->measureWord266;
        if (!Acquire(m_row->measureSamples, acquisitions, divisor))
            return false;
        if (d == 5) {
            DebugTrace("100Hz runsens=%.1e  sens = 1.e-00%i  uiSens=%d, uiGain0=%d  uiGain1=%d  uiGain2=%d  \n",
                       e.m_fNominalScale,
                       m_range,
                       e.m_params[kSlotRange1],
                       e.m_params[kSlotG0],
                       e.m_params[kSlotG0 + 1],
                       e.m_params[kSlotG0 + 2]);
        }
        if (m_manual)
            return true;
        bool reduced = e.m_bRangeReduced != 0;
        const int next = MultiSineMeasureStep(*m_row, m_range, e.m_fSignalHigh, e.m_fSignalLow, reduced, m_count);
        e.m_bRangeReduced = reduced ? 1 : 0;
        if (next == m_range)
            return true;
        m_range = next;
        e.ApplyFtRange(m_range, m_row->measureHz);
    }
}

bool MultiSineSweep::StorePoints(int d)
{
    // The current's spectrum at the twelve harmonics, then the potential's; their quotients are
    // the decade's points, highest frequency first.
    using namespace engine::imp;
    (void)d;
    CRunEngine& e = m_e;
    float iRe[kMultiSineComponents];
    float iIm[kMultiSineComponents];
    e.Fft(kMultiSineRecord);
    for (int k = 0; k < kMultiSineComponents; ++k) {
        iRe[k] = e.m_pFftRe[kMultiSineHarmonics[k]];
        iIm[k] = e.m_pFftIm[kMultiSineHarmonics[k]];
    }
    std::copy(e.m_pFftRe + kPotentialAt, e.m_pFftRe + kPotentialAt + kMultiSineRecord, e.m_pFftRe);
    std::fill(e.m_pFftIm, e.m_pFftIm + kMultiSineRecord, 0.0f);
    e.Fft(kMultiSineRecord);
    e.SetAuxDac(e.m_bDcCompensation ? e.m_bias : 0.0f);
    for (int k = 0; k < kMultiSineComponents && e.m_iPointCount < m_half; ++k) {
        const float eRe = e.m_pFftRe[kMultiSineHarmonics[k]];
        const float eIm = e.m_pFftIm[kMultiSineHarmonics[k]];
        const float den = iRe[k] * iRe[k] + iIm[k] * iIm[k];
        const float zRe = den > 0.0f ? (eRe * iRe[k] + eIm * iIm[k]) / den : 0.0f;
        const float zIm = den > 0.0f ? (eIm * iRe[k] - eRe * iIm[k]) / den : 0.0f;
        const float z = std::sqrt(zRe * zRe + zIm * zIm);
        const float phi = std::atan2(zIm, zRe) * 180.0f / kPi;
        e.CountAcPoint(den > 0.0f);
        const int i = e.m_iPointCount;
        e.m_pX[i] = static_cast<float>(kMultiSineHarmonics[k]) * m_row->base;
        e.m_pY[i] = z * std::cos(phi * kPi / 180.0f);
        e.m_pY[m_half + i] = z * std::sin(phi * kPi / 180.0f);
        e.AppendImpedancePoint(i, m_half);
        e.PlotImpedancePoint(m_dc, e.m_pX[i], e.m_pY[i], e.m_pY[m_half + i]);
        e.m_iPointCount = i + 1;
    }
    if (e.CheckStopPause(m_dc) == 1)
        return false;
    if (g_iReplotRequest)
        e.Replot(m_dc);
    return e.CheckAbortLevel(e.m_fSignalHigh * e.m_fCurrentScale) != 1
        && e.CheckAbortLevel(e.m_fSignalLow * e.m_fCurrentScale) != 1;
}

int MultiSineSweep::End(bool layout)
{
    CRunEngine& e = m_e;
    const int n = e.m_iPointCount;
    for (int j = 0; layout && j < n && n + j < e.BufferCapacity(); ++j) {
        e.m_pX[n + j] = e.m_pX[j];
        e.m_pY[n + j] = e.m_pY[m_half + j];
    }
    e.m_fSegments = m_keptSegments;
    e.SetAuxDac(0.0f);
    e.CellOff();
    e.SendCommand(frame::EndImpedance);
    e.SleepMs(5);
    return 1;
}

} // namespace

int CRunEngine::RunImpFt(plat::DrawContext& dc)
{
    const int capacity = BufferCapacity();
    if (!m_pX || !m_pY || !m_pFftRe || !m_pFftIm || capacity / 2 <= 0
        || capacity < kPotentialAt + engine::imp::kMultiSineRecord)
        return RefuseRun(engine::kRunErrNoMemory);
    MultiSineSweep sweep(*this, dc);
    if (!sweep.SetUp())
        return sweep.End(false);
    for (int d = 2; d <= 6; ++d) {
        if (sweep.StartDecade(d) && (!sweep.TestRange(d) || !sweep.Measure(d) || !sweep.StorePoints(d)))
            return sweep.End(true);
    }
    RunImpFtSlowDecades(dc, sweep.Range());
    return sweep.End(true);
}

namespace {

// The point of a slow decade from the correlation's phasors: Z' and Z'' stored, recorded, shown
// and plotted.
void StoreSlowPoint(
    CRunEngine& e, plat::DrawContext& dc, const engine::imp::MultiSineSlowDecade& row, bool manual, float f, float gain)
{
    const int half = e.BufferCapacity() / 2;
    const int i = e.m_iPointCount;
    const engine::imp::CorrelationZ measured = engine::imp::CorrelationImpedance(
        e.m_fCorrInPhase1, e.m_fCorrQuad1, e.m_fCorrInPhase2, e.m_fCorrQuad2, e.m_fCurrentScale, gain);
    float z = measured.z;
    float phi = measured.phase;
    e.CountAcPoint(measured.answered);
    e.m_pY[i] = z * std::cos(phi * kPi / 180.0f);
    e.m_pY[half + i] = z * std::sin(phi * kPi / 180.0f);
    if (e.m_bSmoothImpedancePoints) {
        // After a reference measured before the run the newest values are smoothed, and the
        // point shows what the smoothing made of it.
        e.SmoothImpedancePoints();
        z = e.m_fImpMagnitude;
        phi = e.m_fImpPhase;
    }
    e.AppendImpedancePoint(i, half);
    e.ShowStatus(dc,
                 RunStatusField::Line1,
                 plat::Format(manual ? row.manualStatus : row.autoStatus, f, z, phi, e.m_fNominalScale));
    e.PlotImpedancePoint(dc, e.m_pX[i], e.m_pY[i], e.m_pY[half + i]);
    e.m_iPointCount = i + 1;
}

float ProgramSlowPoint(
    CRunEngine& e, const engine::imp::MultiSineSlowDecade& row, int points, int h, int candidates, int range)
{
    // The grid frequency (moved by the mains fit above range index 7), the filters, the long
    // sine table, the periods and the conversions of one correlation point; returns the
    // conversions per sample.
    using namespace engine::imp;
    float f = MultiSineSlowFrequency(row, points, h);
    if (row.decade != 11)
        e.SetFilterPair(row.filterA, h > candidates / 2 ? row.filterUpper : row.filterLower);
    e.m_params[kSlotPlayedTable] = kMultiSineSineAddress;
    e.m_params[kSlotSamples] = kMultiSineSineWords;
    e.m_params[kSlotQuarter] = kMultiSineSineWords / 4;
    int periods = 1;
    if (range > 7) {
        periods = e.FitCyclesToLineFrequency(f);
        f = e.m_fFrequency;
    }
    const float cycles = e.m_fImpCycles[row.decade];
    e.m_params[kSlotSums] = CorrelationPeriodsWord(periods, cycles);
    e.m_pX[e.m_iPointCount] = f;
    e.m_fFrequency = f;
    const CorrelationSampling sampling = CorrelationSamplingAt(kMultiSineSineWords, f, row.conversion);
    const float si = sampling.interval;
    const int conversions = sampling.conversions;
    e.m_fSamplesPerPoint = static_cast<float>(conversions);
    e.m_params[kSlotCountHigh] = (conversions >> 16) & 0xFFFF;
    e.m_params[kSlotCount] = conversions & 0xFFFF;
    e.m_params[kSlotTimerWord] = row.word236;
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);
    return static_cast<float>(std::max(1, conversions));
}

} // namespace

bool CRunEngine::RunImpFtSlowDecades(plat::DrawContext& dc, int& range)
{
    using namespace engine::imp;
    const int half = BufferCapacity() / 2;
    auto aborted = [&] { return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0; };
    for (int d = 7; d <= 11; ++d) {
        const MultiSineSlowDecade& row = *MultiSineSlowDecadeAt(d);
        const int p = m_iImpPointsPerDecade[d];
        if (!row.Runs(m_fHighFreq, m_fLowFreq) || p <= 0)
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
        for (int h = start; h >= 0; --h) {
            if (m_iPointCount >= half)
                return false;
            const float conversions = ProgramSlowPoint(*this, row, p, h, candidates, range);
            const float f = m_fFrequency;
            RangeState st;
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
                    SleepMs(static_cast<float>(row.waitMs));
                ReadCorrelation(dc, conversions);
                if (aborted())
                    return false;
                st.range = range;
                st.bias = m_bias;
                st.rangeReduced = m_bRangeReduced != 0;
                const RangeDecision dec = DecideRange(st, RangeStage::Trial, m_fSignalHigh, m_fSignalLow);
                const int measuredAt = range;
                st = dec.next;
                range = st.range;
                m_bRangeReduced = st.rangeReduced ? 1 : 0;
                if (dec.action != RangeAction::Accept)
                    continue;
                if (!discard)
                    break;
                discard = false;
                range = measuredAt;
                apply = false;
            }
            const float s = m_fCurrentScale;
            StoreSlowPoint(*this, dc, row, manual, f, gain);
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
