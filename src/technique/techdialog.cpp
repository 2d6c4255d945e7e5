/*
 * Fills the lists of the technique dialogs, exchanges edits within their shared bounds and
 * computes where the sequence dialogs' controls go. FillSensitivity builds the shortened
 * sensitivity lists itself and hands the plain cases on to FillList; both add the entries first
 * and select last. BlockGrid is a running cursor: Block moves it down and across, Row reads the
 * block placed last, and Side keeps a height of its own. A block must therefore be placed before
 * its rows are asked for.
 */
#include "technique/techdialog.h"

#include "platform/Dialog.h"
#include "platform/numtext.h"

namespace techdlg {

namespace {

// "1.e-001" .. : the decades first to last as the lists show them.
void AddDecades(plat::Dialog& dialog, int id, int first, int last)
{
    // Both ends are included and the exponent is padded to three digits, so 0 gives "1.e-000" and
    // 12 gives "1.e-012".
    for (int k = first; k <= last; ++k)
        dialog.AddString(id, plat::Format("1.e-%03d", k));
}

} // namespace

namespace {

// The sequence dialogs' grid (dialog units): margins, blocks and their rows, and the column of
// the other fields.
constexpr int kMargin = 7;
constexpr int kBlocksPerColumn = 4;
constexpr int kBlockWidth = 114;
constexpr int kColumnGap = 6;
constexpr int kBlockGap = 4;
constexpr int kBlockTitle = 14;
constexpr int kRowPitch = 16;
constexpr int kLabelRoom = 72;
constexpr int kEditWidth = 36;
constexpr int kEditHeight = 12;
constexpr int kSideX = kMargin + 3 * (kBlockWidth + kColumnGap);
constexpr int kSideLabelRoom = 70;
constexpr int kSideEditWidth = 46;
constexpr int kSideCheckWidth = 190;
constexpr int kCheckHeight = 10;

} // namespace

BlockGrid::Place BlockGrid::Block(int rows)
{
    // Blocks 1, 5 and 9 start a column at the top margin. A block of three rows is 14 + 3 * 16 + 2
    // = 64 high, so after one at y 7 the next lands at 7 + 64 + 4 = 75. A thirteenth block would
    // get x 367, which is kSideX, and run into the side fields.
    if (m_blocks % kBlocksPerColumn == 0)
        m_y = kMargin;
    const int column = m_blocks / kBlocksPerColumn;
    m_block = { kMargin + column * (kBlockWidth + kColumnGap), m_y, kBlockWidth, kBlockTitle + rows * kRowPitch + 2 };
    m_y += m_block.height + kBlockGap;
    ++m_blocks;
    return m_block;
}

BlockGrid::Place BlockGrid::Row(int row) const
{
    return { m_block.x + kLabelRoom, m_block.y + kBlockTitle + row * kRowPitch, kEditWidth, kEditHeight };
}

BlockGrid::Place BlockGrid::Side(bool check)
{
    // Zero means that no side field is placed yet. The first goes to y 7 + 14 = 21, level with row
    // 0 of a block at the top of its column.
    if (m_sideY == 0)
        m_sideY = kMargin + kBlockTitle;
    const Place at = check ? Place{ kSideX, m_sideY, kSideCheckWidth, kCheckHeight }
                           : Place{ kSideX + kSideLabelRoom, m_sideY, kSideEditWidth, kEditHeight };
    m_sideY += kRowPitch;
    return at;
}

void Put(plat::ControlDecl control, const BlockGrid::Place& at)
{
    control.At(at.x, at.y, at.width, at.height);
}

void Exchange(plat::DataExchange& dx, const SharedEdit& edit, float& value)
{
    dx.Float(edit.id, value, static_cast<float>(edit.lo), static_cast<float>(edit.hi));
}

void Exchange(plat::DataExchange& dx, const SharedIntEdit& edit, int& value)
{
    dx.Int(edit.id, value, edit.lo, edit.hi);
}

void FillList(plat::Dialog& dialog, int id, TechList list, int index)
{
    switch (list) {
    case TechList::Sensitivity:
        AddDecades(dialog, id, 1, 12);
        break;
    case TechList::SensitivityCharge:
        AddDecades(dialog, id, 1, 12);
        dialog.AddStrings(id, { "1.e-6 C/V", "1.e-7 C/V", "1.e-8 C/V", "1.e-9 C/V" });
        break;
    case TechList::SensitivityNoise:
        AddDecades(dialog, id, 1, 9);
        break;
    case TechList::SensitivityAuto:
        dialog.AddString(id, "Automatic");
        AddDecades(dialog, id, 1, 12);
        break;
    case TechList::SensitivityFrom1:
        AddDecades(dialog, id, 0, 12);
        break;
    case TechList::ManualSensitivity:
        dialog.AddString(id, "Automatic");
        AddDecades(dialog, id, 0, 12);
        break;
    case TechList::ScanPolarity:
        dialog.AddStrings(id, { "Negative", "Positive" });
        break;
    case TechList::CurrentPolarity:
        dialog.AddStrings(id, { "Cathodic", "Anodic" });
        break;
    case TechList::Scales:
        dialog.AddStrings(id, { "1", "2", "3" });
        break;
    case TechList::BiasVoltammetric:
        dialog.AddStrings(id, { "Off", "Below 1 Hz", "Below 100 Hz", "On" });
        break;
    case TechList::BiasImpedance:
        dialog.AddStrings(id, { "Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On" });
        break;
    }
    // The index counts positions in this list, not decades: 2 selects "1.e-003" in Sensitivity but
    // "1.e-002" in SensitivityAuto, where "Automatic" takes position 0.
    dialog.SetCurSel(id, index);
}

void FillSensitivity(plat::Dialog& dialog, int id, TechList own, int choice, int index)
{
    const int last = own == TechList::SensitivityNoise ? 9 : 12;
    switch (choice) {
    case kSensFrom1e3:
        // The list starts at "1.e-003", so among the decades the same index means a value two
        // decades smaller than in the dialog's own list.
        AddDecades(dialog, id, 3, last);
        if (own == TechList::SensitivityCharge)
            dialog.AddStrings(id, { "1.e-6 C/V", "1.e-7 C/V", "1.e-8 C/V", "1.e-9 C/V" });
        dialog.SetCurSel(id, index);
        return;
    case kSensPointTwo:
        // This entry takes the place of "1.e-001", so positions 1 and up keep the decades they
        // have in the plain list.
        dialog.AddString(id, "2.e-001");
        AddDecades(dialog, id, 2, last);
        dialog.SetCurSel(id, index);
        return;
    case kSensDecadesOnly:
        FillList(dialog, id, own == TechList::SensitivityCharge ? TechList::Sensitivity : own, index);
        return;
    default:
        FillList(dialog, id, own, index);
        return;
    }
}

} // namespace techdlg
