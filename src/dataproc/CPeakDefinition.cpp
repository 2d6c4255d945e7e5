/*
 * Edits the peak search settings in one of two dialogs, chosen by IsTimeBased. Each branch lists
 * its member and field pairs once and runs that list with "in" before the dialog and "out" after
 * OK, so Cancel leaves the record untouched.
 */
#include "dataproc/CPeakDefinition.h"

#include "datafile/techniquefamilies.h"
#include "dataproc/CPeakGE.h"
#include "dataproc/CPeakIt.h"

#include <utility>

bool CPeakDefinition::IsTimeBased() const
{
    // TPA counts as time based only while its potential increment is exactly 0.
    return tech::IsTimeBasedDetection(m_iTechnique) && !(m_iTechnique == tech::TPA && m_fIncrE != 0.0f);
}

int CPeakDefinition::Edit()
{
    const auto in = [](auto& member, const auto& field) { member = field; };
    const auto out = [](const auto& member, auto& field) { field = member; };
    if (IsTimeBased()) {
        CPeakIt dlg;
        // The dialog's members and the record's fields, pair by pair.
        const auto pairs = [&](auto f) {
            f(dlg.m_bArea, m_bReportArea);
            f(dlg.m_bRetentionTime, m_bReportPosition);
            f(dlg.m_bCurrent, m_bReportCurrent);
            // m_fRange serves both dialogs: here it is the minimum half width, in the other branch
            // the range.
            f(dlg.m_fMinHalfWidth, m_fRange);
            f(dlg.m_fMaxHalfWidth, m_fMaxHalfWidth);
            f(dlg.m_bHalfWidth, m_bReportHalf);
            f(dlg.m_iThreshold, m_iThresholdIdx);
            f(dlg.m_iPolarity, m_iPolarity);
        };
        pairs(in);
        if (dlg.DoModal() != plat::kIdOk)
            return 0;
        pairs(out);
        // The half widths in order, the maximum at least 1.1 times the minimum.
        if (m_fMaxHalfWidth < m_fRange)
            std::swap(m_fRange, m_fMaxHalfWidth);
        // A minimum of 2 with a maximum of 2 gives 2.2; entries of 3 and 1 are swapped to 1 and 3
        // and then left alone.
        if (m_fRange * 1.1 > m_fMaxHalfWidth)
            m_fMaxHalfWidth = static_cast<float>(m_fRange * 1.1);
        // An index outside the table keeps the former m_fThreshold.
        if (m_iThresholdIdx >= 0 && m_iThresholdIdx < CPeakIt::kThresholds)
            m_fThreshold = CPeakIt::ThresholdCurrent(m_iThresholdIdx);
        return 1;
    }
    CPeakGE dlg;
    const auto pairs = [&](auto f) {
        f(dlg.m_iShape, m_iPeakShape);
        f(dlg.m_bArea, m_bReportArea);
        f(dlg.m_bPotential, m_bReportPosition);
        f(dlg.m_bHalfPotential, m_bReportHalf);
        f(dlg.m_bCurrent, m_bReportCurrent);
        f(dlg.m_fRange, m_fRange);
    };
    pairs(in);
    if (dlg.DoModal() != plat::kIdOk)
        return 0;
    pairs(out);
    return 1;
}
