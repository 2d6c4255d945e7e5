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
#include "engine/runerrors.h"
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
// The peak (V) of the tables of 1-100 kHz when the six tables are not sent.
constexpr float kUnsentTablesPeak = 0.01f;
// The six tables are sent only when the Low Frequency lies below this (Hz).
constexpr float kTablesBelowHz = 100.0f;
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

namespace {

// The ascending sweep's state between its steps: the peak of its tables, the range index and the
// flags that carry from point to point and from decade to decade.
class AscendingSweep
{
public:
    AscendingSweep(CRunEngine& engine, plat::DrawContext& dc);

    /// The plot, the six tables, the cell, the countdown and the start; false when the run ends
    /// before the decades.
    bool SetUp();
    /// What the sweep sets up on its way into decade k, whether or not it runs.
    void PassInto(int k);
    /// The start of decade k; false when it does not run.
    bool StartDecade(int k);
    /// The decade's points from its lowest grid point up; false when the run ends.
    bool MeasureDecade(int k);
    /// The frequencies twice in x, Z' then Z'' in y; the end commands.
    int End();

private:
    bool Aborted() const { return m_e.m_params[kSlotAborted] != 0 || m_e.m_bLinkFailed != 0; }
    bool LoadTables();
    bool MeasureCorrelation(int k, int i, int count, float f);
    bool MeasureSampled(int k, float f);
    bool Excite(int k, float& f, float& si, bool& mirrored);
    void ManualRange(int k, float f);
    void ReferenceRange(int k, float f);
    bool Acquire(float f, int sums);
    bool SearchAndMeasureOdd(int k, float f);
    bool SearchAndMeasureEven(int k, float f);
    bool Result(int k, float f, float si, bool mirrored, float& z, float& phi);
    void Lower();
    void Raise();
    bool MayRaise(double level) const;
    bool Stops(double level) const;
    bool Keep(int k, float f, float z, float phi);

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const int m_half;
    /// The tables' peak (V): the Amplitude's when the six tables go out, else 10 mV.
    float m_peak = kUnsentTablesPeak;
    int m_c = 3;           ///< the range index
    bool m_stored = false; ///< a point of decades 4, 3 or 2 was stored: the next starts at its range
    int m_cmax = 0;        ///< the decade's most sensitive range index
    int m_adjustments = 0; ///< range changes of the point
    float m_gain = 1.0f;   ///< the potential gain of the point
    float m_high = 0;      ///< the extremes of the last acquisition and their span
    float m_low = 0;
    float m_span = 0;
};

AscendingSweep::AscendingSweep(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_half(engine.BufferCapacity() / 2)
{ }

bool AscendingSweep::LoadTables()
{
    // The six tables the decades below 1 kHz play, at the Amplitude's peak, sent when the Low
    // Frequency lies below 100 Hz and the instrument holds others. From 100 Hz up nothing is set
    // here: the auxiliary DAC, the DAC range and the amplitude word stay as they were, the decade
    // from 100 Hz to 1 kHz plays the tables the instrument holds, and the tables of 1-100 kHz
    // have a peak of 10 mV.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (!(e.m_fLowFreq < kTablesBelowHz))
        return true;
    m_peak = e.m_fAmplitude / kRmsToPeak;
    e.SetAuxDac(0.0f);
    e.SelectDacRange(m_peak);
    e.SleepMs(3);
    const std::int32_t code = AscendingAmplitudeCode(m_peak);
    e.m_params[kSlotTableAmplitude] = code;
    bool answered = false;
    if (e.HoldsTables(m_dc, code, answered))
        return true;
    if (!answered)
        return false;
    e.ShowStatus(m_dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        e.PumpMessages();
    for (const TableSlot& t : kAscendingTables) {
        const std::vector<std::uint16_t> words = SineTableWords(t.length, 2, m_peak, e.m_fDacStep, false);
        if (!e.SendTableWords(m_dc, t.length + 2, t.address, words.data(), t.length + 2))
            return false;
    }
    e.PumpMessages();
    e.ShowStatus(m_dc, RunStatusField::Checking, std::string(56, ' '));
    return true;
}

bool AscendingSweep::SetUp()
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    std::copy(e.m_iImpAutoSens, e.m_iImpAutoSens + 12, e.m_iFixedRange);
    e.m_iPointCount = 0;
    e.DrawImpedanceSweepAxes(m_dc, e.m_fLowFreq, e.m_fHighFreq, false);
    if (e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    if (!LoadTables())
        return false;

    // Conditioning, the first range, the quiet time.
    e.SetPotentials(e.m_fFineE, e.m_fOffsetE);
    if (!e.ConditionCell(m_dc, false))
        return false;
    e.ApplyImpedanceRange(m_c, e.m_fHighFreq);
    if (!e.RestCell(m_dc))
        return false;

    // The countdown counts the sweep as the descending one would take it.
    PlanInput in;
    in.high = e.m_fHighFreq;
    in.low = e.m_fLowFreq;
    in.amplitude = e.m_fAmplitude;
    std::copy(e.m_iImpPointsPerDecade, e.m_iImpPointsPerDecade + 12, in.points);
    std::copy(e.m_fImpCycles, e.m_fImpCycles + 12, in.avrg);
    in.lineFrequency = e.m_iLineFrequency;
    in.fastPort = g_iBaud == 1;
    e.m_fExpectedDuration = ImpedancePlan(in).ExpectedDuration();
    e.m_fShownRemaining = e.m_fExpectedDuration;
    e.TakeRunStartTick();

    e.m_bias = 0.0f;
    e.SetAuxDac(0.0f);
    e.SetE2Positive(e.m_fInitE);
    e.SetInputRanges(1, 1);
    e.m_params[kSlotSineAmplitude] = 0;
    e.SendCommand(frame::SetSineWords);
    return true;
}

void AscendingSweep::PassInto(int k)
{
    CRunEngine& e = m_e;
    if (k == 2 || k == 1)
        e.SetInputRanges(0, 0);
    if (k == 3 || k == 2) {
        e.m_params[kSlotSineAmplitude] = 0;
        e.SendCommand(frame::SetSineWords);
    }
}

bool AscendingSweep::StartDecade(int k)
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (!AscendingDecadeRuns(k, e.m_fHighFreq, e.m_fLowFreq, e.m_iImpPointsPerDecade[k]))
        return false;
    e.m_iImpDecade = k;
    e.m_bDcCompensation = AscendingCompensates(k, e.m_iIBias) ? 1 : 0;
    e.m_bRangeReduced = 0;
    if (k >= 4) {
        if (e.m_bStabCapOn)
            e.SendCommand(frame::StabilizingCapOn);
        if (k == 11)
            e.SetFilterPair(8, 8);
    } else {
        e.m_params[kSlotReadMode] = k >= 2 ? 15 : kSampledMode;
        e.m_params[kSlotSamples] = kRecordSamples;
        e.SetFilterPair(k >= 2 ? 2 : 6, 0);
        if (k == 1)
            m_stored = false;
    }
    return true;
}

bool AscendingSweep::MeasureDecade(int k)
{
    // From the lowest grid point at or above Low Frequency up to the last index (a window wholly
    // below Low Frequency still measures its first point at or above it).
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int p = e.m_iImpPointsPerDecade[k];
    const int count = AscendingPointCount(k, p, e.m_fHighFreq);
    const int last = AscendingLastIndex(k, p, count, e.m_fHighFreq);
    for (int i = 0;; ++i) {
        const float f = AscendingGridFrequency(k, i, p);
        e.m_fFrequency = f;
        if (e.m_fLowFreq > f && i < 1000 * (p + 1))
            continue;
        const bool kept = k >= 4 ? MeasureCorrelation(k, i, count, f) : MeasureSampled(k, f);
        if (!kept || Aborted())
            return false;
        if (i >= last)
            return true;
    }
}

bool AscendingSweep::MeasureCorrelation(int k, int i, int count, float f)
{
    // One point of a correlation decade (11..4) at grid index i of `count`.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    AscendingCorrelation cp = AscendingCorrelationPoint(k, i, count, f);
    if (k != 11)
        e.SetFilterPair(cp.filter1, cp.filter2);
    int periods = cp.periodsByFrequency ? static_cast<int>(std::trunc(f + 0.5f)) : 1;
    if (m_c > 7) {
        periods = e.FitCyclesToLineFrequency(f);
        f = e.m_fFrequency;
        cp = AscendingCorrelationPoint(k, i, count, f);
    }
    e.m_params[kSlotSums] = CorrelationPeriodsWord(periods, e.m_fImpCycles[k]);
    if (CorrelationAveragesLimited(periods, e.m_fImpCycles[k]))
        e.ShowNotice(m_dc, RunStatusField::Line2, kAveragesLimitedText, kAveragesLimitedText);
    e.m_fFrequency = f;
    e.m_params[kSlotSamples] = cp.samples;
    e.m_params[kSlotQuarter] = cp.samples / 4;
    e.m_params[kSlotPlayedTable] = cp.address;
    const CorrelationSampling sampling = CorrelationSamplingAt(cp.samples, f, cp.unit);
    const float si = sampling.interval;
    const int conversions = sampling.conversions;
    e.m_params[kSlotCount] = conversions & 0xFFFF;
    e.m_params[kSlotCountHigh] = (conversions >> 16) & 0xFFFF;
    e.m_params[kSlotTimerWord] = cp.word236;
    e.m_fSamplesPerPoint = static_cast<float>(std::max(1, conversions));
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);

    const bool manual = e.m_iFixedRange[k] > 0;
    if (manual) {
        m_c = e.m_iFixedRange[k] - 1;
        e.ApplyImpedanceRange(m_c, f);
    }
    RangeState st;
    st.decade = k;
    st.fixed = e.m_iFixedRange[k];
    st.ascending = true;
    for (;;) {
        if (!manual)
            e.ApplyImpedanceRange(m_c, f);
        m_gain = e.SelectGainForAmplitude(f, 0);
        e.CompensateDcOffset();
        if (cp.waitMs > 0)
            e.SleepMs(static_cast<float>(cp.waitMs));
        e.ReadCorrelation(m_dc, e.m_fSamplesPerPoint);
        if (Aborted())
            return false;
        st.range = m_c;
        st.bias = e.m_bias;
        st.rangeReduced = e.m_bRangeReduced != 0;
        const RangeDecision d = DecideRange(st, RangeStage::Trial, e.m_fSignalHigh, e.m_fSignalLow);
        st = d.next;
        m_c = st.range;
        e.m_bRangeReduced = st.rangeReduced ? 1 : 0;
        if (d.action == RangeAction::Accept)
            break;
    }
    const CorrelationZ z = CorrelationImpedance(
        e.m_fCorrInPhase1, e.m_fCorrQuad1, e.m_fCorrInPhase2, e.m_fCorrQuad2, e.m_fCurrentScale, m_gain);
    e.CountAcPoint(z.answered);
    return Keep(k, f, z.z, z.phase);
}

void AscendingSweep::ManualRange(int k, float f)
{
    if (m_e.m_iFixedRange[k] > 0) {
        m_c = m_e.m_iFixedRange[k] - 1;
        m_e.ApplyImpedanceRange(m_c, f);
    }
}

void AscendingSweep::ReferenceRange(int k, float f)
{
    if (m_e.m_bInternalDummyCell && m_e.m_iFixedRange[k] == 0) {
        m_e.SelectReferenceRanges();
        m_c = m_e.m_iRefRange[k];
        m_e.ApplyImpedanceRange(m_c, f);
    }
}

bool AscendingSweep::Excite(int k, float& f, float& si, bool& mirrored)
{
    // The excitation and the sample clock of a sampled point: a played table in decades 3 and 2,
    // the sine generator above; false when the run ends.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    mirrored = false;
    auto clock = [&] {
        e.FindSampleClockDivisor(f);
        si = DivisorInterval(e.m_fClockDivisor);
        e.m_fSampleInterval = si;
        e.SetSamplingTimer(si);
    };
    if (k >= 2) {
        const PlayedTable t = NearestPlayedTable(k, f);
        f = t.frequency;
        e.m_fFrequency = f;
        e.m_params[kSlotPlayedTable] = t.word298;
        const std::vector<std::uint16_t> words = SineTableWords(t.points, 2, m_peak, e.m_fDacStep, false);
        if (!e.SendTableWords(m_dc, t.points, t.address, words.data(), t.points + 2, true))
            return false;
        if (e.m_fLowFreq * 0.99 > f)
            return false;
        ManualRange(k, f);
        if (k == 2)
            ReferenceRange(k, f);
        e.m_params[kSlotClockWord] = t.word291;
        if (t.word293 >= 0)
            e.m_params[kSlotClockSelect] = t.word293;
        e.m_params[kSlotQuarter] = t.word267;
        clock();
        e.m_iComp = ExpectedBin(f, si, kRecordSamples);
        return true;
    }
    f = std::min(f, k == 1 ? 992000.0f : 2920000.0f);
    e.m_fFrequency = f;
    e.QuantizeFrequency();
    f = e.m_fFrequency;
    if (e.m_fLowFreq * 0.99 > f)
        return false;
    ManualRange(k, f);
    ReferenceRange(k, f);
    const float kept = e.m_fAmplitude;
    if (k == 1) {
        e.m_fAmplitude = std::min(BandCorrectedAmplitude(f, e.m_fAmplitude), kGeneratorLimit);
        e.SetUpImpedanceSine();
        f = e.m_fFrequency;
        si = e.m_fSampleInterval;
    } else {
        e.m_fAmplitude = std::min(e.m_fAmplitude, kGeneratorLimit);
        f = e.SetSineGenerator();
        e.m_fFrequency = f;
        clock();
        e.m_iComp = FoldedBin(f, si, kRecordSamples, mirrored);
    }
    e.m_fAmplitude = kept;
    return true;
}

bool AscendingSweep::Acquire(float f, int sums)
{
    // The potential gain, the d.c. compensation, `sums` periods (0: the averaging words), the
    // records and their extremes.
    CRunEngine& e = m_e;
    m_gain = e.SelectGainForAmplitude(f, 0);
    e.CompensateDcOffset();
    m_stored = false;
    if (sums > 0)
        e.m_params[kSlotSums] = sums;
    else
        e.SetImpedanceAveraging();
    e.AcquireImpedanceWaveforms(m_dc, m_gain);
    m_high = e.m_fSignalHigh;
    m_low = e.m_fSignalLow;
    m_span = m_high - m_low;
    return !Aborted();
}

void AscendingSweep::Lower()
{
    // Lowering stops at the least sensitive range the sweep takes (index 1).
    if (m_c > 1) {
        --m_c;
        m_e.m_bRangeReduced = 1;
        ++m_adjustments;
    }
}

void AscendingSweep::Raise()
{
    ++m_c;
    ++m_adjustments;
}

bool AscendingSweep::MayRaise(double level) const
{
    return !m_e.m_bRangeReduced && m_adjustments < 6 && m_c < m_cmax && std::fabs(m_e.m_bias) < 0.9 && m_high <= level
        && m_low >= -level;
}

bool AscendingSweep::Stops(double level) const
{
    return m_e.m_bRangeReduced || m_adjustments > 5 || m_c >= m_cmax || std::fabs(m_e.m_bias) >= 0.9 || m_high > level
        || m_low < -level;
}

bool AscendingSweep::SearchAndMeasureOdd(int k, float f)
{
    // Decades 3 and 1: a search acquisition unless the range is kept, then the measuring one,
    // in one loop. Each search acquisition reads on the range it judges, so that a range raised
    // or lowered is seen before it is judged again.
    CRunEngine& e = m_e;
    const bool dummy = e.m_bInternalDummyCell != 0;
    // The guards, the 0.08 span and the 0.9 V bias are compared as doubles, the other levels as
    // floats.
    const double guard = k == 3 ? 0.8 : 0.28;
    for (;;) {
        const bool automatic = e.m_iFixedRange[k] == 0;
        if (automatic && !(k == 1 && dummy) && !m_stored) {
            e.ApplyImpedanceRange(m_c, f);
            if (!Acquire(f, k == 3 ? 64 : 10))
                return false;
            bool over = false;
            if (k == 3) {
                const float x = m_c <= 1 ? 2.4f : 8.0f;
                over = m_high > x || m_low < -x || m_span > (m_c <= 1 ? 2.0f : 5.0f);
            } else {
                const float x = m_c <= 1 ? 1.0f : 1.25f;
                over = m_high > x || m_low < -x || m_span > 1.0f;
            }
            if (over && m_c > 1) {
                Lower();
                continue;
            }
            if (!over && (k == 3 ? m_span <= 0.6f : m_span <= 0.08) && MayRaise(guard)) {
                Raise();
                continue;
            }
        }
        e.ApplyImpedanceRange(m_c, f);
        if (!Acquire(f, k == 3 ? 64 : 0))
            return false;
        if (k == 1 && dummy && e.m_iFixedRange[k] == 0 && -2.9f < m_low && m_high < 2.9f)
            return true;
        const float x = k == 3 ? (m_c <= 1 ? 2.4f : 8.0f) : (m_c <= 1 ? 1.1f : 1.25f);
        if (m_high > x || m_low < -x) {
            if (m_c <= 1)
                return true;
            Lower();
            continue;
        }
        if (m_span > (k == 3 ? 0.45f : 0.06f) || e.m_iFixedRange[k] != 0 || Stops(guard))
            return true;
        Raise();
    }
}

bool AscendingSweep::SearchAndMeasureEven(int k, float f)
{
    // Decades 2 and 0: a measuring step, and a search loop before it when the range is not kept.
    enum class Next { Search, Measure, Accept };
    CRunEngine& e = m_e;
    const bool dummy = e.m_bInternalDummyCell != 0;
    const float amplitude = e.m_fAmplitude;
    Next next = Next::Measure;
    if (e.m_iFixedRange[k] == 0 && !dummy) {
        if (m_stored)
            e.ApplyImpedanceRange(m_c, f);
        else
            next = Next::Search;
    }
    while (next != Next::Accept) {
        if (next == Next::Search) {
            for (;;) {
                e.ApplyImpedanceRange(m_c, f);
                if (!Acquire(f, k == 2 ? 64 : 20))
                    return false;
                if (k == 2 && dummy && e.m_iFixedRange[k] == 0 && -2.9f < m_low && m_high < 2.9f)
                    return true;
                const float x = k == 2 ? (m_c <= 1 ? 2.0f : 2.9f) : (m_c <= 1 ? 0.5f : 0.8f);
                const float span = k == 2 ? (m_c <= 1 || amplitude > 0.02f ? 2.0f : 2.5f) : (m_c <= 1 ? 0.5f : 0.8f);
                if (m_high > x || m_low < -x || m_span > span) {
                    if (m_c <= 1)
                        break;
                    Lower();
                    continue;
                }
                const float enough = k == 2 ? (amplitude > 0.02f ? 0.16f : 0.2f) : 0.04f;
                if (m_span > enough || Stops(0.28))
                    break;
                Raise();
            }
            e.ApplyImpedanceRange(m_c, f);
        }
        if (!Acquire(f, k == 2 ? 64 : 0))
            return false;
        next = Next::Accept;
        if (k == 0 && dummy && e.m_iFixedRange[k] == 0 && -2.9f < m_low && m_high < 2.9f)
            return true;
        float x = 0.0f;
        if (k == 2)
            x = m_c <= 1 ? 2.4f : 2.9f;
        else
            x = m_c <= 1 ? 0.5f : (e.m_iFixedRange[k] > 1 ? 2.0f : 0.8f);
        if (m_high > x || m_low < -x) {
            if (m_c <= 1)
                return true;
            Lower();
            if (e.m_iFixedRange[k] > 2) {
                // The following points of the run start one range lower too.
                --e.m_iFixedRange[k];
                e.ApplyImpedanceRange(m_c, f);
                next = Next::Measure;
            } else {
                next = Next::Search;
            }
            continue;
        }
        if (k == 2) {
            if (!(m_span > (amplitude > 0.02f ? 0.12f : 0.15f) || e.m_iFixedRange[k] != 0 || Stops(0.28))) {
                Raise();
                next = Next::Search;
            }
        } else if (m_span <= 0.04f && e.m_iFixedRange[k] == 0 && MayRaise(0.28)) {
            Raise();
            next = Next::Search;
        }
    }
    return true;
}

bool AscendingSweep::Result(int k, float f, float si, bool mirrored, float& z, float& phi)
{
    // |Z| and the phase of the accepted acquisition (and the decade's further ones), shifted by
    // 180 degrees and wrapped, then corrected.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (k == 1) {
        e.ComputeImpedanceByFft();
        z = e.m_fZRatio;
        phi = e.m_fZPhase;
    } else {
        const int n = std::max(1, static_cast<int>(e.m_fImpCycles[k]));
        const bool ok = k == 0 ? e.FoldedImpedance(m_dc, m_gain, n, f, si, mirrored, z, phi)
                               : e.AveragedImpedance(m_dc, m_gain, n, z, phi);
        if (!ok)
            return false;
    }
    phi = WrapPhaseOnce(phi + 180.0f);
    if (k == 3) {
        phi -= Decade3PhaseCorrection(e.m_fAmplitude, f);
        return true;
    }
    const int r = ReferenceEntry(k, f);
    if (r >= 0 && r < kReferenceEntries) {
        phi += e.m_fImpDecadeWork[r];
        if (e.m_fImpDecadeFactor[r] != 0.0f)
            z /= e.m_fImpDecadeFactor[r];
    }
    return true;
}

bool AscendingSweep::MeasureSampled(int k, float f)
{
    // One point of a sampled decade (3..0) at the planned frequency f.
    m_cmax = engine::imp::MaxRangeIndex(k);
    m_adjustments = 0;
    float si = 0.0f;
    bool mirrored = false;
    if (!Excite(k, f, si, mirrored))
        return false;
    const bool measured = k == 3 || k == 1 ? SearchAndMeasureOdd(k, f) : SearchAndMeasureEven(k, f);
    float z = 0.0f;
    float phi = 0.0f;
    if (!measured || !Result(k, f, si, mirrored, z, phi))
        return false;
    m_e.CountAcPoint(m_e.m_bZAnswered);
    return Keep(k, f, z, phi);
}

bool AscendingSweep::Keep(int k, float f, float z, float phi)
{
    // Stores the point at f: Z' and Z'', the retrieve record, the status line and the plot.
    // false when the run ends after it.
    CRunEngine& e = m_e;
    const int n = e.m_iPointCount;
    if (n >= m_half)
        return false;
    e.m_pX[n] = f;
    e.m_pY[n] = z * std::cos(phi * kPi / 180.0f);
    e.m_pY[m_half + n] = z * std::sin(phi * kPi / 180.0f);
    e.m_fImpMagnitude = z;
    e.m_fImpPhase = phi;
    if (e.m_bSmoothImpedancePoints) {
        e.SmoothImpedancePoints();
        z = e.m_fImpMagnitude;
        phi = e.m_fImpPhase;
    }
    e.m_fFrequency = f;
    e.AppendImpedancePoint(n, m_half);
    e.ShowStatus(
        m_dc, RunStatusField::Line1, AscendingStatus(k, e.m_iFixedRange[k] != 0, f, z, phi, e.m_fNominalScale));
    e.PlotImpedancePoint(m_dc, e.m_pX[n], e.m_pY[n], e.m_pY[m_half + n]);
    e.m_iPointCount = n + 1;
    if (k >= 5) {
        if (e.m_fLowFreq > f || e.CheckStopPause(m_dc) == 1)
            return false;
        if (g_iReplotRequest)
            e.Replot(m_dc);
        if (e.CheckAbortLevel(e.m_fSignalHigh * e.m_fCurrentScale) == 1)
            return false;
    }
    if (k >= 2 && k <= 4)
        m_stored = true;
    return true;
}

int AscendingSweep::End()
{
    CRunEngine& e = m_e;
    const int n = e.m_iPointCount;
    for (int j = 0; j < n && n + j < e.BufferCapacity(); ++j) {
        e.m_pX[n + j] = e.m_pX[j];
        e.m_pY[n + j] = e.m_pY[m_half + j];
    }
    e.m_bias = 0.0f;
    e.SetAuxDac(0.0f);
    e.m_params[kSlotSineAmplitude] = 0;
    e.SendCommand(frame::SetSineWords);
    e.CellOff();
    e.SendCommand(frame::EndImpedance);
    e.SleepMs(5);
    return 1;
}

} // namespace

int CRunEngine::RunImpSingleFrequencyVariant(plat::DrawContext& dc)
{
    const int capacity = BufferCapacity();
    if (!m_pX || !m_pY || !m_pFftRe || !m_pFftIm || capacity / 2 <= 0 || capacity < 2 * engine::imp::kRecordSamples)
        return RefuseRun(engine::kRunErrNoMemory);
    AscendingSweep sweep(*this, dc);
    if (!sweep.SetUp())
        return sweep.End();
    for (int k = 11; k >= 0; --k) {
        sweep.PassInto(k);
        if (sweep.StartDecade(k) && !sweep.MeasureDecade(k))
            return sweep.End();
    }
    return sweep.End();
}
