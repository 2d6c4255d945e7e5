/*
 * Edits the settings of one axis together with the look shared by both. The caller fills the
 * public members first; OnInitDialog builds the lists and selects from those members. Check boxes,
 * texts, numbers and the two tick lists travel through DoDataExchange, whereas grid style,
 * thickness, rotation, colours and fonts are written to the members by their handlers as soon as
 * they are chosen. The font boxes and colour swatches are mere displays, refreshed from the
 * members after each pick.
 */
#include "graph/COptionX.h"

#include "graph/pickers.h"

#include <string>

namespace {
constexpr int kMajorList = 377;
constexpr int kMinorList = 441;
constexpr int kGridStyleList = 262;
constexpr int kThicknessList = 240;
constexpr int kRotationList = 378;
constexpr int kGridSwatch = 250;
constexpr int kAxisSwatch = 252;
constexpr int kLabelSwatch = 234;
constexpr int kTitleSwatch = 235;
} // namespace

COptionX::COptionX()
    : Dialog(1035, "Axis Options")
{
    AddCheck(245, "&Grid");
    AddCheck(251, "&Invert");
    AddCheck(253, "&Freeze:");
    AddEdit(254, "");
    AddEdit(255, "T&o:");
    AddCheck(259, "&Title:");
    AddEdit(260, "");
    AddEdit(498, "Unit:");
    BeginGroup("Axis Label Expression");
    AddRadios(201, { "Scientific", "Engineering" });
    EndGroup();
    AddCombo(kMajorList, "Long Divisions:");
    AddCombo(kMinorList, "Short Ticks:");
    AddEdit(520, "Electr&ode Area:");
    AddCheck(530, "C&urrent Density");
    AddCheck(483, "E &vs Reference Electrode");
    AddEdit(484, "Ref. Ele&ctrode:");
    BeginGroup("Grid Line");
    AddStatic(kGridSwatch, "Color");
    AddButton(257, "Change");
    AddCombo(kGridStyleList, "Style");
    EndGroup();
    BeginGroup("Axis Line");
    AddStatic(kAxisSwatch, "Color");
    AddButton(256, "Change");
    AddCombo(kThicknessList, "Thickness");
    EndGroup();
    BeginGroup("Axis Label");
    AddStatic(209, "Font");
    AddStatic(210, "Style");
    AddStatic(211, "Size");
    AddStatic(kLabelSwatch, "Color");
    AddButton(212, "Change");
    EndGroup();
    BeginGroup("Axis Title");
    AddStatic(213, "Font");
    AddStatic(214, "Style");
    AddStatic(215, "Size");
    AddStatic(kTitleSwatch, "Color");
    AddButton(216, "Change");
    EndGroup();
    AddCombo(kRotationList, "Y axis Title Rotation on Printer");
    AddOkCancel();

    // The swatches and font boxes are statics, so a colour or font is changed through the button
    // beside them.
    OnClicked(257, &COptionX::OnGridColor);
    OnClicked(256, &COptionX::OnAxisColor);
    OnClicked(212, &COptionX::OnLabelFont);
    OnClicked(216, &COptionX::OnTitleFont);
    OnSelChange(kGridStyleList, [this] { OnGridStyle(); });
    OnSelChange(kThicknessList, [this] { OnAxisThickness(); });
    // Every choice of the rotation takes effect, as the grid-style and thickness lists do.
    OnSelChange(kRotationList, [this] { OnYTitleRotation(); });
}

// Passes the member by reference, so ChangeColor can edit the grid and axis colours with the same
// code.
void COptionX::OnGridColor()
{
    ChangeColor(m_crGrid);
}

void COptionX::OnAxisColor()
{
    ChangeColor(m_crAxis);
}

void COptionX::OnGridStyle()
{
    m_iGridStyle = GetCurSel(kGridStyleList);
}

void COptionX::OnAxisThickness()
{
    // The list begins at "1", so its index is one less than the thickness: index 0 stores 1 and
    // index 9 stores 10. OnInitDialog subtracts the 1 again.
    m_iAxisThickness = GetCurSel(kThicknessList) + 1;
}

void COptionX::OnYTitleRotation()
{
    m_iYTitleRotation = GetCurSel(kRotationList);
}

bool COptionX::OnInitDialog()
{
    Dialog::OnInitDialog();
    // With "Auto" at index 0, an index equals its number of divisions or ticks: index 5 is "5".
    // The members can therefore hold the index without conversion.
    for (const int list : { kMajorList, kMinorList }) {
        AddString(list, "Auto");
        for (int n = 1; n <= 20; ++n)
            AddString(list, std::to_string(n));
    }
    for (int t = 1; t <= 10; ++t)
        AddString(kThicknessList, std::to_string(t));
    AddStrings(kGridStyleList,
               { "Point", "Dotted Line", "Dashed Line", "DashDot Line", "DashDotDot Line", "Solid Line" });
    AddStrings(kRotationList, { " 90 degree", "270 degree" });
    // The lists above must be filled before the selections below, which refer to entries by
    // position.
    UpdateFontBoxes();
    PaintSwatches();
    SetCurSel(kMajorList, m_iMajorIdx);
    SetCurSel(kMinorList, m_iMinorIdx);
    SetCurSel(kThicknessList, m_iAxisThickness - 1);
    SetCurSel(kGridStyleList, m_iGridStyle);
    SetCurSel(kRotationList, m_iYTitleRotation);
    return true;
}

// Grid style, axis thickness, title rotation, fonts and colours have no line here, because their
// handlers store them directly.
void COptionX::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(530, m_bCurrentDensity);
    dx.Check(483, m_bEvsRef);
    dx.Check(253, m_bFreeze);
    dx.Check(245, m_bGrid);
    dx.Check(251, m_bInvert);
    dx.Check(259, m_bTitle);
    dx.Text(484, m_szRefElectrode, 32);
    dx.Float(255, m_fFreezeTo);
    dx.Float(254, m_fFreezeFrom);
    dx.Text(260, m_szAxisTitle, 60);
    dx.Text(498, m_szAxisUnit, 10);
    dx.Radio(201, m_iLabelStyle);
    dx.ListIndex(kMajorList, m_iMajorIdx);
    dx.ListIndex(kMinorList, m_iMinorIdx);
    dx.Float(520, m_fElectrodeArea);
}

// Derives the six display strings from the two fonts and their separate point sizes. It must run
// again after a font or size member changes, or the boxes keep showing the former choice.
void COptionX::UpdateFontBoxes()
{
    m_szLabelFace = m_lfLabel.m_strFaceName;
    m_szLabelStyleText = FontStyleText(m_lfLabel);
    m_szLabelSizeText = std::to_string(m_iLabelSize);
    m_szTitleFace = m_lfTitle.m_strFaceName;
    m_szTitleStyleText = FontStyleText(m_lfTitle);
    m_szTitleSizeText = std::to_string(m_iTitleSize);
    SetText(209, m_szLabelFace);
    SetText(210, m_szLabelStyleText);
    SetText(211, m_szLabelSizeText);
    SetText(213, m_szTitleFace);
    SetText(214, m_szTitleStyleText);
    SetText(215, m_szTitleSizeText);
}

// Refills all four swatches at once, so callers need not tell which colour changed.
void COptionX::PaintSwatches()
{
    SetFillColor(kLabelSwatch, m_crLabel);
    SetFillColor(kTitleSwatch, m_crTitle);
    SetFillColor(kGridSwatch, m_crGrid);
    SetFillColor(kAxisSwatch, m_crAxis);
    m_iPainted = 1;
}

// Edits the referenced colour in place. m_crEdit and the 16 custom colours are shared by the grid
// and axis pickers, and the swatches are repainted whatever the outcome.
void COptionX::ChangeColor(ColorRef& color)
{
    PickSwatchColor(color, m_crEdit, m_crCustom);
    PaintSwatches();
}

void COptionX::OnLabelFont()
{
    // The picker takes the label colour along with font and size, so one button can change all
    // three. The text boxes are refreshed when it reports a choice; the swatches are refreshed in
    // either case.
    if (PickGraphFont(m_lfLabel, m_crLabel, m_iLabelSize))
        UpdateFontBoxes();
    PaintSwatches();
}

void COptionX::OnTitleFont()
{
    if (PickGraphFont(m_lfTitle, m_crTitle, m_iTitleSize))
        UpdateFontBoxes();
    PaintSwatches();
}
