/*
 * Hands its layout to the base, then starts the quiet-time abort choice at 0, the index of the
 * "No" button in that group.
 */
#include "control/inactive/dialogs/CRunSta21.h"

CRunSta21::CRunSta21()
    : CRunStaVariant({ kResource,
                       "Run Status",
                       { 539, 322, 329, 334, 1060, 1061, 201, 1179, 1204, 1062, 208, 1245 },
                       0.01f,
                       0.01f,
                       100000.0f,
                       0.01f,
                       { 12, 14 },
                       true,
                       false })
{
    m_nAbortQuiet = 0;
}
