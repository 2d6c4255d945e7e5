/*
 * Sets up two lists; the wide one runs the ordinary converter chooser, whose index the base class
 * moves on by one.
 */
#include "control/inactive/dialogs/CFilter24.h"

CFilter24::CFilter24()
    : CFilterVariant(
        { kResource,
          "Filter Settting",
          { { 1216, 1217, "i/E Conv &1 Filter:", ListKind::WideConverter, Chooser::AutoConverter, Chooser::None },
            { 319, 316, "&Signal Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None } },
          kPassSens1 | kPassSelections | kPassTiming })
{ }
