/*
 * Configures CFilterVariant with five filter rows: one potential row, then a converter and a
 * signal row for each channel. Only the converter rows name a manual chooser, and the second
 * channel's rows use choosers of their own.
 */
#include "control/inactive/dialogs/CFilter20B.h"

CFilter20B::CFilter20B()
    : CFilterVariant(
        { kResource,
          "Filter Selection",
          { { 317, 314, "&Potential Filter:", ListKind::PotentialSignal, Chooser::AutoPotential, Chooser::None },
            { 318, 315, "&i/E Conv Filter:", ListKind::Converter, Chooser::AutoConverter, Chooser::ManualConverter },
            { 319, 316, "&Signal Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None },
            { 321, 320, "&2nd i/E Filter:", ListKind::Converter, Chooser::AutoConverter2, Chooser::ManualConverter2 },
            { 323, 322, "2nd Signal &Filter:", ListKind::PotentialSignal, Chooser::AutoSignal2, Chooser::None } },
          kPassSens1 | kPassSens2 | kPassSelections | kPassTiming | kPassProbeTime | kPassSurface })
{ }
