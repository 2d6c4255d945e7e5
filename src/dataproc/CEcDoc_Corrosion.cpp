// Analysis > Special Analysis: the corrosion analysis of Tafel data. The dialog works on a copy
// of the present data and the stored settings; OK stores the results, the Tafel fit ranges the
// view draws and the chosen segment as the display window.
#include "dataproc/CCorr.h"
#include "doc/CEcDoc.h"

#include <algorithm>

void CEcDoc::OnSpecialAnalysis()
{
    if (DataProcBlocked())
        return;
    CCorr dlg;
    dlg.m_iSegment = m_iCorrSegment;
    dlg.m_fFirstE = m_data.m_fInitE;
    dlg.m_fSecondE = m_data.m_fFinalE;
    const int count = std::clamp(m_setup.m_iPointCount, 0, m_iDataLength);
    // A scan reversed during the run ends its first segment where it turned back.
    if (m_setup.m_iOption59 && m_setup.m_fInitE != m_setup.m_fFinalE) {
        const bool rising = m_setup.m_fInitE < m_setup.m_fFinalE;
        for (int i = 0; i + 1 < count; ++i) {
            if (rising ? m_pRawX[i + 1] < m_pRawX[i] : m_pRawX[i + 1] > m_pRawX[i]) {
                dlg.m_fSecondE = m_pRawX[i];
                break;
            }
        }
    }
    dlg.m_fSampleInterval = m_data.m_fSampleInterval;
    dlg.m_iPointCount = count;
    dlg.m_iSegmentCount = static_cast<int>(m_setup.m_fSegments);
    // A zero sample interval (a file can hold one) leaves the first segment without points:
    // nothing to analyse. A stored second segment that these data do not reach opens the
    // dialog all the same, where segment "1" can be chosen again.
    int first = 0;
    int end = 0;
    CCorr::SegmentWindow(0, dlg.m_fFirstE, dlg.m_fSecondE, dlg.m_fSampleInterval, count, first, end);
    if (end <= first) {
        ShowError(kDocErrNoData);
        return;
    }
    dlg.SetData(m_pRawX, m_pRawY, count);
    dlg.m_fDensity = m_fCorrDensity;
    dlg.m_fFormulaWeight = m_fCorrFormulaWeight;
    dlg.m_fElectrons = m_fCorrElectrons;
    dlg.m_fArea = m_setup.m_fElectrodeArea;
    dlg.m_iFixAnodic = m_iCorrFixAnodic;
    dlg.m_iFixCathodic = m_iCorrFixCathodic;
    dlg.m_fEqPotential = m_fCorrEqPotential;
    dlg.m_fAnoFrom = m_fCorrAnoFromE;
    dlg.m_fAnoTo = m_fCorrAnoToE;
    dlg.m_fCatFrom = m_fCorrCatFromE;
    dlg.m_fCatTo = m_fCorrCatToE;
    dlg.m_fRangeWidth = m_fCorrRangeWidth;
    dlg.m_fAnoSlope = m_fCorrAnoSlope;
    dlg.m_fCatSlope = m_fCorrCatSlope;
    dlg.m_fAnoRawSlope = m_fCorrAnoRawSlope;
    dlg.m_fCatRawSlope = m_fCorrCatRawSlope;
    dlg.m_fPolResistance = m_fCorrLinPolR;
    dlg.m_fCorrCurrent = m_fCorrCurrent;
    dlg.m_fRateMilYear = m_fCorrRateMilYear;
    dlg.m_fRateAngsMin = m_fCorrRateAngsMin;
    dlg.m_fRateGramHr = m_fCorrRateGramHr;
    dlg.m_fAnoIntercept = m_fCorrAnoIntercept;
    dlg.m_fCatIntercept = m_fCorrCatIntercept;
    if (dlg.DoModal() != plat::kIdOk)
        return;

    m_iCorrSegment = dlg.m_iSegment;
    m_fCorrDensity = dlg.m_fDensity;
    m_fCorrFormulaWeight = dlg.m_fFormulaWeight;
    m_fCorrElectrons = dlg.m_fElectrons;
    m_setup.m_fElectrodeArea = dlg.m_fArea;
    m_iCorrFixAnodic = dlg.m_iFixAnodic;
    m_iCorrFixCathodic = dlg.m_iFixCathodic;
    m_fCorrEqPotential = dlg.m_fEqPotential;
    m_fCorrAnoFromE = dlg.m_fAnoFrom;
    m_fCorrAnoToE = dlg.m_fAnoTo;
    m_fCorrCatFromE = dlg.m_fCatFrom;
    m_fCorrCatToE = dlg.m_fCatTo;
    m_fCorrRangeWidth = dlg.m_fRangeWidth;
    m_fCorrAnoSlope = dlg.m_fAnoSlope;
    m_fCorrCatSlope = dlg.m_fCatSlope;
    m_fCorrAnoRawSlope = dlg.m_fAnoRawSlope;
    m_fCorrCatRawSlope = dlg.m_fCatRawSlope;
    m_fCorrAnoLineSlope = dlg.m_fAnoRawSlope;
    m_fCorrCatLineSlope = dlg.m_fCatRawSlope;
    m_fCorrLinPolR = dlg.m_fPolResistance;
    m_fCorrCurrent = dlg.m_fCorrCurrent;
    m_fCorrRateMilYear = dlg.m_fRateMilYear;
    m_fCorrRateAngsMin = dlg.m_fRateAngsMin;
    m_fCorrRateGramHr = dlg.m_fRateGramHr;
    m_fCorrAnoIntercept = dlg.m_fAnoIntercept;
    m_fCorrCatIntercept = dlg.m_fCatIntercept;
    m_iCorrAnoFrom = dlg.m_iAnoFirst;
    m_iCorrAnoTo = dlg.m_iAnoLast;
    m_iCorrCatFrom = dlg.m_iCatFirst;
    m_iCorrCatTo = dlg.m_iCatLast;
    m_iCorrPoint = dlg.m_iEqIndex;
    m_data.m_iWindowFirst = dlg.m_iSegFirst;
    m_data.m_iWindowLast = dlg.m_iSegEnd;
    m_data.m_iPointCount = dlg.m_iSegEnd - dlg.m_iSegFirst;
    ResetPlotMode();
    m_iCorrosionPlot = 1;
    UpdateAllViews(nullptr);
}
