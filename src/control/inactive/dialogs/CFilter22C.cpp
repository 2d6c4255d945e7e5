/*
 * Sets up a converter and a signal list for each channel. Converter picks go through manual
 * choosers and may come back corrected, while signal picks stand as chosen and both signal lists
 * share one automatic chooser.
 */
#include "control/inactive/dialogs/CFilter22C.h"

CFilter22C::CFilter22C()
    : CFilterVariant(
        { kResource,
          "Filter Selection",
          { { 317, 314, "&i/E Conv Filter:", ListKind::Converter, Chooser::AutoConverter, Chooser::ManualConverter },
            { 318, 315, "&Signal Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None },
            { 319, 316, "&2nd i/E Filter:", ListKind::Converter, Chooser::AutoConverter2, Chooser::ManualConverter2 },
            { 321, 320, "2nd Signal &Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None } },
          kPassSens1 | kPassSens2 | kPassSelections | kPassTiming })
{ }
