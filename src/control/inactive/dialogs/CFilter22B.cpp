/*
 * Sets up two lists whose automatic entries run the same AutoSignal chooser; neither has a manual
 * chooser, so a picked entry is itself the effective filter.
 */
#include "control/inactive/dialogs/CFilter22B.h"

CFilter22B::CFilter22B()
    : CFilterVariant(
        { kResource,
          "Filter Selection",
          { { 318, 315, "i/E Conv &1 Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None },
            { 319, 316, "i/E Conv &2 Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None } },
          kPassApproach | kPassSens1 | kPassSens2 | kPassSelections | kPassSecondSelection | kPassTiming
              | kPassProbeTime })
{
    SetPulseTimes(0.1f);
}
