// Instrument state shared by the immediate commands and the run engine.
#include "link/instrumentstate.h"

float g_fDacCal = 1.0f;
int g_bRotatorOn = 0;
