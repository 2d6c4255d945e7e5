/*
 * Lets the user set font, size and color for the text items of a graph, and the rotation of the Y
 * axis title on the printer. One table drives the dialog: the constructor builds a line of
 * controls from each of its rows, and the handlers use the same row number for the table and for
 * the value arrays. The caller fills those arrays before the dialog is shown, and the handlers
 * change only them. After a change the text boxes and swatches are refreshed from the arrays, so
 * the screen follows the values.
 */
#include "graph/CFontDlg.h"

#include "doc/graphdefaults.h"
#include "graph/pickers.h"

#include <algorithm>
#include <iterator>

namespace {

struct FontRow
{
    const char* caption;
    int face;
    int style;
    int size;
    int swatch;
    int change;
    int fontItem;  ///< g_fontItem
    int sizeIndex; ///< g_iFontSize
    int color;     ///< g_crElement
};

// The last three numbers of a row index separate tables and cannot be worked out from the row:
// Numerical is row 5 but uses font item 6, size 5 and color 7. The row order must match the
// caller's arrays.
constexpr FontRow kFontRows[CFontDlg::kRows] = {
    { "Axis Label:", 209, 210, 211, 234, 212, 0, 0, 2 }, { "Axis Title:", 213, 214, 215, 235, 216, 1, 1, 3 },
    { "Header:", 217, 218, 219, 236, 220, 2, 2, 4 },     { "Parameter:", 221, 222, 223, 237, 224, 3, 3, 5 },
    { "Results:", 225, 226, 227, 238, 228, 4, 4, 6 },    { "Numerical:", 229, 230, 231, 239, 232, 6, 5, 7 },
};

constexpr int kRotationList = 377;
constexpr int kIdDefault = 207;
constexpr int kIdMonochrome = 1193;

} // namespace

CFontDlg::CFontDlg()
    : Dialog(153, "Font Selection")
{
    // A size of 10 stands for every row until the caller puts in its own.
    std::fill(std::begin(m_iSize), std::end(m_iSize), 10);
    // One row per item under the column captions; a row's controls are named by its item
    // ("Header::Change").
    AddColumnHeads({ "Items", "Font", "Style", "Size", "Color" });
    for (int row = 0; row < kRows; ++row) {
        const FontRow& r = kFontRows[row];
        AddNote(r.caption).Column(0);
        AddStatic(r.face, "Font").Column(1);
        AddStatic(r.style, "Style").Column(2);
        AddStatic(r.size, "Size").Column(3);
        AddStatic(r.swatch, "Color").Column(4);
        AddButton(r.change, "Change").Column(5);
        // The row is captured by value because the loop variable is gone by the time a button is
        // clicked.
        OnClicked(r.change, [this, row] { OnChange(row); });
    }
    AddCombo(kRotationList, "Y axis Title Rotation on Printer");
    AddButton(kIdDefault, "&Default");
    AddButton(kIdMonochrome, "&Monochrome");
    AddOkCancel();
    // The rotation is stored at each new selection, so it needs no reading back on OK.
    OnSelChange(kRotationList, [this] { m_iRotation = GetCurSel(kRotationList); });
    OnClicked(kIdDefault, &CFontDlg::OnDefault);
    OnClicked(kIdMonochrome, &CFontDlg::OnMonochrome);
}

int CFontDlg::FontItem(int row)
{
    return kFontRows[row].fontItem;
}

int CFontDlg::SizeIndex(int row)
{
    return kFontRows[row].sizeIndex;
}

int CFontDlg::ColorIndex(int row)
{
    return kFontRows[row].color;
}

bool CFontDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    AddStrings(kRotationList, { " 90 degree", "270 degree" });
    for (int row = 0; row < kRows; ++row)
        FillTextBoxes(row);
    SetCurSel(kRotationList, m_iRotation);
    PaintSwatches();
    return true;
}

void CFontDlg::FillTextBoxes(int row)
{
    m_szFace[row] = m_lf[row].m_strFaceName;
    m_szStyle[row] = FontStyleText(m_lf[row]);
    m_szSize[row] = std::to_string(m_iSize[row]);
    SetText(kFontRows[row].face, m_szFace[row]);
    SetText(kFontRows[row].style, m_szStyle[row]);
    SetText(kFontRows[row].size, m_szSize[row]);
}

void CFontDlg::PaintSwatches()
{
    for (int row = 0; row < kRows; ++row)
        SetFillColor(kFontRows[row].swatch, m_crText[row]);
    m_iPainted = 1;
}

// The picker is handed the row's font, color and size to edit. The texts are refilled only if it
// reports a choice, while the swatches are repainted either way.
void CFontDlg::OnChange(int row)
{
    if (PickGraphFont(m_lf[row], m_crText[row], m_iSize[row]))
        FillTextBoxes(row);
    PaintSwatches();
}

// Restores the font, size and color of each row through its own table indexes; the rotation is
// left as the user set it.
void CFontDlg::OnDefault()
{
    for (int row = 0; row < kRows; ++row) {
        m_lf[row] = graphdefaults::Font(kFontRows[row].fontItem);
        m_iSize[row] = graphdefaults::FontSize(kFontRows[row].sizeIndex);
        m_crText[row] = graphdefaults::ElementColor(kFontRows[row].color);
        FillTextBoxes(row);
    }
    PaintSwatches();
}

void CFontDlg::OnMonochrome()
{
    // Color value 0 is black. Fonts and sizes are not touched.
    std::fill(std::begin(m_crText), std::end(m_crText), 0);
    for (int row = 0; row < kRows; ++row)
        FillTextBoxes(row);
    PaintSwatches();
}
