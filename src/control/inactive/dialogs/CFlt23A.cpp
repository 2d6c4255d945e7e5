/*
 * Passes the first sensitivity and the timing but no selections, so a pick is taken directly as
 * the effective filter.
 */
#include "control/inactive/dialogs/CFlt23A.h"

CFlt23A::CFlt23A()
    : CFilterVariant({ kResource,
                       "Filter Setting",
                       { { 317, 314, "Filter 1-8:", ListKind::Converter, Chooser::AutoSignal, Chooser::None } },
                       kPassSens1 | kPassTiming })
{
    SetPulseTimes(0.1f);
}
