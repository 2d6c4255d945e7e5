// Control > Filter Setting: the three filter choices of the setup block, edited in CFilter19.
#include "control/CFilter19.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

#include <algorithm>

void CEcDoc::OnFilterSetting()
{
    if (m_iRunning || g_iEditorMode)
        return;
    const CParamBlock& s = m_setup;
    CFilter19 dialog;
    dialog.m_iTechnique = s.m_iTechnique;
    dialog.m_iSensitivity = s.m_iSensitivity;
    dialog.m_fScanRate = s.m_fScanRate;
    dialog.m_fPulseWidth = s.m_fPulseWidth;
    dialog.m_fSampleWidth = s.m_fSampleWidth;
    dialog.m_fPeriod = s.m_fPulsePeriod;
    dialog.m_fFrequency = s.m_fFrequency;
    dialog.m_fPointsPerSine = s.m_fRunTime; // the field that holds the data points per sine
    dialog.m_fSampleInterval = s.m_fSampleInterval2;
    const int t = s.m_iTechnique;
    // These techniques take their interval from the second sample interval field, the others from
    // the first.
    const bool secondInterval = t == 0 || t == 1 || t == 4 || t == 5 || t == 29 || t == tech::SSF;
    dialog.m_fInterval = secondInterval ? s.m_fSampleInterval2 : s.m_fSampleInterval;
    std::copy(std::begin(s.m_fStepTime), std::end(s.m_fStepTime), dialog.m_fPulseTimes);
    dialog.m_iPotentialSel = s.m_iFilter1;
    dialog.m_iConverterSel = s.m_iFilter2;
    dialog.m_iSignalSel = s.m_iFilter3;
    // For three techniques one plain field is not enough, so the value copied above is replaced by
    // the most demanding one: the shorter of two pulses, or the fastest segment. Widths of 0.05
    // and 0.02 give 0.02.
    if (t == tech::DNPV) {
        dialog.m_fPulseWidth = std::min(s.m_fPulseWidth, s.m_fPulseWidth2);
    } else if (t == tech::SSF) {
        dialog.m_fScanRate = *std::max_element(std::begin(s.m_fSegScanRate), std::end(s.m_fSegScanRate));
    } else if (t == tech::SSTEP) {
        // Each width is a step time less the entry of the same index in m_fSegScanRate.
        // Differences of 0.08, 0.05 and 0.10 give 0.05.
        dialog.m_fPulseWidth = std::min({ s.m_fStepTime[1] - s.m_fSegScanRate[1],
                                          s.m_fStepTime[3] - s.m_fSegScanRate[3],
                                          s.m_fStepTime[5] - s.m_fSegScanRate[5] });
    }
    // Any result but Cancel stores the choices. Only the three selections return to the setup; the
    // other values were input for the dialog.
    if (dialog.DoModal() == plat::kIdCancel)
        return;
    m_setup.m_iFilter1 = dialog.m_iPotentialSel;
    m_setup.m_iFilter2 = dialog.m_iConverterSel;
    m_setup.m_iFilter3 = dialog.m_iSignalSel;
}
