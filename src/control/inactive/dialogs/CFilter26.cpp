/*
 * Sets up two converter lists, each with its own automatic and manual chooser, so a pick in either
 * may be replaced by the chooser's answer.
 */
#include "control/inactive/dialogs/CFilter26.h"

CFilter26::CFilter26()
    : CFilterVariant(
        { kResource,
          "Filter Setting",
          { { 318, 315, "i/E Conv &1 Filter:", ListKind::Converter, Chooser::AutoConverter, Chooser::ManualConverter },
            { 319,
              316,
              "i/E Conv &2 Filter:",
              ListKind::Converter,
              Chooser::AutoConverterAlt,
              Chooser::ManualConverterAlt } },
          kPassSens1 | kPassSens2 | kPassSelections | kPassTiming })
{ }
