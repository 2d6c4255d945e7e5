// The document's Graphics commands: Graph Options with its tail for a plot type changed without
// the dialog, Color and Legend, and Font.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/docerrors.h"
#include "engine/runglobals.h"
#include "graph/CColor.h"
#include "graph/CFontDlg.h"
#include "graph/CGraphOptions.h"

#include <algorithm>
#include <iterator>

namespace {

// The image plots of scanning-probe data keep their grid and colour bar apart from the graphs'.
bool IsImageData(const CEcDoc& doc)
{
    return doc.m_setup.m_iTechnique == tech::SECM && (doc.m_data.m_iPlotData == 8 || doc.m_data.m_iPlotData == 9);
}

// The fields the record exchanges in and out, pair by pair: f(place, record field). The screen
// and printer flags are the slots of g_iGraphShow; the setup block keeps the user titles
// (m_strText5..8) with their switches (m_iOption6, m_iOption7), the freeze switches
// (m_iOption64..66) with the ranges (m_fXMin .. m_fY2Max), the plot and data selectors and the
// image's Z data and data choice (m_iHeader47, m_iHeader48).
template <class F>
void PairRecord(CEcDoc& doc, CGraphOptions& r, F f)
{
    CParamBlock& s = doc.m_setup;
    f(g_iGraphShow[0], r.m_bPrnBaseline);
    f(g_iGraphShow[1], r.m_bPrnHeader);
    f(g_iGraphShow[2], r.m_bPrnAxis);
    f(g_iGraphShow[3], r.m_bPrnParam);
    f(g_iGraphShow[4], r.m_bPrnResult);
    f(g_iGraphShow[5], r.m_bScrAxis);
    f(g_iGraphShow[6], r.m_bScrBaseline);
    f(g_iGraphShow[7], r.m_bScrHeader);
    f(g_iGraphShow[8], r.m_bScrParam);
    f(g_iGraphShow[9], r.m_bScrResult);
    f(s.m_iOption64, r.m_bXFreeze);
    f(s.m_iOption65, r.m_bYFreeze);
    f(s.m_iOption66, r.m_bZFreeze);
    f(g_iYFreezeRun, r.m_bYFreezeRun);
    f(g_iXGrid, r.m_bXGrid);
    f(g_iYGrid, r.m_bYGrid);
    f(doc.m_iXInvert, r.m_bXInvert);
    f(doc.m_iYInvert, r.m_bYInvert);
    f(doc.m_bZInvert, r.m_bZInvert);
    f(s.m_iOption6, r.m_bXTitle);
    f(s.m_iOption7, r.m_bYTitle);
    f(g_iEvsReference, r.m_bEvsRef);
    f(s.m_iCurrentDensity, r.m_bCurrentDensity);
    f(g_iCursorLock, r.m_bCursorLock);
    f(g_iCvTimeDisplay, r.m_bCvTimeDisplay);
    f(g_iApplySegmentsToOverlay, r.m_bApplyToOverlay);
    f(doc.m_iPlotType, r.m_iPlotType);
    f(doc.m_iPlotType2, r.m_iPlotType2);
    f(s.m_iHeader47, r.m_iSecmZData);
    f(s.m_iHeader48, r.m_iSecmDataSel);
    f(s.m_iDataChannel, r.m_iDataSel);
    f(s.m_iSegmentFrom, r.m_iSegFirst);
    f(s.m_iSegmentTo, r.m_iSegLast);
    f(s.m_fPhase, r.m_fPhase);
    f(doc.m_fSunIntensity, r.m_fSunIntensity);
    f(s.m_fElectrodeArea, r.m_fElectrodeArea);
    f(s.m_fXMin, r.m_fXFreezeFrom);
    f(s.m_fXMax, r.m_fXFreezeTo);
    f(s.m_fYMin, r.m_fYFreezeFrom);
    f(s.m_fYMax, r.m_fYFreezeTo);
    f(s.m_fY2Min, r.m_fZFreezeFrom);
    f(s.m_fY2Max, r.m_fZFreezeTo);
    f(g_fXScale, r.m_fXScale);
    f(g_fYScale, r.m_fYScale);
    f(doc.m_fOverlayDelay, r.m_fOverlayDelay);
    f(s.m_strHeader, r.m_szHeader);
    f(s.m_strNote, r.m_szNote);
    f(s.m_strText5, r.m_szXTitle);
    f(s.m_strText6, r.m_szXUnit);
    f(s.m_strText7, r.m_szYTitle);
    f(s.m_strText8, r.m_szYUnit);
    f(g_strText10, r.m_szRefElectrode);
    f(doc.m_bVtkProjectionsOnly, r.m_bVtkProjectionsOnly);
}

// The record from the document and the global graph settings.
void FillRecord(CEcDoc& doc, CGraphOptions& r)
{
    PairRecord(doc, r, [](const auto& place, auto& field) { field = place; });
    const CParamBlock& s = doc.m_setup;
    // No slot of the data holds a measured current curve of chronopotentiometry.
    r.m_bCurrentData = 0;
    r.m_bSecondChannel = s.m_iSecondChannel;
    r.m_bVoltageData = s.m_iAux;
    r.m_bQcmFreqData = s.m_iQcmFreq;
    r.m_bQcmResData = s.m_iQcmRes;
    r.m_iTechnique = s.m_iTechnique;
    r.m_iProbeMode = s.m_iSecmMode;
    r.m_iEcnMode = s.m_iEcnMode;
    r.m_iRunCount = doc.m_iRunCount;
    r.m_fSegCount = s.m_fSegments;
    // The dialog shows the kind of three-dimensional plot built; the choice is the kind wanted.
    r.m_iVtkZplotType = doc.m_iVtkZplotTypeBuilt;
}

// The fields the record exchanges in and out, back to their places.
void TakeRecord(CEcDoc& doc, CGraphOptions& r)
{
    PairRecord(doc, r, [](auto& place, const auto& field) { place = field; });
    doc.m_iVtkZplotType = r.m_iVtkZplotType;
    // The Data 2 list of sweep-step data with a voltage channel is the display half the
    // presentation shows: "Current" (column 0) or "voltage" (column 1).
    if (r.m_iTechnique == tech::SSF && r.m_bVoltageData)
        doc.m_iDisplayHalf = r.m_iPlotType2 == 1 ? 1 : 0;
}

} // namespace

int CEcDoc::ListedPlotTypes() const
{
    // The lists that hold every plot type the presentation draws; the second harmonic's shows
    // three of the five it derives, so it is none of them.
    switch (m_setup.m_iTechnique) {
    case tech::TAFEL:
        return 3;
    case tech::ACV:
        return m_setup.m_iQcmFreq ? 8 : 5;
    case tech::SECM:
        return 10;
    default:
        return 0;
    }
}

void CEcDoc::SyncZplotSource()
{
    m_iVtkPlotOn = m_setup.m_iTechnique == tech::IMP && m_iPlotType == 4 ? 1 : 0;
    if (m_iVtkPlotOn && !m_iZplotSourceMade) {
        vtk_makeSource_Zplot();
        m_iZplotSourceMade = 1;
    } else if (!m_iVtkPlotOn && m_iZplotSourceMade) {
        ReleaseZplotSource();
        m_iZplotSourceMade = 0;
    }
}

int CEcDoc::RebuildDisplay(bool keep)
{
    if (keep)
        return 1;
    if (m_setup.m_iPointCount < 1)
        return 0;
    m_iManualResultsMode = 0;
    m_iManualResultsShown = 0;
    m_setup.m_iPlotData = m_iPlotType;
    PrepareDisplayData();
    return 1;
}

void CEcDoc::FinishGraphicsCommand(bool zplot)
{
    if (m_data.m_iWindowLast - m_data.m_iWindowFirst < 1) {
        ShowError(kDocErrNoData);
        return;
    }
    m_iBaselineMode = 0;
    m_iModifyMode = 0;
    m_iPresentDataPlot = 1;
    if (zplot)
        SyncZplotSource();
    UpdateAllViews(nullptr);
}

void CEcDoc::StoreGraphOptions()
{
    m_data.m_iOption6 = m_setup.m_iOption6;
    m_data.m_iOption7 = m_setup.m_iOption7;
    m_data.m_strHeader = m_setup.m_strHeader;
    m_data.m_strNote = m_setup.m_strNote;
    m_data.m_strText10 = g_strText10;
    m_data.m_iOption64 = m_setup.m_iOption64;
    m_data.m_iOption65 = m_setup.m_iOption65;
    m_data.m_iOption66 = m_setup.m_iOption66;
    m_data.m_fXMin = m_setup.m_fXMin;
    m_data.m_fXMax = m_setup.m_fXMax;
    m_data.m_fYMin = m_setup.m_fYMin;
    m_data.m_fYMax = m_setup.m_fYMax;
    m_data.m_fY2Min = m_setup.m_fY2Min;
    m_data.m_fY2Max = m_setup.m_fY2Max;
    WriteSettingsFile(0);
    // The titles of an X-Y, peak-parameter or semilog plot belong to that plot.
    if (!m_iXYPlotMode && !m_iPeakParamPlot && !m_iSemilogPlot) {
        m_data.m_strText5 = m_setup.m_strText5;
        m_data.m_strText6 = m_setup.m_strText6;
        m_data.m_strText7 = m_setup.m_strText7;
        m_data.m_strText8 = m_setup.m_strText8;
    }
}

void CEcDoc::OnGraphOptions()
{
    if (m_iRunning || g_iEditorMode)
        return;
    const int plotType = m_iPlotType;
    const int plotType2 = m_iPlotType2;
    const int dataSel = m_setup.m_iDataChannel;
    const int segFirst = m_setup.m_iSegmentFrom;
    const int segLast = m_setup.m_iSegmentTo;
    const float phase = m_setup.m_fPhase;
    const float area = m_setup.m_fElectrodeArea;
    const int xFreeze = m_setup.m_iOption64;
    const int yFreeze = m_setup.m_iOption65;

    CGraphOptions r;
    FillRecord(*this, r);
    r.m_b3dColor =
        m_data.m_iTechnique == tech::SECM && (m_data.m_iPlotData == 8 || m_data.m_iPlotData == 9) ? m_bImageColor : 0;
    r.m_b3dGridlines = r.m_b3dTriangulate = r.m_b3dYScale = r.m_b3dSmoothing = r.m_b3dGlasses = 0;
    r.m_f3dZScale = 1.0f;
    r.m_i3dAxes = -1;
    if (!r.EditOptions())
        return;

    // A freeze switched on or off ends a zoom; the graph's tick counts become automatic until
    // the presentation copies the user's counts again.
    if (r.m_bXFreeze != xFreeze || r.m_bYFreeze != yFreeze) {
        m_iZoomed = 0;
        m_data.m_iHeader43 = m_data.m_iHeader44 = m_data.m_iHeader45 = m_data.m_iHeader46 = 0;
    }
    if (m_iPlotLayout == 3)
        m_iPlotLayout = 0;
    TakeRecord(*this, r);
    StoreGraphOptions();

    const bool sameData = m_iPlotType == plotType && m_iPlotType2 == plotType2 && m_setup.m_iDataChannel == dataSel
        && m_setup.m_iSegmentFrom == segFirst && m_setup.m_iSegmentTo == segLast && m_setup.m_fPhase == phase
        && m_setup.m_fElectrodeArea == area && m_iPeakPlotType == m_iPlotType;
    if (!RebuildDisplay(InSpecialPlotMode() && sameData))
        return;
    FinishGraphicsCommand(true);
}

void CEcDoc::ApplyGraphOptions()
{
    if (m_iPlotLayout == 3)
        m_iPlotLayout = 0;
    StoreGraphOptions();
    Redisplay(true);
}

void CEcDoc::OnGraphicsColor()
{
    if (m_iRunning || g_iEditorMode)
        return;
    const bool image = IsImageData(*this);
    CColor dialog;
    std::copy(std::begin(g_crCustom), std::end(g_crCustom), dialog.m_crCustom);
    for (int k = 0; k < CColor::kCurves; ++k) {
        dialog.m_iLegend[k] = g_iCurveStyle[k];
        dialog.m_iMarkSize[k] = g_iCurveSize[k];
        dialog.m_iInterval[k] = m_iCurveInterval[k];
        dialog.m_crCurve[k] = g_crCurve[k];
    }
    dialog.m_iAxisThickness = g_iAxisThickness;
    dialog.m_crBkgnd = g_crBackground;
    dialog.m_crGrid = g_crElement[0];
    dialog.m_crAxis = g_crElement[1];
    dialog.m_iGridStyle = image ? m_iImageGridDensity : g_iGridStyle;
    dialog.m_iColorBar = image ? m_iImageColorBar : g_iColorBar;
    dialog.m_iImageMode = image ? CColor::kImageMode : 0;
    if (dialog.DoModal() != plat::kIdOk)
        return;

    std::copy(std::begin(dialog.m_crCustom), std::end(dialog.m_crCustom), g_crCustom);
    for (int k = 0; k < CColor::kCurves; ++k) {
        g_iCurveStyle[k] = dialog.m_iLegend[k];
        g_iCurveSize[k] = dialog.m_iMarkSize[k];
        m_iCurveInterval[k] = dialog.m_iInterval[k];
        g_crCurve[k] = dialog.m_crCurve[k];
    }
    g_iAxisThickness = dialog.m_iAxisThickness;
    g_crBackground = dialog.m_crBkgnd;
    g_crElement[0] = dialog.m_crGrid;
    g_crElement[1] = dialog.m_crAxis;
    (image ? m_iImageGridDensity : g_iGridStyle) = dialog.m_iGridStyle;
    (image ? m_iImageColorBar : g_iColorBar) = dialog.m_iColorBar;
    WriteSettingsFile(0);
    Redisplay(false);
}

void CEcDoc::OnGraphicsFont()
{
    if (m_iRunning || g_iEditorMode)
        return;
    CFontDlg dialog;
    for (int row = 0; row < CFontDlg::kRows; ++row) {
        dialog.m_lf[row] = g_fontItem[CFontDlg::FontItem(row)];
        dialog.m_crText[row] = g_crElement[CFontDlg::ColorIndex(row)];
        dialog.m_iSize[row] = g_iFontSize[CFontDlg::SizeIndex(row)];
    }
    dialog.m_iRotation = g_iYTitleRotation;
    if (dialog.DoModal() != plat::kIdOk)
        return;

    for (int row = 0; row < CFontDlg::kRows; ++row) {
        g_fontItem[CFontDlg::FontItem(row)] = dialog.m_lf[row];
        g_crElement[CFontDlg::ColorIndex(row)] = dialog.m_crText[row];
        g_iFontSize[CFontDlg::SizeIndex(row)] = dialog.m_iSize[row];
    }
    g_iYTitleRotation = dialog.m_iRotation;
    WriteSettingsFile(0);
    Redisplay(false);
}

bool CEcDoc::ShowsDerivedPlot() const
{
    return m_iXYPlotMode || m_iPeakParamPlot || m_iSemilogPlot || m_iSpecialPlot || m_iCalibPlot || m_iStdAddPlot
        || m_iTimeDepPlot || m_iSpecialAnalysisPlot || m_iCorrosionPlot;
}

int CEcDoc::InSpecialPlotMode() const
{
    return m_iZoomMode || m_iManualResultsMode || m_iXYPlotMode || m_iPeakParamPlot || m_iSemilogPlot || m_iSpecialPlot;
}

void CEcDoc::Redisplay(bool zplot)
{
    if (RebuildDisplay(InSpecialPlotMode() != 0))
        FinishGraphicsCommand(zplot);
}
