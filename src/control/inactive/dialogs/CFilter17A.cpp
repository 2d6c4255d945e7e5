/*
 * Describes two filter rows to CFilterVariant, which works them, and adds a notch box with its own
 * exchange after the base one; the signal row has no manual chooser.
 */
#include "control/inactive/dialogs/CFilter17A.h"

CFilter17A::CFilter17A()
    : CFilterVariant(
        { kResource,
          "Filter Setting",
          { { 318, 315, "&i/E Conv Filter:", ListKind::Converter, Chooser::AutoConverter, Chooser::ManualConverter },
            { 319, 316, "&Signal Filter:", ListKind::PotentialSignal, Chooser::AutoSignal, Chooser::None } },
          kPassSens1 | kPassSelections | kPassTiming })
{
    AddCheck(kIdNotch, "Line Freq Notch Filter");
}

void CFilter17A::DoDataExchange(plat::DataExchange& dx)
{
    CFilterVariant::DoDataExchange(dx);
    dx.Check(kIdNotch, m_nNotch);
}
