// CListData: the lines of one further working electrode, its potential (or that it scans or
// steps with electrode 1) and its sensitivity, with the older seven-step sensitivity scale.
#include "datafile/techniqueids.h"
#include "listing/CListData.h"
#include "platform/numtext.h"

void CListData::WriteElectrodeLines(int electrode)
{
    if (m_iTechnique == tech::OCPT)
        return;
    // 0 = 1e-3 A/V down to 6 = 1e-9 A/V; another index leaves its value.
    static constexpr float kOldScale[7] = { 1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-8f, 1e-9f };
    for (int c = 0; c < 8; ++c) {
        if (m_iChannelSensIndex[c] >= 0 && m_iChannelSensIndex[c] < 7)
            m_fChannelSens[c] = kOldScale[m_iChannelSensIndex[c]];
    }

    const char* mode = nullptr;
    if (m_iElectrodeMode == 0 || m_iTechnique == tech::IT) {
        m_szLine = plat::Format("E%d = %.3f", electrode, m_fElectrodeE);
        OutputLine();
        m_szLine = plat::Format("Sens%d = %.0e", electrode, m_fElectrodeSens);
        OutputLine();
        m_szLine.clear();
        OutputLine();
        return;
    }
    switch (m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::DPV:
    case tech::NPV:
    case tech::SWV:
    case tech::ACV:
    case tech::SHACV:
    case tech::FTACV:
        mode = "E%d Scan On";
        break;
    case tech::CA:
    case tech::CC:
    case tech::DPA:
    case tech::TPA:
    case tech::STEP:
        mode = "E%d Step On";
        break;
    case tech::SSF:
        mode = "E%d Sweep-Step On";
        break;
    default:
        return;
    }
    m_szLine = plat::Format(mode, electrode);
    OutputLine();
    m_szLine = plat::Format("Sens %d = %.0e", electrode, m_fElectrodeSens);
    OutputLine();
    m_szLine.clear();
    OutputLine();
}
