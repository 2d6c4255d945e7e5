// The Graphics commands that switch how the user works on the graph: Zoom In arms the zoom box
// of the next drag, Manual Results lets peaks be marked by hand, Peak Definition edits the
// settings of the peak search and of the peak results on the graph.
#include "datafile/techniqueids.h"
#include "dataproc/CPeakDefinition.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"

namespace {

bool WindowEmpty(const CEcDoc& doc)
{
    return doc.m_data.m_iWindowLast - doc.m_data.m_iWindowFirst < 1;
}

} // namespace

void CEcDoc::OnZoomIn()
{
    if (m_iRunning || g_iEditorMode)
        return;
    m_iZoomMode = m_iZoomMode ? 0 : 1;
    m_iBaselineMode = 0;
    m_iModifyMode = 0;
    m_iManualResultsMode = 0;
    if (WindowEmpty(*this)) {
        ShowError(kDocErrNoData);
        return;
    }
    // Turned off while zoomed, the graph returns to the full range at once.
    if (!m_iZoomMode && m_iZoomed) {
        m_iZoomed = 0;
        UpdateAllViews(nullptr);
    }
}

void CEcDoc::OnManualResults()
{
    if (m_iRunning || g_iEditorMode)
        return;
    const int first = m_data.m_iWindowFirst;
    const int end = m_data.m_iWindowLast;
    const int plot = m_setup.m_iPlotData;
    const int shown = m_iManualResultsShown;

    // The data are prepared for marking: one sweep segment, the current or the potential plot.
    switch (m_setup.m_iTechnique) {
    case tech::CV:
    case tech::LSV:
    case tech::SCV:
    case tech::TAFEL: {
        const int last = m_setup.m_iSegmentTo;
        m_setup.m_iSegmentTo = m_setup.m_iSegmentFrom;
        PrepareDisplayData();
        m_setup.m_iSegmentTo = last;
        break;
    }
    case tech::CA:
    case tech::CC:
        m_setup.m_iPlotData = 1;
        PrepareDisplayData();
        break;
    case tech::CP:
    case tech::PSA:
    case tech::CPCR:
    case tech::ISTEP:
    case tech::GCD:
    case tech::GITT:
        m_setup.m_iPlotData = 2;
        PrepareDisplayData();
        break;
    default:
        PrepareDisplayData();
        break;
    }
    if (WindowEmpty(*this)) {
        ShowError(kDocErrNoData);
        return;
    }
    m_iZoomMode = 0;
    m_iZoomed = 0;
    m_iBaselineMode = 0;
    m_iModifyMode = 0;
    m_iManualResultsMode = m_iManualResultsMode ? 0 : 1;
    m_iManualResultsShown = m_iManualResultsMode;
    if (m_iManualResultsMode
        && (m_data.m_iWindowFirst != first || m_data.m_iWindowLast != end || m_setup.m_iPlotData != plot || !shown))
        UpdateAllViews(nullptr);
}

void CEcDoc::OnPeakDefinition()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CPeakDefinition r;
    r.m_bManualResults = m_iManualResultsMode;
    r.m_bReportArea = g_iReportPeakArea;
    r.m_bReportPosition = g_iReportPeakPotential;
    r.m_bReportHalf = g_iReportHalfPeak;
    r.m_bReportCurrent = g_iReportPeakCurrent;
    r.m_iTechnique = m_setup.m_iTechnique;
    r.m_iPeakShape = m_setup.m_iPeakShape;
    r.m_iPeakPlotType = m_iPeakPlotType;
    r.m_iThresholdIdx = m_setup.m_iHeader59;
    r.m_iPolarity = m_setup.m_iHeader58;
    r.m_fRange = m_setup.m_fPeakWidth;
    r.m_fMaxHalfWidth = m_setup.m_fPeakParam2;
    r.m_fThreshold = m_setup.m_fPeakParam3;
    r.m_fPhase = m_setup.m_fPhase;
    r.m_fIncrE = m_setup.m_fIncrE;
    const CPeakDefinition old = r;
    if (!r.Edit())
        return;

    m_setup.m_iPeakShape = m_data.m_iPeakShape = r.m_iPeakShape;
    m_iPeakPlotType = r.m_iPeakPlotType;
    m_setup.m_iHeader59 = r.m_iThresholdIdx;
    m_setup.m_iHeader58 = r.m_iPolarity;
    g_iReportPeakArea = r.m_bReportArea;
    g_iReportPeakPotential = r.m_bReportPosition;
    g_iReportHalfPeak = r.m_bReportHalf;
    g_iReportPeakCurrent = r.m_bReportCurrent;
    m_setup.m_fPeakWidth = r.m_fRange;
    m_setup.m_fPeakParam2 = r.m_fMaxHalfWidth;
    m_setup.m_fPeakParam3 = r.m_fThreshold;
    CopyPeakDefinition(m_data, m_setup);
    m_setup.m_fPhase = r.m_fPhase;

    // The peaks on the graph change with the search settings; the report options alone and a
    // graph in Manual Results change nothing drawn.
    if (!m_iManualResultsMode
        && (r.m_iPeakShape != old.m_iPeakShape || r.m_iPolarity != old.m_iPolarity || r.m_fRange != old.m_fRange
            || r.m_fMaxHalfWidth != old.m_fMaxHalfWidth || r.m_fThreshold != old.m_fThreshold))
        UpdateAllViews(nullptr);
}
