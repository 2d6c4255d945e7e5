// Normalisation of the record: potentials on the 1 mV grid, times and intervals on the
// instrument's grids, limits in order, the initial direction consistent with the potentials,
// options that exclude each other switched off and data lengths within the system data length.
// Changes that override the user's choice are told through ShowWarning or an "Inform" box.
// A stored value is compared with the float of a decimal limit, so that a value typed at the limit
// lies on it and falls on the side the rule gives; sums are formed in double precision.
#include "datafile/techniqueids.h"
#include "doc/Globals.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/CParam19F.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The text-export data point interval under which the multi-step data-length rule is skipped.
constexpr int kStepRuleExempt = 8613;

// q(x, s): x rounded down to a multiple of s unless within a tenth of a step below the next.
float Q(float x, double s)
{
    // With a step of 0.001, 0.01295 gives 13.05 and becomes 0.013, while 0.0128 gives 12.9 and
    // becomes 0.012. The tenth also keeps a grid value whose float lies slightly low from dropping
    // a whole step. Truncation goes toward zero, so the rounding down holds for values that are
    // not negative.
    return static_cast<float>(s * std::trunc(static_cast<double>(x) / s + 0.1));
}

// r(x, s): x rounded to the nearest multiple of s, halves up.
float R(float x, double s)
{
    // With a step of 0.1, 0.26 becomes 0.3 and 0.04 becomes 0. A caller that divides by the result
    // must handle that 0.
    return static_cast<float>(s * std::trunc(static_cast<double>(x) / s + 0.5));
}

// The nearest millivolt, halves away from zero.
float RoundMillivolt(float x)
{
    // Rounding the magnitude and restoring the sign treats both directions alike: 0.0126 becomes
    // 0.013 and -0.0126 becomes -0.013.
    const double magnitude = 0.001 * std::trunc(std::fabs(static_cast<double>(x)) / 0.001 + 0.5);
    return static_cast<float>(x < 0 ? -magnitude : magnitude);
}

bool IsNegativeStart(float polarity)
{
    // The direction is kept as a float: 0 starts toward Low E, 1 toward High E.
    return std::trunc(polarity) == 0;
}

} // namespace

// The codes count from 1 and are positions in this table, so a text inserted in the middle would
// shift the codes passed to ShowWarning. A code outside 1..26 yields an empty text rather than
// null, which ShowBox can still turn into a string.
const char* CParam19F::WarningText(int code)
{
    static const char* const kTexts[26] = {
        "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s.",
        "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
        "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
        "Distance can not be zero.\nPlease readjust distance.",
        "Scan rate must be less than 0.25V/s for electrodes swap.",
        "No electrodes swap if both electrode potentials scan.",
        "No electrodes swap if auxiliary channel is turned on.",
        "No constant current mode for Z scan. Automatically change to Amperometric mode.",
        "No auxiliary channel when two current channels are turned on.",
        "No 2nd channel available for potentiometric mode.",
        "No 2nd channel available for constant current mode.",
        "Minimum 2e-5 sec sample interval for two channel measurements. Automatically changed to 2e-5 sec.",
        "Maximum 25K Hz for two channel measurements. Automatically changed to 25K Hz.",
        "No 2nd channel available for impedance mode.",
        "The max freq for galvanostatic impedance is 10000 Hz. Automatically changed to 10000 Hz.",
        "No galvanostatic impedance mode is available. \nAutomatically changed to single frequency potentiostat mode.",
        "The max freq for FT impedance is 100000 Hz. Automatically changed to 100000 Hz.",
        "Electrode swap works if scan rate is less than 6.25V/s for single channel measurements.",
        ("(Incrment distance / increment time) should not exceed maximum motor moving speed (1500um/s). "
         "Automatically increase the increment time."),
        "Too many data points. Automatically increase the sample interval.",
        "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.",
        "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to 0.001V",
        "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted to 0.0002V",
        "Minimum sample interval 0.001V, if automatic sensitivity or two electrodes swapped.",
        "Swap two electrodes is not allowed for the given parameters.",
        "When ac amplitude is less than 0.2 mV, the max frequency is 100000 Hz. Automatically changed to 100000 Hz.",
    };
    return code >= 1 && code <= 26 ? kTexts[code - 1] : "";
}

void CParam19F::ShowBox(const std::string& text, const char* caption)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, caption, plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CParam19F::ShowWarning(int code)
{
    ShowBox(WarningText(code), "Warning");
}

// Members are kept by their place in the record, so that a copy of the record answers as well.
std::ptrdiff_t CParam19F::PlaceOf(const void* member) const
{
    // A distance in bytes from the start of the record. A stored address would still point into
    // the original after a copy. The member passed in must belong to this very object.
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(this);
}

// Notes that the user has been told about a change to this member. The same member may be noted
// more than once, which does not affect the search in ToldCorrection.
void CParam19F::Told(const void* member)
{
    m_told.push_back(PlaceOf(member));
}

// Answers for the latest run of ValidateAndAdjust, which empties the list when it starts.
// Corrections made without a message are not in it.
bool CParam19F::ToldCorrection(const void* member) const
{
    return std::find(m_told.begin(), m_told.end(), PlaceOf(member)) != m_told.end();
}

// The member must be one of this record's own, because Told stores its place in the record.
void CParam19F::KeepPositive(float& member, float smallest, const char* what)
{
    // The comparison is also false for a value that is not a number, so such a value is replaced
    // as well.
    if (member > 0)
        return;
    member = smallest;
    Told(&member);
    ShowBox(plat::Format("%s must be greater than 0. Automatically changed to %g.", what, smallest), "Warning");
}

// ValidateAndAdjust calls this before its rules and again after them. Techniques without a case
// here are left alone.
void CParam19F::KeepDivisorsPositive()
{
    // The smallest value each technique's dialog accepts for the increments, intervals and
    // periods that the rules below and the acquisition divide by.
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        KeepPositive(m_fSampleInterval, 0.0001f, "Sample interval");
        break;
    case tech::SCV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fPeriod, 0.001f, "Step period");
        break;
    case tech::DPV:
    case tech::NPV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fPeriod, 0.01f, "Pulse period");
        break;
    case tech::DNPV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fPeriod, 0.05f, "Pulse period");
        break;
    case tech::SWV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fFrequency, 1.f, "Frequency");
        break;
    case tech::ACV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fPeriod, 0.1f, "Sample period");
        break;
    case tech::SHACV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        KeepPositive(m_fPeriod, 1.f, "Sample period");
        break;
    case tech::HMV:
        KeepPositive(m_fIncrE, 0.001f, "Incr E");
        break;
    case tech::IT:
        // The run time is held too, because stage 4 caps the sample interval at a tenth of it: a
        // run time of 0 would bring the interval to 0.
        KeepPositive(m_fRunTime, 0.001f, "Run time");
        KeepPositive(m_fSampleInterval, 0.0000004f, "Sample interval");
        break;
    case tech::OCPT:
        KeepPositive(m_fRunTime, 0.001f, "Run time");
        KeepPositive(m_fSampleInterval, 0.000001f, "Sample interval");
        break;
    case tech::BE:
        KeepPositive(m_fSampleInterval, 0.01f, "Sample interval");
        break;
    case tech::IMPT:
        // The frequency divides the cycle count when stage 4 works out how long the interval must
        // be.
        KeepPositive(m_fFrequency, 0.0001f, "Frequency");
        KeepPositive(m_fSampleInterval, 1.f, "Sample interval");
        break;
    case tech::STEP:
        KeepPositive(m_fSampleInterval, 0.00001f, "Sample interval");
        break;
    case tech::ACTB:
        KeepPositive(m_fSampleInterval, 0.000001f, "Sample interval");
        break;
    case tech::GITT:
        KeepPositive(m_fSampleInterval, 0.1f, "Sample interval");
        break;
    case tech::PITT:
        // Both values divide the point count that stage 3 works out for this technique.
        KeepPositive(m_fSampleInterval, 0.1f, "Sample interval");
        KeepPositive(m_fIncrE, 0.001f, "Potential increment");
        break;
    case tech::SECM:
        KeepPositive(m_fIncrDist, 0.0001f, "Increment distance");
        // The increment time divides the distance in the motor speed rule of FinalRules.
        KeepPositive(m_fIncrTime, 0.002f, "Increment time");
        break;
    case tech::PSC:
        KeepPositive(m_fIncrDist, 0.001f, "Increment distance");
        KeepPositive(m_fIncrTime, 0.002f, "Increment time");
        break;
    case tech::SPC:
        KeepPositive(m_fIncrDist, 0.0001f, "Increment distance");
        break;
    default:
        break;
    }
}

// A single-channel sweep swaps its electrodes up to 6.25 V/s.
bool CParam19F::SwapBeyondItsScanRate() const
{
    // Applies when electrode 2 is neither held, scanning nor scanning at an offset. Exactly 6.25
    // V/s is still allowed.
    return m_bSwapElectrodes && !m_bE2On && !m_bE2Scan && !m_bE2DiffScan && m_fScanRate > 6.25f;
}

// With the auxiliary signal the sweep-step functions stream every sequence as pairs of sums: no
// sweep above 1 V/s and no step sampled faster than 1 ms leaves the link and the sums their time.
bool CParam19F::AuxBeyondTheStream() const
{
    // For this technique the run-time member holds the steps' sample interval. The limits sit
    // slightly outside 1 ms and 1 V/s, so values typed at those limits pass.
    bool fast = m_fRunTime < 0.000999f;
    for (const float rate : m_afSweepRate)
        fast = fast || rate > 1.0001f;
    // Without the auxiliary signal the answer is false, however fast the sequence is.
    return m_bAuxRecording && fast;
}

// Applies two of the option rules without the rest of the validation, and shows a message for each
// option it switches off. It does not note the change through Told. ExclusiveOptions clears the
// same sweep-step option silently, so calling this first is what lets the user know.
void CParam19F::HoldOptionsToInstrument()
{
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        if (SwapBeyondItsScanRate()) {
            m_bSwapElectrodes = 0;
            ShowWarning(18);
        }
        break;
    case tech::SSF:
        if (AuxBeyondTheStream()) {
            m_bAuxRecording = 0;
            ShowBox(kAuxBeyondTheStreamText, "Warning");
        }
        break;
    default:
        break;
    }
}

// Brings the record into a consistent state in a fixed order, each stage building on the values
// left by the earlier ones. The window from stage 2 is needed for the range checks of stage 4, and
// the pulse timing of stage 5 compares widths and periods already on their grids.
void CParam19F::ValidateAndAdjust()
{
    m_told.clear();
    // Divisors that are not positive would make the rules divide by zero or double nothing
    // for ever; a caller other than the dialogs may hand them in.
    KeepDivisorsPositive();

    // Stage 1, every technique: potentials to the millivolt, quiet time to 0.1 s.
    m_fInitE = RoundMillivolt(m_fInitE);
    // Rounding before stage 2 lets it compare potentials with ==: two values of the same millivolt
    // end up as the same float.
    m_fHighE = RoundMillivolt(m_fHighE);
    m_fLowE = RoundMillivolt(m_fLowE);
    m_fFinalE = RoundMillivolt(m_fFinalE);
    m_fQuietTime = Q(m_fQuietTime, 0.1);

    LimitsAndDirection();
    ExclusiveOptions();
    IntervalsAndGrids();
    PulseTimingAndChannels();
    FinalRules();

    // A grid can round a small positive value down to 0.
    KeepDivisorsPositive();
}

// Stage 2: limits in order and the initial direction.
void CParam19F::LimitsAndDirection()
{
    // The limits may be entered either way round.
    const auto orderLimits = [this] {
        if (m_fLowE > m_fHighE)
            std::swap(m_fLowE, m_fHighE);
    };
    // Expects the limits in order. A window wholly on one side of Init E, or touching it with one
    // limit, fixes the direction: Init E 0 with limits 0 and 0.5 must start upward. With Init E
    // strictly inside the window the user's choice stays.
    const auto directionFromLimits = [this] {
        if (m_fHighE < m_fInitE)
            m_fInitPolarity = 0;
        if (m_fLowE > m_fInitE)
            m_fInitPolarity = 1;
        if (m_fLowE == m_fInitE && m_fHighE != m_fInitE)
            m_fInitPolarity = 1;
        if (m_fHighE == m_fInitE && m_fLowE != m_fInitE)
            m_fInitPolarity = 0;
    };

    switch (m_iTechnique) {
    case tech::CV:
        // With one segment Final E is switched off, which also keeps the correction below from
        // taking the segment count down to 0.
        if (m_fSegments == 1)
            m_bFinalEOn = 0;
        // Equal limits away from Init E are widened to reach it: Init E 0.2 with both limits at
        // -0.3 gives a window from -0.3 to 0.2 and a negative start. If Init E equals them too,
        // the window stays empty.
        if (m_fHighE == m_fLowE) {
            if (m_fHighE < m_fInitE) {
                m_fHighE = m_fInitE;
                m_fInitPolarity = 0;
            } else if (m_fHighE > m_fInitE) {
                m_fLowE = m_fInitE;
                m_fInitPolarity = 1;
            }
        }
        orderLimits();
        directionFromLimits();
        if (m_bFinalEOn) {
            // std::clamp requires the lower bound not to exceed the upper one, which orderLimits
            // has ensured.
            m_fFinalE = std::clamp(m_fFinalE, m_fLowE, m_fHighE);
            // The last segment must leave room to reach Final E.
            const double n = std::trunc(static_cast<double>(m_fCycles) + 0.001);
            const bool even = std::fmod(n, 2.0) == 0;
            const bool negative = IsNegativeStart(m_fInitPolarity);
            const double finalE = m_fFinalE;
            const bool fromLow = finalE >= static_cast<double>(m_fLowE) + 0.01;
            const bool fromHigh = finalE <= static_cast<double>(m_fHighE) - 0.01;
            // The parity of the count and the starting direction give the direction of the last
            // segment. A negative start with two segments goes down and then up, so Final E must
            // lie at least 10 mV above Low E; with three the last goes down, and Final E must lie
            // 10 mV below High E.
            const bool reachable = even == negative ? fromLow : fromHigh;
            if (!reachable) {
                // One segment is dropped and Final E is given up. Both counts go down together,
                // because the dialogs keep the cycles equal to the segments.
                m_fCycles -= 1;
                m_fSegments -= 1;
                m_bFinalEOn = 0;
            }
        }
        break;
    case tech::CA:
        orderLimits();
        directionFromLimits();
        // The direction was already set from the equal limits, so widening the window to Init E
        // here does not disturb it.
        if (m_fHighE == m_fLowE && m_fHighE != m_fInitE) {
            if (m_fHighE < m_fInitE)
                m_fHighE = m_fInitE;
            else
                m_fLowE = m_fInitE;
        }
        break;
    case tech::CP:
        orderLimits();
        if (m_bAuxRecording) {
            m_afStepTime[2] = 0;
            m_afStepTime[3] = 0;
        }
        break;
    case tech::CPCR:
    case tech::OCPT:
    case tech::ISTEP:
    case tech::GITT:
    case tech::PITT:
        orderLimits();
        break;
    default:
        // LSV and every other technique: the window runs from Init E to Final E.
        if (m_fInitE < m_fFinalE) {
            m_fHighE = m_fFinalE;
            m_fLowE = m_fInitE;
            m_fInitPolarity = 1;
        } else {
            m_fHighE = m_fInitE;
            m_fLowE = m_fFinalE;
            m_fInitPolarity = 0;
        }
        break;
    }
}

// Stage 3: options that exclude each other, and the titration time grids.
void CParam19F::ExclusiveOptions()
{
    // Shared by the two titration techniques; timeCount says how many of the first step times take
    // part. The interval is settled first because the times are then rounded to it.
    const auto titrationGrid = [this](int timeCount) {
        m_fSampleInterval = R(m_fSampleInterval, 0.1);
        // A sample interval below 0.05 s rounds to 0.
        KeepPositive(m_fSampleInterval, 0.1f, "Sample interval");
        double longest = 0;
        for (int i = 0; i < timeCount; ++i)
            longest = std::max(longest, static_cast<double>(m_afStepTime[i]));
        while (longest > 65535) {
            m_fSampleInterval *= 2;
            longest /= 2;
        }
        // A time becomes a whole number of intervals and lasts at least ten of them: with an
        // interval of 0.2 s, a time of 1 s is raised to 2 s.
        for (int i = 0; i < timeCount; ++i) {
            m_afStepTime[i] = R(m_afStepTime[i], m_fSampleInterval);
            m_afStepTime[i] = std::max(m_afStepTime[i], 10 * m_fSampleInterval);
        }
    };

    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
        // The auxiliary signal takes precedence over electrode 2. The swap has to be cleared along
        // with the electrode 2 options: if it stayed on, the next check would see a single-channel
        // sweep and could warn about its scan rate.
        if (m_bAuxRecording) {
            m_bSwapElectrodes = 0;
            m_bE2On = 0;
            m_bE2Scan = 0;
            m_bE2DiffScan = 0;
        }
        if (SwapBeyondItsScanRate()) {
            m_bSwapElectrodes = 0;
            Told(&m_bSwapElectrodes);
            ShowWarning(18);
        }
        break;
    case tech::CA:
        if (m_bAuxRecording) {
            m_bE2On = 0;
            m_bE2Scan = 0;
            m_bSwapElectrodes = 0;
        }
        break;
    case tech::IT:
        if (m_bAuxRecording) {
            m_bE2On = 0;
            m_bI2On = 0;
        }
        break;
    case tech::SSF:
        // Switched off without a message; HoldOptionsToInstrument is where the user is told.
        if (AuxBeyondTheStream())
            m_bAuxRecording = 0;
        break;
    case tech::STEP:
        // Any use of electrode 2 limits the sample interval to 0.2 ms or more, without a message.
        if ((m_bE2On || m_bE2Scan || m_bE2DiffScan) && m_fSampleInterval < 0.0002f)
            m_fSampleInterval = 0.0002f;
        break;
    case tech::PITT: {
        // Must come first, because the point count below uses the rounded times and divides by the
        // interval.
        titrationGrid(2);
        // The window becomes a whole number of increments, the count rounded up. The limit is
        // kept to the microvolt, so that the increments' float error leaves no trace in it (a Low
        // E of 0 stays 0, not -1.5e-8).
        const double k = std::trunc((static_cast<double>(m_fHighE) - m_fLowE) / m_fIncrE + 0.99);
        const double low = m_fHighE - k * m_fIncrE;
        // Adding 0.0 turns a negative zero into a plain zero.
        m_fLowE = static_cast<float>(std::round(low * 1e6) / 1e6 + 0.0);
        // Twice the two step times, counted in intervals, for each increment of the window and
        // each cycle. Steps of 100 s each at 0.1 s over ten increments make 40000 points in one
        // cycle.
        double points = 2.0 * (static_cast<double>(m_afStepTime[0]) + m_afStepTime[1]) / m_fSampleInterval * m_fCycles
            * (static_cast<double>(m_fHighE) - m_fLowE) / m_fIncrE;
        if (points > g_nSystemDataLength) {
            Told(&m_fSampleInterval);
            ShowWarning(20);
            // The user is told once, before the loop, however many doublings follow.
            while (points > g_nSystemDataLength) {
                m_fSampleInterval *= 2;
                points /= 2;
            }
        }
        break;
    }
    case tech::GITT:
        titrationGrid(4);
        break;
    default:
        break;
    }
}

// Stage 4: sample intervals, increments and times on the instrument's grids.
void CParam19F::IntervalsAndGrids()
{
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV: {
        // For these sweeps the sample interval is in volts. Raising it to 1 mV here lets the next
        // block handle it, so the ladder below is not reached.
        if (m_bAutoSens && m_fSampleInterval < 0.001f) {
            ShowWarning(24);
            m_fSampleInterval = 0.001f;
            Told(&m_fSampleInterval);
        }
        // The same minimum for swapped electrodes, applied without a message when electrode 2 does
        // not scan.
        if (m_bSwapElectrodes && !m_bE2Scan && !m_bE2DiffScan && m_fSampleInterval < 0.001f)
            m_fSampleInterval = 0.001f;
        // From 1 mV up the interval goes to the nearest millivolt with halves down: 1.5 mV becomes
        // 1 mV and 1.6 mV becomes 2 mV. The break skips the rules for finer intervals.
        if (m_fSampleInterval > 0.0009999f) {
            m_fSampleInterval =
                static_cast<float>(0.001 * std::trunc(static_cast<double>(m_fSampleInterval) / 0.001 + 0.49));
            break;
        }
        // Below a millivolt the interval is raised to the next value of the 1-2-5 ladder.
        static const struct
        {
            float above;
            float value;
        } kLadder[] = {
            { 0.0005001f, 0.001f },       { 0.0002001f, 0.0005f },     { 0.0001001f, 0.0002f },
            { 0.00005001f, 0.0001f },     { 0.00002001f, 0.00005f },   { 0.00001001f, 0.00002f },
            { 0.000005001f, 0.00001f },   { 0.000002001f, 0.000005f }, { 0.000001001f, 0.000002f },
            { 0.0000005001f, 0.000001f },
        };
        // The first threshold the interval exceeds decides, so the entries must stay in falling
        // order. 0.0003 passes 0.0002001 and becomes 0.0005, while 0.0002 stays as it is because
        // each threshold lies slightly above a ladder value. Below the last threshold the interval
        // is left unchanged.
        for (const auto& step : kLadder) {
            if (m_fSampleInterval > step.above) {
                m_fSampleInterval = step.value;
                break;
            }
        }
        // Intervals finer than 1 mV are kept for scan rates up to 1 mV/s. A faster sweep replaces
        // the value chosen from the ladder, and the two range checks below then no longer apply.
        if (m_fScanRate > 0.0010001f) {
            ShowWarning(21);
            m_fSampleInterval = 0.001f;
            Told(&m_fSampleInterval);
        }
        const bool wide = static_cast<double>(m_fHighE) - m_fLowE > 6.5535;
        // Exact comparison works here because the ladder has stored these very float constants.
        if (wide && m_fSampleInterval == 0.0005f) {
            ShowWarning(22);
            m_fSampleInterval = 0.001f;
            Told(&m_fSampleInterval);
        }
        if (wide && m_fSampleInterval == 0.0001f) {
            ShowWarning(23);
            m_fSampleInterval = 0.0002f;
            Told(&m_fSampleInterval);
        }
        break;
    }
    case tech::SCV: {
        float incr = Q(m_fIncrE, 0.0001);
        // Settles on 0.1, 0.2, 0.5 or 1 mV and above that on whole millivolts, rounding down: 0.7
        // mV becomes 0.5 mV and 3.5 mV becomes 3 mV. The gaps between the ranges leave 0.1, 0.5
        // and 1 mV untouched.
        if (incr > 0.00011f && incr < 0.00049f)
            incr = 0.0002f;
        else if (incr > 0.00051f && incr < 0.00099f)
            incr = 0.0005f;
        else if (incr > 0.00101f)
            incr = Q(incr, 0.001);
        m_fIncrE = incr;
        m_fPeriod = Q(m_fPeriod, 0.001);
        break;
    }
    case tech::CA:
    case tech::CC: {
        // Longer pulses sit on coarser grids; each step works on the result of the one before.
        float width = Q(m_fPulseWidth, 0.0001);
        // 0.0037 s falls on the half-millisecond grid and becomes 0.0035 s; 12.34 s passes the
        // finer grids unchanged and ends at 12.3 s.
        if (width > 0.003f)
            width = Q(width, 0.0005);
        if (width > 0.1f)
            width = Q(width, 0.001);
        if (width > 1.f)
            width = Q(width, 0.01);
        if (width > 10.f)
            width = Q(width, 0.1);
        if (width > 100.f)
            width = std::trunc(width);
        m_fPulseWidth = width;
        break;
    }
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::DNPV:
        // An increment of 0.0005 V rounds down to 0 here. The second call of KeepDivisorsPositive
        // then raises it to 0.001 V.
        m_fIncrE = Q(m_fIncrE, 0.001);
        m_fPulseWidth = Q(m_fPulseWidth, 0.001);
        m_fPulseWidth2 = Q(m_fPulseWidth2, 0.001);
        m_fPeriod = Q(m_fPeriod, 0.001);
        break;
    case tech::ACV:
    case tech::SHACV:
        m_fIncrE = Q(m_fIncrE, 0.001);
        break;
    case tech::IT:
    case tech::OCPT:
        // Above a million seconds a float can no longer represent milliseconds, so the grid is
        // skipped. The run time is rounded first because the interval below is capped at a tenth
        // of it, which gives at least ten points.
        if (m_fRunTime <= 1000000.f)
            m_fRunTime = Q(m_fRunTime, 0.001);
        m_fSampleInterval = std::min(m_fSampleInterval, m_fRunTime / 10);
        break;
    case tech::BE:
        // Adding 0.49 rounds to the nearest step with halves down: 0.015 s becomes 0.01 s, and a
        // hold time of 2.5 s becomes 2 s.
        m_fSampleInterval = static_cast<float>(0.01 * std::trunc(static_cast<double>(m_fSampleInterval) / 0.01 + 0.49));
        m_fHoldTime = static_cast<float>(std::trunc(static_cast<double>(m_fHoldTime) + 0.49));
        break;
    case tech::HMV:
        m_fIncrE = Q(m_fIncrE, 0.001);
        m_fAmplitude = std::min(m_fAmplitude, m_fRotationRate);
        break;
    case tech::IMP: {
        // The frequencies must be in order before the limits below apply. Equal ones are spread
        // over a decade, so 1000 and 1000 Hz become 1000 and 100 Hz.
        if (m_fHighFreq < m_fLowFreq)
            std::swap(m_fHighFreq, m_fLowFreq);
        else if (m_fHighFreq == m_fLowFreq)
            m_fLowFreq = m_fHighFreq / 10;
        // Low frequency is kept at least a decade under the new limit: 1 MHz down to 50 kHz,
        // limited to 100 kHz, ends at 10 kHz. Both members are noted even if the lower one did not
        // change.
        const auto limitHigh = [this](float high, int warning) {
            m_fHighFreq = high;
            m_fLowFreq = std::min(m_fLowFreq, m_fHighFreq / 10);
            Told(&m_fHighFreq);
            Told(&m_fLowFreq);
            ShowWarning(warning);
        };
        if (m_iImpMode == 2 && m_fHighFreq > 10000.f)
            limitHigh(10000.f, 15);
        if (m_iImpMode == 0 && m_fHighFreq > 100000.f)
            limitHigh(100000.f, 17);
        // After either check above has acted, the high frequency no longer exceeds this limit, so
        // at most one of the three warnings appears.
        if (m_fAmplitude < 0.0001999f && m_fHighFreq > 100000.f)
            limitHigh(100000.f, 26);
        break;
    }
    case tech::IMPT:
        if (m_fFrequency > 1000.01f && m_fSampleInterval < 2.f) {
            m_fSampleInterval = 2;
            Told(&m_fSampleInterval);
            (void)plat::ShowMessage("When frequency above 1000 Hz, minimum sample interval is 2 sec.",
                                    "Inform",
                                    plat::MsgButtons::Ok,
                                    plat::MsgIcon::Information);
        }
        if (m_fFrequency < 10.01f) {
            // The interval must hold the low-frequency cycles.
            const double t = static_cast<double>(m_afImpCycles[6]) / m_fFrequency + 0.5;
            if (t > m_fSampleInterval) {
                m_fSampleInterval = static_cast<float>(std::trunc(t + 0.5));
                Told(&m_fSampleInterval);
                (void)plat::ShowAppMessage(
                    plat::Format("Sample interval is adjusted to %.0f sec.", static_cast<double>(m_fSampleInterval)));
            } else {
                m_fSampleInterval = static_cast<float>(std::trunc(static_cast<double>(m_fSampleInterval) + 0.5));
            }
        }
        break;
    case tech::TPA:
        m_fIncrE = Q(m_fIncrE, 0.001);
        // Replaces the direction set in stage 2 with one that compares Final E with the third step
        // potential. If the increment has rounded to 0, the stage 2 direction stays.
        if (m_fIncrE != 0)
            m_fInitPolarity = m_fFinalE < m_afStepE[2] ? 0.f : 1.f;
        break;
    case tech::SECM:
    case tech::SPC: {
        // At most 512 points along each direction.
        const double x = std::fabs(static_cast<double>(m_fXDist));
        const double y = std::fabs(static_cast<double>(m_fYDist));
        // Both directions share one increment, so the second loop can coarsen the first direction
        // further: 1000 um at 1 um becomes 500 increments of 2 um. An increment of 0 would never
        // end the loop, which is why KeepDivisorsPositive runs first.
        while (x / m_fIncrDist > 512)
            m_fIncrDist *= 2;
        while (y / m_fIncrDist > 512)
            m_fIncrDist *= 2;
        // Too few points are reported but not corrected. The tests follow the doubling, so they
        // judge the increment that will be used.
        if (x / m_fIncrDist < 2)
            ShowWarning(2);
        if (y / m_fIncrDist < 2)
            ShowWarning(3);
        break;
    }
    case tech::PSC:
        if (m_fXDist == 0) {
            m_fXDist = 1;
            Told(&m_fXDist);
            ShowWarning(4);
        }
        // This runs before stage 5, which then sees mode 0 and shows no further message about the
        // second current channel.
        if (m_iModel == 2220 && m_iScanAxis == 2 && (m_iProbeMode == 2 || m_iProbeMode == 4)) {
            m_iProbeMode = 0;
            Told(&m_iProbeMode);
            ShowWarning(8);
        }
        break;
    case tech::SSTEP: {
        int counted = 0;
        for (int i = 0; i < 6; ++i) {
            float& time = m_afStepTime[i];
            float& second = m_afSweepRate[i];
            // The limits lie slightly under 10 ms and 5 ms, so those exact values are kept.
            // Shorter step times become 0, while shorter positive values of the second member are
            // raised.
            if (time > 0 && time < 0.009999f)
                time = 0;
            if (second > 0 && second < 0.004999f)
                second = 0.005f;
            // In the second, fourth and sixth entries the second value must stay at least 5 ms
            // below the step time: 0.098 s in a step of 0.1 s becomes 0.095 s. A step time of 0
            // clears it. What remains positive is counted for the limit on the cycles.
            if (i % 2 == 1) {
                if (time == 0)
                    second = 0;
                else if (time > 0 && static_cast<double>(time) - second < 0.005)
                    second = static_cast<float>(time - 0.005);
                if (second > 0)
                    ++counted;
            }
        }
        // Keeps the cycles times the counted steps within the data length: with three counted
        // steps and room for 100000 points, at most 33333 cycles.
        if (counted > 0 && m_fCycles > static_cast<double>(g_nSystemDataLength) / counted)
            m_fCycles = static_cast<float>(std::trunc(static_cast<double>(g_nSystemDataLength) / counted));
        break;
    }
    case tech::ACTB: {
        const double fast = g_iBaud == 1 ? 0.00199999 / 6 : 0.00199999;
        const double before = m_fSampleInterval;
        // Counts again from the current interval at each call. The 0.01 keeps a quotient slightly
        // under a whole number from losing a point.
        const auto points = [this] { return std::trunc(static_cast<double>(m_fRunTime) / m_fSampleInterval + 0.01); };
        double n = points();
        if (m_fSampleInterval < fast) {
            bool doubled = false;
            // Fast sampling has its own limit, independent of the system data length. A run of
            // 1000 s at 1 ms goes from 1000000 points through 500000 to 250000 at 4 ms.
            while (n > 262120) {
                m_fSampleInterval *= 2;
                n = points();
                doubled = true;
            }
            if (doubled) {
                // Doubling may have carried the interval out of the fast range, where the system
                // data length applies. It is halved again while the doubled count still fits that
                // length and the interval stays above the fast limit.
                while (m_fSampleInterval > 2 * fast && n < g_nSystemDataLength / 2.0) {
                    m_fSampleInterval /= 2;
                    n = points();
                }
            }
        } else {
            while (n > g_nSystemDataLength) {
                m_fSampleInterval *= 2;
                n = points();
            }
        }
        // The interval changes by factors of two, so a real increase is well above 1.1; one that
        // was doubled and halved back is not reported.
        if (m_fSampleInterval > 1.1 * before) {
            Told(&m_fSampleInterval);
            (void)plat::ShowMessage("Sample interval is adjusted due to long data length.",
                                    "Inform",
                                    plat::MsgButtons::Ok,
                                    plat::MsgIcon::Information);
        }
        // Tested on the final interval, because the doubling above can itself bring the sampling
        // rate under twice the signal frequency. Nothing is changed here.
        if (1.0 / m_fSampleInterval < 2.0 * m_fFrequency)
            (void)plat::ShowMessage("Sample frequency is less than twice of signal frequency. Aliasing will occur.",
                                    "Inform",
                                    plat::MsgButtons::Ok,
                                    plat::MsgIcon::Information);
        break;
    }
    default:
        break;
    }
}

// Stage 5: pulse timing and the second channel of the scanning-probe modes.
void CParam19F::PulseTimingAndChannels()
{
    switch (m_iTechnique) {
    case tech::SCV:
        // The sampling must end more than 0.1 ms before the period does; otherwise it takes half
        // the period.
        if (m_fSampleWidth >= static_cast<double>(m_fPeriod) - 0.0001)
            m_fSampleWidth = m_fPeriod / 2;
        break;
    case tech::DPV:
    case tech::NPV:
        // The order matters: the pulse is fitted to the period, the sampling to the pulse, and the
        // period then grows if 2.5 ms do not remain. A period of 6 ms with a 50 ms pulse and 10 ms
        // sampling gives a 3 ms pulse, 1.5 ms sampling and a period of 7 ms.
        m_fPulseWidth = std::min(m_fPulseWidth, m_fPeriod / 2);
        if (m_fSampleWidth >= m_fPulseWidth)
            m_fSampleWidth = m_fPulseWidth / 2;
        if (m_fPeriod < static_cast<double>(m_fPulseWidth) + m_fSampleWidth + 0.0025)
            m_fPeriod = static_cast<float>(static_cast<double>(m_fPulseWidth) + m_fSampleWidth + 0.0025);
        break;
    case tech::DNPV:
        // Both pulses and 10 ms must fit in the period. Two pulses of 50 ms in a period of 90 ms
        // are each cut to 30 ms.
        if (m_fPeriod < static_cast<double>(m_fPulseWidth) + m_fPulseWidth2 + 0.01) {
            m_fPulseWidth = m_fPeriod / 3;
            m_fPulseWidth2 = m_fPeriod / 3;
        }
        if (m_fSampleWidth >= m_fPulseWidth)
            m_fSampleWidth = m_fPulseWidth / 2;
        // The sampling must be shorter than both pulses. With pulses of 10 and 4 ms, a sampling of
        // 20 ms first becomes 5 ms and here 2 ms.
        if (m_fSampleWidth >= m_fPulseWidth2)
            m_fSampleWidth = m_fPulseWidth2 / 2;
        break;
    case tech::SECM:
    case tech::PSC:
        // Mode 1 excludes both the second current channel and electrode 2; modes 2, 3 and 4
        // exclude the second current channel and leave electrode 2 as set. The warning appears
        // when something was actually switched on.
        switch (m_iProbeMode) {
        case 1:
            if (m_bI2On || m_bE2On) {
                ShowWarning(10);
                m_bI2On = 0;
                m_bE2On = 0;
                Told(&m_bI2On);
                Told(&m_bE2On);
            }
            break;
        case 2:
        case 4:
            if (m_bI2On) {
                ShowWarning(11);
                m_bI2On = 0;
                Told(&m_bI2On);
            }
            break;
        case 3:
            if (m_bI2On) {
                ShowWarning(14);
                m_bI2On = 0;
                Told(&m_bI2On);
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// The data-length rule of multi-potential steps and the motor speed of the probe scans.
void CParam19F::FinalRules()
{
    if (m_iTechnique == tech::STEP && g_iDataPointInterval != kStepRuleExempt) {
        double total = 0;
        for (int i = 0; i < 6; ++i)
            total += static_cast<double>(m_afStepTime[i]) + m_afStepTime2[i];
        const double fastLimit = g_iBaud == 1 ? 0.000195 / 2.7 : 0.000195;
        // The limit is chosen from the interval as entered and stays the same while s doubles
        // below, even when s leaves the fast range.
        const double limit = m_fSampleInterval < fastLimit ? 262144.0 : static_cast<double>(g_nSystemDataLength);
        double s = m_fSampleInterval;
        // With g_iBaud other than 1, 60 s of steps at 0.1 ms make 600000 points in one cycle,
        // against a limit of 262144. Two doublings bring s to 0.4 ms and the count to 150000.
        while (total / s * m_fCycles > limit)
            s *= 2;
        // Besides the total, no single one of the twelve steps may exceed 65535 intervals: 100 s
        // at 1 ms is 100000 intervals, so s becomes 2 ms.
        for (int i = 0; i < 12; ++i) {
            const double time = i < 6 ? m_afStepTime[i] : m_afStepTime2[i - 6];
            while (time / s > 65535)
                s *= 2;
        }
        // s started as the member's own value, so it is larger only if a rule has doubled it. The
        // user gets one warning for all the doublings.
        if (s > m_fSampleInterval) {
            ShowWarning(20);
            m_fSampleInterval = static_cast<float>(s);
            Told(&m_fSampleInterval);
        }
    }
    // The speed rule applies when neither probe pulse time is positive; setting either one skips
    // it.
    if ((m_iTechnique == tech::SECM || m_iTechnique == tech::PSC) && !(m_fProbePulseTime > 0) && !(m_fProbePulseTime2 > 0)) {
        // The motor moves at most 1500 um/s.
        const auto speed = [this] { return static_cast<double>(m_fIncrDist) / m_fIncrTime; };
        // The first doubling is reported and the following ones are silent. An increment of 10 um
        // in 2 ms is 5000 um/s; 4 ms gives 2500 and 8 ms gives 1250, which is allowed.
        if (speed() > 1500) {
            m_fIncrTime *= 2;
            Told(&m_fIncrTime);
            ShowWarning(19);
        }
        while (speed() > 1500)
            m_fIncrTime *= 2;
    }
}
