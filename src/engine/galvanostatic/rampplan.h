// The current ramp's plan: the control values of its two currents in one range, the working
// interval and the points of the ramp, and the read mode. A pure function: the run engine stores
// the plan into its slots.
#pragma once

namespace engine {

struct RampInput
{
    float initialCurrent = 0; ///< A, signed
    float finalCurrent = 0;
    float scanRate = 1e-10f;  ///< A/s
    float storageInterval = 0.1f; ///< Data Storage Intvl (s)
    bool anodicPositive = false;  ///< the current polarity option is 0
    int accessoryCode = 0;
    int dataLength = 0;             ///< points the buffers hold
    int instrumentMemory = 262120;  ///< readings the instrument keeps at the fastest intervals
    float conversionTime = 2e-6f;
    float transferTime = 8.67e-5f;   ///< slot 416
    float streamInterval = 1.95e-4f; ///< slot 418
};

struct RampPlan
{
    double rampTime = 0; ///< T (s)
    float initialValue = 0; ///< u: the control value of Initial Current (V of the range)
    float finalValue = 0;   ///< f
    int rangeCode = 9;      ///< slot 187: the range of the larger current
    bool selected = true;   ///< false when no range takes the larger current
    float interval = 0;     ///< SI (s)
    int points = 0;         ///< slot 266
    int mode = 1;           ///< slot 269
    int samplesLow = 1;     ///< slot 262
    int samplesHigh = 0;    ///< slot 263
    float samples = 1;      ///< slot 415
};

RampPlan PlanRamp(const RampInput& in);

} // namespace engine
