// The start of a potentiostatic intermittent titration: the measured open-circuit potential put
// on the increment grid between the limits, the increments of the first and of every further
// segment, the walk's first direction and the start potential split between the fine and the
// offset DAC. A pure function: the run engine stores what it returns into its slots.
#pragma once

namespace engine {

struct PittStart
{
    double eoc = 0;          ///< the open-circuit potential in whole millivolts (V)
    double e0 = 0;           ///< the start potential on the increment grid (V)
    int firstIncrements = 0; ///< slot 291: from E0 to the far limit
    int increments = 0;      ///< slot 292: from limit to limit
    int polarity = 0;        ///< the walk's first direction: 1 anodic, 0 cathodic
    double fine = 0;         ///< the fine and offset DAC's potentials of the start (V)
    double offset = 0;
};

/// From the measured open-circuit potential, the limits, the Potential Increment d, the Initial
/// Polarity entered and the fine DAC's reach.
PittStart PlanPittStart(float eocMeasured, float highE, float lowE, float d, int polarity, float reach);

} // namespace engine
