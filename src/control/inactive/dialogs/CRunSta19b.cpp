/*
 * Supplies the base with a layout that locks smoothing for technique 12 only, so technique 14 can
 * still switch the box here.
 */
#include "control/inactive/dialogs/CRunSta19b.h"

CRunSta19b::CRunSta19b()
    : CRunStaVariant({ kResource,
                       "Run Status",
                       { 506, 539, 322, 329, 334, 1060, 1061, 201, 1179, 208, 1204, 211, 1062, 1245, 1214 },
                       2.0f,
                       2.0f,
                       100000.0f,
                       0.25f,
                       { 12 },
                       true,
                       true })
{ }
