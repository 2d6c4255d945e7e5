/*
 * Supplies CCellVariant with a fixed description, matched by position, with a 10 V limit and the
 * BulkAndHydrodynamic capacitor rule.
 */
#include "control/inactive/dialogs/CCell20.h"

CCell20::CCell20()
    : CCellVariant({ kResource,
                     1900,
                     10.0f,
                     false,
                     { 322, 332, 329, 351, 335, 334, 324, 327, 278, 326, 1000, 333, 1178, 1205, 522, 521, 1263 },
                     true,
                     true,
                     CapRule::BulkAndHydrodynamic,
                     true,
                     false })
{ }
