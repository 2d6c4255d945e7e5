// Impedance at one frequency against time or against potential: the band of the frequency fixes
// the measuring road for the whole run (sampled records and the FFT from 1 kHz up, the
// instrument's correlation sums below); every point searches its own current range, is stored
// as Z' and Z'', recorded, shown and plotted as log |Z| and phase on two graphs.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/frequencyplan.h"
#include "engine/impedance/primitives.h"
#include "engine/impedance/rangesearch.h"
#include "engine/impedance/traceplan.h"
#include "engine/runerrors.h"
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
// Band 3's own table's place in the instrument's table memory.
constexpr int kBand3Place = 4100;

// The instrument's sine tables for the correlation bands: points per period and table place.
struct SineTable
{
    int length;
    int place;
};
constexpr SineTable kTables[6] = { { 4096, 0 },     { 256, 13000 },  { 512, 14000 },
                                   { 1024, 15000 }, { 2048, 17000 }, { 40960, 20000 } };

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

namespace {

// A run at one frequency against time or potential: the band, the range index and the
// adjustment count that carry from point to point, and the steps of the run.
class TraceRun
{
public:
    TraceRun(CRunEngine& engine, plat::DrawContext& dc);

    /// A potential run from a potential to itself, or by no step, would step without end: it is
    /// refused with a message.
    bool Refused() const;
    /// The time base and the two graphs, the DAC range and the tables, the conditioning, the
    /// start range and potential; false when the run ends before its first point.
    bool SetUp();
    /// The band's road and words; false when the run ends.
    bool SetUpBand();
    /// Point k measured until its range stands; false when the run ends.
    bool Measure();
    /// Point k stored, recorded, plotted and shown, then the tests after it; false when the run
    /// ends.
    bool Store(int k);
    /// The wait for the next point's time, or the next potential; false when the run ends.
    bool Next();
    /// x, Z' in the first n elements and x, Z'' in the next n; the end commands.
    int End();

private:
    bool Aborted() const { return m_e.m_params[kSlotAborted] != 0 || m_e.m_bLinkFailed != 0; }
    bool LoadTables();
    void ProgramSine(bool band2);
    bool ProgramSampledBand();
    void ProgramCorrelationBand();
    void Prepare(bool apply);
    bool SampledAcquisition(bool search);
    bool Overload(float level) const { return m_hi > level || m_lo < -level; }
    bool CanRaise(double guard) const;
    bool SearchSampled();
    bool MeasureSampled();
    bool MeasureCorrelation();

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const bool m_byPotential;
    const int m_half;
    const float m_peak;
    const int m_fixed;    ///< the third range's manual sensitivity: 0 automatic, n the fixed range n
    float m_interval = 1; ///< the working time between points
    engine::imp::TraceBand m_band;
    int m_z = 1;      ///< the range index
    float m_e0 = 0;   ///< the present potential
    float m_f = 0;    ///< the measuring frequency
    float m_gain = 1; ///< the potential gain
    bool m_mirrored = false;
    float m_fs = 1; ///< the sample rate of the sampled records
    float m_conversions = 1;
    int m_adjustments = 0;
    bool m_raiseNext = false;
    float m_hi = 0;
    float m_lo = 0;
    float m_ratio = 0;
    bool m_answered = false; // the point's current carried an a.c. part
    float m_phase = 0;
    float m_t = 0; ///< the time of the point (s)
    int m_n = 0;   ///< points stored
};

TraceRun::TraceRun(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_byPotential(engine.m_iTechnique == tech::IMPE)
    , m_half(engine.BufferCapacity() / 2)
    , m_peak(engine.m_fAmplitude / kRmsToPeak)
    , m_fixed(std::clamp(engine.m_iImpAutoSens[2], 0, 12))
{ }

bool TraceRun::Refused() const
{
    const CRunEngine& e = m_e;
    if (!m_byPotential || (e.m_fInitE != e.m_fFinalE && e.m_fIncrE > 0.0f))
        return false;
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage("Init E and Final E must differ, and Incr E must be above 0.",
                      "Error",
                      plat::MsgButtons::Ok,
                      plat::MsgIcon::Error);
    return true;
}

bool TraceRun::LoadTables()
{
    // The instrument's tables for the correlation road: all six sent when the amplitude code it
    // holds differs from the run's. false when a reply did not come.
    CRunEngine& e = m_e;
    bool answered = false;
    if (e.HoldsTables(m_dc, static_cast<std::int32_t>(std::trunc(m_peak * 13000.0f + 0.1f)), answered) || !answered)
        return answered;
    e.ShowStatus(m_dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        e.PumpMessages();
    for (const SineTable& t : kTables) {
        if (!e.UploadSineTable(m_dc, t.length, t.place))
            return false;
    }
    e.PumpMessages();
    e.ShowStatus(m_dc, RunStatusField::Checking, std::string(56, ' '));
    e.ShowStatus(m_dc, RunStatusField::Checking, std::string(56, ' '));
    return true;
}

bool TraceRun::SetUp()
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    std::fill(e.m_iFixedRange, e.m_iFixedRange + 12, 0);
    e.m_iFixedRange[2] = m_fixed;

    // 1. Time base and the two graphs.
    m_interval = m_byPotential ? 1.0f : TraceSampleInterval(e.m_fRunTime, e.m_fSampleInterval, m_half);
    e.DrawImpedanceTracePanes(m_dc,
                              m_byPotential ? std::min(e.m_fInitE, e.m_fFinalE) : 0.0f,
                              m_byPotential ? std::max(e.m_fInitE, e.m_fFinalE)
                                            : std::min(e.m_fRunTime, 50.0f * m_interval));

    // 2. DAC range and, for the correlation road, the instrument's sine tables: every frequency
    // of a correlation band plays them, up to the 1000.1 Hz that band 4 reaches.
    e.SelectDacRange(m_peak);
    e.SleepMs(3);
    if (e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    if (engine::imp::TraceBandFor(e.m_fFrequency).band > engine::imp::kLastSampledDecade && !LoadTables())
        return false;

    // 3. Conditioning.
    e.m_iPointCount = 0;
    e.SetPotentials(0.0f, e.m_fInitE);
    if (!e.ConditionCell(m_dc, false) || !e.RestCell(m_dc))
        return false;
    e.TakeRunStartTick();

    // 4. Start range and potential.
    m_z = m_fixed > 0 ? m_fixed : 1;
    e.ApplyImpedanceRange(m_z, e.m_fFrequency);
    if (e.m_bInternalDummyCell) {
        e.SelectReferenceRanges();
        m_z = e.m_iRefRange[0];
        e.ApplyImpedanceRange(m_z, e.m_fFrequency);
    }
    m_e0 = e.m_fInitE;
    e.SetE2Positive(m_e0);
    m_gain = e.SelectGainForAmplitude(e.m_fFrequency, 0);
    const int input = e.m_fFrequency < 10000.0f ? 1 : 0;
    e.SetInputRanges(input, input);
    return true;
}

void TraceRun::ProgramSine(bool band2)
{
    // The sine generator's words, which the records' command carries: band 0 measures at the
    // frequency produced when it lies more than 0.5 % away; band 2 keeps its frequency and
    // programs the generator with the Amplitude held at 0.707 V (the run's Amplitude stays as
    // entered).
    CRunEngine& e = m_e;
    const float kept = e.m_fAmplitude;
    if (band2)
        e.m_fAmplitude = std::min(e.m_fAmplitude, 0.707f);
    e.m_fFrequency = m_f;
    const float produced = e.SetSineGenerator();
    e.m_fAmplitude = kept;
    if (!band2 && m_f > 0.0f && std::fabs(m_f - produced) / m_f > 0.005f)
        m_f = produced;
    e.m_fFrequency = m_f;
}

bool TraceRun::ProgramSampledBand()
{
    // 6. The sampled road: the frequency, the excitation and the sample clock of the band.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int b = m_band.band;
    e.m_params[kSlotReadMode] = b == 3 ? kTableMode : kSampledMode;
    e.m_params[kSlotSamples] = kRecord;
    float si = 0.0f;
    if (b == 0) {
        e.m_fFrequency = m_f;
        e.QuantizeFrequency();
        m_f = e.m_fFrequency;
        e.SelectDacRange(m_peak);
        e.SleepMs(3);
        ProgramSine(false);
        e.FindSampleClockDivisor(m_f);
        si = DivisorInterval(e.m_fClockDivisor);
        e.m_fSampleInterval = si;
        e.SetSamplingTimer(si);
        m_fs = 1.0f / si;
        e.m_iComp = FoldedBin(m_f, si, kRecord, m_mirrored);
        return true;
    }
    if (b == 1) {
        e.m_fFrequency = std::min(m_f, 992000.0f);
        e.QuantizeFrequency();
        e.SetUpImpedanceSine();
        m_f = e.m_fFrequency;
        m_fs = 1.0f / e.m_fSampleInterval;
        return true;
    }
    if (b == 2) {
        m_f = std::min(m_f, 99900.0f);
        si = TraceBand2Interval(m_f);
        e.m_fSampleInterval = si;
        m_fs = 1.0f / si;
        e.m_iComp = ExpectedBin(m_f, si, kRecord);
        ProgramSine(true);
        e.SetSamplingTimer(si);
        e.m_params[kSlotSums] = 8;
        return true;
    }
    // Band 3 plays a table of its own on the grid of its clock. The clock words are those of the
    // band whose grid the frequency moved to: a frequency moved onto the next band's edge (1e6 /
    // 200 = 5000 Hz) is still played from the slower clock.
    const PlayedTable t = NearestPlayedTable(3, m_f);
    m_f = t.frequency;
    e.m_fFrequency = m_f;
    e.SelectDacRange(m_peak);
    e.SleepMs(3);
    e.m_params[kSlotPlayedTable] = t.word298;
    const std::vector<std::uint16_t> words = SineTableWords(t.points, 2, m_peak, e.m_fDacStep, false);
    if (!e.SendTableWords(m_dc, t.points, kBand3Place, words.data(), t.points + 2, true))
        return false;
    e.m_params[kSlotCycleSelect] = t.word293;
    e.m_params[kSlotCycleWord] = t.word291;
    e.m_params[kSlotQuarter] = t.word267;
    e.FindSampleClockDivisor(m_f);
    si = DivisorInterval(e.m_fClockDivisor);
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);
    m_fs = 1.0f / si;
    e.m_iComp = ExpectedBin(m_f, si, kRecord);
    return true;
}

void TraceRun::ProgramCorrelationBand()
{
    // 7. The correlation road: the table played, the periods, the sample interval and the
    // conversions per sample.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (m_band.startRange >= 0) {
        m_z = m_band.startRange;
        e.ApplyImpedanceRange(m_z, m_f);
    }
    int periods = 1;
    if (m_band.periods == TracePeriods::ByFrequency || (m_band.periods == TracePeriods::FitAboveSeven && m_z <= 7)) {
        periods = static_cast<int>(std::trunc(m_f + 0.5f));
    } else if (m_band.periods == TracePeriods::FitAboveSeven) {
        periods = e.FitCyclesToLineFrequency(m_f);
        m_f = e.m_fFrequency;
    }
    e.m_fFrequency = m_f;
    e.m_params[kSlotSamples] = m_band.samples;
    e.m_params[kSlotQuarter] = m_band.samples / 4;
    e.m_params[kSlotPlayedTable] = m_band.place;
    e.m_params[kSlotSums] = std::max(1, periods);
    e.m_params[kSlotTimerWord] = m_band.word236;
    const float si = 1.0f / (static_cast<float>(m_band.samples) * m_f);
    const int c = static_cast<int>(std::trunc(si / m_band.unit));
    m_conversions = c == 0 ? 1.0f : static_cast<float>(c);
    e.m_fSamplesPerPoint = m_conversions;
    e.m_params[kSlotCount] = c & 0xFFFF;
    e.m_params[kSlotCountHigh] = (c >> 16) & 0xFFFF;
    e.m_fSampleInterval = si;
    e.SetSamplingTimer(si);
}

bool TraceRun::SetUpBand()
{
    // 5. The band fixes the road, the filter pair, the compensation and the range limit.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    m_band = TraceBandFor(e.m_fFrequency);
    const int b = m_band.band;
    e.m_iImpDecade = b;
    e.SetFilterPair(m_band.filter1, m_band.filter2);
    e.m_bDcCompensation = e.m_iIBias >= m_band.firstBias ? 1 : 0;
    if (b >= 4 && e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    if (b == 2)
        e.SetInputRanges(0, 0);
    m_f = e.m_fFrequency;
    if (b <= kLastSampledDecade) {
        if (!ProgramSampledBand())
            return false;
    } else {
        ProgramCorrelationBand();
    }
    m_gain = e.SelectGainForAmplitude(m_f, 0);
    m_adjustments = 0;
    e.m_bRangeReduced = 0;
    return true;
}

void TraceRun::Prepare(bool apply)
{
    CRunEngine& e = m_e;
    if (apply)
        e.ApplyImpedanceRange(m_z, m_f);
    if (m_byPotential) {
        m_gain = e.SelectGainForAmplitude(m_f, 0);
        e.SetE2Positive(m_e0);
    }
    if (e.m_bDcCompensation)
        e.CompensateDcOffset();
}

bool TraceRun::SampledAcquisition(bool search)
{
    // One acquisition at range z; false when the run ends (Stop, the link).
    CRunEngine& e = m_e;
    const int b = m_band.band;
    Prepare(!(b == 3 && !search));
    if (search) {
        if (b == 2)
            e.m_params[kSlotDecadeSwitch] = 1;
        if (b != 2)
            e.m_params[kSlotSums] = m_band.searchSums;
    } else if (b <= 1) {
        e.SetImpedanceAveraging();
    } else if (b == 3) {
        e.m_params[kSlotSums] = 64;
    }
    e.AcquireImpedanceWaveforms(m_dc, m_gain);
    m_hi = e.m_fSignalHigh;
    m_lo = e.m_fSignalLow;
    return !Aborted();
}

bool TraceRun::CanRaise(double guard) const
{
    return !m_e.m_bRangeReduced && m_adjustments < 6 && m_z < m_band.highestRange && std::fabs(m_e.m_bias) < 0.9
        && m_hi <= guard && m_lo >= -guard;
}

bool TraceRun::SearchSampled()
{
    // The search acquisitions: lower on an overload or too wide a span, raise while the span is
    // small, else go on to the final acquisition.
    for (;;) {
        if (!SampledAcquisition(true))
            return false;
        const float span = m_hi - m_lo;
        const bool lower = m_z == 1 ? Overload(m_band.searchOver1) || span > m_band.searchSpan1
                                    : Overload(m_band.searchOver) || span > m_band.searchSpan;
        if (lower && m_z != 1) {
            --m_z;
            ++m_adjustments;
            m_e.m_bRangeReduced = 1;
            continue;
        }
        if (!lower && span <= m_band.searchRaise && CanRaise(m_band.guard)) {
            ++m_z;
            ++m_adjustments;
            continue;
        }
        return true;
    }
}

bool TraceRun::MeasureSampled()
{
    // 8. The range search and the final acquisition, repeated until the range stands; 9. the
    // point from the records, referred to the instrument's path in the high-frequency bands.
    CRunEngine& e = m_e;
    const int b = m_band.band;
    for (;;) {
        if ((b != 3 || m_fixed == 0) && !SearchSampled())
            return false;
        if (!SampledAcquisition(false))
            return false;
        const float span = m_hi - m_lo;
        const bool lower = Overload(m_z == 1 ? m_band.finalOver1 : m_band.finalOver);
        if (lower && m_z != 1) {
            --m_z;
            ++m_adjustments;
            e.m_bRangeReduced = 1;
            continue;
        }
        if (!lower && span <= m_band.finalRaise && CanRaise(m_band.guard)) {
            ++m_z;
            ++m_adjustments;
            continue;
        }
        break;
    }
    if (b == 0) {
        e.Fft(kRecord);
        e.PickFftPeak();
        const float a = e.m_fPeakRe;
        const float bb = e.m_fPeakIm;
        m_answered = engine::imp::HoldsPowerNear(e.m_pFftRe, e.m_pFftIm, e.m_iComp, kRecord);
        std::copy(e.m_pFftRe + kRecord, e.m_pFftRe + 2 * kRecord, e.m_pFftRe);
        std::fill(e.m_pFftIm, e.m_pFftIm + kRecord, 0.0f);
        e.Fft(kRecord);
        e.PickFftPeak();
        const float c = e.m_fPeakRe;
        const float d = e.m_fPeakIm;
        m_ratio = engine::imp::RatioOverCurrent(std::sqrt(c * c + d * d), std::sqrt(a * a + bb * bb));
        const float phaseI = std::atan2(bb, a) * 180.0f / kPi;
        const float phaseE = std::atan2(d, c) * 180.0f / kPi;
        m_phase = m_f < m_fs / 2.0f ? phaseI - phaseE : phaseE - phaseI;
        if (m_mirrored)
            m_phase = -m_phase;
    } else {
        e.ComputeImpedanceByFft();
        m_ratio = e.m_fZRatio;
        m_phase = e.m_fZPhase;
        m_answered = e.m_bZAnswered;
    }
    m_phase = engine::imp::WrapPhaseOnce(m_phase + 180.0f);
    // The high-frequency bands are referred to the instrument's own path; a reference that was
    // never measured (stopped) leaves the points uncorrected.
    if (b <= 2 && e.m_fRefMagnitude != 0.0f) {
        m_ratio /= e.m_fRefMagnitude;
        m_phase += e.m_fRefPhase;
    }
    return true;
}

bool TraceRun::MeasureCorrelation()
{
    // 8. Correlation readings until the range stands; 9. the point from the phasors.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    const int b = m_band.band;
    const bool manualSkips = m_fixed > 0 && b <= 6;
    for (;;) {
        Prepare(m_fixed == 0);
        e.ReadCorrelation(m_dc, m_conversions);
        if (Aborted())
            return false;
        m_hi = e.m_fSignalHigh;
        m_lo = e.m_fSignalLow;
        const float span = m_hi - m_lo;
        if (Overload(m_z == 1 ? 2.4f : 9.5f)) {
            if (m_z == 1)
                break;
            --m_z;
            ++m_adjustments;
            if (b >= 6)
                e.m_bRangeReduced = 1;
            continue;
        }
        if (manualSkips)
            break;
        if (span > (m_z == 1 ? 2.0f : 5.0f)) {
            e.m_bRangeReduced = 1;
            if (m_z == 1)
                break;
            --m_z;
            ++m_adjustments;
            continue;
        }
        if (b >= 5) {
            // A tiny signal jumps the range and measures again, without a count or the band's
            // limit: an open cell reads on until Stop, at the last range of the table.
            if (span < 0.01f && m_hi < 0.008f && m_lo > -0.008f) {
                m_z = std::min(m_z + 3, kHighestRangeIndex);
                continue;
            }
            if (span < 0.1f && m_hi < 0.08 && m_lo > -0.08) {
                m_z = std::min(m_z + 2, kHighestRangeIndex);
                continue;
            }
        }
        if (b <= 6 && span > 0.32f * 0.8 && span < 0.32f) {
            // Accepted; the next point starts one range more sensitive.
            if (m_hi <= 0.8 && m_lo >= -0.8)
                m_raiseNext = true;
            break;
        }
        if (span <= 0.32f && CanRaise(0.8)) {
            ++m_z;
            ++m_adjustments;
            continue;
        }
        break;
    }
    const CorrelationZ z = CorrelationImpedance(
        e.m_fCorrInPhase1, e.m_fCorrQuad1, e.m_fCorrInPhase2, e.m_fCorrQuad2, e.m_fCurrentScale, m_gain);
    m_ratio = z.z;
    m_phase = z.phase;
    m_answered = z.answered;
    return true;
}

bool TraceRun::Measure()
{
    return m_band.band <= engine::imp::kLastSampledDecade ? MeasureSampled() : MeasureCorrelation();
}

bool TraceRun::Store(int k)
{
    // 10. Storing and showing the point, then the tests after it.
    CRunEngine& e = m_e;
    const int b = m_band.band;
    e.m_pY[k] = m_ratio * std::cos(m_phase / 180.0f * kPi);
    e.m_pY[m_half + k] = m_ratio * std::sin(m_phase / 180.0f * kPi);
    e.CountAcPoint(m_answered);
    e.m_iPointCount = k;
    if (e.m_bSmoothImpedancePoints) {
        // After a reference measured before the run the newest values are smoothed, and the
        // point shows what the smoothing made of it.
        e.SmoothImpedancePoints();
        m_ratio = e.m_fImpMagnitude;
        m_phase = e.m_fImpPhase;
    }
    m_t = static_cast<float>(plat::TickCount() - e.m_dwStartTick) / 1000.0f;
    e.m_pX[k] = m_byPotential ? m_e0 : std::trunc(10.0f * m_t + 0.01f) / 10.0f;
    e.AppendImpedancePoint(k, m_half);
    e.PlotImpedanceTracePoint(m_dc, e.m_pX[k], e.m_pY[k], e.m_pY[m_half + k]);
    e.ShowStatus(m_dc,
                 RunStatusField::Line1,
                 TraceStatus(m_byPotential, b, m_fixed > 0, e.m_pX[k], m_ratio, m_phase, e.m_fNominalScale));
    m_n = k + 1;
    e.m_iPointCount = m_n;
    if (e.CheckStopPause(m_dc) == 1)
        return false;
    if (g_iReplotRequest)
        e.Replot(m_dc);
    e.m_bRangeReduced = 0;
    if ((b <= 1 || b >= 5) && e.CheckAbortLevel(e.m_fSignalHigh * e.m_fCurrentScale) == 1)
        return false;
    if (m_raiseNext) {
        m_raiseNext = false;
        ++m_z;
    }
    return true;
}

bool TraceRun::Next()
{
    // 11. Against time the next point waits for its time; against potential the potential steps
    // towards Final E.
    CRunEngine& e = m_e;
    if (!m_byPotential) {
        if (e.m_fRunTime <= m_t)
            return false;
        const auto due = static_cast<std::int64_t>(static_cast<double>(m_n + 1) * m_interval * 1000.0);
        while (static_cast<std::int64_t>(plat::TickCount() - e.m_dwStartTick) < due) {
            e.SleepMs(1);
            if (e.CheckStopPause(m_dc) == 1)
                return false;
            e.UpdateRunStatus(m_dc);
        }
        return true;
    }
    m_e0 = e.m_fInitE < e.m_fFinalE ? m_e0 + e.m_fIncrE : m_e0 - e.m_fIncrE;
    if ((e.m_fInitE < e.m_fFinalE && m_e0 > static_cast<double>(e.m_fFinalE) + 0.0001)
        || (e.m_fInitE > e.m_fFinalE && m_e0 < static_cast<double>(e.m_fFinalE) - 0.0001))
        return false;
    e.SetOffsetPotential(m_e0);
    e.SetE2Positive(m_e0);
    return true;
}

int TraceRun::End()
{
    CRunEngine& e = m_e;
    for (int k = 0; k < m_n && m_n + k < e.BufferCapacity(); ++k) {
        e.m_pX[m_n + k] = e.m_pX[k];
        e.m_pY[m_n + k] = e.m_pY[m_half + k];
    }
    e.m_iPointCount = m_n;
    // The run's record keeps the working interval between points, not the record's.
    e.m_fSampleInterval = m_interval;
    e.SetAuxDac(0.0f);
    e.CellOff();
    e.SendCommand(frame::EndImpedance);
    e.SleepMs(5);
    return 1;
}

} // namespace

int CRunEngine::RunImpt(plat::DrawContext& dc)
{
    const int half = BufferCapacity() / 2;
    if (!m_pX || !m_pY || half <= 0)
        return RefuseRun(engine::kRunErrNoMemory);
    TraceRun run(*this, dc);
    if (run.Refused())
        return RefuseRun();
    if (!run.SetUp() || !run.SetUpBand())
        return run.End();
    for (int k = 0; k < half; ++k) {
        if (!run.Measure() || !run.Store(k) || !run.Next())
            break;
    }
    return run.End();
}
