// The view's paint: the order in which it decides what to do (hand pending runs, simulations,
// fits and editor actions to their owners, or draw), the set-up of the graph engine that every
// graph paint shares, the decimation and thinning of long curves, and the end of a graph paint.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/RangeExtremes.h"
#include "engine/runglobals.h"
#include "graph/CGraphDraw.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/cv/CCvFitter.h"
#include "view/CEcView.h"
#include "view/PaintCache.h"
#include "view/ViewFields.h"

namespace {

constexpr int kThinLimit = 4194304;
constexpr int kCmdToolbarRefresh = 32992;

} // namespace

void CEcView::SendToMainFrame(int command)
{
    plat::ChildFrame* frame = GetParentFrame();
    plat::MainFrame* main = frame ? frame->GetMDIFrame() : nullptr;
    if (main)
        main->SendCommand(command);
}

void CEcView::OnDraw(plat::DrawContext& dc)
{
    m_iGraphDrawn = 0;
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;

    // The three-dimensional plot's window covers the view and paints itself; a printed
    // page gets its rendering at the page's aspect.
    if (IsZplotShown()) {
        if (dc.IsPrinting())
            m_zplot.DrawToDC(dc, g_iClientWidth, g_iClientHeight, m_fPrintAspect);
        return;
    }

    // Toolbar refresh after printing.
    if (g_iToolbarRefresh)
        SendToMainFrame(kCmdToolbarRefresh);

    // A changed technique or editor mode: every view repaints from scratch.
    const int technique = doc->m_setup.m_iTechnique;
    const int editor = doc->m_iCircuitEditorOn;
    if (technique != g_iLastPaintTechnique || editor != g_iLastPaintEditor) {
        g_iLastPaintTechnique = technique;
        g_iLastPaintEditor = editor;
        doc->UpdateAllViews(nullptr);
        if (technique == tech::IMP && editor)
            doc->OnMechanism();
        return;
    }

    // The technique, editor mode and client size of this paint for the run and the editors; a print
    // is accepted unless refused below.
    g_iLastTechnique = technique;
    g_iCircuitEditMode = editor;
    const plat::Size client = GetClientSize();
    g_iClientWidth = client.cx;
    g_iClientHeight = client.cy;
    if (doc->m_pCvFitter) {
        doc->m_pCvFitter->m_canvasWidth = client.cx;
        doc->m_pCvFitter->m_canvasHeight = client.cy;
    }
    m_iPrintAccepted = 1;

    // Only landscape pages are printed: a beep of its own, then the view's error box (with its
    // beep).
    if (m_bPrinting && !m_bLandscape) {
        plat::Ui().Beep(plat::BeepKind::Default);
        ShowViewError(kViewErrPrintOrientation);
        m_iPrintAccepted = 0;
        m_bPrinting = 0;
        return;
    }

    // The circuit editor paints the window and performs its pending action.
    if (technique == tech::IMP && editor) {
        g_iMechanismRequest = 0;
        doc->DrawCircuitEditor(dc, m_bPrinting);
        doc->TakeCircuitResult();
        return;
    }

    // The next idle pass writes the product title again; a mechanism asked for from the Sim menu
    // is edited first.
    doc->m_iFrameTitleSet = 0;
    if (g_iMechanismRequest) {
        g_iMechanismRequest = 0;
        doc->EditSimulationParameters(dc);
        doc->UpdateAllViews(nullptr);
    }

    // A pending run happens inside this call; a paint during the run only asks for a replot.
    if (doc->m_iRunning && !doc->m_iCvSimPending) {
        if (!doc->m_iRunStarted) {
            doc->m_iRunStarted = 1;
            doc->RunExperiment(dc);
            // The run's plot gives way to the data it left: every view is drawn whole again.
            doc->UpdateAllViews(nullptr);
        } else {
            g_iReplotRequest = 1;
        }
        if (!g_iAllChannels)
            return;
    }

    // The same for a pending CV simulation.
    if (doc->m_iCvSimPending) {
        if (!doc->m_iCvSimStarted) {
            doc->m_iCvSimStarted = 1;
            doc->RunCvSimulation(dc);
        } else {
            g_iReplotRequest = 1;
        }
        return;
    }

    // The first paint of new present data asks every view to repaint.
    if (!doc->m_iPresentDataPlot) {
        doc->m_iPresentDataPlot = 1;
        doc->UpdateAllViews(nullptr);
        return;
    }

    // Nothing to draw: the background stays as erased. The display block's counts decide, so a
    // plot made in place of the measured data (X-Y plot, calibration) is drawn.
    const CParamBlock& shown = doc->m_data;
    if (shown.m_iPointCount < 1 && shown.m_iImageRows < 1 && shown.m_iImageCols < 1 && !g_iAllChannels)
        return;

    // The present data's graph.
    GraphPaint(dc, *doc);
}

int CEcView::DecimationStep(int code)
{
    static constexpr int kSteps[] = { 1, 2, 4, 5, 8, 10, 16, 20, 32, 50, 64, 100, 128, 200, 256, 500, 512 };
    return code >= 1 && code <= 17 ? kSteps[code - 1] : 1;
}

int CEcView::ThinnedStep(const CEcDoc& doc, int step, int span)
{
    if (span < kThinLimit)
        return step;
    long long count = 0;
    // The technique and sweep of the data shown: a printed file's its own.
    const CParamBlock& shown = doc.ShownSetup();
    switch (shown.m_iTechnique) {
    case tech::CA:
    case tech::CC:
    case tech::IT:
    case tech::CP:
    case tech::STEP:
    case tech::ECN:
        count = span;
        break;
    case tech::CV:
        if (doc.CvTimeDisplayed()) {
            count = span;
        } else {
            // One sweep of the setup decides; a sweep that cannot be counted thins nothing.
            const double sweep =
                (static_cast<double>(shown.m_fHighE) - shown.m_fLowE) / static_cast<double>(shown.m_fSampleInterval);
            count = plat::ToIntChecked(static_cast<float>(sweep), 0);
            if (count <= kThinLimit)
                return step;
        }
        break;
    default:
        return step;
    }
    if (step >= 1 && count / step > kThinLimit)
        return static_cast<int>(count / kThinLimit);
    return step;
}

void CEcView::SetUpEngine(CGraphDraw& g, const CEcDoc& doc) const
{
    using namespace viewfields;
    const CParamBlock& data = doc.m_data;
    g.m_bPenUp = 1;
    // A CV fit is drawn against potential: its axis stays Potential under the time display.
    g.m_bNoTimeAxis = doc.CvFitShown() ? 1 : 0;
    g.m_bPrinting = m_bPrinting;
    g.m_bDrawAxes = m_bShowAxis;
    g.m_bXReverse = IsXAxisReversed(doc);
    g.m_bYReverse = IsYAxisReversed(doc);
    g.m_bXGrid = g_iXGrid;
    g.m_bYGrid = g_iYGrid;
    const bool derived = doc.m_iXYPlotMode || doc.m_iPeakParamPlot || doc.m_iSemilogPlot;
    g.m_bUserXTitle = derived ? 1 : data.m_iOption6;
    g.m_bUserYTitle = derived ? 1 : data.m_iOption7;
    g.m_bFourier = FourierPlot(doc);
    g.m_bXYPlot = doc.m_iXYPlotMode;
    g.m_bEvsRef = g_iEvsReference;
    g.m_bCurrentDensity = data.m_iCurrentDensity;
    g.m_bSecondChannel = data.m_iSecondChannel;
    g.m_iEcnMode = data.m_iEcnMode;
    g.m_bVoltageData = data.m_iAux;
    g.m_bQcmFreqData = data.m_iQcmFreq;
    g.m_bQcmResData = data.m_iQcmRes;
    g.m_bCurrentData = CurrentData(doc);
    const int derivative[8] = {
        data.m_iProcDeriv1, data.m_iProcDeriv2,   data.m_iProcDeriv3,    data.m_iProcDeriv4,
        data.m_iProcDeriv5, data.m_iProcIntegral, data.m_iProcSemiInteg, data.m_iProcSemiDeriv
    };
    // A transform shown without overriding the data titles the axis as one taken as data.
    for (int i = 0; i < 8; ++i)
        g.m_bDerivative[i] = derivative[i] || doc.TransformShown(i);
    g.m_iTechnique = DataTechnique(doc);

    // The setup words of the data shown: a printed file's its own.
    const CParamBlock& shown = doc.ShownSetup();
    int dsp = DspData(doc);
    if (shown.m_iTechnique == 39) {
        if (dsp == 0)
            dsp = shown.m_iScanDirection;
        else if (dsp == 1)
            dsp = shown.m_iDataChannel;
    }
    if ((DataTechnique(doc) == tech::CV || DataTechnique(doc) == tech::LSV) && (shown.m_iAux || shown.m_iQcmFreq))
        dsp = DataSel(doc);
    g.m_iDspData = dsp;
    g.m_iPlotType2 = doc.ShownPlotType2();
    // Only a simulated or fitted curve can be dimensionless; measured data keep their units.
    g.m_bDimensionless = Dimensionless(doc) && SimOrFitData(doc) ? 1 : 0;
    g.m_iAxisWidth = g_iAxisThickness;
    g.m_iAxisLabelSize = g_iFontSize[0];
    g.m_iAxisTitleSize = g_iFontSize[1];
    g.m_iYTitleRotation = g_iYTitleRotation;
    g.m_iFtXScale = data.m_iHeader39;
    g.m_iFtYScale = data.m_iHeader40;
    g.m_iFtYExpr = data.m_iHeader41;
    g.m_iColorBar = g_iColorBar;
    g.m_iProbeMode = shown.m_iSecmMode;
    g.m_iXMajors = data.m_iHeader43;
    g.m_iXMinors = data.m_iHeader44;
    g.m_iYMajors = data.m_iHeader45;
    g.m_iYMinors = data.m_iHeader46;
    g.m_crData = g_crCurve[0];
    g.m_crBack = g_crBackground;
    g.m_crGrid = GridColor();
    g.m_crAxis = AxisColor();
    g.m_crNumber = AxisLabelColor();
    g.m_crTitle = AxisTitleColor();
    g.m_lfNumber = GraphFontDesc(AxisLabelFont());
    g.m_lfTitle = GraphFontDesc(AxisTitleFont());
    g.m_lfText = GraphFontDesc(GraphTextFont());
    g.m_iMarker = FourierPlot(doc) ? 0 : g_iCurveStyle[0];
    g.m_iLineWidth = g_iCurveSize[0];
    g.m_iGridStyle = g_iGridStyle;
    g.m_iFontScale = m_iFontScale;
    g.m_strUserXTitle = data.m_strText5;
    g.m_strUserXUnit = data.m_strText6;
    g.m_strUserYTitle = data.m_strText7;
    g.m_strUserYUnit = data.m_strText8;
    g.m_strRefElectrode = data.m_strText10;
}

void CEcView::GraphPaint(plat::DrawContext& dc, CEcDoc& doc)
{
    using namespace viewfields;

    // Output size and the show options of the output in use.
    int scale = 25;
    if (m_bPrinting) {
        m_iDevWidth = dc.GetDeviceCaps(plat::HORZRES);
        m_iDevHeight = dc.GetDeviceCaps(plat::VERTRES);
        m_bShowBaseline = PrnBaseline();
        m_bShowHeader = PrnHeader();
        m_bShowAxis = PrnAxis();
        m_bShowParam = PrnParam();
        m_bShowResult = PrnResult();
        scale = 20;
    } else {
        m_iDevWidth = g_iClientWidth;
        m_iDevHeight = g_iClientHeight;
        if (m_iDevWidth < 10 || m_iDevHeight < 10)
            return;
        m_fClientAspect = static_cast<float>(m_iDevWidth) / static_cast<float>(m_iDevHeight);
        m_bShowBaseline = ScrBaseline();
        m_bShowHeader = ScrHeader();
        m_bShowAxis = ScrAxis();
        m_bShowParam = ScrParam();
        m_bShowResult = ScrResult();
    }

    // The plot fills the output; no marks, crosses, results or locks drawn yet.
    m_iFontScale = scale;
    m_iPlotExtX = m_iDevWidth;
    m_iPlotExtY = m_iDevHeight;
    m_iPlotX1 = 2000;
    m_iPlotX2 = 9500;
    m_iPlotY1 = 2000;
    m_iPlotY2 = 9500;
    m_iMarkCount = 0;
    m_fLineIndex = 0.0f;
    m_columnTexts.clear();
    m_bCrossDrawn = 0;
    m_bResultShown = 0;
    m_iCircleMarks = 0;
    m_iLockSkip = 0;

    // The engine and the paint's two fonts.
    CGraphDraw g;
    m_fontHeader = viewfields::ScaledFont(HeaderFont(), m_iFontScale);
    m_fontResults = viewfields::ScaledFont(ResultsFont(), m_iFontScale);
    m_fontBeforeHeader = dc.GetFont();

    // Logical 0..10000 both ways.
    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);

    // Engine fields, decimation and thinning.
    SetUpEngine(g, doc);
    m_iStep = DecimationStep(doc.m_iCurveInterval[0]);
    m_iStep = ThinnedStep(doc, m_iStep, WindowEnd(doc) - WindowFirst(doc));

    // Axis titles, pens and fonts, the viewport with y upward, the background.
    g.SetAxisTitles();
    g.CreateGdiObjects(dc);
    dc.SetViewportOrg(0, m_iDevHeight);
    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    g.DrawBackground(dc);

    // The layout's graphs, then what is drawn over them.
    m_iCurveCounter = 0;
    // The range rules take the extremes of the data from what the paint keeps.
    m_paintCache->BeginPaint();
    {
        const docranges::UseSource kept([this](const float* values, int first, int end) {
            const viewcache::Extremes r = m_paintCache->ExtremesOf(values, first, end, [&] {
                const auto [lo, hi] = docranges::ValueExtremes(values, first, end);
                return viewcache::Extremes{ lo, hi };
            });
            return docranges::Extremes{ r.min, r.max };
        });
        DrawLayout(dc, doc, g);
    }
    // Whatever the layout showed while it drew (the wait cursor while files load), the arrow now.
    SetCursor(doc.m_hCursorArrow);
    EndGraphPaint(dc, doc, g);
    m_paintCache->EndPaint();
    m_iGraphDrawn = 1;
}

void CEcView::EndGraphPaint(plat::DrawContext& dc, CEcDoc& doc, CGraphDraw& g)
{
    if (g_iCopyToClipboard) {
        CopyViewToClipboard(dc, doc);
        g.DeleteGdiObjects(dc);
        dc.SetFont(m_fontBeforeHeader);
        return;
    }

    // CV fit window labels.
    if (doc.CvFitResultShown()) {
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
        dc.SetTextColor(plat::RGB(127, 127, 255));
        const int y = doc.m_iCvFitHeader ? 9500 : 10000;
        const float a = doc.m_fCvFitRangeX[0];
        const float b = doc.m_fCvFitRangeX[1];
        const float s = 5800.0f / (b - a);
        for (float e : doc.m_fCvFitWindowE) {
            const int x = m_iPlotX1 - 300 + plat::ToIntChecked((e - a) * s, 0);
            std::string text = plat::Format("%.3f", static_cast<double>(e));
            CCvFitter::TrimTrailingZeros(text);
            dc.TextOut(x, y, text + "V");
        }
        dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        // The fit's compact report: the equations, the error and the time it took, at the
        // window's left edge. It takes the plot's x units: when the text column made room for
        // its lines, the column's viewport starts left of the window.
        if (doc.m_pCvFitter) {
            const plat::Point org = dc.SetViewportOrg(m_iPlotOrgX, dc.GetViewportOrg().y);
            const plat::Size ext = dc.SetViewportExt(m_iPlotExtX, dc.GetViewportExt().cy);
            doc.m_pCvFitter->DrawFitPanel(dc, 1);
            doc.m_pCvFitter->DrawElapsedTime(dc, 0);
            dc.SetViewportOrg(org.x, org.y);
            dc.SetViewportExt(ext.cx, ext.cy);
        }
    }

    // A spectrum made only for viewing is shown by one paint: the display arrays, which hold it,
    // are made from the present data again, so that the next paint draws them as they were. Step
    // data show whatever was shown over them (a transform without Override, an interpolation) by
    // one paint too, whether results are shown or not; the plots that hold other points in the
    // display arrays (X-Y, analysis and modifying plots, the layouts of several files) keep them.
    // A page of Print Multiple Files draws another file and leaves the present data as they
    // stand.
    if (!doc.m_iPrintingMultiple) {
        const int t = viewfields::DataTechnique(doc);
        if (viewfields::FourierPlot(doc) && doc.m_iFourierNew && !doc.m_iFourierKeep) {
            doc.m_data.m_iProcFourier = 0;
            doc.m_setup.m_iProcFourier = 0;
            doc.PrepareDisplayData();
            m_paintCache->DataMayChange();
        } else if ((t == tech::CA || t == tech::CC) && !viewfields::FourierPlot(doc) && !viewfields::SpecialPlot(doc)
                   && doc.m_iPlotLayout == 0) {
            doc.PrepareDisplayData();
            m_paintCache->DataMayChange();
        }
        doc.m_iFourierNew = 0;
    }

    // An X-Y plot shows its file name as the title for the paint only (the analysis plots, which
    // share the X-Y mode, keep theirs).
    if (doc.m_iXYPlotMode && !doc.m_strXYSavedPath.empty())
        doc.m_strTitle = doc.m_strXYSavedPath;

    g.DeleteGdiObjects(dc);
    dc.SetFont(m_fontBeforeHeader);
}
