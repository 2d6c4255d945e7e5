// The tables of a rendered dialog: each table in a grid of its own, its heads on the first line,
// each row's note or first field's label in column 0, the fields in their columns.
#include "gui/DialogRenderer.h"

#include "platform/cmdtables.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace gui {

void DialogRenderer::PlaceInTable(Table& table, const plat::Control& c, Item& item, QFormLayout* inGroup)
{
    using plat::ControlKind;
    const int index = item.index;
    if (m_dialog.TableStart(index) == index) {
        // A new table: one widget across its group box or the dialog.
        auto* box = new QWidget;
        table = Table{ new QGridLayout(box) };
        table.grid->setContentsMargins(0, 0, 0, 0);
        if (inGroup) {
            inGroup->addRow(box);
        } else {
            box->setParent(m_content);
            m_rows.push_back({ nullptr, box });
        }
    }
    QWidget* w = item.widget;
    if (auto* text = qobject_cast<QLabel*>(w); text && c.kind == ControlKind::Note)
        text->setWordWrap(false); // the column widens to its head or label
    if (c.kind == ControlKind::Note && c.columnHead) {
        // Heads stand on the table's first line, over their columns.
        table.grid->addWidget(w, 0, c.column, c.column == 0 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignBottom);
        return;
    }
    if (m_dialog.TableRowStart(index) == index) {
        ++table.row;
        table.rowLabelled = false;
    }
    if (c.kind == ControlKind::Note && c.column == 0) {
        table.grid->addWidget(w, table.row, 0);
        table.rowLabelled = true;
        return;
    }
    table.grid->addWidget(w, table.row, c.column);
    // The columns of fields share the room the table gets; those of texts keep their width.
    if (c.kind != ControlKind::Note)
        table.grid->setColumnStretch(c.column, 1);
    if (!item.label)
        return;
    if (!table.rowLabelled) {
        table.grid->addWidget(item.label, table.row, 0);
        table.rowLabelled = true;
    } else {
        // The row has its label: this one only names the control.
        w->setAccessibleName(plat::StripMnemonic(item.label->text().toStdString()).c_str());
        delete item.label;
        item.label = nullptr;
    }
}

} // namespace gui
