// The filter and gain-stage decision (stand-in: sensitivity range, no gain stage, automatic
// filters).
#include "control/CGainFilter.h"

namespace {

// Sensitivity index i (10^-(i+1) A/V) to the current-range code of the same scale.
int RangeOfIndex(int index)
{
    const int code = index + 1;
    return code < 1 ? 1 : (code > 12 ? 12 : code);
}

} // namespace

void CGainFilter::ComputeGainStages()
{
    m_iRange = RangeOfIndex(m_iSensIndex);
    m_iRange2 = RangeOfIndex(m_iSensIndex2);
    for (int& f : m_iTempFilter)
        f = 0;
    m_iGainWord[0] = m_iGainWord[1] = 0;
    for (int& s : m_iSelector)
        s = 0;
    m_iFilterSel = 0;
    m_iGainStageSel = 0;
}

int CGainFilter::GetAutoConverterFilter() const
{
    return 0;
}

int CGainFilter::GetManualConverterFilter() const
{
    return m_iManualFilter;
}

int CGainFilter::GetAutoConverterFilter2() const
{
    return 0;
}

int CGainFilter::GetManualConverterFilter2() const
{
    return m_iManualFilter2;
}

int CGainFilter::GetAutoPotentialFilter() const
{
    return 0;
}

int CGainFilter::GetAutoSignalFilter() const
{
    return 0;
}

int CGainFilter::GetAutoSignalFilter2() const
{
    return 0;
}
