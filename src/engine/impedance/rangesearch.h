// The current-range search of an impedance sweep: after each acquisition the extremes of the
// current channel (volts at the converter) decide whether the range stands, is lowered or
// raised, whether the point is measured again and when the search stops. One decision per
// acquisition; the sweep carries the state from trial to trial, point to point and decade to
// decade.
#pragma once

namespace engine::imp {

/// Range indices: n is 10^-n A/V; the range operations take 0..12.
inline constexpr int kLowestRangeIndex = 0;
inline constexpr int kHighestRangeIndex = 12;

/// What the sweep does next.
enum class RangeAction {
    Accept,  ///< the last acquisition stands as the point's first measurement
    Measure, ///< apply the range and measure the point (then the check)
    Retry,   ///< another trial of the search at the range
    Search,  ///< start the search (sampled decades, after a check)
};

/// Which acquisition is judged: a search trial, or (sampled decades) the measurement's check.
enum class RangeStage { Trial, Check };

struct RangeState
{
    int decade = 0;
    int range = 3; ///< the range index r
    int fixed = 0; ///< F: the decade's manual sensitivity (index + 1), 0 automatic
    bool rangeReduced = false;
    int adjustments = 0; ///< per point
    float bias = 0;      ///< the bias of the DC-offset compensation (V)
    bool internalDummyCell = false;
    int tinyRaises = 0; ///< raises of a correlation point on a tiny signal
    bool tinyJumps = true; ///< correlation: a tiny signal may jump two or three ranges
    /// The ascending sweep: a peak overload marks the range reduced in decades 11-9, 7 and 6
    /// only (the descending sweep from decade 6 down).
    bool ascending = false;
};

struct RangeDecision
{
    RangeAction action = RangeAction::Accept;
    RangeState next;             ///< the state after the decision
    bool raiseNextPoint = false; ///< correlation: the next point starts one range more sensitive
    bool openCell = false;       ///< the signal stayed tiny at the most sensitive range allowed
};

/// The decision on an acquisition with current-channel extremes high and low (V).
RangeDecision DecideRange(const RangeState& state, RangeStage stage, float high, float low);

const char* RangeActionName(RangeAction action);

} // namespace engine::imp
