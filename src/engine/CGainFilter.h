// CGainFilter: the filter and gain-stage decision of one experiment. From the technique, the
// sensitivity indexes and the run's time parameters it chooses the current range and the
// times-ten gain stages of both channels, the accessory-range words, and the potential, i/E
// converter (with its second stage) and signal filters.
#pragma once

class CGainFilter
{
public:
    CGainFilter() = default;
    ~CGainFilter() = default;

    /// The decade exponent of the technique's characteristic time; INT_MIN for a time of 0 or
    /// below, so every fast-time threshold applies.
    int GetTimeScaleExponent() const;
    /// Sets range, gain stages and accessory words of both channels.
    void ComputeGainStages();

    /// Filter indexes into the Filter Setting lists (0 "Automatic", 1 "None", then one decade a
    /// step). The converter choosers run ComputeGainStages and set the second stage.
    int GetAutoPotentialFilter() const;
    int GetAutoSignalFilter() const;
    int GetAutoSignalFilter2() const;
    int GetAutoConverterFilter();
    int GetAutoConverterFilter2();
    int GetManualConverterFilter();
    int GetManualConverterFilter2();
    /// The older two-channel dialogs' channel-2 converter choice: it leans on the channel-1
    /// second stage that the channel-1 chooser run just before left.
    int GetAutoConverterFilterAlt();
    int GetManualConverterFilterAlt();
    /// The oldest two-channel dialog's signal choice, 1..4 ("None", "150 Hz", "15 Hz", "1.5 Hz").
    int GetAutoSignalFilterAlt() const;

    int m_bAutoSens = 0;
    int m_iApproachOption = 0; ///< technique 24: nonzero picks the faster filters
    int m_iTechnique = 0;
    int m_iSens1 = 0; ///< channel-1 sensitivity index (0 = 0.1 A/V, each step a decade more sensitive)
    int m_iSens2 = 0;
    int m_iMode2 = 0; ///< technique 39: channel 2 sweeps (0) or steps (1)
    int m_iMode1 = 0; ///< technique 39: channel 1 sweeps (0) or steps (1)
    int m_iConvSel1 = 0;
    int m_iConvSelAlt = 0; ///< channel-2 manual selection of the older choosers
    int m_iConvSel2 = 0;
    int m_iConvStage1 = 0;    ///< result: converter second stage of channel 1, 0..6
    int m_iConvStage2 = 0;    ///< input and result of the channel-2 choosers, 0..6
    int m_iAccessoryMode = 0; ///< 2 and 3 change the range rule, 1 and 2 the manual converter rule
    int m_iRange1 = 0;        ///< result: range index of channel 1 (10^r ohm)
    int m_bGainA1 = 0;
    int m_bGainB1 = 0;
    int m_bGainC1 = 0;
    int m_iAccRange2 = 1; ///< second word of the accessory-range command
    int m_iAccRange1 = 0;
    int m_iRange2 = 0;
    int m_bGainA2 = 0;
    int m_bGainB2 = 0;
    int m_bGainC2 = 0;
    float m_fScanRate = 0.1f;  ///< V/s (technique 39: channel 2's)
    float m_fScanRate1 = 0.1f; ///< technique 39: channel 1's
    float m_fPulseWidth = 0.05f;
    float m_fPulseWidth2 = 0.05f;
    float m_fSampleWidth = 0.0167f;
    float m_fPeriod = 0.2f;
    float m_fFrequency = 50.0f;
    float m_fInterval = 0.1f;  ///< technique 27, and channel 2 of technique 39
    float m_fInterval1 = 0.1f; ///< technique 39: channel 1's
    float m_fSampleInterval = 0.0f;
    float m_fPointsPerSine = 400.0f;
    float m_fIncrTime = 0.01f;
    float m_fPulseTimes[6] = {};

private:
    float MinPulse1819() const;
    float MinOfFour() const;
    float MinPulse33() const;
    enum class ConverterRule { Channel1, Channel2, Older };
    /// The converter index before the range is known.
    int ConverterStart(ConverterRule rule) const;
};
