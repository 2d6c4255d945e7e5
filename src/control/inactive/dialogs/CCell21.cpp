/*
 * Hands CCellVariant a fixed description, matched by position, with a 2 V limit and no capacitor
 * rule.
 */
#include "control/inactive/dialogs/CCell21.h"

CCell21::CCell21()
    : CCellVariant({ kResource,
                     2100,
                     2.0f,
                     false,
                     { 333, 322, 329, 326, 351, 335, 334, 324, 327, 278, 1178, 1205, 1263 },
                     true,
                     false,
                     CapRule::None,
                     true,
                     true })
{ }
