// A reversible couple for the tests that simulate a voltammogram: A + e = B at 1 mM with ko 10,
// swept from 0.5 V to -0.5 V and back at 0.1 V/s in 1 mV steps.
#pragma once

#include "doc/CEcDoc.h"

#include <algorithm>

namespace ectest {

/// Sets the document's mechanism, simulation settings and sweep to the couple above; the
/// technique is left to the caller.
inline void SetSimulatedCouple(CEcDoc& doc)
{
    doc.m_strMechanism = "A + e = B\r\n";
    CSimSettings& sim = doc.m_simSetup;
    sim.m_speciesCount = 2;
    sim.m_equationCount = 1;
    sim.m_speciesLetters[1] = u'A';
    sim.m_speciesLetters[2] = u'B';
    const char16_t equation[] = u"A+e=B";
    std::copy(equation, equation + 5, sim.m_equationText[0]);
    sim.m_k[1] = 10.0f;
    sim.m_conc[1] = 0.001f;
    CParamBlock& s = doc.m_setup;
    s.m_fInitE = s.m_fHighE = 0.5f;
    s.m_fLowE = -0.5f;
    s.m_fSegments = s.m_fSegments2 = 2.0f;
    s.m_fScanRate = 0.1f;
    s.m_fSampleInterval = 0.001f;
}

} // namespace ectest
