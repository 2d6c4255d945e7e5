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

Widths Measure(const VariantModel& model, const std::vector<ColumnBlock>& blocks, bool pairs)
{
    Widths w;
    for (const ColumnBlock& block : blocks) {
        for (const std::size_t i : block.controls) {
            const TemplateControl& c = model.controls[i];
            if (c.columnHead) {
                // A head over the labels or over the fields.
                if (c.column == 0)
                    w.labelRoom = std::max(w.labelRoom, TextWidth(c.label) + 6);
                else
                    w.field = std::max(w.field, TextWidth(c.label));
            } else if (LabelLeft(c.kind)) {
                if (!c.label.empty())
                    w.labelRoom = std::max(w.labelRoom, TextWidth(c.label) + 6);
                w.field = std::max(w.field, FieldWidth(model, c));
            } else {
                const int own = OwnWidth(c);
                w.own = std::max(w.own, Paired(c, pairs, !block.group.empty()) ? 2 * own : own);
            }
        }
        if (!block.group.empty())
            w.boxed = std::max(w.boxed, TextWidth(block.group) + 16);
    }
    return w;
}

// Places a block's rows from (x, y) in a column of the given widths; returns where the next
// block begins.
int PlaceBlock(
    const VariantModel& model, const ColumnBlock& block, int x, int y, const Widths& w, bool pairs, TemplatePlaces& out)
{
    const bool inBox = !block.group.empty();
    const int left = x + kBoxInset;
    const int inner = w.Inner();
    int row = inBox ? y + kBoxTitle : y;
    int shown = 0;
    bool pairOpen = false;
    for (std::size_t at = 0; at < block.controls.size(); ++at) {
        const std::size_t i = block.controls[at];
        const TemplateControl& c = model.controls[i];
        Place& p = out.controls[i];
        const bool paired = Paired(c, pairs, inBox);
        if (pairOpen && paired) {
            // The second of a pair, on the first one's row.
            p = { left + inner / 2, row - kRowPitch, inner - inner / 2, kCheckHeight };
            pairOpen = false;
            continue;
        }
        pairOpen = paired;
        if (c.columnHead) {
            // The heads of a table share its first row, over the labels and over the fields.
            p = c.column == 0 ? Place{ left, row, w.labelRoom, kCheckHeight }
                              : Place{ left + w.labelRoom, row, w.field, kCheckHeight };
            const bool more = at + 1 < block.controls.size() && model.controls[block.controls[at + 1]].columnHead;
            if (!more) {
                row += kRowPitch;
                ++shown;
            }
            continue;
        }
        if (LabelLeft(c.kind))
            p = { left + w.labelRoom, row, FieldWidth(model, c), kFieldHeight };
        else if (c.kind == ControlKind::Button)
            p = { left, row, OwnWidth(c), kButtonHeight };
        else
            p = { left, row, paired ? inner / 2 : inner, kCheckHeight };
        // A hidden control keeps its place without taking a row.
        if (!c.hidden) {
            row += kRowPitch;
            ++shown;
        } else {
            pairOpen = false;
        }
    }
    if (!inBox)
        return row;
    const int height = shown > 0 ? kBoxTitle + shown * kRowPitch + kBoxBottom : kBoxTitle;
    out.boxes[block.controls.front()] = { x, y, w.Outer(), height };
    return shown > 0 ? y + height + kBlockGap : y;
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
    const bool pairs = placement.checksInPairs;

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
        const Widths w = Measure(model, column, pairs);
        int y = kMargin;
        for (const ColumnBlock& block : column)
            y = PlaceBlock(model, block, x, y, w, pairs, out);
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
            const Widths w = Measure(model, { block }, pairs);
            next = std::max(next, PlaceBlock(model, block, left, y, w, pairs, out));
            left += w.Outer() + kColumnGap;
        }
        right = std::max(right, left);
        y = next;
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
