// CCvFitter, start estimates: the potential of every data point, the capacitance estimate, the
// reaction table, the peaks and valleys of the measured current and the initial guess of every
// constant; the mechanism constraints of a parameter vector.
#include "sim/cv/CCvFitter.h"

#include "sim/cv/CSimDlg.h"
#include "sim/cv/reactiontable.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest step between neighbouring values of m_measuredNorm that counts as a rise or a fall, so
// a flat stretch cannot pass the extremum test in FindPeaks.
constexpr double kPeakThreshold = 1e-8;
// The extrema lists are 1-based; a thirteenth entry in either one makes FindPeaks give up both
// lists.
constexpr int kMaxExtrema = 12;
// The first point of the first sweep that the peak analysis looks at.
constexpr int kFirstSweepPoint = 10;
// Potentials built from the same increment that differ by less are equal.
constexpr double kSamePotential = 1e-9;

// Rounds a start potential to the millivolt as the estimates keep it: a midpoint found below 0
// is rounded down, also when a chemical step has made it positive (its kb), one above 0 up.
float RoundToMillivolt(float x, bool foundNegative)
{
    // Half a millivolt is taken off before the cut, so -0.2346 becomes -0.235. A kb that was
    // turned positive loses the same half: 0.2344 becomes 0.233. An x of exactly 0 that was not
    // found negative passes unchanged.
    if (foundNegative) {
        x = static_cast<float>(std::trunc((x - 0.0005f) * 1000.0f) / 1000.0f);
        if (x < -10.0f)
            x = -6.18f;
    } else if (x > 0.0f) {
        // Values beyond 10 in magnitude fall back to 6.18, the same replacement that Evaluate
        // makes.
        if (x > 10.0f)
            x = 6.18f;
        x = static_cast<float>(std::trunc((x + 0.0005f) * 1000.0f) / 1000.0f);
    }
    return x;
}

// The start k of a peak separation.
float KFromSeparation(float sep)
{
    // Closer peaks mean faster electron transfer, so k drops as the separation grows; 0.06 V gives
    // 1. PrepareSearch sends negative separations elsewhere, so the first test is met only by 0 up
    // to 1 mV.
    if (sep < 0.001)
        return 1000.0f;
    if (sep < 0.002)
        return 100.0f;
    if (sep < 0.02)
        return 10.0f;
    if (sep < 0.1)
        return 1.0f;
    if (sep < 0.2)
        return 0.1f;
    if (sep < 0.7)
        return 0.01f;
    return 0.001f;
}

// Spreads a list of c entries (1-based) over n slots.
void Spread(int* list, int c, int n)
{
    // With as many entries as slots or more, nothing moves and the callers use just the first n.
    if (c >= n || c <= 0)
        return;
    // The upper half of the entries goes to the end of the list first, then the gap is filled from
    // both sides up to the middle. With c = 2 and n = 4 the list a, b becomes a, a, b, b; with c =
    // 3 and n = 5 the list a, b, c becomes a, b, b, b, c.
    for (int j = 0; j <= (c + 1) / 2 - 1; ++j)
        list[n - j] = list[c - j];
    for (int j = (c + 1) / 2 + 1; j <= n / 2; ++j)
        list[j] = list[j - 1];
    for (int j = n - (c - 1) / 2 - 1; j >= n / 2 + 1; --j)
        list[j] = list[j + 1];
}

} // namespace

// Walks the triangular potential from m_initE and stores potential and sweep sign per point.
// FindPeaks and ComputeError read both arrays, so this has to run before them.
void CCvFitter::BuildPotentialAxis()
{
    const int count = m_pointCount;
    bool rising = static_cast<int>(m_scanPolarity) != 0;
    // The sign is that of the capacitive current in ComputeError: +1 while the potential falls, -1
    // while it rises.
    float s = rising ? -1.0f : 1.0f;
    double e = m_initE;
    const double step = m_increment;
    double jumps = 0.0;
    int jumpCount = 0;
    for (int i = 0; i < count; ++i) {
        bool reflected = false;
        if (rising) {
            // The step comes before the store, so point 0 lies one increment away from m_initE.
            e += step;
            // The 1e-6 lets a point land on the limit in spite of accumulated rounding. An
            // overshoot is mirrored, so the path length per step stays the same: limit 0.5 and a
            // step to 0.52 give 0.48.
            if (e > m_highE + 1e-6) {
                e = 2.0 * m_highE - e;
                rising = false;
                reflected = true;
            }
        } else {
            e -= step;
            if (e < m_lowE - 1e-6) {
                e = 2.0 * m_lowE - e;
                rising = true;
                reflected = true;
            }
        }
        if (reflected) {
            s = -s;
            // Only reversals well inside the data count, which also keeps i - 1 and i + 1 within
            // the array. The larger of the two neighbouring differences is taken as the current
            // jump of the reversal.
            if (i > 3 && i < count - 3) {
                const double a = std::fabs(m_measured[i] - m_measured[i - 1]);
                const double b = std::fabs(m_measured[i] - m_measured[i + 1]);
                jumps += a > b ? a : b;
                ++jumpCount;
            }
        }
        m_pointPotential[i] = e;
        m_sweepSign[i] = s;
    }

    if (m_dimensionless) {
        m_capacitanceEstimate = 0.0f;
        return;
    }
    double estimate = 1.0;
    // The capacitive current changes from +c to -c at a reversal, so the mean jump is 2c; dividing
    // by the scan rate and by 2 and multiplying by 1e6 inverts the formula for c in ComputeError.
    // Without a usable reversal the estimate stays 1.
    if (jumpCount > 0)
        estimate = std::clamp(jumps / jumpCount / m_scanRate / 2.0 * 1e6, 1e-6, 1e6);
    // Two significant digits.
    double d = 1e-6;
    for (int k = 0; k < 13 && estimate > d; ++k)
        d *= 10.0;
    // d is now the first power of ten not below the estimate, and a hundredth of it is the unit of
    // the second digit. For 23.7, d goes from 100 to 1 and the result is 23: the rest is cut off,
    // not rounded. The 1e-9 keeps an exact multiple from dropping by one unit.
    d *= 0.01;
    m_capacitanceEstimate = static_cast<float>(d * std::trunc(estimate / d + 1e-9));
}

void CCvFitter::BuildReactionTable()
{
    char16_t letters[10] = {};
    std::copy(m_speciesLetters, m_speciesLetters + 10, letters);
    simchem::BuildReactionTable(letters, m_equationText, m_equationCount, m_reactionTable);
}

// Fills the 1-based lists m_peaks and m_valleys with point indices. One reaction takes the extreme
// currents found beforehand; several reactions need a scan of m_measuredNorm, which must therefore
// be filled already.
void CCvFitter::FindPeaks()
{
    m_peakCount = m_valleyCount = 0;
    // The negative start value stays in place when EstimateFromPeaks returns early for want of a
    // peak or a valley.
    std::fill(std::begin(m_peakSeparation), std::end(m_peakSeparation), -0.5f);
    std::fill(std::begin(m_kEstimate), std::end(m_kEstimate), 0.0f);
    std::fill(std::begin(m_e0Estimate), std::end(m_e0Estimate), 0.0f);
    const int count = m_pointCount;
    if (count <= 0)
        return;

    if (m_equationCount == 1) {
        // The switching points, each list led by point 10 as the start of the first sweep.
        int lowPoints[kReactionSlots] = { kFirstSweepPoint };
        int highPoints[kReactionSlots] = { kFirstSweepPoint };
        int lows = 1;
        int highs = 1;
        for (int i = kFirstSweepPoint + 1; i < count; ++i) {
            if (lows < kReactionSlots && std::fabs(m_pointPotential[i] - m_lowE) < 1e-5)
                lowPoints[lows++] = i;
            if (highs < kReactionSlots && std::fabs(m_pointPotential[i] - m_highE) < 1e-5)
                highPoints[highs++] = i;
        }
        int peak = m_maxCurrentIndex;
        if (peak <= 0)
            peak = 40;
        if (peak > count - 1)
            peak = count - 1;
        int valley = m_minCurrentIndex;
        if (valley <= 0)
            valley = 0;
        if (valley > count - 1)
            valley = count - 1;
        const int cycles = static_cast<int>(m_segments) / 2;
        for (int p = 1; p <= cycles; ++p) {
            // An extreme current exactly at a switching point is the end of a sweep rather than a
            // peak, so the index is moved back: a peak at 100 goes to 80, a valley at 100 to 98.
            // Entry 0 of the lists is not compared. The clamps below catch an index that has
            // become negative.
            if ((p < lows && peak == lowPoints[p]) || (p < highs && peak == highPoints[p]))
                peak -= 20;
            if ((p < lows && valley == lowPoints[p]) || (p < highs && valley == highPoints[p]))
                valley -= 2;
        }
        m_peaks[1] = std::clamp(peak, 0, count - 1);
        m_valleys[1] = std::clamp(valley, 0, count - 1);
        m_peakCount = m_valleyCount = 1;
    } else {
        // Maxima on the negative-going sweeps, minima on the positive-going ones, from point 10,
        // where the first sweep starts for the switching points too.
        const float* y = m_measuredNorm;
        const double t = kPeakThreshold;
        int lastPeakAt = -10;
        int lastValleyAt = -10;
        int window = -10; // the window position looked at last
        for (int j = kFirstSweepPoint; j + 3 < count; ++j) {
            const int previous = window;
            window = j;
            const bool falling = m_sweepSign[j] > 0.0f;
            // Two rises up to j - 1 and two falls from j + 1 are required, while y[j] itself is
            // not tested, so the top may lie at j or next to it. The window reaches from j - 3 to
            // j + 3, which sets the loop's end.
            const bool maximum = y[j - 2] - y[j - 3] >= t && y[j - 1] - y[j - 2] >= t && y[j + 1] - y[j + 2] >= t &&
                                 y[j + 2] - y[j + 3] >= t;
            const bool minimum = y[j - 3] - y[j - 2] >= t && y[j - 2] - y[j - 1] >= t && y[j + 2] - y[j + 1] >= t &&
                                 y[j + 3] - y[j + 2] >= t;
            int* list = nullptr;
            int* listCount = nullptr;
            int* lastAt = nullptr;
            if (falling && maximum) {
                list = m_peaks;
                listCount = &m_peakCount;
                lastAt = &lastPeakAt;
            } else if (!falling && minimum) {
                list = m_valleys;
                listCount = &m_valleyCount;
                lastAt = &lastValleyAt;
            } else {
                continue;
            }
            // A smooth extremum meets the test at two or three neighbouring positions: once
            // recorded, the next window position and every potential within two increments of
            // it (the same extremum in a later cycle too) are passed over.
            bool record = *lastAt != previous;
            for (int k = 1; record && k <= *listCount; ++k) {
                if (std::fabs(m_pointPotential[list[k]] - m_pointPotential[j]) <= 2.0 * m_increment + kSamePotential)
                    record = false;
            }
            if (!record)
                continue;
            if (*listCount >= kMaxExtrema) {
                // So many extrema are taken as noise: with both counts at 0, EstimateFromPeaks
                // leaves its fields alone.
                m_peakCount = m_valleyCount = 0;
                return;
            }
            list[++*listCount] = j;
            *lastAt = j;
            if (std::fabs(y[j + 1] - y[j]) >= t)
                ++j;
        }
    }

    // Highest potential first.
    const auto byPotential = [this](int a, int b) { return m_pointPotential[a] > m_pointPotential[b]; };
    // The order pairs peak i with valley i, and both with reaction i, in EstimateFromPeaks.
    std::sort(m_peaks + 1, m_peaks + 1 + m_peakCount, byPotential);
    std::sort(m_valleys + 1, m_valleys + 1 + m_valleyCount, byPotential);
}

// Turns the paired extrema into a separation and a midpoint per reaction. It needs the lists of
// FindPeaks and the codes of the reaction table.
void CCvFitter::EstimateFromPeaks()
{
    if (m_peakCount <= 0 || m_valleyCount <= 0)
        return;
    const int n = m_equationCount;
    const int peaks = m_peakCount;
    const int valleys = m_valleyCount;
    Spread(m_peaks, peaks, n);
    Spread(m_valleys, valleys, n);
    const int last = std::max(m_pointCount - 1, 0);
    for (int i = 1; i <= n; ++i) {
        const double ep = m_pointPotential[std::clamp(m_peaks[i], 0, last)];
        const double ev = m_pointPotential[std::clamp(m_valleys[i], 0, last)];
        float sep = static_cast<float>(ev - ep);
        // Here all reactions share one peak and one valley, so a growing offset tells them apart.
        // A separation of 0.3 becomes 0.1 for reaction 1 and -0.1 for reaction 2, and a negative
        // one sends PrepareSearch to its default constants.
        if (n >= 5 && peaks < 2 && valleys < 2)
            sep -= 0.2f * i;
        else if ((n == 3 || n == 4) && valleys <= n && peaks < n && i == 1)
            sep -= 0.1f;
        m_peakSeparation[i] = sep;
        float mid = static_cast<float>((ep + ev) / 2.0);
        if (std::fabs(mid) < 9e-5f)
            mid = 0.0f;
        const int code = m_reactionTable[i][2];
        const bool negative = mid < 0.0f;
        // Only rows with code 99 or -99 keep a negative value as a potential; elsewhere the slot
        // holds a kb, which must not be negative.
        if (negative && code != 99 && code != -99)
            mid = -mid;
        m_e0Estimate[i] = RoundToMillivolt(mid, negative);
    }
}

// A positive mode restarts the simplex from the estimates; otherwise the start vector is built. In
// that vector reaction p owns slots 3p - 2 (k), 3p - 1 (Eo or kb) and 3p (alpha), and the
// capacitance follows at 3n + 1.
void CCvFitter::PrepareSearch(int mode)
{
    if (mode > 0) {
        BuildSimplex();
        return;
    }
    const int n = m_equationCount;
    double* x = m_current;
    for (int p = 1; p <= n; ++p) {
        // The sign is changed in the stored field, so a repeated call with mode 0 needs fresh
        // separations.
        if (m_flipCurrent)
            m_peakSeparation[p] = -m_peakSeparation[p];
        const float sep = m_peakSeparation[p];
        if (sep < 0.0f) {
            if (p == 1) {
                m_kEstimate[1] = 1.0f;
                m_e0Estimate[1] = n == 2 ? 0.0618f : -0.382f;
            } else {
                // Each further reaction is derived from the one before, which keeps the guesses
                // distinct: k runs 1, 1.382, 1.91.
                m_kEstimate[p] = 1.382f * m_kEstimate[p - 1];
                m_e0Estimate[p] = 0.382f * m_e0Estimate[p - 1];
            }
            x[3 * p - 2] = m_kEstimate[p];
            x[3 * p - 1] = m_e0Estimate[p];
        } else {
            m_kEstimate[p] = KFromSeparation(sep);
            x[3 * p - 2] = m_kEstimate[p];
            x[3 * p - 1] = m_e0Estimate[p];
        }
        x[3 * p] = 0.5;
    }
    x[3 * n + 1] = 1.0;
    // ApplyMechanismConstraints derives dependent constants only when this count is above 0, so it
    // is set to 100 to force the first pass, and the count returned then decides for later
    // evaluations.
    m_determinedCount = 100;
    m_determinedCount = ApplyMechanismConstraints(x);
    if (m_determinedCount <= 10) {
        for (int p = 1; p <= n; ++p) {
            m_kEstimate[p] = static_cast<float>(x[3 * p - 2]);
            m_e0Estimate[p] = static_cast<float>(x[3 * p - 1]);
        }
        std::copy(x + 1, x + m_paramCount + 1, m_best + 1);
    }
}

// Hands the vector to the mechanism object, takes back the Eo or kb values that follow from the
// others, and refreshes the equilibrium fractions the simulation starts from. Only slots 3r - 1 of
// x are changed.
int CCvFitter::ApplyMechanismConstraints(double* x)
{
    CSimDlg& d = *m_mechanism;
    const int n = m_equationCount;
    const int S = m_speciesCount;
    std::fill(std::begin(m_determined), std::end(m_determined), 0);
    for (int i = 1; i <= n; ++i) {
        d.m_k[i] = static_cast<float>(x[3 * i - 2]);
        d.m_e0OrKb[i] = static_cast<float>(x[3 * i - 1]);
        d.m_alpha[i] = static_cast<float>(x[3 * i]);
    }
    d.m_capacitance = m_dimensionless ? 0.0f : static_cast<float>(x[3 * n + 1]);
    d.m_equationCount = n;
    std::copy(&m_reactionTable[0][0], &m_reactionTable[0][0] + kReactionSlots * 5, &d.m_reactionTable[0][0]);
    d.m_speciesCount = S;
    d.m_initE = m_initE;
    const auto startConcentrations = [&] {
        std::fill(std::begin(d.m_conc), std::end(d.m_conc), 0.0f);
        d.m_conc[1] = 0.001f;
    };
    startConcentrations();
    int derived = 0;
    if (m_determinedCount > 0) {
        d.ComputeDependentConstants();
        derived = std::clamp(d.m_determinedCount, 0, kReactionSlots - 1);
        for (int k = 1; k <= derived; ++k) {
            const int r = d.m_determined[k];
            m_determined[k] = r;
            if (r >= 1 && r <= n)
                x[3 * r - 1] = d.m_e0OrKb[r];
        }
        // The count is returned unclamped, so the caller's test against 10 sees the real number.
        derived = d.m_determinedCount;
    }
    // Both computations have to start from species 1 alone, whatever the first one left in the
    // concentrations.
    startConcentrations();
    d.m_temperature = static_cast<float>(m_temperature);
    if (d.ComputeEquilibrium()) {
        double total = 0.0;
        for (int i = 1; i <= S; ++i)
            total += d.m_eqConc[i];
        // If the equilibrium fails or sums to 0, the total and the fractions of the preceding
        // evaluation remain in force.
        if (total > 0.0) {
            m_totalConc = total;
            for (int i = 1; i <= S; ++i)
                m_fraction[i] = d.m_eqConc[i] / total;
            m_fraction[0] = 1.0;
        }
    }
    return derived;
}
