// Columns of blocks: a group box with its rows, or rows without a box. A column is as wide as
// its widest label plus its widest field, or its widest box or check box; the labels of a
// column end where its fields begin.
#include "technique/variants/placement.h"

#include "technique/variants/sensitivitylists.h"

#include <algorithm>
#include <string>

namespace variants {

namespace {

using plat::ControlKind;

constexpr int kMargin = 7;
constexpr int kColumnGap = 10;
constexpr int kBlockGap = 4;
constexpr int kRowPitch = 16;
constexpr int kFieldHeight = 12;
constexpr int kCheckHeight = 10;
constexpr int kButtonHeight = 14;
constexpr int kBoxTitle = 12;
constexpr int kBoxBottom = 4;
constexpr int kBoxInset = 6;
constexpr int kEditWidth = 44;
constexpr int kCloseButtonWidth = 50;

// Dialog units a text takes: four to an average character, half a unit more for the wide ones.
int TextWidth(const std::string& text)
{
    const auto chars = static_cast<int>(std::count_if(text.begin(), text.end(), [](char ch) { return ch != '&'; }));
    return (chars * 9 + 1) / 2;
}

bool LabelLeft(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::Combo || kind == ControlKind::Static;
}

int FieldWidth(const VariantModel& model, const TemplateControl& c)
{
    if (c.kind != ControlKind::Combo)
        return kEditWidth;
    int widest = 0;
    for (const std::string& e : c.templateEntries)
        widest = std::max(widest, TextWidth(e));
    for (const ComboFill& fill : model.fills) {
        if (fill.id != c.id)
            continue;
        for (const ListChoice& choice : fill.list.choices) {
            for (const std::string& e : Entries(*choice.list))
                widest = std::max(widest, TextWidth(e));
        }
    }
    // Room for the arrow.
    return std::max(kEditWidth, widest + 16);
}

// A check box, radio button, button or note takes the width of its text.
int OwnWidth(const TemplateControl& c)
{
    switch (c.kind) {
    case ControlKind::Check:
    case ControlKind::Radio:
        return TextWidth(c.label) + 20;
    case ControlKind::Button:
        return TextWidth(c.label) + 12;
    default:
        return TextWidth(c.label);
    }
}

struct ColumnBlock
{
    std::string group;
    std::vector<std::size_t> controls;
};

// The widths a set of blocks needs: the labels, the fields, the boxes, the texts of the others.
struct Widths
{
    int labelRoom = 0;
    int field = 0;
    int own = 0;
    int boxed = 0;

    int Inner() const { return std::max({ labelRoom + field, own, boxed - 2 * kBoxInset }); }
    int Outer() const { return Inner() + 2 * kBoxInset; }
};

bool Paired(const TemplateControl& c, bool pairs, bool inBox)
{
    return pairs && inBox && c.kind == ControlKind::Check && !c.hidden;
}

// The room a control takes on a line of side-by-side controls: an edit or list with its label.
int InRowWidth(const VariantModel& model, const TemplateControl& c)
{
    if (!LabelLeft(c.kind) || c.kind == ControlKind::Static)
        return OwnWidth(c);
    return (c.label.empty() ? 0 : TextWidth(c.label) + 6) + FieldWidth(model, c);
}

bool InOneRow(const Placement& placement, const ColumnBlock& block)
{
    return std::any_of(
        placement.inOneRow.begin(), placement.inOneRow.end(), [&](const char* g) { return block.group == g; });
}

int ControlHeight(const TemplateControl& c)
{
    if (LabelLeft(c.kind))
        return kFieldHeight;
    return c.kind == ControlKind::Button ? kButtonHeight : kCheckHeight;
}

// The widths of a table's columns: the row labels (column 0, or the label of a row's first
// field) and each column of fields, each at least as wide as its head. Empty when the block
// holds no table.
std::vector<int> TableWidths(const VariantModel& model, const ColumnBlock& block)
{
    std::vector<int> widths;
    int last = -1;
    for (const std::size_t i : block.controls) {
        const TemplateControl& c = model.controls[i];
        if (c.column < 0 || c.hidden)
            continue;
        const auto col = static_cast<std::size_t>(c.column);
        if (widths.size() <= col)
            widths.resize(col + 1, 0);
        if (c.columnHead || (c.kind == ControlKind::Note && c.column == 0)) {
            widths[col] = std::max(widths[col], TextWidth(c.label) + (c.column == 0 ? 6 : 4));
            last = c.columnHead ? last : 0;
            continue;
        }
        if (c.column <= last || last < 0)
            widths[0] = std::max(widths[0], TextWidth(c.label) + 6);
        widths[col] = std::max(widths[col], FieldWidth(model, c));
        last = c.column;
    }
    return widths;
}

int TableWidth(const std::vector<int>& widths)
{
    int sum = 0;
    for (std::size_t k = 0; k < widths.size(); ++k)
        sum += widths[k] + (k > 1 ? 4 : 0);
    return sum;
}

Widths Measure(const VariantModel& model, const std::vector<ColumnBlock>& blocks, const Placement& placement)
{
    Widths w;
    for (const ColumnBlock& block : blocks) {
        w.own = std::max(w.own, TableWidth(TableWidths(model, block)));
        const bool oneRow = InOneRow(placement, block);
        int rowWidth = 0;
        for (const std::size_t i : block.controls) {
            const TemplateControl& c = model.controls[i];
            if (c.column >= 0)
                continue;
            if (oneRow) {
                rowWidth += InRowWidth(model, c) + 6;
            } else if (LabelLeft(c.kind)) {
                if (!c.label.empty())
                    w.labelRoom = std::max(w.labelRoom, TextWidth(c.label) + 6);
                w.field = std::max(w.field, FieldWidth(model, c));
            } else {
                const int own = OwnWidth(c);
                w.own = std::max(w.own, Paired(c, placement.checksInPairs, !block.group.empty()) ? 2 * own : own);
            }
        }
        w.own = std::max(w.own, rowWidth);
        if (!block.group.empty())
            w.boxed = std::max(w.boxed, TextWidth(block.group) + 16);
    }
    return w;
}

// Places a block's rows from (x, y) in a column of the given widths; returns where the next
// block begins.
int PlaceBlock(const VariantModel& model,
               const ColumnBlock& block,
               int x,
               int y,
               const Widths& w,
               const Placement& placement,
               TemplatePlaces& out)
{
    const bool inBox = !block.group.empty();
    const int left = x + kBoxInset;
    const int inner = w.Inner();
    const bool oneRow = InOneRow(placement, block);
    int row = inBox ? y + kBoxTitle : y;
    int cursor = left;
    bool pairOpen = false;
    // A table: its columns' offsets; the row in use and the column of its last field.
    const std::vector<int> widths = TableWidths(model, block);
    std::vector<int> offsets(widths.size(), 0);
    for (std::size_t k = 1; k < widths.size(); ++k)
        offsets[k] = offsets[k - 1] + widths[k - 1] + (k > 1 ? 4 : 0);
    bool rowUsed = false;
    int lastColumn = -1;
    for (std::size_t at = 0; at < block.controls.size(); ++at) {
        const std::size_t i = block.controls[at];
        const TemplateControl& c = model.controls[i];
        Place& p = out.controls[i];
        if (c.column >= 0) {
            const auto col = static_cast<std::size_t>(c.column);
            if (c.hidden) {
                p = { left + offsets[col], row, kEditWidth, kFieldHeight };
                continue;
            }
            const bool rowLabel = c.kind == ControlKind::Note && c.column == 0 && !c.columnHead;
            const bool startsRow = c.columnHead ? !rowUsed : rowLabel || c.column <= lastColumn || lastColumn < 0;
            if (startsRow && rowUsed)
                row += kRowPitch;
            rowUsed = true;
            if (c.columnHead || rowLabel)
                p = { left + offsets[col], row, widths[col], kCheckHeight };
            else
                p = { left + offsets[col], row, FieldWidth(model, c), kFieldHeight };
            // Heads leave the next entry to start a row; a row label keeps the row for its fields.
            lastColumn = c.columnHead ? -1 : c.column;
            if (c.columnHead) {
                const bool more = at + 1 < block.controls.size() && model.controls[block.controls[at + 1]].columnHead;
                if (!more) {
                    row += kRowPitch;
                    rowUsed = false;
                }
            }
            continue;
        }
        if (rowUsed) {
            row += kRowPitch;
            rowUsed = false;
        }
        if (oneRow) {
            // Side by side on one row, an edit or list right of its label.
            const int width = InRowWidth(model, c);
            const int field = LabelLeft(c.kind) && c.kind != ControlKind::Static ? FieldWidth(model, c) : width;
            p = { cursor + width - field, row, field, ControlHeight(c) };
            if (!c.hidden)
                cursor += width + 6;
            continue;
        }
        const bool paired = Paired(c, placement.checksInPairs, inBox);
        if (pairOpen && paired) {
            // The second of a pair, on the first one's row.
            p = { left + inner / 2, row - kRowPitch, inner - inner / 2, kCheckHeight };
            pairOpen = false;
            continue;
        }
        pairOpen = paired;
        if (LabelLeft(c.kind))
            p = { left + w.labelRoom, row, FieldWidth(model, c), kFieldHeight };
        else if (c.kind == ControlKind::Button)
            p = { left, row, OwnWidth(c), kButtonHeight };
        else
            p = { left, row, paired ? inner / 2 : inner, kCheckHeight };
        // A hidden control keeps its place without taking a row.
        if (!c.hidden)
            row += kRowPitch;
        else
            pairOpen = false;
    }
    if (rowUsed || cursor > left)
        row += kRowPitch;
    if (!inBox)
        return row;
    const int rows = row - (y + kBoxTitle);
    const int height = rows > 0 ? kBoxTitle + rows + kBoxBottom : kBoxTitle;
    out.boxes[block.controls.front()] = { x, y, w.Outer(), height };
    return rows > 0 ? y + height + kBlockGap : y;
}

// The block of a named box or control; its controls are marked as named.
ColumnBlock Named(const VariantModel& model, const PlaceEntry& e, std::vector<bool>& named, std::string& error)
{
    ColumnBlock block;
    const auto& controls = model.controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (e.kind == PlaceEntry::Kind::Box ? controls[i].group == e.group : controls[i].id == e.id)
            block.controls.push_back(i);
    }
    if (e.kind == PlaceEntry::Kind::Box)
        block.group = e.group;
    if (block.controls.empty()) {
        error += std::string(error.empty() ? "" : ", ")
            + (e.kind == PlaceEntry::Kind::Box ? "box '" + std::string(e.group) + "'"
                                               : "control " + std::to_string(e.id));
    }
    for (const std::size_t i : block.controls)
        named[i] = true;
    return block;
}

} // namespace

TemplatePlaces PlaceTemplate(const VariantModel& model)
{
    TemplatePlaces out;
    const Placement& placement = model.row->placement;
    if (placement.columns.empty())
        return out;
    const auto& controls = model.controls;

    // The blocks of the columns and of the rows below; the rest are the controls nothing names,
    // in their runs of one box.
    std::vector<bool> named(controls.size(), false);
    std::vector<std::vector<ColumnBlock>> columns(placement.columns.size());
    for (std::size_t col = 0; col < placement.columns.size(); ++col) {
        for (const PlaceEntry& e : placement.columns[col])
            columns[col].push_back(e.kind == PlaceEntry::Kind::Rest ? ColumnBlock{}
                                                                    : Named(model, e, named, out.error));
    }
    std::vector<std::size_t> besideButtons;
    for (const int id : placement.withButtons) {
        const ColumnBlock b = Named(model, At(id), named, out.error);
        besideButtons.insert(besideButtons.end(), b.controls.begin(), b.controls.end());
    }
    std::vector<std::size_t> lowerRight;
    for (const int id : placement.lowerRight) {
        const ColumnBlock b = Named(model, At(id), named, out.error);
        lowerRight.insert(lowerRight.end(), b.controls.begin(), b.controls.end());
    }
    std::vector<std::vector<ColumnBlock>> rows;
    for (const std::vector<PlaceEntry>& r : placement.rowsBelow) {
        rows.emplace_back();
        for (const PlaceEntry& e : r)
            rows.back().push_back(Named(model, e, named, out.error));
    }
    for (std::size_t col = 0; col < placement.columns.size(); ++col) {
        std::vector<ColumnBlock> expanded;
        for (std::size_t b = 0; b < placement.columns[col].size(); ++b) {
            if (placement.columns[col][b].kind != PlaceEntry::Kind::Rest) {
                expanded.push_back(columns[col][b]);
                continue;
            }
            for (std::size_t i = 0; i < controls.size(); ++i) {
                if (named[i])
                    continue;
                named[i] = true;
                if (expanded.empty() || expanded.back().group != controls[i].group)
                    expanded.push_back({ controls[i].group, {} });
                expanded.back().controls.push_back(i);
            }
        }
        columns[col] = expanded;
    }

    out.controls.assign(controls.size(), Place{});
    int x = kMargin;
    int bottom = kMargin;
    for (const std::vector<ColumnBlock>& column : columns) {
        const Widths w = Measure(model, column, placement);
        int y = kMargin;
        for (const ColumnBlock& block : column)
            y = PlaceBlock(model, block, x, y, w, placement, out);
        bottom = std::max(bottom, y);
        x += w.Outer() + kColumnGap;
    }
    int right = x;
    // Each row of boxes below the lowest column, each box as wide as it needs.
    int y = bottom + kBlockGap;
    for (const std::vector<ColumnBlock>& row : rows) {
        int left = kMargin;
        int next = y;
        for (const ColumnBlock& block : row) {
            const Widths w = Measure(model, { block }, placement);
            next = std::max(next, PlaceBlock(model, block, left, y, w, placement, out));
            left += w.Outer() + kColumnGap;
        }
        right = std::max(right, left);
        y = next;
    }
    // Right of everything, up from the bottom of the lowest block.
    int above = (rows.empty() ? bottom : y) - kBlockGap;
    for (auto at = lowerRight.rbegin(); at != lowerRight.rend(); ++at) {
        const TemplateControl& c = controls[*at];
        above -= ControlHeight(c);
        out.controls[*at] = { right, above, OwnWidth(c), ControlHeight(c) };
        above -= kRowPitch - ControlHeight(c);
    }
    if (placement.buttonsRight) {
        for (int k = 0; k < 3; ++k)
            out.buttons.push_back(
                { right, kMargin + k * (kButtonHeight + kBlockGap), kCloseButtonWidth, kButtonHeight });
        int k = 3;
        for (const std::size_t i : besideButtons) {
            out.controls[i] = { right,
                                kMargin + k * (kButtonHeight + kBlockGap),
                                std::max(kCloseButtonWidth, OwnWidth(controls[i])),
                                kButtonHeight };
            ++k;
        }
    }
    return out;
}

} // namespace variants
