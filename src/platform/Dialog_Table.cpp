// Tables of controls: the columns and heads a dialog declares, and where each row of a table
// starts, which the front end lays out and the driver names controls by.
#include "platform/Dialog.h"

namespace plat {

ControlDecl& ControlDecl::Column(int column)
{
    m_c.column = column;
    return *this;
}

ControlDecl& ControlDecl::Head()
{
    m_c.columnHead = true;
    return *this;
}

void Dialog::AddColumnHeads(std::initializer_list<const char*> heads, int first)
{
    int column = first;
    for (const char* head : heads) {
        if (*head)
            AddNote(head).Column(column).Head();
        ++column;
    }
}

bool Dialog::InTable(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_controls.size()))
        return false;
    const Control& c = m_controls[static_cast<std::size_t>(index)];
    return c.column >= 0 && c.width == 0 && c.kind != ControlKind::Group && !c.IsCloseButton();
}

int Dialog::TableStart(int index) const
{
    if (!InTable(index))
        return -1;
    const int group = m_controls[static_cast<std::size_t>(index)].group;
    int first = index;
    while (InTable(first - 1) && m_controls[static_cast<std::size_t>(first - 1)].group == group)
        --first;
    return first;
}

int Dialog::TableRowStart(int index) const
{
    if (!InTable(index) || m_controls[static_cast<std::size_t>(index)].columnHead)
        return -1;
    // Forward from the table's first control; the heads stand apart, on its first line.
    int start = -1;
    int lastColumn = 0;
    for (int i = TableStart(index); i <= index; ++i) {
        const Control& c = m_controls[static_cast<std::size_t>(i)];
        if (c.columnHead)
            continue;
        if (start < 0 || c.column <= lastColumn)
            start = i;
        lastColumn = c.column;
    }
    return start;
}

int Dialog::RowLabelOf(int index) const
{
    const int start = TableRowStart(index);
    if (start < 0 || start == index)
        return -1;
    const Control& c = m_controls[static_cast<std::size_t>(start)];
    return c.kind == ControlKind::Note && c.column == 0 ? start : -1;
}

} // namespace plat
