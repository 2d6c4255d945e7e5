// The command codes the instrument acts on, named for what it does when one arrives. The instrument
// keeps its own names: it is written from what the host sends, not from the host's code.
#pragma once

namespace ecinst {

enum CommandCode : int {
    kCmdCurrentRange = 0, ///< the current-range code
    kCmdCellOff = 1,
    kCmdCellOn = 2,
    kCmdFineDac = 3,          ///< the fine DAC word
    kCmdOffsetDac = 4,        ///< the offset DAC word
    kCmdElectrode2Dac = 5,    ///< electrode 2's DAC word and its sign mode
    kCmdFilters = 6,          ///< three filter codes
    kCmdReading = 7,          ///< one summed reading of a channel; 4 bytes answer
    kCmdTemporaryFilters = 8, ///< temporary filter and gain codes
    kCmdInputRanges = 9,      ///< input ranges of the two channels
    kCmdReadingChannel = 10,  ///< the channel word of the readings that follow
    kCmdAuxDac = 11,          ///< the auxiliary DAC word
    kCmdAveragedReading = 12, ///< the averaged potential of the connection check; 4 bytes answer
    kCmdSweep = 13,           ///< start a sweep
    kCmdFastClock = 14,       ///< the fast-scan clock; one byte answers
    kCmdStepStart = 16,       ///< start of the potential steps, the current read
    kCmdChargeStart = 17,     ///< start of the potential steps, the charge integrator read
    kCmdPulseStart = 19,      ///< start of differential and normal pulse voltammetry
    kCmdStaircaseStart = 20,  ///< start of staircase voltammetry
    kCmdSquareWaveStart = 22, ///< start of square-wave voltammetry
    kCmdDpaStart = 69,        ///< start of differential pulse amperometry
    kCmdDdpaStart = 70,       ///< start of double differential pulse amperometry
    kCmdTpaStart = 71,        ///< start of triple pulse amperometry
    kCmdIpadStart = 85,       ///< start of integrated pulsed amperometric detection
    kCmdTimeBase = 26,        ///< start the time base: a reading per timer tick (i-t, A.C. amperometry)
    kCmdChronopotentiometry = 28, ///< start of the current-controlled segments of chronopotentiometry
    kCmdNoiseStart = 30,          ///< start of electrochemical noise
    kCmdElectrolysisStart = 27,   ///< start of a bulk electrolysis pass
    kCmdCurrentRampStart = 68,    ///< start of chronopotentiometry with current ramp
    kCmdCurrentTitrationStart = 18, ///< start of galvanostatic intermittent titration
    kCmdPurgeOn = 31,
    kCmdPurgeOff = 32,
    kCmdStirOn = 33,
    kCmdStirOff = 34,
    kCmdKnock = 35,    ///< knock the mercury drop
    kCmdCellOnAt = 36, ///< cell on at the offset DAC word
    kCmdCellOffAtRest = 37,
    kCmdFtacvStart = 21, ///< start of Fourier-transform A.C. voltammetry
    kCmdAcvStart = 24, ///< start of A.C. voltammetry
    kCmdTableUpload = 23, ///< a sine table follows outside the frame; one byte acknowledges it
    kCmdCapacitorOn = 38,
    kCmdCapacitorOff = 39,
    kCmdIrSwitch = 46,
    kCmdPotentialModeEnd = 47,
    kCmdPotentialModeBegin = 48,
    kCmdIrLevel = 57,
    kCmdIrStep = 44,      ///< iR test: a potential step, the current's decay answers
    kCmdIrOvershoot = 45, ///< iR test: a potential step, three currents of its response answer
    kCmdIdentity = 62,  ///< the identity record answers
    kCmdAccessory = 63, ///< the accessory code answers
    kCmdAccessoryRangeOn = 64,
    kCmdAccessoryRangeOff = 65,
    kCmdStepFunctions = 66,       ///< run the step functions
    kCmdTableAmplitude = 67,      ///< the amplitude code of the sine tables held answers (one word)
    kCmdWaveTableUpload = 43,     ///< as 23, for the waveform tables
    kCmdSweepStepStart = 81,      ///< start of up to twelve sweeps and steps in turn
    kCmdMultiStepStart = 82,      ///< start of up to twelve potentials held in turn, in cycles
    kCmdMultiSineRecord = 56,     ///< one record of the multi-sine table played (the impedance run's, or the iR test's after its own table); 4096 bytes answer
    kCmdGalvanostaticRange = 40,  ///< current control of the galvanostatic impedance on its range
    kCmdGalvanostaticEnd = 41,    ///< the end of the current control
    kCmdReferenceCorrelation = 58, ///< quarter-period sums of the current-controlled cell's potential; 20 bytes answer
    kCmdCorrelation = 53,         ///< quarter-period sums of both channels over whole periods; 52 bytes answer
    kCmdCorrelationChannel1 = 59, ///< the same for channel 1 alone; 24 bytes answer
    kCmdDnpvStart = 72, ///< start of differential normal pulse voltammetry
    kCmdTitrationStart = 15,    ///< start of the potentiostatic intermittent titration
    kCmdCurrentStepsStart = 88, ///< start of up to twelve currents applied in turn, in cycles
    kCmdWaveGeneratorStart = 73, ///< a square wave between two levels for a number of cycles
    kCmdDacRange = 74,
    kCmdRotation = 84, ///< the rotating-disk rate word
    kCmdRateTable = 50,       ///< the rotator's rate table follows outside the frame; one byte acknowledges it
    kCmdModulationStart = 51, ///< start of hydrodynamic modulation: the potential steps, the rotator plays the table
    kCmdChannelSwitchA = 86,
    kCmdChannelSwitchB = 87,
    kCmdSwitchLine1 = 91,
    kCmdSwitchLine2 = 92,
    kCmdSwitchLine3 = 93,
    kCmdSwitchLine4 = 94,
    kCmdSwitchLine5 = 95,
    kCmdSine = 98,       ///< the sine generator's seven words
    kCmdRawRecords = 99, ///< the sine, then two records of samples of both channels
    kCmdArmTrigger = 101,
    kCmdChargeTest = 103, ///< the charge integrator's test; two 16-bit codes answer
    kCmdMuxRelay = 108,   ///< multiplexer relay; one byte answers
    kCmdMuxChannel = 109, ///< multiplexer channel; the channel answers
    kCmdProgramMode = 110, ///< the program loader takes over the line
    kCmdMemoryWrite = 111, ///< write the store: a byte handshake, then the bytes; one byte acknowledges
    kCmdMemoryRead = 112, ///< read the calibration store; its bytes answer
    kCmdOutputLine = 114, ///< an output line; one byte answers
    kCmdFilter1 = 116,
    kCmdFilter2 = 117,
    kCmdFilter3 = 118,
    kCmdSwitchBits = 120,
    kCmdRange2 = 121, ///< channel 2's range code
    kCmdSelectorsA = 122,
    kCmdSelectorsB = 123,
    kCmdGainStages = 126,
    kCmdSineFirst = 128, ///< the sine generator's words, sent before a run's preparation
    kCmdImpedanceEnd = 144, ///< the end of an impedance measurement
};

} // namespace ecinst
