/*
 * Gives the base a layout for resource 424, a number the base also tests to choose the ADC group
 * and shorter quiet-time labels.
 */
#include "control/inactive/dialogs/CRunSta22A.h"

CRunSta22A::CRunSta22A()
    : CRunStaVariant({ kResource,
                       "Run Status",
                       { 539, 322, 329, 334, 1179, 1060, 1061, 201, 211, 208, 1204, 1062, 1245 },
                       0.01f,
                       0.01f,
                       100000.0f,
                       2.0f,
                       { 12, 14 },
                       true,
                       false })
{ }
