// The circuit editor's results taken into the document after every paint of the editor: the
// time stamps and identity words, the element and link tables, and a simulated spectrum (as the
// present data) or a fitted curve (as the second data block).
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/programversion.h"
#include "engine/runglobals.h"
#include "engine/runsetupfields.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstring>

namespace {

// The part of an element record the document takes: all but its last 60 bytes.
constexpr std::size_t kElementBytesTaken = 216;
// The editor keeps a fitted curve this many entries after the present one.
constexpr int kFittedOffset = 2600;

} // namespace

void CEcDoc::TakeCircuitResult()
{
    if (!m_pCircuitEditor)
        return;
    CCircuitEditor& ed = *m_pCircuitEditor;
    const int kind = ed.m_resultKind;
    if (kind != 1 && kind != 2)
        return;
    // A simulated spectrum is new data, made now by this program; a fit keeps the measurement
    // with its date and identity and adds the fitted curve. Either is a result not yet saved.
    if (kind == 1) {
        for (CParamBlock* block : { &m_setup, &m_data }) {
            engine::StampRunTime(*block);
            block->m_iModel = m_setup.m_iInstrumentModel;
            block->m_iModelRevision = g_iInstrumentModelExt;
        }
        m_setup.m_iHeader82 = g_iFirmwareWord;
        m_setup.m_iHeader83 = kProgramVersion;
        // The spectrum is data of the technique the editor works for, which the saved file names:
        // the data block, whose names head the view, no longer names the data shown before (a
        // voltammogram when the technique was switched to impedance before Sim > Mechanism).
        m_data.m_iTechnique = m_setup.m_iTechnique;
        m_data.m_strTechAbbr = m_setup.m_strTechAbbr;
        m_data.m_strTechName = m_setup.m_strTechName;
    }
    m_iDataSaved = 0;

    // The tables are copied record by record in memory.
    m_setup.m_iSourceSimulation = 1;
    m_iElementCount = ed.m_elementCount;
    m_iLinkCount = ed.m_linkCount;
    const int elements = std::min<int>(static_cast<int>(ed.m_elements.size()) - 1, 20);
    for (int k = 1; k <= elements; ++k)
        std::memcpy(static_cast<void*>(&m_elements[k]), &ed.m_elements[k], kElementBytesTaken);
    const int links = std::min<int>(static_cast<int>(ed.m_links.size()) - 1, 40);
    for (int k = 0; k <= links; ++k)
        m_links[k] = ed.m_links[k];

    // The curve: n points of frequency, Z' and Z'' in four blocks of the arrays, no more than the
    // arrays and the editor's lists hold.
    const int listed = static_cast<int>(std::min({ ed.m_dataFreq.size(), ed.m_dataZre.size(), ed.m_dataZim.size() }));
    int n = std::max(ed.m_dataCount, 0);
    n = std::min(n, m_iDataLength / 4);
    n = std::min(n, kind == 1 ? listed : std::max(listed - kFittedOffset, 0));
    ed.m_resultKind = 0;
    m_setup.m_iPointCount = n;
    if (!HasDataArrays())
        return;
    if (kind == 1) {
        m_setup.m_iSourceFit = 0;
        for (int i = 0; i < n; ++i) {
            m_pRawX[i] = ed.m_dataFreq[i];
            m_pRawY[i] = ed.m_dataZre[i];
            m_pRawY[n + i] = ed.m_dataZim[i];
            m_pRawX[2 * n + i] = 0.0f;
            m_pRawY[2 * n + i] = 0.0f;
            m_pRawY[3 * n + i] = 0.0f;
        }
        for (CParamBlock* block : { &m_setup, &m_data }) {
            block->m_fLowFreq = ed.m_freqLow;
            block->m_fHighFreq = ed.m_freqHigh;
            std::fill(block->m_iImpPoints + 1, block->m_iImpPoints + 12, ed.m_pointsPerDecade);
        }
        return;
    }
    m_setup.m_iSourceFit = 1;
    for (int i = 0; i < n; ++i) {
        m_pRawX[2 * n + i] = ed.m_dataFreq[kFittedOffset + i];
        m_pRawY[2 * n + i] = ed.m_dataZre[kFittedOffset + i];
        m_pRawY[3 * n + i] = ed.m_dataZim[kFittedOffset + i];
    }
}
