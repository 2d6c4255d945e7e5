// What the impedance and constant-impedance probe modes share: the refusal of a frequency below
// the bands, the upload of a band's played sine table, and the single-frequency measurement of
// the impedance probe modes with its band set-up and its current-range search.
#include "engine/CRunEngine.h"
#include "engine/impedance/primitives.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kRmsToPeak = 0.70710677f;
constexpr float kFrequencyFactor = 0.9999f;
// The played table is acknowledged at once when it is in; a silent instrument fails the link
// instead of holding the run.
constexpr std::int64_t kTableAckMs = 2000;
constexpr int kRecord = 2048;

constexpr int kSlotSamples = 266;
constexpr int kSlotTableWord = 267;
constexpr int kSlotPulses = 270;
constexpr int kSlotSums = 271;
constexpr int kSlotRateWord = 291;
constexpr int kSlotLowRate = 293;
constexpr int kSlotTableStart = 298;
constexpr int kGeneratorMode = 13;
constexpr int kTableMode = 15;

// The sine generator's words that end a run: slots 223, 218, 217, 219..222.
constexpr int kEndSineSlots[7] = { 223, 218, 217, 219, 220, 221, 222 };
constexpr int kEndSineWords[7] = { 0, 0, 1, 5368, 0, 0, 0 };

} // namespace

bool CRunEngine::RefusesProbeFrequency(float lowestHz)
{
    if (m_fFrequency * kFrequencyFactor > lowestHz)
        return false;
    // The set frequency that the factor brings just onto the limit.
    plat::ShowMessage(plat::Format("Frequency must be above %.1f Hz in this probe mode.", lowestHz / kFrequencyFactor),
                      "Error");
    RefuseRun();
    return true;
}

bool CRunEngine::UploadProbeSineTable(plat::DrawContext& dc, int length, int offset)
{
    const std::vector<std::uint16_t> words =
        engine::imp::SineTableWords(length, 2, m_fAmplitude / kRmsToPeak, m_fDacStep, false);
    return SendTableWords(dc, length, offset, words.data(), length + 2, true, kTableAckMs);
}

bool CRunEngine::PlayProbeTable(plat::DrawContext& dc, int points, int offset, int startWord, int rate, int perPoint)
{
    SelectDacRange(m_fAmplitude / kRmsToPeak);
    SleepMs(3);
    m_params[kSlotTableStart] = startWord;
    if (!UploadProbeSineTable(dc, points, offset))
        return false;
    m_params[kSlotRateWord] = rate;
    const int k = 65535 / (perPoint * points);
    m_params[kSlotTableWord] = 65536 - perPoint * points * k;
    FindSampleClockDivisor(m_fFrequency);
    const float si = engine::imp::DivisorInterval(m_fClockDivisor);
    m_fSampleInterval = si;
    SetSamplingTimer(si);
    // The transform reads the line's two neighbours as well: it stays clear of both ends.
    m_iComp = std::clamp(engine::imp::ExpectedBin(m_fFrequency, si, kRecord), 1, kRecord / 2 - 2);
    return true;
}

bool CRunEngine::PrepareProbeImpedanceBand(plat::DrawContext& dc)
{
    ProbeImpedanceState& p = m_probeImp;
    float f = m_fFrequency;
    SetInputRanges(f < 10000.0f ? 1 : 0, f < 10000.0f ? 1 : 0);
    p.range = m_iAutoSens ? 4 : m_iSensIndex + 1;
    ApplyImpedanceRange(p.range, f);
    m_bias = 0;
    SetAuxDac(0);

    p.band = engine::probe::ImpedanceBand(f, p.curve ? 999.9f : 999.0f);
    m_iImpDecade = p.band;
    m_bDcCompensation = m_iIBias == 1 ? 1 : 0;
    m_bRangeReduced = 0;
    p.changes = 0;
    m_params[kSlotSamples] = kRecord;

    // The sampling timer of a record and the line of f in its spectrum (an image when f lies
    // above half the sample rate).
    const auto sampleAt = [this](float si) {
        m_fSampleInterval = si;
        SetSamplingTimer(si);
        m_iComp = engine::imp::ExpectedBin(m_fFrequency, si, kRecord);
    };

    switch (p.band) {
    case 1:
        m_params[kSlotReadMode] = kGeneratorMode;
        SetFilterPair(6, 0);
        m_fFrequency = std::min(f, 992000.0f);
        QuantizeFrequency();
        SetUpImpedanceSine();
        break;
    case 2:
        if (p.curve) {
            SetFilterPair(2, 0);
            m_params[kSlotReadMode] = kTableMode;
            QuantizeFrequency();
            const engine::probe::TableLength t = engine::probe::NearestTableLength(m_fFrequency, 5e6f, 50, 500);
            m_fFrequency = t.frequency;
            if (!PlayProbeTable(dc, t.points, 4100, 6500 / t.points, 10, 20))
                return false;
            break;
        }
        m_params[kSlotReadMode] = kGeneratorMode;
        SetFilterPair(6, 1);
        SetInputRanges(0, 0);
        m_fFrequency = f = std::min(f, 99900.0f);
        {
            // The interval by f, the generator at most 0.707 V while it is programmed.
            float si = 20e-6f;
            if (f >= 20000.0f && f < 40000.0f)
                si = 10e-6f;
            else if (f >= 40000.0f && f <= 45000.0f)
                si = 5e-6f;
            else if (f > 45000.0f && f < 60000.0f)
                si = 30e-6f;
            const float kept = m_fAmplitude;
            m_fAmplitude = std::min(m_fAmplitude, 0.707f);
            SetSineGenerator();
            m_fAmplitude = kept;
            sampleAt(si);
        }
        break;
    case 3: {
        if (p.curve)
            SetFilterPair(2, 0);
        m_params[kSlotReadMode] = kTableMode;
        QuantizeFrequency();
        f = m_fFrequency;
        // The table's pace by f: the numerator of its frequency, the longest table, the rate
        // word, the points per timer word and the low-rate word.
        struct Pace
        {
            float numerator;
            int last;
            int rate;
            int perPoint;
            int lowRate;
        };
        Pace pace{ 5e5f, 500, 100, 50, 1 };
        if (f >= 5000.0f)
            pace = { 2e6f, 399, 25, 50, 0 };
        else if (f >= 2500.0f)
            pace = { 1e6f, 399, 50, 100, 0 };
        const engine::probe::TableLength t = engine::probe::NearestTableLength(f, pace.numerator, 200, pace.last);
        m_fFrequency = t.frequency;
        m_params[kSlotLowRate] = pace.lowRate;
        if (!PlayProbeTable(dc, t.points, p.curve ? 4100 : 4096, 2400 / t.points, pace.rate, pace.perPoint))
            return false;
        break;
    }
    default:
        return true;
    }
    p.gain = SelectGainForAmplitude(m_fFrequency, 0);
    return m_params[kSlotLinkOk] != 0;
}

bool CRunEngine::MeasureProbeImpedance(plat::DrawContext& dc, bool start)
{
    ProbeImpedanceState& p = m_probeImp;
    const int band = p.band;
    if (band < 1 || band > 3) {
        p.re = p.im = 0;
        return true;
    }
    const float f = m_fFrequency;
    const bool curve = p.curve;
    const int highest = engine::probe::HighestImpedanceRange(band, start);
    const auto filterBelow = [this](int shift) { SetFilters(2, OffsetFilterCode(shift, m_params[kSlotRange1]), 0); };
    const auto acquire = [&] {
        AcquireImpedanceWaveforms(dc, p.gain);
        return m_params[kSlotAborted] == 0;
    };
    const auto gain = [&] { p.gain = SelectGainForAmplitude(f, 0); };

    // Which measurements search: the image's with the automatic flag and its band-2 start
    // measurement always; the curve's start in bands 1 and 2 and its band-2 points always.
    bool search = m_iAutoSens != 0;
    if (band == 2 && (start || curve))
        search = true;
    if (curve && start && band == 1)
        search = true;

    const auto searchAcquisition = [&] {
        switch (band) {
        case 1:
            ApplyImpedanceRange(p.range, f);
            if (start)
                gain();
            CompensateDcOffset();
            m_params[kSlotSums] = 10;
            break;
        case 2:
            ApplyImpedanceRange(p.range, f);
            if (start && curve) {
                gain();
                CompensateDcOffset();
                m_params[kSlotSums] = 64;
            } else if (start) {
                CompensateDcOffset();
                m_params[kSlotSums] = 8;
                m_params[kSlotPulses] = 1;
            } else {
                CompensateDcOffset();
                filterBelow(-2);
                m_params[kSlotSums] = 64;
            }
            break;
        default:
            ApplyImpedanceRange(p.range, f);
            gain();
            CompensateDcOffset();
            filterBelow(-1);
            m_params[kSlotSums] = 64;
            break;
        }
        return acquire();
    };
    const auto finalAcquisition = [&] {
        switch (band) {
        case 1:
            if (!start) {
                SetFilters(6, 0, 0);
                gain();
            }
            CompensateDcOffset();
            SetImpedanceAveraging();
            break;
        case 2:
            if (start && !curve) {
                ApplyImpedanceRange(p.range, f);
                CompensateDcOffset();
            } else {
                if (!start)
                    gain();
                CompensateDcOffset();
                m_params[kSlotSums] = 64;
            }
            break;
        default:
            if (start && curve) {
                CompensateDcOffset();
            } else {
                filterBelow(-1);
                gain();
                CompensateDcOffset();
            }
            m_params[kSlotSums] = 64;
            break;
        }
        return acquire();
    };

    const auto lower = [&] {
        --p.range;
        m_bRangeReduced = 1;
        ++p.changes;
    };
    // A raise needs a small, centred signal, no lowering in this measurement, at most five
    // changes in the run and (start measurement) a small DC offset.
    const auto mayRaise = [&](const engine::probe::RangeLimits& l, float raiseSpan) {
        return m_fSignalHigh - m_fSignalLow <= raiseSpan && !m_bRangeReduced && p.changes <= 5 && p.range < highest
            && (!start || std::fabs(m_bias) < 0.9) && m_fSignalHigh <= l.peak && m_fSignalLow >= -l.peak;
    };
    // Only the decisions below move the range: a manual range above the band's highest stays
    // where the user put it unless the current channel overloads.

    for (;;) {
        if (search) {
            bool toFinal = false;
            while (!toFinal) {
                if (!searchAcquisition())
                    return false;
                const engine::probe::RangeLimits l =
                    engine::probe::ImpedanceRangeLimits(band, start, p.range, m_fAmplitude, curve);
                const float span = m_fSignalHigh - m_fSignalLow;
                const bool over = m_fSignalHigh > l.search || m_fSignalLow < -l.search;
                if (over || span > l.span) {
                    if (p.range <= 1)
                        toFinal = true;
                    else
                        lower();
                } else if (mayRaise(l, l.raise)) {
                    ++p.range;
                    ++p.changes;
                } else {
                    toFinal = true;
                }
            }
        }
        if (!finalAcquisition())
            return false;
        const engine::probe::RangeLimits l =
            engine::probe::ImpedanceRangeLimits(band, start, p.range, m_fAmplitude, curve);
        if (m_fSignalHigh > l.final || m_fSignalLow < -l.final) {
            if (p.range <= 1)
                break;
            lower();
            continue;
        }
        if (start && mayRaise(l, l.finalRaise)) {
            ++p.range;
            ++p.changes;
            continue;
        }
        break;
    }

    ComputeImpedanceByFft();
    float magnitude = m_fZRatio;
    float phase = m_fZPhase;
    // The image's band-2 start measurement takes the reference of the internal dummy cell made
    // before the run; a reference that could not be measured is left out.
    if (band == 2 && start && !curve && m_fRefMagnitude > 0) {
        magnitude /= m_fRefMagnitude;
        phase += m_fRefPhase;
    }
    m_fImpMagnitude = magnitude;
    m_fImpPhase = phase;
    const engine::probe::ImpedanceParts z = engine::probe::ImpedanceFromPhase(magnitude, phase);
    p.re = z.re;
    p.im = z.im;
    m_bRangeReduced = 0;
    return true;
}

void CRunEngine::EndProbeImpedance()
{
    for (int k = 0; k < 7; ++k)
        m_params[kEndSineSlots[k]] = kEndSineWords[k];
    SendCommand(frame::SetSineWords);
}

int CRunEngine::EndImpedanceScanCurve(int axis, bool piezo, int points)
{
    WriteRawByte(frame::Escape);
    m_params[kSlotAborted] = 0;
    SleepMs(100);
    EndProbeImpedance();
    if (!piezo)
        ReadStepperPosition(axis + 1);
    plat::Ui().Beep(plat::BeepKind::Default);
    g_iSkipWait = 0;
    g_iStopRun = 0;
    m_params[kSlotAborted] = 0;
    CellOff();
    SetupPiezoSlew();
    const int count = std::clamp(points, 0, BufferCapacity() / 2);
    for (int k = 0; k < count; ++k) {
        m_pX[count + k] = m_pX[k];
        m_pY[count + k] = m_pY[Channel2Index(k)];
    }
    return 1;
}
