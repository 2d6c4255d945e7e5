/*
 * Lays out the colour dialog, fills its lists and keeps the member fields in step with the
 * controls. The constructor creates the controls and binds a handler to each button and list,
 * while the lists get their entries only in OnInitDialog. A caller sets the fields before running
 * the dialog. After that each handler writes its change straight into a field, so the fields are
 * current at any moment and the caller decides whether to keep them. SelectValues and
 * PaintSwatches carry values the other way, from fields to controls.
 */
#include "graph/CColor.h"

#include "doc/graphdefaults.h"
#include "doc/settingbounds.h"
#include "graph/pickers.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Control ids of one curve's row. They are held in a table because the ids follow no fixed step
// from curve to curve, so they can't be computed from the curve number.
struct CurveRow
{
    int swatch;
    int change;
    int legend;
    int size;
    int interval;
};

// The position in the table is the curve number, the same index as in m_crCurve, m_iLegend,
// m_iMarkSize and m_iInterval. Curve 2, for example, has its swatch at 204 and its size list at
// 231.
constexpr CurveRow kRows[CColor::kCurves] = {
    { 198, 200, 202, 203, 206 }, { 199, 201, 221, 233, 241 }, { 204, 213, 222, 231, 254 }, { 205, 214, 223, 232, 255 },
    { 242, 215, 224, 234, 256 }, { 243, 216, 225, 235, 257 }, { 244, 217, 226, 236, 258 }, { 245, 218, 228, 237, 259 },
    { 246, 219, 229, 238, 260 }, { 247, 220, 230, 239, 261 },
};

// Handlers are bound by id, so none of these may repeat an id used in kRows.
constexpr int kGridSwatch = 250;
constexpr int kGridChange = 251;
constexpr int kGridList = 262;
constexpr int kBkgndSwatch = 248;
constexpr int kBkgndChange = 249;
constexpr int kAxisSwatch = 252;
constexpr int kAxisChange = 253;
constexpr int kThicknessList = 240;
constexpr int kColorBarList = 263;
constexpr int kIdDefault = 207;
constexpr int kIdMonochrome = 1193;

} // namespace

CColor::CColor()
    : Dialog(142, "Color Selection")
{
    // Sizes and intervals count from 1. The zero from the class definition would become list index
    // -1 in SelectValues.
    std::fill(std::begin(m_iMarkSize), std::end(m_iMarkSize), 1);
    std::fill(std::begin(m_iInterval), std::end(m_iInterval), 1);

    // A table: a row per curve, then the grid, background, axes and colour bar, under the column
    // captions; "Thickness" stands over the thickness list, in the background's row, whose legend
    // column is free. A row's controls are named by its caption ("Curve 1::Size").
    AddColumnHeads({ "", "Color", "", "Legend", "Size", "Interval" });
    for (int k = 0; k < kCurves; ++k) {
        const CurveRow& r = kRows[k];
        AddNote("Curve " + std::to_string(k) + ":").Column(0);
        AddStatic(r.swatch, "Color").Column(1);
        AddButton(r.change, "Change").Column(2);
        AddCombo(r.legend, "Legend").Column(3);
        AddCombo(r.size, "Size").Column(4);
        AddCombo(r.interval, "Interval").Column(5);
        // The handlers capture k by value, since they run long after the loop has ended.
        OnClicked(r.change, [this, k] { ChangeColor(m_crCurve[k]); });
        OnSelChange(r.legend, [this, k] { m_iLegend[k] = GetCurSel(kRows[k].legend); });
        OnSelChange(r.size, [this, k] { m_iMarkSize[k] = GetCurSel(kRows[k].size) + 1; });
        // What is stored is the position in the list plus 1, not the number shown: choosing "4",
        // the third entry, stores 3.
        OnSelChange(r.interval, [this, k] { m_iInterval[k] = GetCurSel(kRows[k].interval) + 1; });
    }
    AddNote("Grid:").Column(0);
    AddStatic(kGridSwatch, "Color").Column(1);
    AddButton(kGridChange, "Change").Column(2);
    AddCombo(kGridList, "Legend").Column(3);
    AddNote("Bkgnd:").Column(0);
    AddStatic(kBkgndSwatch, "Color").Column(1);
    AddButton(kBkgndChange, "Change").Column(2);
    AddNote("Thickness").Column(3);
    AddNote("X Y Axis:").Column(0);
    AddStatic(kAxisSwatch, "Color").Column(1);
    AddButton(kAxisChange, "Change").Column(2);
    AddCombo(kThicknessList, "Thickness").Column(3);
    AddCombo(kColorBarList, "Color Bar:").Column(3);
    AddButton(kIdDefault, "&Default");
    AddButton(kIdMonochrome, "&Monochrome");
    AddOkCancel();

    OnClicked(kGridChange, [this] { ChangeColor(m_crGrid); });
    OnClicked(kBkgndChange, [this] { ChangeColor(m_crBkgnd); });
    OnClicked(kAxisChange, [this] { ChangeColor(m_crAxis); });
    OnSelChange(kGridList, [this] { m_iGridStyle = GetCurSel(kGridList); });
    OnSelChange(kThicknessList, [this] { m_iAxisThickness = GetCurSel(kThicknessList) + 1; });
    OnSelChange(kColorBarList, [this] { m_iColorBar = GetCurSel(kColorBarList); });
    OnClicked(kIdDefault, &CColor::OnDefault);
    OnClicked(kIdMonochrome, &CColor::OnMonochrome);
}

bool CColor::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The lists hold what a settings file is held to.
    static constexpr const char* kStyles[] = { "Solid Line",     "Point",          "Frame Circle",  "Solid Circle",
                                               "Frame Square",   "Solid Square",   "Frame Diamond", "Solid Diamond",
                                               "Frame Triangle", "Solid Triangle", "Frame Star",    "Solid Star",
                                               "Normal Cross",   "Diagonal Cross", "Asterisk" };
    static constexpr const char* kGridStyles[] = { "Point",        "Dotted Line",     "Dashed Line",
                                                   "DashDot Line", "DashDotDot Line", "Solid Line" };
    static constexpr const char* kColorBars[] = { "Multi-color", "Two Color",  "Mono-Grey",
                                                  "Mono-Red",    "Mono-Green", "Mono-Blue" };
    // A list index is stored as the style itself, so the names must number exactly one more than
    // the highest allowed value: 15 names go with a bound of 14. A bound changed alone stops the
    // build here.
    static_assert(std::size(kStyles) == settingbounds::kCurveStyle.hi + 1);
    static_assert(std::size(kGridStyles) == settingbounds::kGridStyle.hi + 1);
    static_assert(std::size(kColorBars) == settingbounds::kColorBar.hi + 1);
    for (const CurveRow& r : kRows) {
        for (const char* style : kStyles)
            AddString(r.legend, style);
        for (int size = 1; size <= static_cast<int>(settingbounds::kCurveSize.hi); ++size)
            AddString(r.size, std::to_string(size));
        // Seventeen entries for codes 1 to 17. Inserting or reordering entries would change the
        // meaning of codes already stored.
        AddStrings(
            r.interval,
            { "1", "2", "4", "5", "8", "10", "16", "20", "32", "50", "64", "100", "128", "200", "256", "500", "512" });
    }
    // Scanning-probe images take a grid density; the line styles mean nothing for them.
    if (ImageMode())
        AddStrings(kGridList, { "None", "Sparse", "Generic", "Dense" });
    else
        for (const char* style : kGridStyles)
            AddString(kGridList, style);
    for (const char* bar : kColorBars)
        AddString(kColorBarList, bar);
    for (int t = 1; t <= static_cast<int>(settingbounds::kAxisThickness.hi); ++t)
        AddString(kThicknessList, std::to_string(t));
    // Comes after the lists are filled, because an entry must exist before it can be selected.
    SelectValues();
    PaintSwatches();
    return true;
}

// Reverses the handlers' conversions: values counted from 1 lose 1 to become list indexes, while
// legend, grid style and colour bar are indexes already.
void CColor::SelectValues()
{
    for (int k = 0; k < kCurves; ++k) {
        SetCurSel(kRows[k].legend, m_iLegend[k]);
        SetCurSel(kRows[k].size, m_iMarkSize[k] - 1);
        SetCurSel(kRows[k].interval, m_iInterval[k] - 1);
    }
    SetCurSel(kGridList, m_iGridStyle);
    SetCurSel(kColorBarList, m_iColorBar);
    SetCurSel(kThicknessList, m_iAxisThickness - 1);
}

void CColor::PaintSwatches()
{
    for (int k = 0; k < kCurves; ++k)
        SetFillColor(kRows[k].swatch, m_crCurve[k]);
    SetFillColor(kGridSwatch, m_crGrid);
    SetFillColor(kBkgndSwatch, m_crBkgnd);
    SetFillColor(kAxisSwatch, m_crAxis);
    m_iPainted = 1;
}

// The reference is to the member itself, so the picker edits the field in place. All swatches are
// then repainted, whatever the outcome of the picker.
void CColor::ChangeColor(ColorRef& color)
{
    PickSwatchColor(color, m_crEdit, m_crCustom);
    PaintSwatches();
}

// Changes only the dialog's fields and controls. The custom colours are left as they are.
void CColor::OnDefault()
{
    for (int k = 0; k < kCurves; ++k) {
        m_crCurve[k] = graphdefaults::CurveColor(k);
        m_iLegend[k] = 0;
        m_iMarkSize[k] = 1;
        m_iInterval[k] = 1;
    }
    m_crBkgnd = graphdefaults::kBackground;
    m_crGrid = graphdefaults::ElementColor(0);
    m_crAxis = graphdefaults::ElementColor(1);
    m_iAxisThickness = 1;
    // The colour-bar scheme stays, but for images, which return to a sparse grid in many colours.
    if (ImageMode()) {
        // Index 1 is "Sparse" in the density list; 0 would be "None".
        m_iGridStyle = 1;
        m_iColorBar = 0;
    } else {
        // Here index 0 is the "Point" line style.
        m_iGridStyle = 0;
    }
    PaintSwatches();
    SelectValues();
}

// Black curves, grid and axes on white. Only colours change, so the lists need no new selection,
// and curves stay distinguishable only by their legends and sizes.
void CColor::OnMonochrome()
{
    m_crBkgnd = RgbColor(255, 255, 255);
    m_crGrid = 0;
    m_crAxis = 0;
    std::fill(std::begin(m_crCurve), std::end(m_crCurve), 0);
    PaintSwatches();
}
