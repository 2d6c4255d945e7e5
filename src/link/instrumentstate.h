// Instrument state that the immediate commands and the run engine share.
#pragma once

#include "link/instrumentcalibration.h"

/// The rotating disk is turning (set by a rotation start, cleared by a stop).
extern int g_bRotatorOn;
