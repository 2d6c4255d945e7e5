#include "support/DataFiles.h"

#include "datafile/CExpData.h"

#include <memory>

namespace ectest {

std::string
WriteDataFile(const std::string& dir, const std::string& name, const std::function<void(CExpData&)>& fill, int length)
{
    auto file = std::make_unique<CExpData>(length);
    fill(*file);
    const std::string path = dir + "/" + name;
    return file->WriteDataFile(path) ? path : std::string();
}

void FillCv(CExpData& d, int n, float scale, const std::string& header)
{
    d.m_iTechnique = 0;
    d.m_strTechAbbr = "CV";
    d.m_strTechName = "Cyclic Voltammetry";
    d.m_strHeader = header;
    d.m_iPointCount = n;
    d.m_iWindowLast = n;
    d.m_fInitE = -0.5f;
    d.m_fHighE = -0.5f + 0.001f * static_cast<float>(n);
    d.m_fLowE = -0.5f;
    d.m_fInitPN = 1.0f;
    d.m_fIncrE = 0.001f;
    d.m_fSampleInterval = 0.001f;
    d.m_fSegments = 1.0f;
    d.m_iSegmentFrom = 1;
    d.m_iSegmentTo = 1;
    d.m_iSourceExperiment = 1;
    for (int i = 0; i < n; ++i)
        d.m_pY[i] = scale * 1e-9f * static_cast<float>(i + 1);
}

} // namespace ectest
