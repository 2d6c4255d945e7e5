/*
 * Hands the shared filter dialog two short lists, both worked by AutoSignalAlt, and passes the
 * approach option, timing and probe time on opening but no selections.
 */
#include "control/inactive/dialogs/CFilter22.h"

CFilter22::CFilter22()
    : CFilterVariant({ kResource,
                       "Filter Selection",
                       { { 318, 315, "i/E Conv &1 Filter:", ListKind::Short, Chooser::AutoSignalAlt, Chooser::None },
                         { 319, 316, "i/E Conv &2 Filter:", ListKind::Short, Chooser::AutoSignalAlt, Chooser::None } },
                       kPassApproach | kPassTiming | kPassProbeTime })
{
    SetPulseTimes(0.1f);
}
