// The calibration of the connected instrument: the values its calibration store holds, read by
// the hardware-test object and used by the run engine, the immediate commands and the impedance
// and iR code. One process-wide set; defaults (offsets and phases 0, factors 1) until it is read.
#pragma once

struct InstrumentCalibration
{
    float m_fAdcOffset10V[2] = { 0.0f, 0.0f }; ///< A/D offset (V) of input channels 1, 2 on the 10 V range
    float m_fAdcOffset3V[2] = { 0.0f, 0.0f };  ///< the same on the 3 V range
    float m_fAdcGain10V[2] = { 1.0f, 1.0f };   ///< A/D gain of channels 1, 2 on the 10 V range
    float m_fAdcGain3V[2] = { 1.0f, 1.0f };    ///< the same on the 3 V range
    float m_fCurrentRange1Factor = 1.0f;       ///< divisor of current range 1's 0.1 A/V
    float m_fChargeFactor = 1.0f;              ///< charge-integrator factor; integrator charges divide by it
    /// Full-scale factors of potential DAC ranges 2..5 (nominal 0.65535, 0.1, 0.05, 0.01 V).
    float m_fDacRangeFactor[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float m_fResponseMagnitude[12] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }; ///< at the 12 test frequencies
    float m_fResponsePhase[12] = {};                                        ///< degrees
    /// Offset-DAC scale: the bias, second-potential, auxiliary and rotation words divide by it
    /// x 1.02564.
    float m_fDacOffsetFactor = 1.0f;

    /// Not read since the program started: channel 1's 10 V offset exactly 0 and gain exactly 1.
    bool IsDefault() const { return m_fAdcOffset10V[0] == 0.0f && m_fAdcGain10V[0] == 1.0f; }
};

/// The calibration in use.
extern InstrumentCalibration g_calibration;
