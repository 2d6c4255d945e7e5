// Instrument state shared by the immediate commands and the run engine.
#include "link/instrumentstate.h"

InstrumentCalibration g_calibration;
int g_bRotatorOn = 0;
