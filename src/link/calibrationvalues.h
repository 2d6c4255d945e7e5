// The instrument calibration by element, as the service panels address it: the A/D offsets and
// gains of g_calibration in the order channel 1 at 10 V, channel 2 at 10 V, channel 1 at 3 V,
// channel 2 at 3 V; the gains and offsets of DACs 1..8, whose gains 2..5 are g_calibration's
// full-scale factors of DAC ranges 2..5; and the 1e-2 and 1e-3 A/V correction factors of the two
// current channels. One process-wide set, as g_calibration.
#pragma once

/// Element access to the A/D offsets or gains of g_calibration.
class AdcCalibrationValues
{
public:
    explicit constexpr AdcCalibrationValues(bool gains)
        : m_bGains(gains)
    { }
    /// Element i (0..3) in the element order above.
    float& operator[](int i) const;

private:
    bool m_bGains;
};

/// Element access to the gains of DACs 1..8.
class DacGainValues
{
public:
    float& operator[](int k) const;
};

extern const AdcCalibrationValues g_fAdcOffset; ///< volts, 0 at start
extern const AdcCalibrationValues g_fAdcGain;   ///< 1.0 at start
extern const DacGainValues g_fDacGain;          ///< 1.0 at start
extern float g_fDacOffset[8];                   ///< volts, 0 at start
extern float g_fSensCal2[2];                    ///< 1e-2 A/V factors of channels 1, 2 (1.08, 1.04 at start)
extern float g_fSensCal3[2];                    ///< 1e-3 A/V factors of channels 1, 2 (1.005 each at start)

/// Puts the DAC gains and offsets kept here and the current-range factors back to their start
/// values (g_calibration's own values are reset with it).
void ResetCalibrationValues();
