/*
 * Passes the base a fixed layout whose id list drives both declaring and exchanging the controls;
 * smoothing is locked for techniques 12 and 14.
 */
#include "control/inactive/dialogs/CRunSta19a.h"

CRunSta19a::CRunSta19a()
    : CRunStaVariant({ kResource,
                       "Run Status",
                       { 506, 539, 322, 329, 334, 1060, 1061, 201, 1179, 208, 1204, 1062, 211, 1245 },
                       2.0f,
                       2.0f,
                       100000.0f,
                       0.25f,
                       { 12, 14 },
                       true,
                       true })
{ }
