// The calibration measurement and its write into the instrument's store.
#include "control/CTest19F.h"

void CTest19F::CalibrateAdcOffsets()
{ }
