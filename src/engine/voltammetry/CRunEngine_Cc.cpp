// Chronocoulometry: the potential steps of chronoamperometry with the charge against time. Below
// the charge ranges the program integrates the instrument's current readings; on a charge range
// the instrument's integrator is switched in (command 120), the run starts with command 17, two
// baseline words come first and each reading is the integrator's voltage. On the most sensitive
// range the integrator resets itself when full and marks that reading; the charge is joined
// across the reset.
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kFirstChargeRange = 12;

// The charge ranges: C/V of the integrator and the three range bits of the switch word.
struct ChargeRange
{
    float scale;
    int bits[3]; // slots 191, 192, 193
};
constexpr ChargeRange kChargeRanges[] = {
    { 1e-6f, { 0, 0, 0 } },
    { 1e-7f, { 0, 0, 1 } },
    { 1e-8f, { 0, 1, 1 } },
    { 1e-9f, { 1, 1, 1 } },
};

// The switch word's low part: 4 keeps the integrator out while the cell is prepared, 10 puts it
// in with its range bits.
constexpr int kIntegratorOut = 4;
constexpr int kIntegratorIn = 10;
// The current range the start frame carries while the integrator is in.
constexpr int kIntegratorCurrentRange = 4;
constexpr float kIntegratorSetUpScale = 1e-4f;
// The read modes on the integrator: 10 and 11 for the fastest intervals, 12 for all others.
constexpr int kIntegratorModes = 10;
constexpr int kLastIntegratorMode = 12;
// The charge the integrator keeps in volts when it resets.
constexpr float kResetResidual = 0.06f;
// Points after a reset whose charge follows the slope before it.
constexpr int kPointsAfterReset = 2;

} // namespace

int CRunEngine::RunCc(plat::DrawContext& dc)
{
    const bool integrator = m_iSensIndex >= kFirstChargeRange;
    StepReadout readout = SetUpSteps(1);
    DrawStepAxes(dc);
    if (!ConditionCell(dc, false))
        return 0;
    // The integrator stays out while the cell rests, its current range the set-up's.
    if (integrator) {
        m_params[kSlotRange1] = kIntegratorCurrentRange;
        m_fCurrentScale = kIntegratorSetUpScale;
        SetSwitchBits(kIntegratorOut, 0, 0, 0);
    }
    if (!RestCell(dc))
        return 0;

    bool joining = false;
    if (integrator) {
        readout.mode = std::min(readout.mode + kIntegratorModes, kLastIntegratorMode);
        readout.bytes = 2;
        readout.samples = 0;
        m_params[kSlotReadMode] = readout.mode;
        if (m_iSensIndex - kFirstChargeRange < static_cast<int>(std::size(kChargeRanges))) {
            const ChargeRange& r = kChargeRanges[m_iSensIndex - kFirstChargeRange];
            m_fCurrentScale = r.scale;
            m_params[kSlotTempFilter1] = r.bits[0];
            m_params[kSlotTempFilter2] = r.bits[1];
            m_params[kSlotTempFilter3] = r.bits[2];
        }
        SetSwitchBits(
            kIntegratorIn, m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
        joining = readout.mode == kLastIntegratorMode && m_iSensIndex == kFirstChargeRange;
        m_params[kSlotResetMarks] = joining ? 1 : 0;
    }

    StartAcquisition(dc, integrator ? frame::StartChronocoulometry : frame::StartChronoamperometry);
    m_fSamplesPerPoint = static_cast<float>(m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(m_params[kSlotAverageSamples]);

    // The integrator's starting voltage: the second of two words that come right after the
    // start. They come within the reply limit, or the run has failed.
    float baseline = 0;
    if (integrator) {
        for (int i = 0; i < 2; ++i) {
            const RunRead w = ReadWordAbortable(dc);
            if (!w.Ok()) {
                m_iSmplCount = m_params[kSlotStepPoints];
                return 1;
            }
            baseline = ReadingToVolts(w.value, 0, 1) / m_fAdcGain1;
        }
    }

    const float si = m_fSampleInterval;
    const float perVolt = integrator ? m_fCurrentScale / g_calibration.m_fChargeFactor : m_fCurrentScale;
    // The joining works on the charge as integrated (before the sign of the stored values): the
    // last two charges, the integrator's previous voltage, the charge held at the last reset and
    // the points still to follow the slope.
    float last = 0;
    float beforeLast = 0;
    float previousVolts = 0;
    float held = 0;
    int countdown = 0;
    for (int k = 0; k < readout.points; ++k) {
        float reading = 0;
        if (!ReadStepPoint(dc, readout, &reading))
            break;
        // The integrator marks the reading it reset at with an odd word.
        const bool reset = joining && (static_cast<long>(std::lround(reading)) & 1) != 0;
        float v = ReadingToVolts(reading, readout.samples, 1) / m_fAdcGain1;
        if (integrator)
            v -= baseline;
        CheckOverflow(dc, v, 1, "Overflow!");

        if (!integrator) {
            m_fCharge += -v * m_fCurrentScale * si;
        } else if (!joining) {
            m_fCharge = -v * perVolt;
        } else {
            if (reset) {
                const float residual = kResetResidual * perVolt;
                m_fCharge += previousVolts < 0 ? -residual : residual;
                held = (k >= 2 ? last - beforeLast : 0.0f) / 2 + m_fCharge;
                baseline = 0;
                countdown = kPointsAfterReset;
            }
            if (countdown > 0) {
                --countdown;
                if (k > 2)
                    m_fCharge += last - beforeLast;
            } else {
                m_fCharge = -v * perVolt + held;
            }
            previousVolts = v;
        }
        beforeLast = last;
        last = m_fCharge;

        const float x = static_cast<float>(k + 1) * si;
        const float y = m_bCathodicPositive ? m_fCharge : -m_fCharge;
        ShowStatus(dc, RunStatusField::Line1, plat::Format("t = %+.6fs  Q = %+.3eC      ", x, y));
        StorePoint(dc, k, x, y);
        PlotStoredPoint(dc, k);
        m_iPointCount = k + 1;
        if (readout.pollsBetweenPoints && CheckStopPause(dc) == 1)
            break;
        if (g_iReplotRequest)
            Replot(dc);
        if (CheckAbortLevel(y) != 0)
            break;
    }
    m_iSmplCount = m_params[kSlotStepPoints];
    return 1;
}
