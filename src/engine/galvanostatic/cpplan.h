// The chronopotentiometry run's timing: the working interval, the segment and hold lengths in
// intervals, the expected run time and the read mode. A pure function: the run engine stores the
// plan into its slots and programs the sampling timer with the interval.
#pragma once

namespace engine {

/// What the plan reads (members of the run engine).
struct CpInput
{
    float storageInterval = 0.001f; ///< Data Storage Intvl (s)
    float cathodicTime = 1;         ///< s
    float anodicTime = 1;
    float highHoldTime = 0;
    float lowHoldTime = 0;
    float segments = 1;
    int initialPolarity = 0; ///< 0 cathodic, 1 anodic
    int priority = 0;        ///< 0 potential, 1 time
    bool secondChannel = false;
    bool currentControl = false;     ///< second channel: the current signal rather than a voltage
    float conversionTime = 2e-6f;
    float transferTime = 8.67e-5f;   ///< slot 416
    float streamInterval = 1.95e-4f; ///< slot 418
    int instrumentMemory = 262120;
};

struct CpPlan
{
    float interval = 0; ///< SI (s)
    int cathodicCount = 1; ///< slot 267
    int anodicCount = 1;   ///< slot 268
    int highHoldCount = 0; ///< slot 260
    int lowHoldCount = 0;  ///< slot 261
    double pulseTime = 0;
    double holdTime = 0;
    float expectedTime = 0; ///< slot 427
    bool holds = false;
    int mode = 1;           ///< slot 269
    int samplesLow = 1;     ///< slot 262
    int samplesHigh = 0;    ///< slot 263
    float samples = 1;      ///< slot 415: samples summed into the value read (1 for words)
    int valueBytes = 2;     ///< bytes of each value
    bool extraByte = true;  ///< a byte after the status byte (the single-word modes)
};

CpPlan PlanCp(const CpInput& in);

} // namespace engine
