/*
 * Moves a sensitivity to the decade that holds it, in a static rule on index and value that the
 * record's own member applies to its fields.
 */
#include "technique/CParam19F.h"

#include <cmath>

void CParam19F::SnapSensitivityValue(int technique, int& index, float& value)
{
    if (technique == 5 && index >= 12 && index <= 15) {
        static const float kChronocoulometry[4] = { 1e-6f, 1e-7f, 1e-8f, 1e-9f };
        value = kChronocoulometry[index - 12];
        return;
    }
    // 5e-6 first exceeds 1.001e-6 (k = 6): index 4, value 1e-5.
    for (int k = 2; k <= 13; ++k) {
        if (value > 1.001 * std::pow(10.0, -k)) {
            index = k - 2;
            value = static_cast<float>(std::pow(10.0, -(k - 1)));
            return;
        }
    }
}

int CParam19F::EditParameters()
{
    // No dialog exists yet: the record stays as it is, as after Cancel.
    return 0;
}

void CParam19F::SnapSensitivity()
{
    SnapSensitivityValue(m_iTechnique, m_iSensitivity, m_fSensitivity);
}
