/*
 * The accessor objects hold no calibration values: indexing returns a reference into g_calibration
 * or a static array here, so writing through these const objects changes the shared set at once.
 */
#include "link/calibrationvalues.h"

#include "link/instrumentcalibration.h"

namespace {

/// The gains of DACs 1, 6, 7 and 8; the others are g_calibration's range factors.
float s_fDacGainOwn[8] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

} // namespace

const AdcCalibrationValues g_fAdcOffset(false);
const AdcCalibrationValues g_fAdcGain(true);
const DacGainValues g_fDacGain;
float g_fDacOffset[8] = {};
float g_fSensCal2[2] = { 1.08f, 1.04f };
float g_fSensCal3[2] = { 1.005f, 1.005f };

float& AdcCalibrationValues::operator[](int i) const
{
    // The low bit picks the channel and i < 2 the 10 V pair: i = 2 is channel 1 at 3 V.
    const int c = i & 1;
    if (m_bGains)
        return i < 2 ? g_calibration.m_fAdcGain10V[c] : g_calibration.m_fAdcGain3V[c];
    return i < 2 ? g_calibration.m_fAdcOffset10V[c] : g_calibration.m_fAdcOffset3V[c];
}

float& DacGainValues::operator[](int k) const
{
    // k counts from 0, so k = 1 is DAC 2 and takes range factor 0.
    if (k >= 1 && k <= 4)
        return g_calibration.m_fDacRangeFactor[k - 1];
    return s_fDacGainOwn[k & 7];
}

void ResetCalibrationValues()
{
    for (float& g : s_fDacGainOwn)
        g = 1.0f;
    for (float& o : g_fDacOffset)
        o = 0.0f;
    g_fSensCal2[0] = 1.08f;
    g_fSensCal2[1] = 1.04f;
    g_fSensCal3[0] = 1.005f;
    g_fSensCal3[1] = 1.005f;
}
