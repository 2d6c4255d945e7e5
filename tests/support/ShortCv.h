// A short cyclic voltammogram for the tests that run one against the virtual instrument: from
// 0 V up to a high potential and back at 1 V/s, a point per millivolt, no quiet time.
#pragma once

#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"

#include <algorithm>
#include <cmath>

namespace ectest {

/// Makes the document's technique CV and sets the short sweep to highE (V).
inline void SetShortCv(CEcDoc& doc, float highE)
{
    engine::SetDocumentTechnique(doc, tech::CV, 0, 0);
    CParamBlock& s = doc.m_setup;
    s.m_fInitE = 0.0f;
    s.m_fHighE = highE;
    s.m_fLowE = 0.0f;
    s.m_fFinalE = 0.0f;
    s.m_fInitPN = 1.0f;
    s.m_fScanRate = 1.0f;
    s.m_fSampleInterval = s.m_fSampleInterval2 = 0.001f;
    s.m_fSegments = s.m_fSegments2 = 2.0f;
    s.m_fQuietTime = 0.0f;
}

/// The largest magnitude of the measured currents of the data on display (first channel).
inline float PeakCurrent(const CEcDoc& doc)
{
    float peak = 0.0f;
    for (int i = 0; i < doc.m_data.m_iPointCount; ++i)
        peak = std::max(peak, std::abs(doc.m_pRawY[i]));
    return peak;
}

} // namespace ectest
