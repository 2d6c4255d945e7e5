// The data view object: construction and the view count, document updates, the right-button
// handlers, the printing hooks, axis reversal, the panel grid, the coordinate conversions,
// the view's error box and the context-menu bitmaps.
#include "datafile/techniquefamilies.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/runglobals.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "view/CEcView.h"
#include "view/PaintCache.h"
#include "view/ViewFields.h"

#include <array>

int g_iLastPaintTechnique = 0;
int g_iLastPaintEditor = 0;
int g_iCircuitEditMode = 0;
int g_iCopyToClipboard = 0;
// When this is 0, the overlay layout leaves out the inserted texts even if the document has some.
int g_iShowInsertText = 1;

// Each view owns its paint cache; the count raised here is lowered by the destructor.
CEcView::CEcView()
    : m_paintCache(std::make_unique<viewcache::PaintCache>())
{
    ++g_iViewCount;
}

CEcView::~CEcView()
{
    --g_iViewCount;
}

// The attached document is used only when the framework has none for this view. A framework
// document of another type gives null, so callers have to check the result.
CEcDoc* CEcView::GetDocument() const
{
    if (plat::Document* doc = plat::View::GetDocument())
        return dynamic_cast<CEcDoc*>(doc);
    return m_pAttachedDoc;
}

// The three-dimensional plot follows the document's choice; while its window is alive it
// covers the view and keeps the client size.
void CEcView::OnUpdate(plat::View* sender, long hint, void* hintObject)
{
    if (CEcDoc* doc = GetDocument()) {
        m_zplot.Attach(this, doc);
        // Reduced to 0 or 1 so that it can be compared with m_iAlive, and the window is switched
        // only when the two differ.
        const int wanted = doc->m_iVtkPlotOn ? 1 : 0;
        if (m_zplot.m_iAlive != wanted) {
            m_zplot.Activate(wanted);
            // Read again after Activate, because the size only matters if the window is now alive.
            if (m_zplot.m_iAlive)
                m_zplot.SetSize(0, GetClientSize().cx, GetClientSize().cy);
        }
        if (m_zplot.m_iAlive)
            m_zplot.SyncWithDoc();
    }
    plat::View::OnUpdate(sender, hint, hintObject);
}

void CEcView::OnSize(unsigned type, int cx, int cy)
{
    plat::View::OnSize(type, cx, cy);
    if (m_zplot.m_iAlive)
        m_zplot.SetSize(static_cast<int>(type), cx, cy);
}

// While a fit is busy the double click is dropped whole, and the pending toggle request stays as
// it was.
void CEcView::OnRButtonDblClk(unsigned flags, plat::Point point)
{
    if (g_iCvFitBusy > 0)
        return;
    g_bPlotToggleRequest = 0;
    plat::View::OnRButtonDblClk(flags, point);
}

// The press is dropped for the same technique as the release below, so the base class does not see
// half a click.
void CEcView::OnRButtonDown(unsigned flags, plat::Point point)
{
    const CEcDoc* doc = GetDocument();
    if (doc && doc->m_setup.m_iTechnique == tech::SPC)
        return;
    plat::View::OnRButtonDown(flags, point);
}

// Neither a running fit nor surface patterned conditioning raises the context menu.
void CEcView::OnRButtonUp(unsigned flags, plat::Point point)
{
    const CEcDoc* doc = GetDocument();
    if (doc && (doc->m_iCvFitRunning || doc->m_setup.m_iTechnique == tech::SPC))
        return;
    plat::View::OnRButtonUp(flags, point);
}

// Sets the flag that makes the layouts add the print footer; it stays set until OnEndPrinting.
int CEcView::OnPreparePrinting()
{
    m_bPrinting = 1;
    return 1;
}

// Paper of 297 by 210 mm gives an aspect of about 1.41 and landscape. Square paper counts as
// portrait, and a reported height of 0 falls back to an aspect of 1.
void CEcView::OnBeginPrinting(plat::DrawContext& dc)
{
    const int horizontal = dc.GetDeviceCaps(plat::HORZSIZE);
    const int vertical = dc.GetDeviceCaps(plat::VERTSIZE);
    m_fPrintAspect = vertical != 0 ? static_cast<float>(horizontal) / static_cast<float>(vertical) : 1.0f;
    m_bLandscape = horizontal > vertical ? 1 : 0;
}

void CEcView::OnEndPrinting()
{
    m_bPrinting = 0;
    g_iToolbarRefresh = 1;
}

namespace {

// For these plots the axes no longer carry the measured quantities, so the polarity conventions do
// not apply and the user's own invert flag stands alone.
bool DerivedPlotKeepsFlag(const CEcDoc& doc)
{
    return viewfields::FourierPlot(doc) || doc.m_iXYPlotMode || doc.m_iPeakParamPlot || doc.m_iSemilogPlot;
}

// The flag inverted when the axis convention asks for it.
int Convention(int flag, bool invert)
{
    return invert ? (flag ? 0 : 1) : flag;
}

} // namespace

// The user's flag and the convention cancel each other: with positive values to the left and the
// invert option also set, the axis runs the normal way again. Both coordinate conversions ask this
// method, so its answer must match what was drawn.
int CEcView::IsXAxisReversed(const CEcDoc& doc)
{
    const int flag = doc.m_iXInvert ? 1 : 0;
    if (DerivedPlotKeepsFlag(doc))
        return flag;
    const int convention = Convention(flag, g_iPositiveLeft == 1);
    const int dsp = viewfields::DspData(doc);
    const int t = viewfields::DataTechnique(doc);
    // The potential axis follows the convention, unless the data or the display make x a time
    // (or another quantity).
    switch (t) {
    case tech::CV:
    case tech::LSV:
        return doc.CvTimeDisplayed() ? flag : convention;
    case tech::TAFEL:
        return doc.ShownPlotType() == 1 ? flag : convention;
    case tech::TPA:
        return doc.m_data.m_fIncrE == 0.0f ? flag : convention;
    case tech::SSF:
        if (viewfields::SecondChannel(doc))
            return flag;
        // Even display numbers other than 14 follow the convention: 4 does, while 5 and 14 keep
        // the plain flag.
        return dsp % 2 == 0 && dsp != 14 ? convention : flag;
    case tech::SISECM:
        if (g_iCvTimeDisplay)
            return flag;
        if ((dsp == 0 && doc.m_data.m_iScanDirection == 0) || (dsp == 1 && viewfields::DataSel(doc) == 0))
            return convention;
        return flag;
    case tech::FTACV:
        return dsp == 15 ? flag : convention;
    default:
        return tech::HasPotentialXAxis(t) ? convention : flag;
    }
}

// Works like the x version, but the convention inverts the axis when positive is not up. The
// techniques listed together keep the plain flag, and so does a number at or beyond tech::Count.
int CEcView::IsYAxisReversed(const CEcDoc& doc)
{
    const int flag = doc.m_iYInvert ? 1 : 0;
    if (DerivedPlotKeepsFlag(doc))
        return flag;
    const int convention = Convention(flag, g_iPositiveUp == 0);
    const int t = viewfields::DataTechnique(doc);
    switch (t) {
    case tech::TAFEL:
    case tech::CC:
    case tech::IMP:
    case tech::IMPT:
    case tech::SECM:
    case tech::IMPE:
    case tech::STEP:
    case tech::SSTEP:
    case tech::SPC:
    case tech::SWG:
    case tech::SONIC:
    case tech::LVDT:
    case tech::ZCCC:
    case tech::ACTB:
        return flag;
    case tech::PAC:
    case tech::PSC: {
        if (viewfields::SimOrFitData(doc))
            return flag;
        // The probe sense words are not kept in the data file yet: both read 0, and the
        // convention applies.
        const int sense = 0;
        if (sense == 0)
            return convention;
        return Convention(flag, g_iPositiveUp == 1);
    }
    default:
        return t >= tech::Count ? flag : convention;
    }
}

// A code not listed gives an empty text, and ShowViewError still beeps and opens its box.
std::string CEcView::ViewErrorText(int code)
{
    switch (code) {
    case kViewErrPrintOrientation:
        return "The print orientation should be landscape.\nPlease use Print Setup command to set it properly.";
    case kViewErrNoReverseStep:
        return "Reverse step does not exist.";
    case kViewErrSelectionAcrossZero:
        return "Selection has to be either above or below 0 on the Y axis.";
    case kViewErrNoAxisOperation:
        return "No axis operation is taken for the range selected.";
    default:
        return "";
    }
}

void CEcView::ShowViewError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(ViewErrorText(code), "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Takes the first grid that is large enough, so the table must stay in ascending order: 5 panels
// get 2 rows of 3, and 7 get 2 rows of 4. A count outside 1 to 100 leaves the present grid
// unchanged.
void CEcView::SetPanelGrid(int panels)
{
    // Largest panel count of each grid, rows x columns.
    struct Grid
    {
        int upTo;
        int rows;
        int cols;
    };
    static constexpr std::array<Grid, 21> kGrids = { {
        { 1, 1, 1 },  { 2, 1, 2 },  { 4, 2, 2 },  { 6, 2, 3 },  { 8, 2, 4 },   { 9, 3, 3 },     { 12, 3, 4 },
        { 16, 4, 4 }, { 20, 4, 5 }, { 25, 5, 5 }, { 30, 5, 6 }, { 36, 6, 6 },  { 42, 6, 7 },    { 49, 7, 7 },
        { 56, 7, 8 }, { 64, 8, 8 }, { 72, 8, 9 }, { 81, 9, 9 }, { 90, 9, 10 }, { 100, 10, 10 }, { 100, 10, 10 },
    } };
    if (panels < 1 || panels > 100)
        return;
    for (const Grid& g : kGrids) {
        if (panels <= g.upTo) {
            m_iPanelRows = g.rows;
            m_iPanelCols = g.cols;
            return;
        }
    }
}

// Returns 0 for a command without a bitmap.
int CEcView::GetMenuCommandBitmap(int command)
{
    struct Entry
    {
        int command;
        int bitmap;
    };
    static constexpr Entry kBitmaps[] = {
        { 32789, 871 }, { 32790, 872 }, { 32793, 862 }, { 32794, 863 }, { 32795, 864 }, { 32796, 865 },
        { 32799, 870 }, { 32807, 867 }, { 32813, 873 }, { 32814, 874 }, { 32815, 875 }, { 32819, 868 },
        { 32981, 866 }, { 57600, 876 }, { 57601, 869 }, { 57604, 877 },
    };
    for (const Entry& e : kBitmaps)
        if (e.command == command)
            return e.bitmap;
    return 0;
}

// With a plot from 1000 to 9000 and a range of 0 to 1, x = 3000 is a quarter of the way and gives
// 0.25, or 0.75 when the axis is reversed. The result is not limited, so a point outside the plot
// gives a value outside the range.
float CEcView::DeviceToDataX(int x) const
{
    const float t = static_cast<float>(x - m_iPlotX1) / static_cast<float>(m_iPlotX2 - m_iPlotX1);
    const CEcDoc* doc = GetDocument();
    if (doc && IsXAxisReversed(*doc))
        return m_fXMax - (m_fXMax - m_fXMin) * t;
    return m_fXMin + (m_fXMax - m_fXMin) * t;
}

// m_iPlotY1 is the end that carries the minimum, unless the axis is reversed. The plot must have a
// height other than 0.
float CEcView::DeviceToDataY(int y) const
{
    const float t = static_cast<float>(y - m_iPlotY1) / static_cast<float>(m_iPlotY2 - m_iPlotY1);
    const CEcDoc* doc = GetDocument();
    if (doc && IsYAxisReversed(*doc))
        return m_fYMax - (m_fYMax - m_fYMin) * t;
    return m_fYMin + (m_fYMax - m_fYMin) * t;
}

namespace {

// Canvas offset of a data value over a range: truncated toward zero; values that do not fit
// an int (an empty range, a value far outside) stay at the range's end.
int CanvasOffset(int span, float v, float low, float high)
{
    const float d = static_cast<float>(span) * (v - low) / (high - low);
    return plat::ToIntChecked(d, 0);
}

} // namespace

// The way back from DeviceToDataX: in a plot from 1000 to 9000 over 0 to 1, the value 0.25 is 2000
// units in, so it lands at 3000, or at 7000 when measured from the far end of a reversed axis.
int CEcView::DataToDeviceX(float x) const
{
    const int d = CanvasOffset(m_iPlotX2 - m_iPlotX1, x, m_fXMin, m_fXMax);
    const CEcDoc* doc = GetDocument();
    return doc && IsXAxisReversed(*doc) ? m_iPlotX2 - d : m_iPlotX1 + d;
}

// The offset loses its fraction, so converting a value to the canvas and back may not return it
// exactly.
int CEcView::DataToDeviceY(float y) const
{
    const int d = CanvasOffset(m_iPlotY2 - m_iPlotY1, y, m_fYMin, m_fYMax);
    const CEcDoc* doc = GetDocument();
    return doc && IsYAxisReversed(*doc) ? m_iPlotY2 - d : m_iPlotY1 + d;
}
