// Sensitivity decades: snapping a value to its decade, and the value of a list index.
#include "datafile/techniqueids.h"
#include "technique/CParam19F.h"

void CParam19F::SnapSensitivityValue(int technique, int& index, float& value)
{
    // Chronocoulometry's charge ranges keep their index.
    if (technique == tech::CC && index >= 12 && index <= 15) {
        static const float kChargeRanges[4] = { 1e-6f, 1e-7f, 1e-8f, 1e-9f };
        value = kChargeRanges[index - 12];
        return;
    }
    // Raise the value to the decade at or above it; the 0.1 % tolerance keeps a decade value
    // with rounding noise in its own decade. The thresholds compare in double precision. The
    // sampling scheme's list starts a decade higher, at 1 A/V, and has thirteen entries.
    const bool fromOne = technique == tech::SMPL;
    double threshold = fromOne ? 1.001e-1 : 1.001e-2;
    double decade = fromOne ? 1.0 : 1e-1;
    for (int i = 0; i <= (fromOne ? 12 : 11); ++i) {
        if (static_cast<double>(value) > threshold) {
            index = i;
            value = static_cast<float>(decade);
            return;
        }
        threshold /= 10;
        decade /= 10;
    }
}

bool CParam19F::SensitivityOfIndex(int index, bool chargeRanges, float& value)
{
    static const float kDecades[12] = { 1e-1f, 1e-2f, 1e-3f, 1e-4f,  1e-5f,  1e-6f,
                                        1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f };
    static const float kChargeRanges[4] = { 1e-6f, 1e-7f, 1e-8f, 1e-9f };
    if (index >= 0 && index <= 11) {
        value = kDecades[index];
        return true;
    }
    if (chargeRanges && index >= 12 && index <= 15) {
        value = kChargeRanges[index - 12];
        return true;
    }
    return false;
}

bool CParam19F::SamplingSensitivityOfIndex(int index, float& value)
{
    static const float kDecades[13] = { 1.0f,  1e-1f, 1e-2f, 1e-3f,  1e-4f,  1e-5f, 1e-6f,
                                        1e-7f, 1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f };
    if (index < 0 || index > 12)
        return false;
    value = kDecades[index];
    return true;
}

void CParam19F::SnapSensitivity()
{
    SnapSensitivityValue(m_iTechnique, m_iSensIndex, m_fSens);
}
