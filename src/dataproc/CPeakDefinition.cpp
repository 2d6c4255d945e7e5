#include "dataproc/CPeakDefinition.h"

#include "datafile/techniquefamilies.h"
#include "dataproc/CPeakGE.h"
#include "dataproc/CPeakIt.h"

#include <utility>

bool CPeakDefinition::IsTimeBased() const
{
    return tech::IsTimeBasedDetection(m_iTechnique) && !(m_iTechnique == tech::TPA && m_fIncrE != 0.0f);
}

int CPeakDefinition::Edit()
{
    if (IsTimeBased()) {
        CPeakIt dlg;
        dlg.m_bArea = m_bReportArea;
        dlg.m_bRetentionTime = m_bReportPosition;
        dlg.m_bCurrent = m_bReportCurrent;
        dlg.m_fMinHalfWidth = m_fRange;
        dlg.m_fMaxHalfWidth = m_fMaxHalfWidth;
        dlg.m_bHalfWidth = m_bReportHalf;
        dlg.m_iThreshold = m_iThresholdIdx;
        dlg.m_iPolarity = m_iPolarity;
        if (dlg.DoModal() != plat::kIdOk)
            return 0;
        m_bReportArea = dlg.m_bArea;
        m_bReportPosition = dlg.m_bRetentionTime;
        m_bReportCurrent = dlg.m_bCurrent;
        m_fRange = dlg.m_fMinHalfWidth;
        m_fMaxHalfWidth = dlg.m_fMaxHalfWidth;
        m_bReportHalf = dlg.m_bHalfWidth;
        m_iThresholdIdx = dlg.m_iThreshold;
        m_iPolarity = dlg.m_iPolarity;
        // The half widths in order, the maximum at least 1.1 times the minimum.
        if (m_fMaxHalfWidth < m_fRange)
            std::swap(m_fRange, m_fMaxHalfWidth);
        if (m_fRange * 1.1f > m_fMaxHalfWidth)
            m_fMaxHalfWidth = m_fRange * 1.1f;
        if (m_iThresholdIdx >= 0 && m_iThresholdIdx < CPeakIt::kThresholds)
            m_fThreshold = CPeakIt::ThresholdCurrent(m_iThresholdIdx);
        return 1;
    }
    CPeakGE dlg;
    dlg.m_iShape = m_iPeakShape;
    dlg.m_bArea = m_bReportArea;
    dlg.m_bPotential = m_bReportPosition;
    dlg.m_bHalfPotential = m_bReportHalf;
    dlg.m_bCurrent = m_bReportCurrent;
    dlg.m_fRange = m_fRange;
    if (dlg.DoModal() != plat::kIdOk)
        return 0;
    m_iPeakShape = dlg.m_iShape;
    m_bReportArea = dlg.m_bArea;
    m_bReportPosition = dlg.m_bPotential;
    m_bReportHalf = dlg.m_bHalfPotential;
    m_bReportCurrent = dlg.m_bCurrent;
    m_fRange = dlg.m_fRange;
    return 1;
}
