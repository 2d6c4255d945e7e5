// Process-wide values that the run engine reads and whose owners keep them here: the
// calibration stored in the instrument (loaded by the hardware test and the open-circuit
// reading), the Control > Other spectrometer switch and the closed-loop positioner flag.
// The DAC calibration factor g_fDacCal lives with the link (link/instrumentstate.h).
#pragma once

// ---- Calibration stored in the instrument (defaults until it is read) ---------------------------
extern float g_fRange1Cal;     ///< calibration of current range 1 (0.1 A/V); 1
extern float g_fDacRangeCal2;  ///< fine DAC range 2 factor; 1
extern float g_fDacRangeCal3;  ///< fine DAC range 3 factor; 1
extern float g_fDacRangeCal4;  ///< fine DAC range 4 factor; 1
extern float g_fDacRangeCal5;  ///< fine DAC range 5 factor; 1
extern float g_fAdcOffset10V1; ///< A/D offset (V), channel 1, 10 V input range; 0
extern float g_fAdcOffset10V2; ///< channel 2, 10 V; 0
extern float g_fAdcOffset3V1;  ///< channel 1, 3 V; 0
extern float g_fAdcOffset3V2;  ///< channel 2, 3 V; 0
extern float g_fAdcGain10V1;   ///< A/D gain, channel 1, 10 V input range; 1
extern float g_fAdcGain10V2;   ///< channel 2, 10 V; 1
extern float g_fAdcGain3V1;    ///< channel 1, 3 V; 1
extern float g_fAdcGain3V2;    ///< channel 2, 3 V; 1
extern float g_fIntegratorCal; ///< charge-integrator factor; 1

// ---- Control menu and positioners ----------------------------------------------------------------
/// Control > Other "Spectrometer Control": while it is 1 the run knocks no drop.
extern int g_bSpectrometerControl;
/// The scanning-probe positioner runs under the closed-loop controller (sent in the probe frames).
extern int g_bClosedLoopPositioner;
