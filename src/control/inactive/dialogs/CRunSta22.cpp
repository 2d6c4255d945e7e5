/*
 * Configures the shared form with its own id order and limits, and preselects "No" for aborting
 * the quiet time through index 0.
 */
#include "control/inactive/dialogs/CRunSta22.h"

CRunSta22::CRunSta22()
    : CRunStaVariant({ kResource,
                       "RunStatus",
                       { 539, 322, 329, 334, 1060, 1061, 201, 1179, 1204, 1214, 208, 1062, 1245 },
                       2.0f,
                       0.01f,
                       100000.0f,
                       0.01f,
                       { 12, 14 },
                       true,
                       false })
{
    m_nAbortQuiet = 0;
}
