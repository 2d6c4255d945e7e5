// CGainFilter: the filter and gain-stage decision object. From the technique, the sensitivities
// and the time scale of a run it chooses the current range, the times-ten gain stages of both
// channels and the potential, converter and signal filters.
//
// Stand-in until the Control-menu settings are built: the inputs and outputs are those the run
// engine and the run commands read and write; the decision keeps the sensitivity's own current
// range with no gain stage and leaves every filter at its automatic default (0).
#pragma once

class CGainFilter
{
public:
    CGainFilter() = default;
    ~CGainFilter() = default;

    /// Decides the range codes, temporary filters, gain words, selectors and selections below
    /// from the inputs.
    void ComputeGainStages();

    /// Channel-1 converter filter code, automatic (document value 0) or the manual choice.
    int GetAutoConverterFilter() const;
    int GetManualConverterFilter() const;
    /// The same for channel 2.
    int GetAutoConverterFilter2() const;
    int GetManualConverterFilter2() const;
    /// Automatic potential-filter code.
    int GetAutoPotentialFilter() const;
    /// Automatic signal-filter codes of channels 1 and 2.
    int GetAutoSignalFilter() const;
    int GetAutoSignalFilter2() const;

    // Inputs set before the decision.
    int m_bAutoSens = 0;
    int m_iTechnique = 0;
    int m_iSensIndex = 0;  ///< channel 1: index i stands for 10^-(i+1) A/V
    int m_iSensIndex2 = 0; ///< channel 2
    int m_iManualFilter = 0;
    int m_iManualFilter2 = 0;
    int m_iAccessoryCode = 0;
    float m_fScanRate = 0;
    float m_fPulseWidth = 0;
    float m_fSampleWidth = 0;
    float m_fPulsePeriod = 0;
    float m_fFrequency = 0;
    float m_fSampleInterval = 0; ///< working sample interval
    float m_fTimeInterval = 0;   ///< sample interval as entered
    float m_fRunTime = 0;
    float m_fIncrTime = 0;
    float m_fStepTime[4] = {}; ///< step times 2, 3, 5 and 6
    // Surface-interrogation run only.
    int m_iSiStepMode[2] = {};
    float m_fSiStepInterval[2] = {};
    float m_fSiScanRate[2] = {};
    float m_fPulseWidth2 = 0;

    // Outputs of ComputeGainStages.
    int m_iRange = 0;          ///< current-range code of channel 1 (0..12)
    int m_iTempFilter[3] = {}; ///< the temporary filter codes
    int m_iGainWord[2] = {};   ///< the two gain words
    int m_iRange2 = 0;         ///< current-range code of channel 2
    int m_iSelector[3] = {};   ///< the three selector codes
    int m_iFilterSel = 0;      ///< the filter selection
    int m_iGainStageSel = 0;   ///< the times-ten gain stages of both channels
};
