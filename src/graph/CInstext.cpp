/*
 * Edits one graph text together with its font and colour. The text, position, angle and display
 * switch travel through DoDataExchange, while the font buttons change m_lfText, m_iPointSize and
 * m_crText directly. After such a change UpdateFontBoxes and PaintSwatch have to run, because the
 * font boxes and the swatch are not part of the exchange.
 */
#include "graph/CInstext.h"

#include "graph/pickers.h"

namespace {
constexpr int kIdFace = 1234;
constexpr int kIdStyle = 1235;
constexpr int kIdSize = 1236;
constexpr int kIdSwatch = 1237;
} // namespace

CInstext::CInstext()
    : Dialog(501, "Insert Text")
{
    AddEdit(1241, "&Text:");
    AddEdit(1243, "&X:");
    AddEdit(1239, "&Y:");
    AddEdit(1240, "&Rotation:");
    AddCheck(1244, "Text Display Enabled");
    AddStatic(kIdFace, "Font");
    AddStatic(kIdStyle, "Style");
    AddStatic(kIdSize, "Size");
    AddStatic(kIdSwatch, "Color");
    AddButton(1242, "&Erase");
    AddButton(1238, "&Change");
    AddButton(207, "&Default");
    AddButton(1193, "&Monochrome");
    AddOkCancel();
    OnClicked(1242, &CInstext::OnErase);
    OnClicked(1238, &CInstext::OnChangeFont);
    OnClicked(207, &CInstext::OnDefault);
    OnClicked(1193, &CInstext::OnMonochrome);
}

bool CInstext::OnInitDialog()
{
    // The captions given in the constructor are only placeholders; the two calls after the base
    // class replace them with the current font and colour.
    Dialog::OnInitDialog();
    UpdateFontBoxes();
    PaintSwatch();
    return true;
}

void CInstext::DoDataExchange(plat::DataExchange& dx)
{
    dx.CodePageText(1241, m_szText, 100);
    dx.Float(1239, m_fY);
    dx.Float(1243, m_fX);
    dx.Int(1240, m_iAngle, 0, 360);
    dx.Check(1244, m_bShowText);
}

void CInstext::UpdateFontBoxes()
{
    m_szFaceName = m_lfText.m_strFaceName;
    m_szStyleText = FontStyleText(m_lfText);
    m_szSizeText = std::to_string(m_iPointSize);
    SetText(kIdFace, m_szFaceName);
    SetText(kIdStyle, m_szStyleText);
    SetText(kIdSize, m_szSizeText);
}

void CInstext::PaintSwatch()
{
    SetFillColor(kIdSwatch, m_crText);
    m_iPainted = 1;
}

void CInstext::OnErase()
{
    // The member is emptied first because UpdateData(false) carries members to the controls.
    m_szText.clear();
    UpdateData(false);
}

void CInstext::OnChangeFont()
{
    if (PickGraphFont(m_lfText, m_crText, m_iPointSize))
        UpdateFontBoxes();
    PaintSwatch();
}

void CInstext::OnDefault()
{
    // Starting from a fresh LogFont drops whatever else was picked before. The point size is held
    // apart from the font's height, so both are set.
    LogFont font;
    font.m_iHeight = -10;
    font.m_iWeight = 400;
    font.m_iOutPrecision = 3;
    font.m_iClipPrecision = 2;
    font.m_iQuality = 1;
    font.m_iPitchAndFamily = 34;
    font.m_strFaceName = "Arial Narrow";
    m_lfText = font;
    m_iPointSize = 6;
    m_crText = 0x800080;
    UpdateFontBoxes();
    PaintSwatch();
}

void CInstext::OnMonochrome()
{
    m_crText = 0;
    UpdateFontBoxes();
    PaintSwatch();
}
