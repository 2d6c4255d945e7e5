#include "control/inactive/dialogs/CCell26.h"

CCell26::CCell26()
    : CCellVariant(
        { kResource, 2632, 2.0f, false, { 333, 1178, 326, 351, 1263 }, false, false, CapRule::None, false, true })
{ }

void CCell26::OnCellOn()
{
    // The time is read and checked; this series switches the cell through no command here.
    (void)UpdateData(true);
}
