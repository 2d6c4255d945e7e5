// The run's numbered error texts and the positioner's end-stop notices, as data tables.
#pragma once

namespace engine {

/// The codes of the run error table (runerrors.cpp), named for what they report. Codes 26 to 32
/// have no text.
enum RunError : int {
    kRunErrLinkFailed = 1,
    kRunErrHighLowTooClose = 2,  ///< High E and Low E closer than 10 mV
    kRunErrHighLowTooWide = 3,   ///< High E - Low E beyond 13.1 V
    kRunErrFinalInitTooWide = 4, ///< Final E - Init E beyond 13.1 V
    kRunErrNoMemory = 5,
    kRunErrInitFinalTooClose = 6, ///< Init E and Final E closer than 10 mV
    kRunErrClientTooSmall = 7,
    kRunErrRotationTooFast = 8, ///< rotation rate with modulation above the maximum
    kRunErrLimitsTooClose = 9,  ///< High E Limit and Low E Limit closer than 20 mV
    kRunErrDepositionFinalTooClose = 10,
    kRunErrCurrentsTooClose = 11,  ///< Init and Final Current closer than 1 nA
    kRunErrTooFewPoints = 12,      ///< fewer than 10 points at this current scan rate
    kRunErrPotentialsTooWide = 13, ///< all potentials not within 13.1 V
    kRunErrE3FinalTooClose = 14,
    kRunErrImpedanceOverflow = 15,
    kRunErrLimitsTooCloseFine = 16, ///< High E Limit and Low E Limit closer than 1 mV
    kRunErrEmptySteps = 17,
    kRunErrStepPotentialsTooWide = 18, ///< Init, Final and Step E not within 13.1 V
    kRunErrZeroStepTimes = 19,
    kRunErrZeroSampleWidths = 20,
    kRunErrStaircaseTooWide = 21, ///< Final E - Init E beyond 13.1 V (the staircase's check)
    kRunErrDualSampleWidth = 22,
    kRunErrDualStepPeriod = 23,
    kRunErrDualStepGap = 24,
    kRunErrDualFrequency = 25,
    kRunErrPiezoLimit = 33,
    kRunErrStepperLimit = 34,
    kRunErrMotorController = 35,
    kRunErrTooFewXPoints = 36,
    kRunErrTooFewYPoints = 37,
    kRunErrPiezoHitLimit = 38,
    kRunErrNoClosedLoop = 39,
    kRunErrXPiezoUncalibrated = 40,
    kRunErrYPiezoUncalibrated = 41,
    kRunErrZPiezoUncalibrated = 42,
    kRunErrPiezoUncontrolled = 43,
    kRunErrNoTransferTime = 44, ///< too fast for the slow port: select the fast one
    kRunErrConductorSeen = 45,  ///< insulator assumed, conductor observed
    kRunErrInsulatorSeen = 46,  ///< conductor assumed, insulator observed
    kRunErrNoZConstantCurrent = 47,
    kRunErrNoZConstantImpedance = 48,
    kRunErrHighLowTooCloseFine = 49, ///< High E and Low E closer than 1 mV
    kRunErrClosedLoopEnds = 50,
    kRunErrZProbeTooManyPoints = 51, ///< Z-probe control: run time / sample interval reaches 128000
    kRunErrTooManyXPoints = 52, ///< an image wider than the 512 points of its buffers
    kRunErrTooManyYPoints = 53,
    kRunErrScanShorterThanIncrement = 54, ///< a probe scan curve of no point
    kRunErrSweepWithoutPoints = 55,       ///< a sweep whose Init E lies beyond its window: no point
    kRunErrFinalEBeforeFirstPoint = 56,   ///< a sweep whose last segment stops at Final E before its first point
};

/// Highest code of the run error table.
constexpr int kRunErrorCount = 56;

/// The text of run error code 1..56; "" for a code without text (26..32) or outside the table.
const char* RunErrorText(int code);

/// The positioner notice of code 1..3 ("Forward limit hit." ...); "" for any other code.
const char* PositionerMessageText(int code);

} // namespace engine
