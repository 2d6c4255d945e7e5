// The galvanostatic impedance sweep: a sinusoidal current from the instrument's sine tables
// drives the cell, its level and current range brought to where the potential response has the
// Amplitude, the response read by the instrument's quarter-period correlation (command 58 from
// 100 Hz to 10 kHz, 59 below); one point a frequency from at most 10 kHz down to the Low
// Frequency.
#include "doc/Globals.h"
#include "engine/CRunEngine.h"
#include "engine/impedance/galvanostaticsweep.h"
#include "engine/impedance/primitives.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kSlotAmplitudeStep = 162;
constexpr int kSlotFlag260 = 260;
constexpr int kSlotSamples = 266;
constexpr int kSlotQuarter = 267;
constexpr int kSlotCycles = 271;
constexpr int kSlotCount = 262;
constexpr int kSlotCountHigh = 263;
constexpr int kSlotTableStart = 298;
// The table peak of level k: 10^(k/10) x A / 10 V.
float LevelPeak(int k)
{
    return static_cast<float>(std::pow(10.0, k / 10.0)) * engine::imp::kGalvanostaticTablePeak / 10.0f;
}

// The current of level k on a range of scale s (A peak).
float LevelCurrent(int k, float s)
{
    return static_cast<float>(std::pow(10.0, k * 0.1)) * s / 10.0f;
}

} // namespace

void CRunEngine::ResendCurrentRange(int code)
{
    // The cell is opened around the change unless it is off.
    if (m_bInternalDummyCell) {
        SetCurrentRange(code);
        return;
    }
    SetSwitch91(0);
    SleepMs(10);
    SetCurrentRange(code);
    SetSwitch91(1);
    SleepMs(10);
}

bool CRunEngine::LoadGalvanostaticTables(plat::DrawContext& dc)
{
    using namespace engine::imp;
    bool answered = false;
    if (HoldsTables(dc, kGalvanostaticTableCode, answered) || !answered)
        return answered;
    ShowStatus(dc, RunStatusField::Checking, "Transmitting...  ");
    for (int k = 0; k < 600; ++k)
        PumpMessages();
    // Levels 10 down to 1 of 4000 points, the one at 40000, the same of 400 points from 50000
    // and at 54000; the constant level at 61440. Inverted, at the 0.1 mV step of this range.
    auto sine = [&](int points, int offset, float peak) {
        const std::vector<std::uint16_t> words = SineTableWords(points, 0, peak, 1e-4f, true);
        return SendTableWords(dc, points, offset, words.data(), points);
    };
    for (const int points : { 4000, 400 }) {
        const int base = points == 4000 ? 0 : 50000;
        for (int k = 10; k >= 1; --k) {
            if (!sine(points, base + (10 - k) * points, LevelPeak(k)))
                return false;
        }
        if (!sine(points, points == 4000 ? 40000 : 54000, LevelPeak(1)))
            return false;
    }
    const std::vector<std::uint16_t> level(10, 0x7FFF);
    if (!SendTableWords(dc, 10, 61440, level.data(), 10))
        return false;
    ShowStatus(dc, RunStatusField::Checking, std::string(56, ' '));
    return true;
}

namespace {

// The galvanostatic sweep's state between its steps: the excitation level and current range that
// carry from point to point and from decade to decade, the potential gain, the calibration of the
// reference reading and the decade's d.c. potential.
class GalvanostaticSweep
{
public:
    GalvanostaticSweep(CRunEngine& engine, plat::DrawContext& dc);

    /// The plot, the tables, the start commands; false when the run ends before the reference.
    bool SetUp();
    /// The reference reading through the internal 1 kOhm, then the potential gain for the
    /// Amplitude and the start excitation with the cell on; false when the run ends.
    bool Reference();
    /// The start of decade d: false when it does not run.
    bool StartDecade(int d);
    /// The d.c. potential the decade is read around; false when the run ends.
    bool ReadDcPotential();
    /// The decade's points from its start index down; false when the run ends.
    bool MeasureDecade(int d);
    /// The frequencies twice in x, Z' then Z'' in y; the end commands.
    int End();

private:
    bool Aborted() const { return m_e.m_params[kSlotAborted] != 0 || m_e.m_bLinkFailed != 0; }
    void PotentialGain();
    float ProgramPoint(int d, int i, int start, int& cycles);
    bool ReadResponse(int d, int cycles, std::complex<float>& e);
    bool Keep(int d, float f, const std::complex<float>& e);

    CRunEngine& m_e;
    plat::DrawContext& m_dc;
    const int m_half;
    const engine::imp::GalvanostaticDecade* m_row = nullptr;
    int m_points = 0;
    int m_start = 0;
    int m_k = 0;                   ///< points stored
    int m_range = 6;               ///< the current-range code
    int m_level = 10;              ///< the excitation level
    float m_s = 0;                 ///< the range's scale (A/V)
    float m_gain = 10.0f;          ///< the potential gain
    float m_calibration = 1.0f;    ///< what the reference reads per ohm
    float m_edc = 0;               ///< the decade's d.c. potential
    std::complex<float> m_current; ///< the excitation current's phasor
};

GalvanostaticSweep::GalvanostaticSweep(CRunEngine& engine, plat::DrawContext& dc)
    : m_e(engine)
    , m_dc(dc)
    , m_half(engine.BufferCapacity() / 2)
{ }

bool GalvanostaticSweep::SetUp()
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    e.m_iPointCount = 0;
    e.SetE2Negative(0.0f);
    if (e.m_fHighFreq > kGalvanostaticHighest)
        e.m_fHighFreq = kGalvanostaticHighest;
    e.DrawImpedanceSweepAxes(m_dc, e.m_fLowFreq, e.m_fHighFreq, false);

    if (e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    e.SetAuxDac(0.0f);
    e.SelectDacRange(kGalvanostaticTablePeak);
    e.SleepMs(3);
    if (!e.LoadGalvanostaticTables(m_dc))
        return false;

    e.SetPotentials(0.0f, 0.0f);
    if (e.m_params[kSlotLinkOk] == 0)
        return false;
    if (e.m_bRotateDuringRun)
        e.StartRotation();
    else
        e.StopRotation();
    e.m_fExpectedDuration =
        GalvanostaticDuration(e.m_iImpPointsPerDecade, e.m_fImpCycles, e.m_fHighFreq, e.m_fLowFreq, g_iBaud);
    e.m_fShownRemaining = e.m_fExpectedDuration;
    e.TakeRunStartTick();
    e.SendCommand(frame::BeginPotentialReading);
    e.SendCommand(frame::SetGalvanostaticRange);
    e.SendCommand(frame::StabilizingCapOn);
    e.SetFilters(2, 0, 2);
    return true;
}

void GalvanostaticSweep::PotentialGain()
{
    if (m_gain == 100.0f)
        m_e.SetTemporaryFilters(0, 1, 1);
    else if (m_gain == 10.0f)
        m_e.SetTemporaryFilters(0, 0, 1);
}

bool GalvanostaticSweep::Reference()
{
    // The reference: 100 periods of 100 Hz at 10 uA through the internal 1 kOhm, before the
    // cell is on; every reading is divided by what it reads per ohm.
    CRunEngine& e = m_e;
    e.m_params[kSlotSamples] = 4000;
    e.m_params[kSlotQuarter] = 1000;
    e.SetSamplingTimer(2.5e-6f);
    e.SetAveragingPow2(2.5e-6f * 0.95f);
    e.m_params[kSlotCycles] = 100;
    e.m_params[kSlotFlag260] = 1;
    e.SetCurrentRange(5);
    m_s = e.SensitivityFromCode(5);
    e.SetTemporaryFilters(0, 0, 1);
    m_gain = 10.0f;
    e.m_params[kSlotAmplitudeStep] = 10;
    e.SelectLongSineTable();
    e.MeasureQuadrature(m_dc, 100.0f);
    if (Aborted())
        return false;
    m_current = { 1e-5f, 0.0f };
    const std::complex<float> reference = -std::complex<float>(e.m_fCorrInPhase1, e.m_fCorrQuad1) / m_gain;
    m_calibration = std::abs(reference) / std::abs(m_current) / 1000.0f;
    // A reference that read nothing would divide every point by zero: it corrects nothing.
    if (!(m_calibration > 0.0f) || !std::isfinite(m_calibration))
        m_calibration = 1.0f;

    // The potential gain for the Amplitude, and the start excitation.
    m_gain = e.m_fAmplitude < 0.005001f ? 100.0f : (e.m_fAmplitude < 0.05001f ? 10.0f : 1.0f);
    if (m_gain == 1.0f)
        e.SetTemporaryFilters(0, 0, 0);
    else
        PotentialGain();
    m_range = 6;
    e.SetCurrentRange(m_range);
    m_s = e.SensitivityFromCode(m_range);
    m_level = 10;
    m_current = { m_s, 0.0f };
    e.m_params[kSlotAmplitudeStep] = m_level;
    e.SelectLongSineTable();
    e.CellOn();
    return true;
}

bool GalvanostaticSweep::StartDecade(int d)
{
    using namespace engine::imp;
    CRunEngine& e = m_e;
    if (d == 5)
        e.SendCommand(frame::StabilizingCapOn);
    m_row = GalvanostaticDecadeAt(d);
    if (!m_row->Runs(e.m_fHighFreq, e.m_fLowFreq))
        return false;
    e.m_iImpDecade = d;
    m_points = e.m_iImpPointsPerDecade[d];
    if (m_points <= 0)
        return false;
    e.SetFilters(m_row->filter, 0, m_row->filter);
    if (d >= 5 && e.m_bStabCapOn)
        e.SendCommand(frame::StabilizingCapOn);
    m_start = GalvanostaticStartIndex(*m_row, m_points, e.m_fHighFreq);
    return true;
}

bool GalvanostaticSweep::ReadDcPotential()
{
    CRunEngine& e = m_e;
    e.SetSwitch93(0);
    e.SetTemporaryFilters(0, 0, 0);
    e.SetE2Positive(0.0f);
    e.m_params[kSlotReadSamples] = 256;
    e.m_params[kSlotReadChannel] = 2;
    e.SendCommand(frame::ReadSum);
    const std::int64_t kept = e.ReplyLimit();
    e.ExpectReplyWithin(0);
    const RunRead sum = e.ReadDwordAbortable(m_dc);
    e.RestoreReplyLimit(kept);
    if (!sum.Ok())
        return false;
    const float g1 = e.m_fAdcGain1 != 0.0f ? -e.m_fAdcGain1 : 1.0f;
    m_edc = ((sum.value / 256.0f - 32768.0f) * e.m_fAdcFullScale1 / 32768.0f - e.m_fAdcOffset1) / g1;
    e.SetE2Positive(m_edc);
    PotentialGain();
    e.SetSwitch93(1);
    return true;
}

float GalvanostaticSweep::ProgramPoint(int d, int i, int start, int& cycles)
{
    // The point's frequency (as the timer makes it from 1 kHz down to 0.1 Hz), the sampling
    // timer, the averaging, the periods and the table played.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    float f = GalvanostaticFrequency(*m_row, m_points, i);
    e.m_fFrequency = f;
    const int n = m_row->samples;
    const float t = 1.0f / (static_cast<float>(n) * f);
    e.m_fSampleInterval = t;
    e.SetSamplingTimer(t);
    if (d <= 4)
        e.m_params[kSlotReadMode] = t < 4e-7f ? 1 : (t < 8e-7f ? 2 : 4);
    if (d <= 7) {
        f = 1e8f / static_cast<float>(65536 - e.m_params[kSlotTimerCounter]) / static_cast<float>(n);
        if (d == 7 && e.m_params[kSlotTimerMode] == 1)
            f /= 12.0f;
        e.m_fFrequency = f;
    }
    if (d == 3)
        DebugTrace("m_freq=%.0f m_si=%.3e  uiCase1=%d \n", f, t, e.m_params[kSlotReadMode]);
    e.m_pX[m_k] = f;
    if (d >= 5) {
        e.SetAveragingPow2(t * m_row->averaging);
        e.m_params[kSlotSamples] = n;
        e.m_params[kSlotQuarter] = n / 4;
    } else {
        e.m_params[kSlotSamples] = n;
    }
    cycles = GalvanostaticCycles(d, f, e.m_fImpCycles[d]);
    e.m_params[kSlotCycles] = cycles;
    if (d == 3) {
        e.SelectShortSineTable();
        e.m_params[kSlotCount] = 25;
        e.m_params[kSlotCountHigh] = 4;
        e.SendCommand(frame::StabilizingCapOn);
    } else if (d == 4) {
        e.SelectLongSineTable();
        e.m_params[kSlotCount] = 250;
        e.m_params[kSlotCountHigh] = 4;
    } else {
        e.SelectLongSineTable();
        e.m_params[kSlotFlag260] = d <= 8 || i == start ? 1 : 0;
    }
    return f;
}

bool GalvanostaticSweep::ReadResponse(int d, int cycles, std::complex<float>& response)
{
    // Readings until the response has the Amplitude (or nothing is left to change).
    using namespace engine::imp;
    CRunEngine& e = m_e;
    for (int reading = 0;; ++reading) {
        if (d <= 4) {
            if (d == 4)
                e.SendCommand(frame::StabilizingCapOn);
            e.SendCommand(frame::BeginPotentialReading);
            e.ReadSingleChannelCorrelation(m_dc, static_cast<float>(cycles), true);
        } else {
            e.SendCommand(frame::BeginPotentialReading);
            e.MeasureQuadrature(m_dc, static_cast<float>(cycles));
        }
        if (Aborted())
            return false;
        response = -std::complex<float>(e.m_fCorrInPhase1, e.m_fCorrQuad1) / (m_gain * m_calibration);
        if (reading + 1 >= kGalvanostaticAdjustments)
            return true;
        const Excitation x = AdjustExcitation(d, m_range, m_level, std::abs(response), e.m_fAmplitude);
        if (!x.changed)
            return true;
        m_range = x.range;
        m_level = x.level;
        e.ResendCurrentRange(m_range);
        m_s = e.SensitivityFromCode(m_range);
        m_current = { LevelCurrent(m_level, m_s), 0.0f };
        e.m_params[kSlotAmplitudeStep] = m_level;
        if (d == 3)
            e.SelectShortSineTable();
        else
            e.SelectLongSineTable();
        e.SleepMs(1000);
    }
}

bool GalvanostaticSweep::Keep(int d, float f, const std::complex<float>& response)
{
    // The point: |Z| and the phase of the response against the current, the 1-10 kHz decade's
    // corrections, stored, smoothed, recorded, shown and plotted; then the end tests.
    using namespace engine::imp;
    CRunEngine& e = m_e;
    float z = std::abs(response) / std::abs(m_current);
    float phase = (std::arg(response) - std::arg(m_current)) * 180.0f / kPi - 180.0f;
    if (phase > 180.0f)
        phase -= 360.0f;
    if (phase < -180.0f)
        phase += 360.0f;
    if (d == 3) {
        float add = 0.0f;
        float divisor = 1.0f;
        GalvanostaticCorrection(f, m_range, add, divisor);
        phase += add;
        z /= divisor;
    }
    const int k = m_k;
    e.m_pY[k] = z * std::cos(phase * kPi / 180.0f);
    e.m_pY[m_half + k] = z * std::sin(phase * kPi / 180.0f);
    e.m_pX[k] = f;
    e.m_iPointCount = k;
    e.ComputeImpedanceMagnitudePhase();
    e.AppendSmoothedPoint(k, m_half);
    e.ShowStatus(m_dc,
                 RunStatusField::Line1,
                 plat::Format(m_row->status, e.m_pX[k], e.m_fImpMagnitude, e.m_fImpPhase, m_edc, m_s));
    e.PlotImpedancePoint(m_dc, e.m_pX[k], e.m_pY[k], e.m_pY[m_half + k]);
    m_k = k + 1;
    e.m_iPointCount = m_k;
    if (e.m_pX[k] < e.m_fLowFreq || e.CheckStopPause(m_dc) == 1)
        return false;
    if (g_iReplotRequest)
        e.Replot(m_dc);
    return e.CheckAbortLevel(e.m_fSignalHigh * m_s) != 1;
}

bool GalvanostaticSweep::MeasureDecade(int d)
{
    for (int i = m_start; i >= 0; --i) {
        if (m_k >= m_half)
            return false;
        int cycles = 1;
        const float f = ProgramPoint(d, i, m_start, cycles);
        std::complex<float> response;
        if (!ReadResponse(d, cycles, response) || !Keep(d, f, response))
            return false;
    }
    return true;
}

int GalvanostaticSweep::End()
{
    CRunEngine& e = m_e;
    for (int j = 0; j < m_k && m_k + j < e.BufferCapacity(); ++j) {
        e.m_pX[m_k + j] = e.m_pX[j];
        e.m_pY[m_k + j] = e.m_pY[m_half + j];
    }
    e.m_iPointCount = m_k;
    e.CellOff();
    e.SendCommand(frame::EndGalvanostatic);
    e.SetAuxDac(0.0f);
    e.SendCommand(frame::EndPotentialReading);
    e.SendCommand(frame::EndImpedance);
    e.SleepMs(5);
    return 1;
}

} // namespace

int CRunEngine::RunImpGalvanostatic(plat::DrawContext& dc)
{
    if (!m_pX || !m_pY || BufferCapacity() / 2 <= 0)
        return RefuseRun(engine::kRunErrNoMemory);
    GalvanostaticSweep sweep(*this, dc);
    if (!sweep.SetUp() || !sweep.Reference())
        return sweep.End();
    for (int d = 3; d <= 11; ++d) {
        if (sweep.StartDecade(d) && (!sweep.ReadDcPotential() || !sweep.MeasureDecade(d)))
            return sweep.End();
    }
    return sweep.End();
}
