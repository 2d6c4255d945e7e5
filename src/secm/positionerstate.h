// The positioner state of the whole process: where the stepper motors and the piezo stages stand,
// the stepper motor type with the period length of its position word, the closed-loop and ready
// flags, the latest probe currents and the inchworm's working values. It outlives every run; the
// run engine's positioner operations, the service panels and the probe dialogs read and write it
// directly. Axis index 0 X, 1 Y, 2 Z.
#pragma once

#include <cstdint>
#include <string>

// ---- Steppers ---------------------------------------------------------------------------------
/// Absolute stepper positions (um), as the last position reply left them.
extern double g_dStepperPos[3];
/// Zeros of the relative stepper read-outs (um).
extern double g_dStepperZero[3];
/// Stepper thread and motor type 0..2: 0 "800 um && 1.8 deg", 1 "500 um && 1.8 deg", 2 "500 um
/// && 0.9 deg". Type 2 doubles every count and speed sent and halves every position read.
extern int g_iMotorType;
/// Nanometres of one period of the controller's position word: 16000 for type 0, 10000 else.
extern double g_dStepperPeriodNm;
/// The stage has been reset and its positions can be trusted.
extern int g_bStageResetDone;
/// The stored position words of the three stepper axes (the probe settings file keeps them).
extern int g_iStepperWordLo[3];
extern int g_iStepperWordHi[3];
/// The last pre-run check found every stepper within its travel.
extern int g_bStepperReady;

// ---- Piezo stages ------------------------------------------------------------------------------
/// Piezo positions (um, 0 .. the axis's range).
extern float g_fPiezoPos[3];
/// Zeros of the relative piezo read-outs (um).
extern float g_fPiezoZero[3];
/// Piezo ranges (um).
extern float g_fPiezoRange[3];
/// The piezo stages run under the closed-loop controller. Nothing in the program's menus sets it.
extern int g_bClosedLoopPositioner;

// ---- Probe readings ----------------------------------------------------------------------------
extern int g_bProbeReading;
extern int g_bSubstrateReading;
/// The latest probe and substrate currents (A) of any scanning-probe reading.
extern float g_fProbeCurrent;
extern float g_fSubstrateCurrent;

// ---- Inchworm ----------------------------------------------------------------------------------
extern float g_fInchCalClicks[3];
extern int g_nInchCountMin;
extern int g_nInchCountMax;
extern int g_nInchSweepEnd[2];
extern int g_nInchCounter[3];
extern int g_nInchPhase[3];
extern int g_nInchClickCount[3];

namespace positioner {

/// The travel of a stepper (um) and the start of its trusted range.
inline constexpr double kStepperTravelUm = 50000.0;
inline constexpr double kStepperLowestUm = -1000.0;
/// The farthest from 0 that a stepper position reply reaches (um): 32768 whole periods of the
/// longest period, 16000 nm, and half a period more.
inline constexpr double kStepperReachUm = (32768.0 * 16000.0 + 16384.0) / 1000.0;
/// The period length that goes with a motor type.
double PeriodNmForMotorType(int motorType);
/// The stepper motor type's label.
const char* MotorTypeLabel(int motorType);
/// The highest speed (um/s) a scanning loop may ask of a motor type.
float MaxSpeedForMotorType(int motorType);

/// A stepper move speed (um/s) in the controller's nanometres per second, unrounded:
/// |speed| / 0.001 + 0.1 in single precision.
float StepperSpeedNm(float speed);
/// The speed word of a stepper move: StepperSpeedNm truncated, then doubled for motor type 2.
std::uint32_t StepperSpeedWord(float speed, int motorType);

/// A stepper position reply: w0 the address inside the controller's waveform table (32768 the
/// start of the period, two per nanometre), w1 the signed count of whole periods. The position
/// in um, halved for motor type 2.
double StepperPositionUm(std::uint32_t w0, std::uint32_t w1, double periodNm, int motorType);
/// w0 of a controller that has no position (it needs a reset) and of one that is busy.
inline constexpr std::uint32_t kNoPositionWord = 65535;
inline constexpr std::uint32_t kBusyWord = 65534;
inline constexpr const char* kNoPositionText = "No position data is available. Please reset the motor.";

/// The inchworm axis's absolute position (um) from its counter, phase, click count and
/// calibration: k u + u (c - min) / S in phase 1, k u + u (E - c) / S in phase 0, with u the
/// micrometres per click, E the sweep end (Z: g_nInchCountMax) and S = E - min. An X or Y
/// counter above its sweep end raises the sweep end to it first.
double InchwormPositionUm(int axis);

/// A current read-out of the status windows: "%.3e" of the current while its channel is on,
/// else six blanks.
std::string CurrentReadout(int channelOn, float current);

/// Restores every value to its start value (the program's start; tests).
void ResetPositionerState();

} // namespace positioner
