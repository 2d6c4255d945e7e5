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
constexpr int kEditWidth = 50;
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
        return TextWidth(c.label) + 14;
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

} // namespace

TemplatePlaces PlaceTemplate(const VariantModel& model)
{
    TemplatePlaces out;
    const Placement& placement = model.row->placement;
    if (placement.columns.empty())
        return out;
    const auto& controls = model.controls;

    // The blocks of each column; the rest are the controls no column names, in their runs of
    // one box.
    std::vector<bool> named(controls.size(), false);
    std::vector<std::vector<ColumnBlock>> columns(placement.columns.size());
    for (std::size_t col = 0; col < placement.columns.size(); ++col) {
        for (const PlaceEntry& e : placement.columns[col]) {
            ColumnBlock block;
            if (e.kind == PlaceEntry::Kind::Box) {
                block.group = e.group;
                for (std::size_t i = 0; i < controls.size(); ++i) {
                    if (controls[i].group == e.group)
                        block.controls.push_back(i);
                }
                if (block.controls.empty())
                    out.error += std::string(out.error.empty() ? "" : ", ") + "box '" + e.group + "'";
            } else if (e.kind == PlaceEntry::Kind::Control) {
                for (std::size_t i = 0; i < controls.size(); ++i) {
                    if (controls[i].id == e.id)
                        block.controls.push_back(i);
                }
                if (block.controls.empty())
                    out.error += std::string(out.error.empty() ? "" : ", ") + "control " + std::to_string(e.id);
            }
            for (const std::size_t i : block.controls)
                named[i] = true;
            columns[col].push_back(block);
        }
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
                if (expanded.empty() || expanded.back().group != controls[i].group || controls[i].group.empty())
                    expanded.push_back({ controls[i].group, {} });
                expanded.back().controls.push_back(i);
            }
        }
        columns[col] = expanded;
    }

    out.controls.assign(controls.size(), Place{});
    int x = kMargin;
    for (const std::vector<ColumnBlock>& column : columns) {
        // The widths: labels, fields, the rest; a box adds its insets.
        int labelRoom = 0;
        int field = 0;
        int own = 0;
        int boxed = 0;
        for (const ColumnBlock& block : column) {
            for (const std::size_t i : block.controls) {
                const TemplateControl& c = controls[i];
                if (LabelLeft(c.kind)) {
                    if (!c.label.empty())
                        labelRoom = std::max(labelRoom, TextWidth(c.label) + 6);
                    field = std::max(field, FieldWidth(model, c));
                } else {
                    own = std::max(own, OwnWidth(c));
                }
            }
            if (!block.group.empty())
                boxed = std::max(boxed, TextWidth(block.group) + 16);
        }
        const int inner = std::max({ labelRoom + field, own, boxed - 2 * kBoxInset });
        const int width = inner + 2 * kBoxInset;

        int y = kMargin;
        for (const ColumnBlock& block : column) {
            const bool inBox = !block.group.empty();
            const int left = x + kBoxInset;
            const int top = y;
            int row = inBox ? y + kBoxTitle : y;
            int shown = 0;
            for (const std::size_t i : block.controls) {
                const TemplateControl& c = controls[i];
                Place& p = out.controls[i];
                if (LabelLeft(c.kind))
                    p = { left + labelRoom, row, FieldWidth(model, c), kFieldHeight };
                else if (c.kind == ControlKind::Button)
                    p = { left, row, OwnWidth(c), kButtonHeight };
                else
                    p = { left, row, inner, kCheckHeight };
                // A hidden control keeps its place without taking a row.
                if (!c.hidden) {
                    row += kRowPitch;
                    ++shown;
                }
            }
            if (inBox) {
                const int height = shown > 0 ? kBoxTitle + shown * kRowPitch + kBoxBottom : kBoxTitle;
                out.boxes[block.controls.front()] = { x, top, width, height };
                if (shown > 0)
                    y = top + height + kBlockGap;
            } else {
                y = row;
            }
        }
        x += width + kColumnGap;
    }
    if (placement.buttonsRight) {
        for (int k = 0; k < 3; ++k)
            out.buttons.push_back({ x, kMargin + k * (kButtonHeight + kBlockGap), kCloseButtonWidth, kButtonHeight });
    }
    return out;
}

} // namespace variants
