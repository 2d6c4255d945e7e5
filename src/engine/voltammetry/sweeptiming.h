// The instrument settings of a single-channel potential sweep, computed from the entered run
// parameters: the working sample interval, the fast-scan clock, the read mode, the counts of the
// start command, the segments that fit the buffers, the total point count and the replies that
// make up one point. A pure function: the run engine stores the result into its members and
// slots, sets the sampling timer and, for fast scans, sends the clock set-up itself.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// What the sweep computation reads (members of the run engine and the calibration in use).
struct SweepInput
{
    float initE = 0;
    float highE = 0;
    float lowE = 0;
    float finalE = 0;
    int finalEOn = 0;
    float scanRate = 0.1f;
    float initPN = 1; ///< 1 positive (towards High E), 0 negative
    float segments2 = 2;
    float timeInterval = 0.001f;
    float dacStep = 1e-4f;
    float conversionTime = 2e-6f;
    float transferTime = 8.67e-5f;
    float transferFactor = 5.765f;
    float transferRateLimit2 = 5765;
    int dataLength = 0;    ///< points of sweeps sent while they run: the buffers' capacity
    int bufferedLimit = 0; ///< points of sweeps sent after the run, already bounded by the buffers
    int irCompMode = 0;
    int irCompOption = 0;
    int autoSens = 0;
    float adcFullScale1 = 10;
    float adcGain10V2 = 1; ///< channel-2 calibration of the 10 V input
    float adcOffset10V2 = 0;
    /// The auxiliary voltage is read beside the current: each point a pair in the read modes of
    /// two channels (40 to 46, 54), the point limit halved, no current-interrupt readout.
    bool auxChannel = false;
};

/// Parameter slots the computation writes, with their values.
struct SweepSlots
{
    int direction = 0;         ///< 155
    int stepsPerTick = 0;      ///< 156, fast scans
    int count1 = 1;            ///< 262
    int count2 = 0;            ///< 263
    std::int64_t points = 0;   ///< 266
    int firstLength = 0;       ///< 267
    int fullLength = 0;        ///< 268
    int readMode = 0;          ///< 269
    int perUnit = 0;           ///< 270
    int clockDivider = 0;      ///< 291, fast scans
    int potentialCodeHigh = 0; ///< 293, modes 4 to 6
    int potentialCodeLow = 0;  ///< 294
    int potentialCode = 0;     ///< 295
    int irReadout = 0;         ///< 296
};

struct SweepTiming
{
    // Members with the values actually run.
    float timeInterval = 0;
    float sampleInterval = 0;
    float scanRate = 0;
    float highE = 0;
    float lowE = 0;
    float segments = 0;
    float samplesPerPoint = 0;
    bool setYFullScale = false; ///< modes 14 and 54: the live plot starts at 1e-10 A
    SweepSlots slots;
    /// Replies that make up one point (at least 1).
    int repliesPerPoint = 1;
    /// Fast scans: the instrument's clock is set up with command 14 before the start.
    bool fast = false;
    /// The interval the sampling timer is set to (s).
    float timerSeconds = 0;
    /// The current-interrupt readout was asked for above 0.04 V/s: the run tells the user and
    /// goes on without it.
    bool irNotAvailable = false;
    /// The sweep has points, but its last segment stops at Final E before the first of them.
    bool finalEBeforeFirstPoint = false;
};

/// The text of the box for SweepTiming::irNotAvailable (caption "Info").
extern const char* const kNoCurrentInterruptText;

SweepTiming ComputeSweepTiming(const SweepInput& in);

/// Slots 262 and 263 of automatic sensitivity at scan rate v: the low 16 bits of a power of two
/// of samples and its exponent, 9 to 16.
void AutoSensCounts(double v, int& count1, int& count2);

} // namespace engine
