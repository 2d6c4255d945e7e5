// The data and parameters that a multi-channel instrument keeps for one channel: what Channel >
// Ch n makes the present data of the document.
#pragma once

#include <string>
#include <vector>

struct CChannelStore
{
    std::string m_strTitle;
    /// x, y and third data arrays; the first m_iCount1 + m_iCount2 points are copied (arrays
    /// shorter than that give what they hold).
    std::vector<float> m_fX;
    std::vector<float> m_fY;
    std::vector<float> m_f3;
    int m_iCount1 = 0; ///< points of the first and the second part of the data
    int m_iCount2 = 0;
    int m_iTechnique = 0;
    int m_iRange = 0; ///< current-range code, also the sensitivity scale
    int m_iRunDate[6] = {}; ///< year, month, day, hour, minute, second
    std::string m_strHeader[8]; ///< technique abbreviation, full name, header strings 3..8
    std::string m_strHeader9;
    float m_fElectrode[4][6] = {}; ///< segment initial E, final E, scan rate and step times per electrode
    /// Init E, Final E, High E, Low E, Scan Rate, Init P/N, Segment, Sample Interval, Run Time,
    /// Cathodic i, Anodic i, Quiet Time, High and Low E hold times, Pulse Width, Amplitude,
    /// Sample Width, Frequency.
    float m_fParam[18] = {};
    int m_iOption[7] = {};
    int m_iHeaderInt[6] = {};
    int m_iDocInt[4] = {};
    /// Charge-discharge state word of each point (empty when the channel has none).
    std::vector<int> m_iState;
    float m_fStepE[6] = {};     ///< step potentials 1..6
    int m_iPriority = 0;        ///< 1 time, 0 electrode priority
    float m_fHoldInterval = 0;  ///< sample interval of the hold points
    float m_fExtra[3] = {};     ///< three further values of a channel record, kept only here
    /// The parameters came from the channel's record file (its header was read), not only from
    /// the set's own initial values.
    bool m_bFromRecord = false;
};
