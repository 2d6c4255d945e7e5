/*
 * Configures CFilterVariant with three filter rows and adds no behavior of its own; both converter
 * rows name an automatic and a manual chooser, while the potential row has only an automatic one.
 */
#include "control/inactive/dialogs/CFilter20.h"

CFilter20::CFilter20()
    : CFilterVariant(
        { kResource,
          "Filter Selection",
          { { 317, 314, "&Potential Filter:", ListKind::PotentialSignal, Chooser::AutoPotential, Chooser::None },
            { 318, 315, "i/E Conv &1 Filter:", ListKind::Converter, Chooser::AutoConverter, Chooser::ManualConverter },
            { 319,
              316,
              "i/E Conv &2 Filter:",
              ListKind::Converter,
              Chooser::AutoConverterAlt,
              Chooser::ManualConverterAlt } },
          kPassSens1 | kPassSens2 | kPassSelections })
{ }
