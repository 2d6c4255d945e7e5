/*
 * Brings the fields of a measurement record onto the grids, ranges and orders its technique
 * accepts, changing the caller's values in place through references and spans. The functions keep
 * no state between calls, so the outcome rests on the arguments and on the order of calls: a
 * potential window is put in order before its polarity is judged. Notices go out through message
 * boxes or through a Warn callback that takes the record's own code. Many thresholds sit slightly
 * off a round number, so that a float stored at that number falls on the intended side.
 */
#include "technique/variants/records/rules.h"

#include "platform/numtext.h"
#include "technique/variants/records/RecordShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace records::rules {

// A positive value passes even when it is below smallest; zero, negatives and NaN are replaced,
// since NaN fails the comparison too.
void KeepPositive(float& member, float smallest, const char* what)
{
    if (member > 0)
        return;
    member = smallest;
    WarningBox(plat::Format("%s must be greater than 0. Automatically changed to %g.", what, smallest));
}

void Potentials(std::span<float* const> potentials)
{
    for (float* p : potentials)
        *p = Nearest(*p, 0.001f);
}

void QuietTime(float& quietTime)
{
    quietTime = Quantise(quietTime, 0.1f, 0.1f);
}

// Window is passed by value, but its members are references, so the exchange reaches the record's
// own fields.
void SwapLimits(Window w)
{
    if (w.lowE > w.highE)
        std::swap(w.lowE, w.highE);
}

// Expects the limits in order. With the initial potential strictly between them, or with all three
// equal, the polarity stays as it came in. Example: initial 0, low 0 and high 0.5 give 1, as the
// scan can only go up.
void PolarityFromLimits(Window w)
{
    if (w.highE < w.initE)
        w.polarity = 0;
    else if (w.lowE > w.initE)
        w.polarity = 1;
    else if (w.lowE == w.initE && w.highE != w.initE)
        w.polarity = 1;
    else if (w.highE == w.initE && w.lowE != w.initE)
        w.polarity = 0;
}

void CyclicWindow(Window w, float& segments, float& cycles, int& enableFinalE, bool directionFromOrder, double room)
{
    // A single segment gives up the final potential, which also keeps the drop at the end from
    // taking its count to 0.
    if (segments == 1)
        enableFinalE = 0;
    // Equal limits of 0.2 with an initial 0.5 become low 0.2, high 0.5, polarity 0. The first
    // branch makes the high limit equal to the initial one, so the second then does not run. If
    // all three are equal, nothing opens.
    if (w.highE == w.lowE) {
        if (w.highE < w.initE) {
            w.highE = w.initE;
            w.polarity = 0;
        }
        if (w.highE > w.initE) {
            w.lowE = w.initE;
            w.polarity = 1;
        }
    }
    // Must come before SwapLimits, which destroys the order the limits arrived in.
    if (directionFromOrder && w.lowE < w.highE)
        w.polarity = 1;
    if (directionFromOrder && w.lowE > w.highE)
        w.polarity = 0;
    SwapLimits(w);
    PolarityFromLimits(w);
    if (!enableFinalE)
        return;
    if (w.finalE > w.highE)
        w.finalE = w.highE;
    if (w.finalE < w.lowE)
        w.finalE = w.lowE;
    // The last segment must leave room to reach the final potential.
    const double finalE = w.finalE;
    // With a low limit of -0.2 and a room of 0.01, a final potential of -0.195 counts as near the
    // low limit.
    const bool nearLow = finalE < w.lowE + room;
    const bool nearHigh = finalE > w.highE - room;
    // The remainder keeps the sign of the count: a negative odd count, like a polarity other
    // than exactly 0 or 1, drops nothing.
    const double rest = std::fmod(std::trunc(static_cast<double>(cycles) + 0.001f), 2.0);
    const bool negative = w.polarity == 0;
    const bool positive = w.polarity == 1;
    bool drop = false;
    // The parity of the count and the starting direction decide which limit matters. Two cycles
    // with polarity 0 and a final potential near the low limit lose one cycle and one segment, and
    // the final potential is switched off.
    if (rest == 0)
        drop = (negative && nearLow) || (positive && nearHigh);
    else if (rest == 1)
        drop = (negative && nearHigh) || (positive && nearLow);
    if (drop) {
        cycles -= 1;
        segments -= 1;
        enableFinalE = 0;
    }
}

// The polarity is taken while equal limits are still equal, and then they are opened. Unequal
// limits that both lie on one side of the initial potential are not moved, in contrast to
// LimitsAroundInitial.
void StepWindow(Window w)
{
    SwapLimits(w);
    PolarityFromLimits(w);
    if (w.highE == w.lowE && w.initE != w.lowE) {
        if (w.highE < w.initE)
            w.highE = w.initE;
        if (w.lowE > w.initE)
            w.lowE = w.initE;
    }
}

// Overwrites whatever limits came in. Equal initial and final potentials take the second branch
// and give polarity 0.
void SweepWindow(Window w)
{
    if (w.initE < w.finalE) {
        w.highE = w.finalE;
        w.lowE = w.initE;
        w.polarity = 1;
    } else {
        w.highE = w.initE;
        w.lowE = w.finalE;
        w.polarity = 0;
    }
}

void SweepIntervalSteps(float& interval)
{
    if (interval > 0.0009999) {
        interval = Quantise(interval, 0.001f, 0.49f);
        return;
    }
    // Below a millivolt the interval goes up the 1-2-5 ladder.
    static constexpr struct
    {
        double above;
        float value;
    } kLadder[] = {
        { 0.0005001, 0.001f }, { 0.0002001, 0.0005f }, { 0.0001001, 0.0002f }, { 5.001e-5, 0.0001f },
        { 2.001e-5, 5e-5f },   { 1.001e-5, 2e-5f },    { 5.001e-6, 1e-5f },    { 2.001e-6, 5e-6f },
        { 1.001e-6, 2e-6f },   { 5.001e-7, 1e-6f },
    };
    // The first match wins, so the rows must stay in descending order. Values go up to the next
    // rung: 0.0003 exceeds 0.0002001 and becomes 0.0005. A value already on a rung stays, because
    // the bound lies just above it: 0.0002 matches the 0.0001001 row and gets 0.0002 again.
    for (const auto& step : kLadder) {
        if (interval > step.above) {
            interval = step.value;
            return;
        }
    }
}

const char* SweepNoticeText(int code)
{
    switch (code) {
    case 21:
        return "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.";
    case 22:
        return "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to "
               "0.001V";
    case 23:
        return "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted to "
               "0.0002V";
    case 24:
        return "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity.";
    default:
        return "";
    }
}

// At most one warning comes out of a call: the minimum for automatic sensitivity leads to the
// early return, and after a later warning the new interval no longer equals the values tested
// next.
void SweepInterval(float& interval,
                   float scanRate,
                   float highE,
                   float lowE,
                   bool autoSens,
                   bool swapWithoutScan,
                   const SweepCodes& codes,
                   const Warn& warn)
{
    if (autoSens && interval < 0.001) {
        warn(codes.autoSens);
        interval = 0.001f;
    }
    // Same minimum as above, but applied without a warning.
    if (swapWithoutScan && interval < 0.001)
        interval = 0.001f;
    // Taken before the ladder, which can lift a fine interval to 1 mV. An interval of 0.0007
    // becomes 0.001 there and still gets the scan-rate warning.
    const bool coarse = interval > 0.0009999;
    SweepIntervalSteps(interval);
    if (coarse)
        return;
    if (scanRate > 0.0010001) {
        warn(codes.scanRate);
        interval = 0.001f;
    }
    const bool wide = static_cast<double>(highE) - lowE > 6.5535;
    // The exact comparison works because the ladder has just stored this very float constant.
    if (wide && interval == 0.0005f) {
        warn(codes.wide05);
        interval = 0.001f;
    }
    if (codes.wide01 != 0 && wide && interval == 0.0001f) {
        warn(codes.wide01);
        interval = 0.0002f;
    }
}

void StaircaseIncrement(float& incrE, float& stepPeriod)
{
    float incr = Quantise(incrE, 0.0001f, 0.1f);
    // Between 0.1 mV and 1 mV just 0.1, 0.2 and 0.5 mV are kept, and values in between go down:
    // 0.0004 becomes 0.0002 and 0.0007 becomes 0.0005. The bounds lie between grid points, so
    // rounding in the float does not change the case.
    if (incr > 0.00011 && incr < 0.00049)
        incr = 0.0002f;
    else if (incr > 0.00051 && incr < 0.00099)
        incr = 0.0005f;
    else if (incr > 0.00101)
        incr = Quantise(incr, 0.001f, 0.1f);
    incrE = incr;
    stepPeriod = Quantise(stepPeriod, 0.001f, 0.1f);
}

void PulseWidthLadder(float& width)
{
    width = Quantise(width, 0.0001f, 0.1f);
    if (width > 0.003)
        width = Quantise(width, 0.0005f, 0.1f);
    if (width > 0.1)
        width = Quantise(width, 0.001f, 0.1f);
    if (width > 1)
        width = Quantise(width, 0.01f, 0.1f);
    if (width > 10)
        width = Quantise(width, 0.1f, 0.1f);
    if (width > 100)
        width = std::trunc(width);
}

void TitrationGrid(float& interval, std::span<float> times, float smallestInterval)
{
    interval = Quantise(interval, 0.1f, 0.5);
    // An interval below 0.05 s rounds to 0, and every rule below divides by it.
    KeepPositive(interval, smallestInterval, "Sample interval");
    double longest = 0;
    for (const float t : times)
        longest = std::max(longest, static_cast<double>(t));
    while (longest > 65535) {
        interval *= 2;
        longest /= 2;
    }
    for (float& t : times) {
        // Rounds to the nearest whole number of intervals, halves away from zero. With an interval
        // of 0.5, a time of 7.3 is 14.6 intervals and becomes 7.5; a time of 3 is below ten
        // intervals and is raised to 5.
        t = static_cast<float>(std::trunc(static_cast<double>(t) / interval + (t < 0 ? -0.5 : 0.5)) * interval);
        if (t < 10.0 * interval)
            t = static_cast<float>(10.0 * interval);
    }
}

void RunTimeInterval(float& runTime, float& interval)
{
    // Near this bound neighbouring floats are 0.0625 apart, so a millisecond grid could not be
    // held in the field anyway.
    if (runTime <= 1000000)
        runTime = Quantise(runTime, 0.001f, 0.1f);
    const double tenth = static_cast<double>(runTime) / 10;
    if (interval > tenth)
        interval = static_cast<float>(tenth);
}

void ImpedanceFrequencies(float& high, float& low, int mode, int galvanostaticCode, int ftCode, const Warn& warn)
{
    if (high < low)
        std::swap(high, low);
    else if (high == low)
        low = high / 10;
    // Caps the range and keeps it at least a decade wide. In mode 2, limits of 50000 and 2000
    // become 10000 and 1000.
    const auto limit = [&](float top, int code) {
        high = top;
        if (low > high / 10.0)
            low = high / 10;
        warn(code);
    };
    if (mode == 2 && high > 10000)
        limit(10000, galvanostaticCode);
    if (mode == 0 && high > 100000)
        limit(100000, ftCode);
}

void ImpedanceTimeInterval(float& interval, float frequency, float cycles)
{
    if (frequency > 1000.01 && interval < 2) {
        interval = 2;
        InformBox("When frequency above 1000 Hz, minimum sample interval is 2 sec.");
    }
    // Written as a negation so that a NaN frequency leaves here too.
    if (!(frequency < 10.01))
        return;
    // The time the measuring cycles take.
    const float t = static_cast<float>(static_cast<double>(cycles) / frequency + 0.5);
    // Three cycles at 2 Hz give t = 2, so an interval of 1 is raised to 2 and reported. An
    // interval that is long enough is just rounded to whole seconds, without a box.
    if (t > interval) {
        interval = static_cast<float>(std::trunc(static_cast<double>(t) + 0.5));
        AppBox(plat::Format("Sample interval is adjusted to %.0f sec.", static_cast<double>(interval)));
    } else {
        interval = static_cast<float>(std::trunc(static_cast<double>(interval) + 0.5));
    }
}

void ProbeGrid(float& incrDist, float xDistance, float yDistance, int xCode, int yCode, const Warn& warn)
{
    const double ax = std::fabs(static_cast<double>(xDistance));
    const double ay = std::fabs(static_cast<double>(yDistance));
    // Both loops work on the one shared increment, so the longer axis sets it for both. With
    // distances of 10000 and 30 and an increment of 1, it doubles to 32, and the short axis then
    // has fewer than two points and warns.
    while (ax / incrDist > 512)
        incrDist *= 2;
    while (ay / incrDist > 512)
        incrDist *= 2;
    if (ax / incrDist < 2)
        warn(xCode);
    if (ay / incrDist < 2)
        warn(yCode);
}

void StepsWithWidths(std::span<float> times, std::span<float> widths, float& cycles, int dataLength, double margin)
{
    int counted = 0;
    for (std::size_t i = 0; i < times.size() && i < widths.size(); ++i) {
        float& time = times[i];
        float& width = widths[i];
        // Times under 10 ms count as no step, and positive widths under 5 ms are raised to 5 ms.
        // The bounds lie just below the round values so that exactly 10 ms and 5 ms pass
        // unchanged.
        if (time > 0 && time < 0.009999)
            time = 0;
        if (width > 0 && width < 0.004999)
            width = 0.005f;
        // Steps at even indexes get just the two rules above; fitting the width and counting apply
        // to the odd ones.
        if (i % 2 == 0)
            continue;
        if (time == 0)
            width = 0;
        // The test is against the decimal 5 ms, what is kept before the step's end the margin.
        if (time > 0 && static_cast<double>(time) - width < 0.005)
            width = static_cast<float>(static_cast<double>(time) - margin);
        if (width > 0)
            ++counted;
    }
    // Each counted step uses one point per cycle of the data length: 1000 points and 3 counted
    // steps allow 333 cycles. The test for at least one step also guards the division.
    if (counted >= 1 && cycles > static_cast<double>(dataLength) / counted)
        cycles = static_cast<float>(std::trunc(static_cast<double>(dataLength) / counted));
}

void AcAmperometryInterval(float& interval, float runTime, float frequency, int dataLength, bool fastLink)
{
    KeepPositive(interval, 1e-6f, "Sample interval");
    const double m = fastLink ? static_cast<double>(0.00199999f) / 6 : static_cast<double>(0.00199999f);
    const float incoming = interval;
    const auto points = [&] { return std::trunc(static_cast<double>(runTime) / interval + 0.01f); };
    double n = points();
    // Intervals below about 2 ms, or a sixth of that on the fast link, have a fixed limit of
    // 262120 points in place of dataLength. A 600 s run at 0.001 s has about 600000 points and is
    // doubled twice, to 0.004 s. The inner loop then halves back while the points stay under half
    // of dataLength.
    if (m > interval) {
        bool doubled = false;
        while (n > 262120) {
            interval *= 2;
            n = points();
            doubled = true;
        }
        if (doubled) {
            while (interval > 2 * m && n < dataLength / 2) {
                interval /= 2;
                n = points();
            }
        }
    } else {
        while (n > dataLength) {
            interval *= 2;
            n = points();
        }
    }
    if (interval > static_cast<double>(1.1f) * incoming)
        InformBox("Sample interval is adjusted due to long data length.");
    // Uses the interval after the doubling, so lengthening it can itself bring on this notice:
    // 0.004 s samples at 250 Hz and warns for signals above 125 Hz.
    if (1.0 / interval < 2.0 * frequency)
        InformBox("Sample frequency is less than twice of signal frequency. Aliasing will occur.");
}

void StepDataLength(float& interval,
                    std::span<const float> times,
                    float cycles,
                    int dataLength,
                    bool fastLink,
                    int code,
                    const Warn& warn,
                    bool floatSum,
                    bool singleFloor)
{
    KeepPositive(interval, 1e-5f, "Sample interval");
    double total = 0;
    float singleTotal = 0;
    for (const float t : times) {
        total += t;
        singleTotal += t;
    }
    if (floatSum)
        total = singleTotal;
    const double floor = singleFloor ? static_cast<double>(0.002f) : 0.002;
    const double m = fastLink ? floor / 6 : floor;
    // Chosen once from the incoming interval and not revised while s doubles. An interval of 0.001
    // keeps the limit of 262120 even after it has grown past the floor.
    const double limit = interval < m - 0.00001 ? 262120.0 : static_cast<double>(dataLength);
    double s = interval;
    while (total / s * cycles > limit)
        s *= 2;
    // A step of 100 s at 0.001 s would take 100000 intervals, so s doubles to 0.002 and the step
    // takes 50000.
    for (const float t : times) {
        while (t / s > 65535)
            s *= 2;
    }
    if (interval < s) {
        warn(code);
        interval = static_cast<float>(s);
    }
}

void MotorSpeed(float incrDist, float& incrTime, int code, const Warn& warn, double fastest)
{
    KeepPositive(incrTime, 0.002f, "Increment time");
    const auto speed = [&] { return static_cast<double>(incrDist) / incrTime; };
    // The first doubling stands apart from the loop so that the warning is shown once. An
    // increment of 10 in 0.002 s moves at 5000; two doublings give 0.008 s and 1250, below the
    // default 1500.
    if (speed() > fastest) {
        incrTime *= 2;
        warn(code);
    }
    while (speed() > fastest)
        incrTime *= 2;
}

void StaircaseSampling(float stepPeriod, float& samplingWidth)
{
    if (static_cast<double>(stepPeriod) - 0.0001 <= samplingWidth)
        samplingWidth = stepPeriod / 2;
}

void PulseTiming(float& period, float& width, float& samplingWidth, double margin)
{
    if (period < 2.0 * width)
        width = period / 2;
    if (samplingWidth >= width)
        samplingWidth = width / 2;
    if (period < static_cast<double>(width) + samplingWidth + margin)
        period = static_cast<float>(static_cast<double>(width) + samplingWidth + margin);
}

void DoublePulseTiming(float period, float& width, float& width2, float& samplingWidth)
{
    // The period is passed by value and stays fixed, so the widths give way. Both become a third
    // of it, even if one alone was too long.
    if (static_cast<double>(width) + width2 + 0.01 > period) {
        width = period / 3;
        width2 = period / 3;
    }
    if (samplingWidth >= width)
        samplingWidth = width / 2;
    if (samplingWidth >= width2)
        samplingWidth = width2 / 2;
}

// Leaves the initial potential within the limits. Initial 0 with limits 0.2 and 0.5 gives a low
// limit of 0 and polarity 1; an initial potential strictly inside keeps the polarity it had.
void LimitsAroundInitial(Window w)
{
    SwapLimits(w);
    if (w.highE < w.initE) {
        w.highE = w.initE;
        w.polarity = 0;
    }
    if (w.lowE > w.initE) {
        w.lowE = w.initE;
        w.polarity = 1;
    }
    if (w.lowE == w.initE && w.highE != w.initE)
        w.polarity = 1;
    if (w.highE == w.initE && w.lowE != w.initE)
        w.polarity = 0;
}

void FrequencyDecades(float& high, float& low, bool toMegahertz)
{
    if (high < low)
        std::swap(high, low);
    if (high == low)
        high = 10 * low;
    const double h = high;
    if (toMegahertz) {
        // Up to the decade above; just above a decade (1 % above 100 kHz, 0.1 % below) it stays.
        if (h > 101000)
            high = 1000000;
        else if (h > 10010 && h <= 100000)
            high = 100000;
        else if (h > 1001 && h <= 10000)
            high = 10000;
        else if (h > 100.1 && h <= 1000)
            high = 1000;
        else if (h > 10.01 && h <= 100)
            high = 100;
    } else if (h > 10100)
        high = 100000;
    else if (h < 10000 && h > 1010)
        high = 10000;
    else if (h < 1000 && h > 101)
        high = 1000;
    else if (h < 100 && h > 10.1)
        high = 100;
    const double l = low;
    // The low limit goes down to its decade, so 2000 becomes 1000, but values up to 1 % short of a
    // decade go up to it: 995 also becomes 1000.
    if (l < 10000 && l > 990)
        low = 1000;
    else if (l < 1000 && l > 99)
        low = 100;
    else if (l < 100 && l > 9.9)
        low = 10;
}

void ImpedanceTimeWhole(float& interval, float& runTime, float frequency, float cycles, float leastAbove10Hz)
{
    if (frequency > 10.01) {
        if (interval < leastAbove10Hz)
            interval = leastAbove10Hz;
    } else if (frequency > 0) {
        // The time the cycles below 10 Hz take; no frequency, no such time.
        const float least = cycles / frequency;
        if (interval < least)
            interval = least;
    }
    // Adding 0.4 makes 2.6 round to 3 and 2.5 to 2. The interval is rounded before the run is
    // checked, so the ten intervals are counted with the final value: an interval of 6 raises a
    // run of 40 to 60.
    interval = static_cast<float>(std::trunc(static_cast<double>(interval) + 0.4f));
    if (static_cast<double>(runTime) / interval < 10)
        runTime = 10 * interval;
    runTime = static_cast<float>(std::trunc(static_cast<double>(runTime) + 0.4f));
}

// Equal limits raise the high one here, whereas ImpedanceFrequencies lowers the low one.
void FrequencyOrder(float& high, float& low)
{
    if (high < low)
        std::swap(high, low);
    else if (high == low)
        high = 10 * low;
}

void ImpedanceTimeSeconds(float& interval, float frequency, float cycles)
{
    if (frequency > 10.01) {
        if (interval < 2)
            interval = 2;
    } else if (frequency > 0) {
        // The time the cycles take; no frequency, no such time (nor an infinite interval).
        const double t = static_cast<double>(cycles) / frequency;
        if (t > interval)
            interval = static_cast<float>(t);
    }
    interval = static_cast<float>(std::trunc(static_cast<double>(interval) + 0.4f));
}

void AcFrequency125(float& frequency, float& samplePeriod)
{
    double f = frequency;
    // The loop brings f below 10 and keeps the power of ten in decade: 70 becomes 7 times 10, the
    // step is 5, and the result is 50. Frequencies below 1 Hz are left as they are.
    if (f >= 1) {
        double decade = 1;
        while (f >= 10) {
            f /= 10;
            decade *= 10;
        }
        const double m = f >= 5 ? 5 : f >= 2 ? 2 : 1;
        frequency = static_cast<float>(m * decade);
    }
    // Tests the stepped frequency, so an input of 4 Hz, now 2, also gets the 2 s minimum.
    if (frequency < 2.1 && samplePeriod < 2)
        samplePeriod = 2;
}

} // namespace records::rules
