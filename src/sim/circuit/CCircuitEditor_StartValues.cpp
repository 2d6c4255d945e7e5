// Start values read straight from the measured spectrum: a series capacitor or inductor from
// flat ends, the series resistor from the real axis, diffusion and constant phase elements from
// the lowest frequency, and resistor and capacitor (or inductor) pairs from RC semicircles.
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Z' of four points from from on is the same to 1e-6.
bool Flat(const float* re, int from)
{
    // Three comparisons cover four points, so the caller must make sure that from + 3 is still
    // inside the spectrum.
    for (int i = from; i < from + 3; ++i) {
        // The negated test makes a Z' that is not a number count as a change, so such an end is
        // not taken for flat.
        if (!(std::fabs(static_cast<double>(re[i + 1]) - re[i]) < 1e-6))
            return false;
    }
    return true;
}

bool CapacitorOrInductor(int type)
{
    return type == CCircuitElement::kCapacitor || type == CCircuitElement::kInductor;
}

} // namespace

// Radius of the circle through three points. Subtracting the first point's circle equation from
// the other two leaves two linear equations for the centre, solved by determinants. For (0,0),
// (1,1), (2,0) det is -8, the centre comes out as (1,0) and the radius as 1.
double CCircuitEditor::CircleRadius(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double a1 = 2.0 * (x2 - x1);
    const double b1 = 2.0 * (y2 - y1);
    const double c1 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const double a2 = 2.0 * (x3 - x1);
    const double b2 = 2.0 * (y3 - y1);
    const double c2 = x3 * x3 - x1 * x1 + y3 * y3 - y1 * y1;
    const double det = a1 * b2 - a2 * b1;
    // Points on one line, or two that coincide, have no finite circle. The 1e20 returned here is
    // what the semicircle search rejects with its radius < 1e20 test.
    if (std::fabs(det) <= 1e-20)
        return 1e20;
    const double cx = (c1 * b2 - c2 * b1) / det;
    const double cy = (a1 * c2 - a2 * c1) / det;
    return std::hypot(x1 - cx, y1 - cy);
}

// Looks for an unused resistor with a capacitor or inductor across the same two nodes and returns
// both indices, or 0 and 0 when there is none. Ends are signed: -k is the left end of element k,
// +k its right end. The lowest resistor index that has a partner wins, so the caller must mark
// finished elements in used to get the next pair.
void CCircuitEditor::FindParallelPair(int& resistor, int& partner, const std::uint8_t* used)
{
    resistor = 0;
    partner = 0;
    const int n = std::min(m_elementCount, kElements - 1);
    auto element = [this](int k) -> const CCircuitElement& { return m_elements[static_cast<std::size_t>(k)]; };

    // The ends wired to end t.
    auto list = [&](int t, const std::int32_t*& slot) {
        // List entries start at slot 1, and the count is clamped so that a search stays inside the
        // array.
        const CCircuitElement& e = element(std::abs(t));
        slot = t < 0 ? e.left : e.right;
        return std::clamp(t < 0 ? e.leftCount : e.rightCount, 0, kMaxEntries);
    };
    auto lists = [&](int t, int r) {
        const std::int32_t* slot = nullptr;
        const int count = list(t, slot);
        // The search runs over slots 1 to count; reaching the end position means that r is not in
        // the list of t.
        return std::find(slot + 1, slot + count + 1, r) != slot + count + 1;
    };
    // Two ends share a node if they are equal, if either lists the other, or if an end listed by a
    // also lists b. The search goes no further than that one intermediate end.
    auto sameNode = [&](int a, int b) {
        if (a == b || lists(a, b) || lists(b, a))
            return true;
        const std::int32_t* slot = nullptr;
        const int count = list(a, slot);
        for (int i = 1; i <= count; ++i) {
            const int via = slot[i];
            if (via != 0 && std::abs(via) <= n && lists(via, b))
                return true;
        }
        return false;
    };
    // An element with an open end cannot lie in parallel with anything.
    auto connected = [&](int k) { return element(k).leftCount > 0 && element(k).rightCount > 0; };

    // Two elements alone between the terminals.
    const CCircuitElement& left = element(1);
    const CCircuitElement& right = element(2);
    // Both left ends (-3 and -4) must be all that the left terminal lists, and both right ends (3
    // and 4) all that the right terminal lists. The min and max make the order of the two entries
    // irrelevant.
    const bool pairAlone = n >= 4 && left.rightCount == 2 && right.leftCount == 2
        && std::min(left.right[1], left.right[2]) == -4 && std::max(left.right[1], left.right[2]) == -3
        && std::min(right.left[1], right.left[2]) == 3 && std::max(right.left[1], right.left[2]) == 4;
    if (pairAlone) {
        if (element(3).type == CCircuitElement::kResistor && !used[3] && CapacitorOrInductor(element(4).type)) {
            resistor = 3;
            partner = 4;
            return;
        }
        if (element(4).type == CCircuitElement::kResistor && !used[4] && CapacitorOrInductor(element(3).type)) {
            resistor = 4;
            partner = 3;
            return;
        }
    }

    for (int i = 3; i <= n; ++i) {
        if (element(i).type != CCircuitElement::kResistor || used[i] || !connected(i))
            continue;
        for (int j = 3; j <= n; ++j) {
            if (!CapacitorOrInductor(element(j).type) || used[j] || !connected(j))
                continue;
            // The partner may be drawn either way round: left to left and right to right, or with
            // its ends crossed.
            if ((sameNode(-i, -j) && sameNode(i, j)) || (sameNode(-i, j) && sameNode(i, -j))) {
                resistor = i;
                partner = j;
                return;
            }
        }
    }
}

// Tells whether the estimate's input equals the snapshot of the last run. If not, it stores the
// new input and returns false, and the caller must then recompute: a second call with the same
// input would return true and replay whatever writes are recorded.
bool CCircuitEditor::EstimateInputKept()
{
    const int points = std::clamp(m_pointCount, 0, kMaxPoints);
    const int n = std::min(m_elementCount, kElements - 1);
    const std::vector<float>* arrays[] = { &m_omega, &m_sqrtOmega, &m_measZre, &m_measZim };
    const auto bytes = static_cast<std::size_t>(points) * sizeof(float);
    // The sizes are compared first because the byte comparisons below use them as the length and
    // offsets into the snapshot.
    bool same = points == m_estimatePoints && n == m_estimateElements;
    auto exponentOf = [](const CCircuitElement& e) {
        // The exponent of a constant phase element is the one current value the estimate reads, so
        // it counts as input; for other types 0 stands in and compares equal.
        return e.type == CCircuitElement::kConstantPhase ? e.value[1] : 0.0f;
    };
    // With m_estimateValuesOnly set, matching sizes and exponents are enough, and the spectrum and
    // wiring are not compared. A differing exponent leaves same false, which skips the full
    // comparison and goes on to store a new snapshot.
    if (same && m_estimateValuesOnly) {
        for (int k = 0; k <= n && same; ++k) {
            const float exponent = exponentOf(m_elements[static_cast<std::size_t>(k)]);
            same = std::memcmp(&exponent, &m_estimateCircuit[k].exponent, sizeof exponent) == 0;
        }
        if (same)
            return true;
    }
    // The snapshot holds the four arrays back to back, each points long. With 50 points, Z' (a =
    // 2) starts at 100. Comparing bytes also lets a value that is not a number match itself, which
    // == would not.
    for (int a = 0; a < 4 && same; ++a)
        same = std::memcmp(arrays[a]->data(), m_estimateSpectrum.data() + a * points, bytes) == 0;
    for (int k = 0; k <= n && same; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        const EstimateElement& kept = m_estimateCircuit[k];
        const float exponent = exponentOf(e);
        same = e.type == kept.type && e.paramCount == kept.paramCount && e.leftCount == kept.leftCount
            && e.rightCount == kept.rightCount && m_shorted[k] == kept.shorted
            && std::memcmp(e.fixed, kept.fixed, sizeof kept.fixed) == 0
            && std::memcmp(e.left, kept.left, sizeof kept.left) == 0
            && std::memcmp(e.right, kept.right, sizeof kept.right) == 0
            && std::memcmp(m_startValues[k], kept.start, sizeof kept.start) == 0
            && std::memcmp(&exponent, &kept.exponent, sizeof exponent) == 0;
    }
    if (same)
        return true;
    m_estimatePoints = points;
    m_estimateElements = n;
    m_estimateSpectrum.resize(static_cast<std::size_t>(4) * static_cast<std::size_t>(points));
    for (int a = 0; a < 4; ++a)
        std::memcpy(m_estimateSpectrum.data() + a * points, arrays[a]->data(), bytes);
    for (int k = 0; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        EstimateElement& kept = m_estimateCircuit[k];
        kept.type = e.type;
        kept.paramCount = e.paramCount;
        std::memcpy(kept.fixed, e.fixed, sizeof kept.fixed);
        kept.leftCount = e.leftCount;
        std::memcpy(kept.left, e.left, sizeof kept.left);
        kept.rightCount = e.rightCount;
        std::memcpy(kept.right, e.right, sizeof kept.right);
        kept.shorted = m_shorted[k];
        std::memcpy(kept.start, m_startValues[k], sizeof kept.start);
        kept.exponent = exponentOf(e);
    }
    return false;
}

// Fills in values and bounds, either by replaying the writes recorded last time or by a new run.
// The replay keeps the recorded order, so where a slot was written twice the later write wins
// again, as it must for fixed parameters.
void CCircuitEditor::EstimateStartValues()
{
    if (EstimateInputKept()) {
        for (const EstimateWrite& w : m_estimateWrites) {
            CCircuitElement& e = m_elements[static_cast<std::size_t>(w.element)];
            (w.field == 0 ? e.value : w.field == 1 ? e.lower : e.upper)[w.slot] = w.value;
        }
        return;
    }
    // Old writes have to go before the new run, since EstimatePut appends.
    m_estimateWrites.clear();
    EstimateFromSpectrum();
}

// Writes one number into the circuit and records it. Field 0 is the value, 1 the lower and 2 the
// upper bound. Any write in the estimate that bypassed this method would be lost on replay.
void CCircuitEditor::EstimatePut(const EstimateWrite& w)
{
    CCircuitElement& e = m_elements[static_cast<std::size_t>(w.element)];
    (w.field == 0 ? e.value : w.field == 1 ? e.lower : e.upper)[w.slot] = w.value;
    m_estimateWrites.push_back(w);
}

// Works in stages that build on each other: series capacitor or inductor, series resistor, then
// either the low-frequency tail or the semicircles, and last the fixed parameters. The used flags
// keep a later stage from estimating an element again, and a series reactance found first is taken
// out of Z'' for the stages after it.
void CCircuitEditor::EstimateFromSpectrum()
{
    const int points = std::clamp(m_pointCount, 0, kMaxPoints);
    const int n = std::min(m_elementCount, kElements - 1);
    const float* w = m_omega.data();
    // The measured Z' as it stands; Z'' copied when a series element is taken out of it.
    const float* measRe = m_measZre.data();
    const float* measIm = m_measZim.data();
    double* imCopy = m_estimateIm.data();
    bool copied = false;
    auto re = [measRe](int i) { return static_cast<double>(measRe[i]); };
    auto im = [&](int i) { return copied ? imCopy[i] : static_cast<double>(measIm[i]); };
    // Copies Z'' once, at the first change. The measured array stays as it is, and im() reads the
    // copy from then on, so a second series element is subtracted from the already corrected data.
    auto copyIm = [&] {
        if (!copied)
            std::copy_n(measIm, points, imCopy);
        copied = true;
    };
    std::uint8_t used[kElements] = {};
    auto element = [this](int k) -> CCircuitElement& { return m_elements[static_cast<std::size_t>(k)]; };

    int resistors = 0;
    int capacitors = 0;
    int inductors = 0;
    int warburgs = 0;
    int phases = 0;
    int others = 0;
    for (int k = 3; k <= n; ++k) {
        // Shorted elements do not count towards the choice of stages below.
        if (m_shorted[k])
            continue;
        switch (element(k).type) {
        case CCircuitElement::kResistor:
            ++resistors;
            break;
        case CCircuitElement::kCapacitor:
            ++capacitors;
            break;
        case CCircuitElement::kInductor:
            ++inductors;
            break;
        case CCircuitElement::kWarburg:
            ++warburgs;
            break;
        case CCircuitElement::kConstantPhase:
            ++phases;
            break;
        default:
            ++others;
            break;
        }
    }
    // A circuit with both capacitors and inductors skips the series resistor and semicircle
    // stages.
    const bool both = capacitors > 0 && inductors > 0;

    // The point of the smallest Z' and the point of the lowest frequency, in one pass.
    int smallest = 0;
    int lowest = 0;
    // Without points there is no element 0 to read. On equal values the strict comparisons below
    // keep the earlier index.
    float smallestRe = points > 0 ? measRe[0] : 0.0f;
    float lowestOmega = points > 0 ? w[0] : 0.0f;
    for (int i = 1; i < points; ++i) {
        if (measRe[i] < smallestRe) {
            smallestRe = measRe[i];
            smallest = i;
        }
        if (w[i] < lowestOmega) {
            lowestOmega = w[i];
            lowest = i;
        }
    }

    // An element alone at a terminal: its left end joined only to the left terminal and that
    // terminal only to it, or the same at the right.
    auto alone = [&](int k) {
        const CCircuitElement& e = element(k);
        const CCircuitElement& l = element(1);
        const CCircuitElement& r = element(2);
        // Both sides must agree: the element lists the terminal's inner end as its sole neighbour,
        // and the terminal lists only that end of the element.
        return (e.leftCount == 1 && e.left[1] == 1 && l.rightCount == 1 && l.right[1] == -k)
            || (e.rightCount == 1 && e.right[1] == -2 && r.leftCount == 1 && r.left[1] == k);
    };
    auto setValue = [&](int k, float value, float lowFactor, float highFactor) {
        // An estimate that is no finite number (a semicircle narrower than its Z', a Z'' of 0)
        // would poison every later stage: the element keeps its value.
        if (!std::isfinite(value))
            return;
        EstimatePut({ k, 0, 0, value });
        EstimatePut({ k, 1, 0, lowFactor * value });
        EstimatePut({ k, 2, 0, highFactor * value });
        used[k] = 1;
    };

    if (points >= 4) {
        // A series capacitor or inductor shows as an end where Z' no longer changes.
        const bool rising = !(w[points / 2] < w[0]);
        double capacitance = 0.0;
        double inductance = 0.0;
        // At the low-frequency end a series capacitor gives Z'' = -1/(wC), at the high end a
        // series inductor gives Z'' = wL. With w = 100 and Z'' = -1000 the capacitance is 1e-5.
        // The order of the frequency list decides which end this is.
        if (Flat(measRe, 0)) {
            if (rising)
                capacitance = -1.0 / (w[0] * im(0));
            else
                inductance = w[0] != 0.0f ? im(0) / w[0] : 1.0;
        }
        const int last = points - 1;
        // The same test at the other end of the list, with the two roles exchanged.
        if (Flat(measRe, points - 4)) {
            if (rising)
                inductance = im(last) / w[last];
            else
                capacitance = -1.0 / (w[last] * im(last));
        }
        // Zero means nothing was found. The range also drops a Z'' of the wrong sign, which gives
        // a negative capacitance, and an infinite result from a Z'' of 0.
        if (capacitance > 0.0 && capacitance <= 1.0) {
            for (int k = 3; k <= n; ++k) {
                if (element(k).type != CCircuitElement::kCapacitor || !alone(k))
                    continue;
                // Only the first matching capacitor gets the value. Its share of Z'' is -1/(wC),
                // so removing it means adding 1/(wC) at every point.
                setValue(k, static_cast<float>(capacitance), 0.995f, 1.005f);
                copyIm();
                for (int i = 0; i < points; ++i)
                    imCopy[i] += 1.0 / (w[i] * capacitance);
                break;
            }
        }
        if (inductance > 0.0 && inductance <= 1.0) {
            for (int k = 3; k <= n; ++k) {
                if (element(k).type != CCircuitElement::kInductor || !alone(k))
                    continue;
                setValue(k, static_cast<float>(inductance), 0.995f, 1.005f);
                copyIm();
                // The inductor's share is +wL and is subtracted, on top of any capacitor
                // correction already in the copy.
                for (int i = 0; i < points; ++i)
                    imCopy[i] -= w[i] * inductance;
                break;
            }
        }
    }

    // The series resistor from the real axis, its bounds below the tail of the next point.
    if (resistors > 0 && points >= 2 && !both) {
        const int at = smallest;
        const double r = re(at);
        // A smallest Z' of 0 or less cannot be a resistance, and the loop then does not run at
        // all.
        for (int k = 3; k <= n && r > 0.0; ++k) {
            if (element(k).type != CCircuitElement::kResistor || !alone(k))
                continue;
            double reduced = r;
            // A |Z''| of 0.1 or less counts as lying on the real axis and needs no correction; the
            // test also keeps the division by im(at) away from 0.
            if (std::fabs(im(at)) > 0.1) {
                // At the last point the neighbour is the one before. The points >= 2 condition
                // above guarantees that it exists.
                const int next = at == points - 1 ? at - 1 : at + 1;
                reduced -= 1.07 * std::fabs((re(next) - re(at)) * im(next) / im(at));
            }
            EstimatePut({ k, 0, 0, static_cast<float>(r) });
            EstimatePut({ k, 1, 0, static_cast<float>(0.995 * reduced) });
            EstimatePut({ k, 2, 0, static_cast<float>(1.005 * reduced) });
            used[k] = 1;
            break;
        }
    }

    if (others == 0 && points >= 1) {
        // True when exactly one of the two kinds is present. With both or neither, control goes on
        // to the semicircle search.
        if ((warburgs > 0) != (phases > 0)) {
            // From the lowest frequency, where a diffusion tail or a constant phase dominates.
            const int j = lowest;
            for (int k = 3; k <= n; ++k) {
                CCircuitElement& e = element(k);
                if (used[k] || e.fixed[0] || m_shorted[k])
                    continue;
                switch (e.type) {
                case CCircuitElement::kResistor:
                    // No estimate is made for this resistor: it gets a plain starting number, its
                    // bounds stay as they are and it is not marked used.
                    EstimatePut({ k, 0, 0, 10000.0f });
                    break;
                case CCircuitElement::kWarburg: {
                    // Solves Z'' = -1/(1.414 * Y0 * sqrt(w)) for Y0. With sqrt(w) = 0.1 and Z'' =
                    // -100 it gives about 0.0707.
                    const double y0 = -1.0 / (im(j) * 1.414 * m_sqrtOmega[static_cast<std::size_t>(j)]);
                    EstimatePut({ k, 0, 1, 0.5f });
                    setValue(k, static_cast<float>(y0), 0.95f, 1.05f);
                    break;
                }
                case CCircuitElement::kConstantPhase: {
                    const double exponent = e.value[1];
                    // Solves Z' = cos(exponent * pi / 2) / (Y0 * w^exponent) for Y0, with the
                    // exponent left as the element has it. For exponent 0.5, w = 1 and Z' = 100
                    // the result is about 0.00707.
                    const double y0 = std::cos(-exponent * 3.1415926536 / 2.0) / (std::pow(w[j], exponent) * re(j));
                    setValue(k, static_cast<float>(y0), 0.95f, 1.05f);
                    break;
                }
                case CCircuitElement::kCapacitor:
                case CCircuitElement::kInductor:
                    EstimatePut({ k, 0, 0, 0.618f });
                    break;
                default:
                    break;
                }
            }
        } else if (resistors > 0 && !both) {
            // Three consistent circle radii in a row make a semicircle: its diameter is the
            // resistor, its top frequency gives the capacitor (or inductor) beside it.
            std::uint8_t taken[kMaxPoints];
            std::fill_n(taken, points, std::uint8_t{ 0 });
            int run = 0;
            double previous = 0.0;
            // The bounds leave out the first and last points of the spectrum and keep b + 2 inside
            // it.
            for (int b = 1; b <= points - 4; ++b) {
                if (taken[b])
                    continue;
                const double radius = CircleRadius(re(b), im(b), re(b + 1), im(b + 1), re(b + 2), im(b + 2));
                // After a reset previous is 0, so the first radius differs by 100 % and only sets
                // the reference. Radii of 500, 505, 510 and 512 change by about 1 %, 1 % and 0.4
                // %, and run reaches 3 at the fourth.
                if (radius > 1e-20 && radius < 1e20 && std::fabs(radius - previous) / radius < 0.0382)
                    ++run;
                else
                    run = 0;
                previous = radius;
                if (run != 3)
                    continue;
                // The points of the circle that completed the run cannot start another one; the
                // loop skips them.
                std::fill_n(taken + b, 3, std::uint8_t{ 1 });
                const double d = 2.0 * radius;
                double c = 1.0;
                double l = 1.0;
                if (w[b] > 1e-20f) {
                    // Both lines solve the pair's Z' at point b, with d as the resistance. The
                    // capacitor follows from Z' = d / (1 + (w*d*C)^2): d = 1000, Z' = 500 and w =
                    // 1000 give 1e-6. The inductor with the same numbers gives 1.
                    c = std::sqrt(d / re(b) - 1.0) / (w[b] * d);
                    l = std::sqrt(re(b)) * d / (std::sqrt(d - re(b)) * w[b]);
                }
                int r = 0;
                int p = 0;
                // setValue marks what it fills in, so the next semicircle gets a different
                // resistor. When no pair is left, the semicircle is passed over.
                FindParallelPair(r, p, used);
                if (r > 0) {
                    setValue(r, static_cast<float>(d), 0.8f, 1.2f);
                    setValue(p, static_cast<float>(element(p).type == CCircuitElement::kCapacitor ? c : l), 0.8f, 1.2f);
                }
                // The next semicircle must build up its own run, with no comparison against this
                // one's radius.
                run = 0;
                previous = 0.0;
            }
        }
    }

    // Fixed parameters keep their start values.
    for (int k = 3; k <= n; ++k) {
        // This has to come last, because the stages above may have written to fixed parameters
        // too. Setting both bounds to the start value leaves no room between them.
        CCircuitElement& e = element(k);
        for (int j = 0; j < std::clamp(e.paramCount, 0, 5); ++j) {
            if (!e.fixed[j])
                continue;
            const float start = m_startValues[k][j];
            EstimatePut({ k, 0, j, start });
            EstimatePut({ k, 1, j, start });
            EstimatePut({ k, 2, j, start });
        }
    }
}
