// Instrument state that the immediate commands and the run engine share.
#pragma once

/// DAC calibration factor of the instrument (1 until the calibration is read from it); the
/// offset-DAC and rotation words divide by it x 1.02564.
extern float g_fDacCal;
/// The rotating disk is turning (set by a rotation start, cleared by a stop).
extern int g_bRotatorOn;
