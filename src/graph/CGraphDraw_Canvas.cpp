// The engine's drawing resources: creation, selection and release of its pens, brushes and
// fonts, the background and the clearing of the plot area.
#include "doc/Globals.h"
#include "graph/CGraphDraw.h"

// The global settings the axes read are taken once per drawing pass.
CGraphDraw::CGraphDraw()
    : m_iXEngUnits(g_iAxisLabelExpr[0] != 0 ? 1 : 0)
    , m_iYEngUnits(g_iAxisLabelExpr[1] != 0 ? 1 : 0)
    , m_bCvTimeDisplay(g_iCvTimeDisplay)
{ }

plat::FontDesc GraphFontDesc(const LogFont& lf)
{
    plat::FontDesc f;
    f.height = lf.m_iHeight;
    f.width = lf.m_iWidth;
    f.escapement = lf.m_iEscapement;
    f.orientation = lf.m_iOrientation;
    f.weight = lf.m_iWeight;
    f.italic = static_cast<std::uint8_t>(lf.m_iItalic);
    f.underline = static_cast<std::uint8_t>(lf.m_iUnderline);
    f.strikeOut = static_cast<std::uint8_t>(lf.m_iStrikeOut);
    f.charSet = static_cast<std::uint8_t>(lf.m_iCharSet);
    f.outPrecision = static_cast<std::uint8_t>(lf.m_iOutPrecision);
    f.clipPrecision = static_cast<std::uint8_t>(lf.m_iClipPrecision);
    f.quality = static_cast<std::uint8_t>(lf.m_iQuality);
    f.pitchAndFamily = static_cast<std::uint8_t>(lf.m_iPitchAndFamily);
    f.faceName = lf.m_strFaceName;
    return f;
}

// The device context belongs to the caller and is not known here: handles still held are
// simply dropped with the objects.
CGraphDraw::~CGraphDraw() = default;

plat::FontDesc SelectFontObject(plat::DrawContext& dc, const CGraphFont& font)
{
    if (!font.HasHandle())
        return dc.GetFont();
    return dc.SetFont(font.Get());
}

std::optional<plat::PenDesc> SelectGdiObject(plat::DrawContext& dc, const CGraphPen& pen)
{
    if (!pen.HasHandle())
        return std::nullopt;
    return dc.SetPen(pen.Get());
}

std::optional<plat::BrushDesc> SelectGdiObject(plat::DrawContext& dc, const CGraphBrush& brush)
{
    if (!brush.HasHandle())
        return std::nullopt;
    return dc.SetBrush(brush.Get());
}

void RestoreGdiObject(plat::DrawContext& dc, const std::optional<plat::PenDesc>& pen)
{
    if (pen)
        dc.SetPen(*pen);
}

void RestoreGdiObject(plat::DrawContext& dc, const std::optional<plat::BrushDesc>& brush)
{
    if (brush)
        dc.SetBrush(*brush);
}

void CGraphDraw::ReloadFont(const plat::FontDesc& lf, CGraphFont& font)
{
    m_lfWork = lf;
    m_lfWork.height *= m_iFontScale;
    m_lfWork.width *= m_iFontScale;
    font.Create(m_lfWork);
}

void CGraphDraw::CreateDataPens()
{
    if (m_iMarker == 0)
        m_pPenData.Create({ plat::PS_SOLID, m_iLineWidth == 1 ? 1 : 10 * m_iLineWidth, m_crData });
    m_pPenPoint.Create({ plat::PS_SOLID, 1, m_crData });
    m_pBrushData.Create(plat::SolidBrush(m_crData));
}

plat::FontDesc CGraphDraw::CreateGdiObjects(plat::DrawContext& dc)
{
    if (m_bPrinting)
        m_iFontScale = 20;

    m_pPenBack.Create({ plat::PS_SOLID, 1, m_crBack });
    m_pPenFrame.Create({ plat::PS_SOLID, 10 * m_iAxisWidth, m_crAxis });
    m_pPenTick.Create({ plat::PS_SOLID, 6 * m_iAxisWidth, m_crAxis });
    m_pPenTitle.Create({ plat::PS_SOLID, 1, m_crTitle });
    m_pPenCell.Create({ plat::PS_SOLID, 1, m_crCell });
    m_pBrushBack.Create(plat::SolidBrush(m_crBack));
    CreateDataPens();

    // "Point" and "Dotted Line" share the dotted pen (the point style sets pixels instead of
    // drawing with it); a style outside 0..5 leaves the grid pen empty.
    static constexpr plat::PenStyle kGridStyles[] = {
        plat::PS_DOT, plat::PS_DOT, plat::PS_DASH, plat::PS_DASHDOT, plat::PS_DASHDOTDOT, plat::PS_SOLID,
    };
    if (m_iGridStyle >= 0 && m_iGridStyle <= 5)
        m_pPenGrid.Create({ kGridStyles[m_iGridStyle], 1, m_crGrid });

    ReloadFont(m_lfNumber, m_pFontNumber);
    ReloadFont(m_lfTitle, m_pFontTitle);
    // The Y title runs upwards on screen; the printer turns it as the user chose.
    if (!m_bPrinting) {
        m_lfWork.escapement = m_lfWork.orientation = 2700;
    } else if (m_iYTitleRotation == 0) {
        m_lfWork.escapement = m_lfWork.orientation = 900;
    } else if (m_iYTitleRotation == 1) {
        m_lfWork.escapement = m_lfWork.orientation = 2700;
    }
    m_pFontYTitle.Create(m_lfWork);
    ReloadFont(m_lfText, m_pFontText);

    // A user that creates the resources again within one pass (the run engine does when it
    // widens its range) keeps what the context had before the first creation.
    const std::optional<plat::PenDesc> oldPen = SelectGdiObject(dc, m_pPenBack);
    const std::optional<plat::BrushDesc> oldBrush = SelectGdiObject(dc, m_pBrushBack);
    const plat::FontDesc oldFont = SelectFontObject(dc, m_pFontNumber);
    if (!m_pOldPen)
        m_pOldPen = oldPen;
    if (!m_pOldBrush)
        m_pOldBrush = oldBrush;
    if (!m_pOldFont)
        m_pOldFont = oldFont;
    return oldFont;
}

void CGraphDraw::DeleteGdiObjects(plat::DrawContext& dc)
{
    RestoreGdiObject(dc, m_pOldPen);
    RestoreGdiObject(dc, m_pOldBrush);
    if (m_pOldFont)
        dc.SetFont(*m_pOldFont);
    m_pOldPen.reset();
    m_pOldBrush.reset();
    m_pOldFont.reset();
    for (CGraphPen* pen :
         { &m_pPenBack, &m_pPenFrame, &m_pPenTitle, &m_pPenTick, &m_pPenData, &m_pPenCell, &m_pPenPoint, &m_pPenGrid })
        pen->Release();
    m_pBrushBack.Release();
    m_pBrushData.Release();
    for (CGraphFont* font : { &m_pFontNumber, &m_pFontTitle, &m_pFontYTitle, &m_pFontText })
        font->Release();
}

void CGraphDraw::UpdateDataPen(plat::DrawContext& dc)
{
    // No curve pen or brush of the engine stays selected while it is replaced.
    RestoreGdiObject(dc, m_pOldPen);
    RestoreGdiObject(dc, m_pOldBrush);
    m_pPenData.Release();
    m_pPenCell.Release();
    m_pPenPoint.Release();
    m_pBrushData.Release();
    CreateDataPens();
    SelectGdiObject(dc, m_pBrushData);
}

void CGraphDraw::DrawBackground(plat::DrawContext& dc)
{
    dc.SetBkColor(m_crBack);
    dc.SetBkMode(plat::TRANSPARENT);
    SelectGdiObject(dc, m_pBrushBack);
    SelectGdiObject(dc, m_pPenBack);
    dc.Rectangle(0, 0, 10000, 10000);
}

void CGraphDraw::ClearPlotArea(plat::DrawContext& dc)
{
    if (m_pBrushBack.HasHandle())
        dc.FillRect({ m_iPlotX1, m_iPlotY2, m_iPlotX2, m_iPlotY1 }, m_pBrushBack.Get());
    SelectGdiObject(dc, m_pPenFrame);
    // Bottom, left and top edges; the right edge stays as the fill left it.
    const plat::Point edges[] = {
        { m_iPlotX2, m_iPlotY1 }, { m_iPlotX1, m_iPlotY1 }, { m_iPlotX1, m_iPlotY2 }, { m_iPlotX2, m_iPlotY2 }
    };
    dc.Polyline(edges);
}
