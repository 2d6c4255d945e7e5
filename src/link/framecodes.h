// The command codes the host writes after the handshake (the run engine's frames, the immediate
// commands, the document's direct commands, the trigger prompt) and the single control bytes a
// run sends outside any frame. Which words follow a code is each encoder's affair.
#pragma once

namespace frame {

/// A plain enum in a namespace: the codes go to the encoders as the numbers the instrument reads
/// (`SendCommand(frame::CellOn)`) and key the frame-layout table.
enum Code : unsigned {
    SetCurrentRange = 0,           ///< current-range (sensitivity) code
    CellOff = 1,                   ///< the run engine's cell off
    CellOn = 2,                    ///< the run engine's cell on
    SetFinePotential = 3,          ///< fine potential DAC word
    SetOffsetPotential = 4,        ///< offset potential DAC word
    SetElectrode2 = 5,             ///< electrode-2 DAC word and its sign mode
    SetFilters = 6,                ///< the three filter codes
    ReadSum = 7,                   ///< one reading (channel, samples summed); a 4-byte sum answers
    SetTemporaryFilters = 8,       ///< temporary filter and gain codes
    SetInputRanges = 9,            ///< the input ranges of the two channels
    SelectReading = 10,            ///< the channel word of a reading (the test readings' words)
    SetAuxDac = 11,                ///< auxiliary DAC word
    ReadAverage = 12,              ///< averaged reading over the slot's samples; 4 bytes answer
    StartSweep = 13,               ///< start of the potential sweeps
    SetSweepClock = 14,            ///< the fast sweep's clock; one byte answers
    StartPitt = 15,                ///< start of potentiostatic intermittent titration
    StartChronoamperometry = 16,   ///< start of a potential step
    StartChronocoulometry = 17,    ///< start of chronocoulometry
    StartGitt = 18,                ///< start of galvanostatic intermittent titration
    StartPulse = 19,               ///< start of differential and normal pulse voltammetry
    StartStaircase = 20,           ///< start of staircase voltammetry
    StartFtacv = 21,               ///< start of Fourier-transform A.C. voltammetry
    StartSquareWave = 22,          ///< start of square-wave voltammetry
    UploadTable = 23,              ///< table upload header; the table follows outside the frame
    StartAcv = 24,                 ///< start of A.C. voltammetry
    StartTransducer = 25,          ///< start of the displacement-transducer readout
    StartTimeBase = 26,            ///< start of i-t, A.C. amperometry and open circuit potential
    StartBulkElectrolysis = 27,    ///< start of bulk electrolysis
    StartChronopotentiometry = 28, ///< start of chronopotentiometry and potentiometric stripping
    StartNoise = 30,               ///< start of electrochemical noise
    PurgeOn = 31,
    PurgeOff = 32,
    StirOn = 33,
    StirOff = 34,
    KnockDrop = 35,                 ///< knock the mercury drop
    ImmediateCellOn = 36,           ///< cell on outside a run: offset DAC word and its extra word
    ImmediateCellOff = 37,          ///< cell off outside a run
    StabilizingCapOn = 38,          ///< stabilizing capacitor on
    StabilizingCapOff = 39,         ///< stabilizing capacitor off
    SetGalvanostaticRange = 40,     ///< current-range code before the galvanostatic loops
    EndGalvanostatic = 41,          ///< after the galvanostatic loops
    UploadWaveTable = 43,           ///< table upload header of the waveform the instrument plays
    SetIrSwitch = 46,               ///< iR compensation switch (0 = off)
    EndPotentialReading = 47,       ///< after open-circuit and galvanostatic measurements
    BeginPotentialReading = 48,     ///< before open-circuit and galvanostatic measurements
    StartModulation = 50,           ///< start of the hydrodynamic modulation
    StartHmv = 51,                  ///< start of hydrodynamic modulation voltammetry
    MeasureImpedance = 53,          ///< impedance measurement, both channels
    StartImpedance = 56,            ///< start of impedance
    SetIrLevel = 57,                ///< iR-compensation level word
    MeasureImpedanceReference = 58, ///< impedance measurement of the reference
    MeasureImpedanceChannel = 59,   ///< impedance measurement, one channel
    QueryIdentity = 62,             ///< the identity record answers
    QueryAccessory = 63,            ///< the accessory code answers (one byte)
    AccessoryRangeOn = 64,
    AccessoryRangeOff = 65,
    RunStepFunctions = 66,   ///< immediate step functions
    QueryAmplitude = 67,     ///< the amplitude code answers (one word)
    StartCurrentRamp = 68,   ///< start of chronopotentiometry with current ramp
    StartDpa = 69,           ///< start of differential pulse amperometry
    StartDdpa = 70,          ///< start of double differential pulse amperometry
    StartTpa = 71,           ///< start of triple pulse amperometry
    StartDnpv = 72,          ///< start of differential normal pulse voltammetry
    StartWaveGenerator = 73, ///< start of the square-wave generator
    SetDacRange = 74,        ///< fine DAC range
    StartApproachCurve = 75, ///< start of a probe approach curve
    ScanImageLine = 76,      ///< one line of a scanning-probe image
    MovePiezo = 78,          ///< a piezo positioner move; one byte answers
    StartPatterning = 80,    ///< start of surface patterned conditioning
    StartSweepStep = 81,     ///< start of sweep-step functions
    StartMultiStep = 82,     ///< start of multi-potential steps
    SetSineAmplitude = 83,   ///< amplitude word of the sine generator
    SetRotation = 84,        ///< rotating-disk rate word
    StartIpad = 85,          ///< start of integrated pulsed amperometric detection
    SetChannelSwitch86 = 86,
    SetChannelSwitch87 = 87,
    StartCurrentSteps = 88, ///< start of multi-current steps
    StartZFeedback = 89,    ///< the probe's Z feedback stream
    ClosedLoopCommand = 90, ///< a command of the closed-loop positioner controller
    SetSwitch91 = 91,
    SetSwitch92 = 92,
    SetSwitch93 = 93,
    SetSwitch94 = 94,
    SetSwitch95 = 95,
    SetSineWords = 98,        ///< the sine generator's seven words
    StartRawAcquisition = 99, ///< raw two-channel acquisition
    ArmTrigger = 101,         ///< arm the external trigger
    SetMuxSwitch = 108,       ///< multiplexer relay switch; one byte answers
    SelectMuxChannel = 109,   ///< multiplexer channel; one byte answers
    WriteStoredData = 111,    ///< write a block stored in the instrument
    ReadStoredData = 112,     ///< read a block stored in the instrument
    SetOutputLine = 114,      ///< an output line; one byte answers
    SetFilter1 = 116,
    SetFilter2 = 117,
    SetFilter3 = 118,
    SetSwitchBits = 120,   ///< switch bit field
    SetRange2 = 121,       ///< second-channel range code
    SetSelectors122 = 122, ///< three selector codes
    SetSelectors123 = 123, ///< three selector codes
    SetGainStages = 126,
    SetSineWordsFirst = 128, ///< the sine words sent at once, before the drop knocks
    MovePositioner = 131,    ///< positioner move
    MoveStepper = 133,       ///< stepper move
    QueryStepper = 134,      ///< stepper position query
    EndScanningProbe = 139,  ///< end of a scanning-probe run
    SetSpectrometerLine = 141,
    SetBoosterPower = 142,
    EndImpedance = 144, ///< the end of an impedance measurement
    SetFan = 145,

    // The same codes as the positioners and the service panels use them, where their own
    // encoders give a code a meaning of its own.
    SetPiezoDacX = 63,             ///< open-loop piezo DAC word of X (64 of Y, 65 of Z)
    SetPiezoDacY = 64,             ///< open-loop piezo DAC word of Y
    SetPiezoDacZ = 65,             ///< open-loop piezo DAC word of Z
    SetE2Dac = 4,                  ///< 2600 series: the E2 DAC word
    SetSensitivity2 = 5,           ///< 2600 series: the second current range code
    SetDacWords = 5,               ///< DAC calibration: the words of all eight DACs
    SetRdeDac = 8,                 ///< 2600 series: the rotating-disk DAC word
    ReadChannel = 9,               ///< 2600 series: a reading of current 2 or the potential
    SetRawDac = 80,                ///< 2600 series: a raw DAC word of one electrode
    MeasureStepResponse = 103,     ///< hardware test: a potential step; two readings answer
    TrimCalibration = 113,         ///< hardware test: trim target, operation and value
    LoadStepperTable = 130,        ///< stepper controller: its waveform table follows
    MoveStepperIncrements = 132,   ///< stepper controller: a move by increments at a frequency
    ReadStepperCalibration = 135,  ///< stepper controller: its stored DAC calibration answers
    WriteStepperCalibration = 136, ///< stepper controller: its DAC calibration follows
    SetStepperDacs = 140,          ///< stepper controller: its eight DAC words
};

/// The last code that carries a count word (every higher code goes out alone).
inline constexpr unsigned kLastCountedCode = 145;

/// The single control bytes of a run, written without a handshake.
enum ControlByte : int {
    ZeroCurrent = 2, ///< i-t: the instrument answers 0xFE 0xFE, then takes a bare DAC word
    Resume = 17,     ///< continue after a pause; skip the external-trigger wait
    Reverse = 18,    ///< reverse the sweep
    Pause = 19,
    Escape = 27, ///< end the running acquisition
};

} // namespace frame
