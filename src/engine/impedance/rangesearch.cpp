// The current-range search of an impedance sweep.
#include "engine/impedance/rangesearch.h"

#include "engine/impedance/frequencyplan.h"

#include <algorithm>
#include <cmath>

namespace engine::imp {

namespace {

// Thresholds of the sampled decades 0..2.
struct SampledLevels
{
    float a1;            // overload of a trial
    float a1Low;         // at r = 1 (decades 1 and 2 also with F > 1)
    float a2;            // too large a trial (decade 0: the overload level)
    float p1;            // large enough a trial
    float c1a, c1b, c1c; // overload of the check: plain, F > 1, r = 1
    float p2;            // large enough a check
};
constexpr SampledLevels kSampled[3] = {
    { 0.8f, 0.5f, 0.0f, 0.2f, 0.8f, 2.0f, 0.5f, 0.04f },
    { 2.5f, 2.0f, 2.0f, 0.16f, 2.5f, 2.2f, 2.2f, 0.12f },
    { 2.5f, 2.0f, 2.5f, 0.2f, 2.5f, 2.2f, 2.2f, 0.2f },
};

struct Search
{
    RangeDecision d;
    RangeState& s;
    int rmax;
    explicit Search(const RangeState& state)
        : s(d.next)
        , rmax(MaxRangeIndex(state.decade))
    {
        d.next = state;
    }
    RangeDecision Done(RangeAction a)
    {
        d.action = a;
        d.next.range = std::clamp(d.next.range, kLowestRangeIndex, kHighestRangeIndex);
        return d;
    }
    // One range less sensitive; never below index 0.
    void Lower(bool reduced)
    {
        s.range = std::max(kLowestRangeIndex, s.range - 1);
        if (reduced)
            s.rangeReduced = true;
        ++s.adjustments;
    }
    void Raise()
    {
        ++s.range;
        ++s.adjustments;
    }
    // The common stop tests of the search; `level` is ±0.28 or ±0.8 (double constants).
    bool Stops(float high, float low, double level) const
    {
        return s.rangeReduced || s.adjustments >= 6 || s.range >= rmax || std::fabs(s.bias) >= 0.9 || high > level
            || low < -level;
    }
};

RangeDecision SampledTrial(const RangeState& state, float high, float low)
{
    Search x(state);
    const SampledLevels& v = kSampled[std::clamp(state.decade, 0, 2)];
    const int r = state.range;
    const float p = high - low;
    const bool lowLevel = r <= 1 || (state.decade > 0 && state.fixed > 1);
    const float a = lowLevel ? v.a1Low : v.a1;
    const float a2 = state.decade == 0 ? a : v.a2;
    // An overload or too large a signal: one range less sensitive, or measure at the least
    // sensitive range the search takes.
    if (high > a || low < -a || p > a2) {
        if (r <= 1)
            return x.Done(RangeAction::Measure);
        x.Lower(true);
        return x.Done(RangeAction::Retry);
    }
    if (p > v.p1 || x.Stops(high, low, 0.28))
        return x.Done(RangeAction::Measure);
    x.Raise();
    return x.Done(RangeAction::Retry);
}

RangeDecision SampledCheck(const RangeState& state, float high, float low)
{
    Search x(state);
    const SampledLevels& v = kSampled[std::clamp(state.decade, 0, 2)];
    const int r = state.range;
    const float p = high - low;
    if (state.internalDummyCell && state.fixed == 0 && high < 2.9 && low > -2.9)
        return x.Done(RangeAction::Accept);
    float c1 = v.c1a;
    if (state.fixed > 1)
        c1 = v.c1b;
    if (r == 1)
        c1 = v.c1c;
    if (high > c1 || low < -c1) {
        if (r <= 1)
            return x.Done(RangeAction::Accept);
        x.Lower(true);
        if (state.fixed > 2) {
            --x.s.fixed;
            return x.Done(RangeAction::Measure);
        }
        return x.Done(RangeAction::Search);
    }
    if (p > v.p2 || state.fixed > 0 || x.Stops(high, low, 0.28))
        return x.Done(RangeAction::Accept);
    x.Raise();
    return x.Done(RangeAction::Search);
}

// Decade 3: the acceptance tests on an acquisition without overload.
bool Decade3Accepts(const Search& x, float high, float low)
{
    return high - low > 0.45f || x.s.fixed > 0 || x.Stops(high, low, 0.8);
}

RangeDecision Decade3(const RangeState& state, RangeStage stage, float high, float low)
{
    Search x(state);
    const int r = state.range;
    if (stage == RangeStage::Check && state.internalDummyCell && state.fixed == 0 && high < 2.9 && low > -2.9)
        return x.Done(RangeAction::Accept);
    const float level = r == 1 ? 2.4f : 8.0f;
    if (high > level || low < -level) {
        if (r <= 1)
            return x.Done(stage == RangeStage::Trial ? RangeAction::Measure : RangeAction::Accept);
        x.Lower(true);
        if (stage == RangeStage::Trial)
            return x.Done(RangeAction::Retry);
        if (state.fixed < 3)
            return x.Done(RangeAction::Search);
        --x.s.fixed;
        return x.Done(RangeAction::Measure);
    }
    if (Decade3Accepts(x, high, low))
        return x.Done(RangeAction::Accept);
    x.Raise();
    return x.Done(stage == RangeStage::Trial ? RangeAction::Retry : RangeAction::Search);
}

RangeDecision Correlation(const RangeState& state, float high, float low)
{
    Search x(state);
    const int r = state.range;
    const int k = state.decade;
    const float p = high - low;
    const float overload = r == 1 ? 2.4f : 9.5f;
    if (high > overload || low < -overload) {
        if (r <= 1)
            return x.Done(RangeAction::Accept);
        x.Lower(k >= 6 && !(state.ascending && k == 8));
        return x.Done(RangeAction::Retry);
    }
    if (state.fixed > 0)
        return x.Done(RangeAction::Accept);
    if (p > (r == 1 ? 2.0f : 5.0f)) {
        if (r <= 1)
            return x.Done(RangeAction::Accept);
        x.Lower(true);
        return x.Done(RangeAction::Retry);
    }
    // A tiny signal jumps two or three ranges at once, but never past the most sensitive range
    // allowed: there it is taken as it is and the cell is reported as open.
    if (k >= 5 && state.tinyJumps) {
        int jump = 0;
        if (p < 0.01f && high < 0.008 && low > -0.008)
            jump = 3;
        else if (p < 0.1f && high < 0.08 && low > -0.08)
            jump = 2;
        if (jump > 0) {
            if (r >= x.rmax) {
                x.d.openCell = true;
                return x.Done(RangeAction::Accept);
            }
            x.s.range = std::min(r + jump, x.rmax);
            ++x.s.tinyRaises;
            return x.Done(RangeAction::Retry);
        }
    }
    // Nearly full: taken, and within the converter's levels the next point starts one range
    // more sensitive, also from the decade's most sensitive range (the next point then stops
    // raising there); the range table ends at index 12.
    const float full = 0.32f;
    // The band's lower end is the product taken in single precision (0.256f): a span of
    // exactly 0.256f is not nearly full.
    const float nearlyFull = full * 0.8f;
    if (nearlyFull < p && p < full) {
        if (high <= 0.8 && low >= -0.8) {
            x.s.range = r + 1;
            x.d.raiseNextPoint = r < kHighestRangeIndex;
        }
        return x.Done(RangeAction::Accept);
    }
    if (p > full || x.Stops(high, low, 0.8))
        return x.Done(RangeAction::Accept);
    x.Raise();
    return x.Done(RangeAction::Retry);
}

} // namespace

RangeDecision DecideRange(const RangeState& state, RangeStage stage, float high, float low)
{
    if (state.decade <= 2)
        return stage == RangeStage::Trial ? SampledTrial(state, high, low) : SampledCheck(state, high, low);
    if (state.decade == 3)
        return Decade3(state, stage, high, low);
    return Correlation(state, high, low);
}

const char* RangeActionName(RangeAction action)
{
    switch (action) {
    case RangeAction::Accept:
        return "accept";
    case RangeAction::Measure:
        return "measure";
    case RangeAction::Retry:
        return "retry";
    default:
        return "search";
    }
}

} // namespace engine::imp
