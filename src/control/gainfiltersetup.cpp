// The gain-stage decision filled from a setup block.
#include "control/gainfiltersetup.h"

#include "datafile/techniqueids.h"
#include "doc/CParamBlock.h"
#include "engine/CGainFilter.h"

#include <algorithm>

namespace control {

void FillGainFilter(CGainFilter& g, const CParamBlock& s, int accessoryMode)
{
    g.m_iAccessoryMode = accessoryMode;
    g.m_iTechnique = s.m_iTechnique;
    g.m_iSens1 = s.m_iSensitivity;
    g.m_fScanRate = s.m_fScanRate;
    // DNPV has two pulse widths and the shorter one is used: 0.05 and 0.02 give 0.02. Other
    // techniques take the first width.
    g.m_fPulseWidth = s.m_iTechnique == tech::DNPV ? std::min(s.m_fPulseWidth, s.m_fPulseWidth2) : s.m_fPulseWidth;
    g.m_fSampleWidth = s.m_fSampleWidth;
    g.m_fPeriod = s.m_fPulsePeriod;
    g.m_fFrequency = s.m_fFrequency;
    g.m_fPointsPerSine = s.m_fRunTime;
    g.m_fInterval = s.m_fSampleInterval;
    g.m_fSampleInterval = s.m_fSampleInterval2;
    // Only these four step times are copied; the remaining slots keep what the caller's object
    // already held.
    for (int k : { 1, 2, 4, 5 })
        g.m_fPulseTimes[k] = s.m_fStepTime[k];
}

// Works on a fresh object, so no earlier decision carries over. The range is valid only after
// ComputeGainStages has run on the filled fields.
int SetupCurrentRange(const CParamBlock& s, int accessoryMode)
{
    CGainFilter g;
    FillGainFilter(g, s, accessoryMode);
    g.ComputeGainStages();
    return g.m_iRange1;
}

} // namespace control
