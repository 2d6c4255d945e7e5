// Presentation of chronopotentiometry (with its reversal detection and capacities), potentiometric
// stripping, current ramps, open circuit potential, multi-current steps and galvanostatic
// charge-discharge.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc_Present.h"
#include "doc/Globals.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace present {
namespace {

// Capacity in mAh of a current (A) over one sample interval (s).
float Capacity(float current, float dt)
{
    // Current times time gives ampere-seconds, 3600 of them make an ampere-hour, and 1000 turns
    // that into mAh: 0.01 A over 36 s is 0.36 As, or 0.1 mAh.
    return current * dt / 3600.0f * 1000.0f;
}

// The polarity state of chronopotentiometry, point by point: 0 while driven cathodically
// (towards the low limit), 1 while driven anodically. Step reports whether a rule fired at the
// point and whether the state changed.
class ReversalDetector
{
public:
    ReversalDetector(const Presentation& p, int plot)
        : m_p(p)
        , m_plot(plot)
        , m_state(plat::ToIntChecked(p.setup.m_fInitPN))
    { }

    // Valid for point i only after Step(i), which may change the state at that very point.
    int State() const { return m_state; }

    /// Runs the detection at point i; true when a reversal (or a restart) happened there.
    bool Step(int i)
    {
        const Presentation& p = m_p;
        // With a second channel the measured current in column 1 decides by its sign alone, and
        // the potential rules below are not used. A current of exactly 0 keeps the state. Where
        // cathodic current counts as positive, -0.001 A in state 0 switches to 1.
        if (p.setup.m_iSecondChannel) {
            const float current = p.ry[p.n + i];
            const bool toAnodic = g_iCathodicPositive ? current < 0.0f : current > 0.0f;
            const bool toCathodic = g_iCathodicPositive ? current > 0.0f : current < 0.0f;
            if (m_state == 0 && toAnodic) {
                m_state = 1;
                return true;
            }
            if (m_state == 1 && toCathodic) {
                m_state = 0;
                return true;
            }
            return false;
        }
        // Point 0 has no predecessor, so the difference e[i] - e[i - 1] below would read before
        // the array.
        if (i == 0)
            return false;

        const float* e = p.ry;
        const float low = p.setup.m_fLowE;
        const float high = p.setup.m_fHighE;
        float d[8];
        // Stands in for history that does not exist yet. At i = 3 the loop below fills d[0] to
        // d[2] from points 3, 2 and 1, while d[3] to d[7] keep this value.
        std::fill(std::begin(d), std::end(d), e[0] - low);
        const float s = e[i] - e[i - 1];
        // d[k] is the distance, k points back, to the limit the present state heads for: the low
        // one in state 0, the high one otherwise. Small values mean the limit is near.
        for (int k = 0; k < 8; ++k)
            if (i > k)
                d[k] = m_state == 0 ? e[i - k] - low : high - e[i - k];
        const float sum = d[1] + d[2] + d[3] + d[4] + d[5] + d[6] + d[7];
        // True when the newest distance is small against the approach made over the points before
        // it: with d[7] = 0.5 and d[1] = 0.1 the bound is 0.1, so d[0] = 0.05 passes.
        const bool f = d[0] < (d[7] - d[1]) / 4.0f;
        // True when the last step leads away from the limit the state heads for: rising in state
        // 0, falling in state 1.
        const bool towards = m_state == 0 ? s > 0.0f : s < 0.0f;
        const bool ruleA = s < 0.0f && f && 1.5f * d[1] < d[2];
        const bool ruleB = towards && f && d[0] > sum / 10.0f && d[2] > 2.0f * d[1];
        // Fires when the distance jumps to more than 1.75 times the mean of the seven before it.
        // Seven distances of 0.01 sum to 0.07, a quarter is 0.0175, so a new distance of 0.02
        // counts as a reversal.
        const bool ruleC = towards && d[0] > sum / 4.0f;
        if (m_state == 1) {
            if (ruleA || ruleB || ruleC) {
                m_state = 0;
                return true;
            }
            return false;
        }
        // Rule A needs a falling potential and, in state 0, rules B and C need a rising one, so
        // they cannot fire together here. The caller learns of a restart through the return value
        // alone, since the state may stay 0.
        if (ruleA) {
            // In the per-segment plots rule A only restarts the segment.
            if (m_plot == 3)
                m_state = 1;
            return true;
        }
        if (ruleB || ruleC) {
            m_state = 1;
            return true;
        }
        return false;
    }

private:
    // Held by reference, so the Presentation must outlive the detector.
    const Presentation& m_p;
    int m_plot;
    int m_state;
};

void PresentChronopotentiometry(Presentation& p)
{
    const int n = p.n;
    const int nb = p.setup.m_iPointCount2;
    const float dt = p.setup.m_fSampleInterval;
    const int plot = p.PlotType();
    const bool second = p.setup.m_iSecondChannel && p.Fits(2);
    const bool aux = p.setup.m_iAux && p.Fits(2);
    const bool qcm = p.setup.m_iQcmFreq && p.Fits(2);
    // The end is formed in long long, so that a large nb cannot overflow int before the range is
    // checked.
    const bool holdFits = nb >= 0 && p.FitsRange(n, static_cast<long long>(n) + nb);
    // Acts on plot types 1 and 2 only; the count 0 makes it load the whole raw array, though just
    // n points are differentiated.
    p.DerivativeSet(0);

    if (plot >= 3 && plot <= 5) {
        // Both the detector and the current below read ry[n + i], so a second channel that does
        // not fit leaves the plot as the raw copy.
        if (p.setup.m_iSecondChannel && !p.Fits(2))
            return;
        ReversalDetector detector(p, plot);
        float q = 0.0f;
        for (int i = 0; i < n; ++i) {
            // The step comes before the sum: at a reversal the old total is cleared first and the
            // point's own increment is then added, so a new segment starts at one increment, not
            // at 0.
            const bool reversed = detector.Step(i);
            if (reversed && plot != 3)
                q = 0.0f;
            const int d = detector.State();
            const float current = p.setup.m_iSecondChannel ? std::fabs(p.ry[n + i])
                : d == 0                                   ? p.setup.m_fCathodicCurrent
                                                           : p.setup.m_fAnodicCurrent;
            // Plot 3 keeps one signed total across reversals. With 0.1 mAh per point, two cathodic
            // points and one anodic give -0.1, -0.2, -0.1; plot 4 would give 0.1, 0.2, 0.1.
            if (plot == 3)
                q = d == 0 ? -current * dt / 3600.0f * 1000.0f + q : q + Capacity(current, dt);
            else if (plot == 4)
                q = q + Capacity(current, dt);
            else
                q = q + dt;
            p.x[i] = q;
        }
        return;
    }

    switch (plot) {
    case 6:
        // These tests do not exclude each other, and each that holds sets the window again, so
        // their order is their priority, with the microbalance last.
        if (second && holdFits)
            p.Window(n, n + nb);
        if (aux)
            p.Window(n, 2 * n);
        if (p.setup.m_iOption56 && holdFits) {
            std::copy(p.ry + n, p.ry + n + nb, p.y + n);
            p.Window(n, n + nb);
        }
        if (qcm)
            p.Window(n, 2 * n);
        break;
    case 7:
        if (qcm) {
            p.MassColumn1();
            p.Window(n, 2 * n);
        } else if (aux || second) {
            p.TwoPanel();
        }
        break;
    case 8:
    case 9:
        if (plot == 9 && qcm)
            p.MassColumn1();
        p.TwoPanel();
        break;
    case 10:
        if (aux || second) {
            p.CopyRaw(n, 2 * n);
            p.Window(n, 2 * n);
        }
        if (p.setup.m_iQcmRes)
            p.Resistance(1);
        break;
    case 11:
        if (aux || second) {
            p.CopyRaw(0, 2 * n);
            p.TwoPanel();
        }
        if (p.setup.m_iQcmRes)
            p.FrequencyAndResistance(1);
        break;
    default:
        break;
    }
}

// Current ramp: the current at each point from the initial current i0 towards the final i1.
void PresentCurrentRamp(Presentation& p)
{
    const int plot = p.PlotType();
    if (plot != 3 && plot != 4)
        return;
    const float i0 = p.setup.m_fCathodicCurrent;
    const float i1 = p.setup.m_fAnodicCurrent;
    const float r = p.setup.m_fScanRate;
    const float area = p.Area();
    for (int i = std::max(p.WindowFirst(), 0); i < std::min(p.WindowLast(), p.len); ++i) {
        // The time comes from the raw array because x is overwritten with the current in this
        // loop.
        const float t = p.rx[i];
        // The rate is used as a magnitude and the end currents give the direction: at 0.0001 A/s
        // and t = 10 s, a ramp from 0.001 to 0.005 A is at 0.002 A, one from 0.005 to 0.001 A at
        // 0.004 A.
        const float current = i0 < i1 ? i0 + r * t : i0 - r * t;
        p.x[i] = current;
        // Uses the undivided current, so that with current density the product is divided by the
        // area once, not twice.
        if (plot == 4)
            p.y[i] = std::fabs(p.y[i] * current);
        if (p.Density()) {
            p.x[i] /= area;
            if (plot == 4)
                p.y[i] /= area;
        }
    }
}

void PresentOpenCircuit(Presentation& p)
{
    const int n = p.n;
    const int plot = p.PlotType();
    const bool qcm = p.data.m_iQcmFreq && p.Fits(2);
    switch (plot) {
    case 3:
    case 4:
        if (qcm) {
            if (plot == 4)
                p.MassColumn1();
            p.Window(n, 2 * n);
        }
        break;
    case 5:
    case 6:
        if (qcm) {
            if (plot == 6)
                p.MassColumn1();
            p.TwoPanel();
        }
        break;
    case 7:
        p.Resistance(0);
        break;
    case 8:
        p.FrequencyAndResistance(0);
        break;
    default:
        break;
    }
}

void PresentCurrentSteps(Presentation& p)
{
    if (p.PlotType() == 3 && p.Fits(2))
        p.Window(p.n, 2 * p.n);
    else if (p.PlotType() == 4)
        p.TwoPanel();
}

// Charge-discharge: the per-point states 0 (cathodic) and 1 (anodic) of the first part, 2 and 3
// of the second part, kept in m_pPointState.
void PresentChargeDischarge(Presentation& p)
{
    const int n = p.n;
    const float dt = p.setup.m_fSampleInterval;
    const float ic = p.setup.m_fCathodicCurrent;
    const float ia = p.setup.m_fAnodicCurrent;
    const int* state = p.state;
    // Only the first n points are loaded, because the values behind them belong to the second part
    // and would run into the smoothing at the end.
    p.DerivativeSet(n);

    switch (p.PlotType()) {
    case 3: {
        float q = 0.0f;
        for (int i = 0; i < n; ++i) {
            // A point with another state adds nothing to q and keeps its raw x.
            if (state[i] == 0) {
                q = -ic * dt / 3600.0f * 1000.0f + q;
                p.x[i] = q;
            } else if (state[i] == 1) {
                q = q + Capacity(ia, dt);
                p.x[i] = q;
            }
        }
        const int nb = p.data.m_iPointCount2;
        if (nb <= 0 || !p.FitsRange(n, static_cast<long long>(n) + nb))
            break;
        for (int i = 0; i < nb; ++i) {
            const int t = state[n + i];
            // The second part uses its measured current instead of the set ones. The state gives
            // the direction, so the sign is dropped, and q runs on from the first part.
            const float current = std::fabs(p.ry[n + i]);
            if (t == 2) {
                q = -current * dt / 3600.0f * 1000.0f + q;
                p.x[n + i] = q;
            } else if (t == 3) {
                q = q + Capacity(current, dt);
                p.x[n + i] = q;
            }
        }
        break;
    }
    case 4:
    case 5: {
        const bool capacity = p.PlotType() == 4;
        float q = 0.0f;
        // Starting from the first point's own state avoids a change at point 0; the test on n
        // keeps empty data from being read.
        int previous = n > 0 ? state[0] : 0;
        for (int i = 0; i < n; ++i) {
            if (state[i] != previous) {
                q = 0.0f;
                previous = state[i];
            }
            q = capacity ? q + Capacity(state[i] == 0 ? ic : ia, dt) : q + dt;
            p.x[i] = q;
        }
        break;
    }
    case 6: {
        const int nb = p.setup.m_iPointCount2;
        if (nb >= 0 && p.FitsRange(n, static_cast<long long>(n) + nb)) {
            std::copy(p.ry + n, p.ry + n + nb, p.y + n);
            p.Window(n, n + nb);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void PresentGalvanostatic(Presentation& p)
{
    switch (p.setup.m_iTechnique) {
    case tech::CP:
        PresentChronopotentiometry(p);
        break;
    case tech::PSA:
        p.DerivativeSet(0);
        break;
    case tech::CPCR:
        p.DerivativeSet(0);
        PresentCurrentRamp(p);
        break;
    case tech::OCPT:
        p.DerivativeSet(0);
        PresentOpenCircuit(p);
        break;
    case tech::ISTEP:
        p.DerivativeSet(0);
        PresentCurrentSteps(p);
        break;
    case tech::GCD:
        PresentChargeDischarge(p);
        break;
    default:
        break;
    }
}

} // namespace present
