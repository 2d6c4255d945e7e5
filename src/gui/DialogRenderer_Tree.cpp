// The trees of a rendered dialog: a tree view drawn with buttons and lines, its items made from
// the dialog's tree items and kept in step with them, and the user's actions on it.
#include "gui/DialogRenderer.h"

#include <QPainter>
#include <QPalette>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <map>
#include <vector>

namespace gui {

namespace {

// A tree view with buttons and lines: a dotted line joins each item to its parent's column and
// runs on past it to its next sibling; an item with children has a box with "+" (collapsed) or
// "-" (expanded) on that line. The tree opens and closes on its buttons and arrow keys; a double
// click goes to the dialog, whose driver opens or closes the item after it.
class LinedTree : public QTreeWidget
{
public:
    LinedTree()
    {
        setHeaderHidden(true);
        setColumnCount(1);
        setRootIsDecorated(true);
        setExpandsOnDoubleClick(false);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setIndentation(19);
    }

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        painter->save();
        QPen dotted(palette().color(QPalette::Dark));
        dotted.setDashPattern({ 1.0, 1.0 });
        painter->setPen(dotted);
        const int indent = indentation();
        const int midY = rect.center().y();
        const int x = rect.right() + 1 - indent / 2;
        const QModelIndex parent = index.parent();
        const bool first = !parent.isValid() && index.row() == 0;
        const bool last = !index.sibling(index.row() + 1, 0).isValid();
        painter->drawLine(x, first ? midY : rect.top(), x, last ? midY : rect.bottom());
        painter->drawLine(x, midY, rect.right(), midY);
        int ancestorX = x - indent;
        for (QModelIndex a = parent; a.isValid(); a = a.parent(), ancestorX -= indent) {
            if (a.sibling(a.row() + 1, 0).isValid())
                painter->drawLine(ancestorX, rect.top(), ancestorX, rect.bottom());
        }
        if (model()->hasChildren(index)) {
            const QRect box(x - 4, midY - 4, 8, 8);
            painter->fillRect(box, palette().brush(QPalette::Base));
            painter->setPen(palette().color(QPalette::Dark));
            painter->drawRect(box);
            painter->setPen(palette().color(QPalette::Text));
            painter->drawLine(x - 2, midY, x + 2, midY);
            if (!isExpanded(index))
                painter->drawLine(x, midY - 2, x, midY + 2);
        }
        painter->restore();
    }
};

// The handle of the dialog's tree item that a widget item shows.
int HandleOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}
} // namespace

QTreeWidget* DialogRenderer::MakeTree()
{
    return new LinedTree;
}

void DialogRenderer::ConnectTree(int id, QTreeWidget* tree)
{
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [=, this] {
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        if (!selected.isEmpty())
            Act([&] { (void)m_driver.SelectItem(id, HandleOf(selected.front())); });
    });
    connect(tree, &QTreeWidget::itemExpanded, this, [=, this](QTreeWidgetItem* item) {
        Act([&] { (void)m_driver.ExpandItem(id, HandleOf(item), true); });
    });
    connect(tree, &QTreeWidget::itemCollapsed, this, [=, this](QTreeWidgetItem* item) {
        Act([&] { (void)m_driver.ExpandItem(id, HandleOf(item), false); });
    });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [=, this](QTreeWidgetItem* item) {
        Act([&] { (void)m_driver.DoubleClickItem(id, HandleOf(item)); });
    });
}

void DialogRenderer::SyncTree(const plat::Control& c, QTreeWidget* tree)
{
    // The widget items are made again when items came or went (an item keeps its parent, so the
    // same handles in the same order are the same tree); texts, expansion and the selection
    // follow the dialog's state every time.
    std::vector<QTreeWidgetItem*> shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        shown.push_back(*it);
    bool same = shown.size() == c.items.size();
    for (std::size_t i = 0; same && i < shown.size(); ++i)
        same = HandleOf(shown[i]) == c.items[i].handle;
    if (!same) {
        tree->clear();
        shown.clear();
        std::map<int, QTreeWidgetItem*> made;
        for (const plat::TreeItem& t : c.items) {
            auto* parent = made.count(t.parent) ? made[t.parent] : tree->invisibleRootItem();
            auto* item = new QTreeWidgetItem(parent);
            item->setData(0, Qt::UserRole, t.handle);
            made[t.handle] = item;
            shown.push_back(item);
        }
    }
    QTreeWidgetItem* selected = nullptr;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const plat::TreeItem& t = c.items[i];
        if (shown[i]->text(0) != QString::fromStdString(t.text))
            shown[i]->setText(0, QString::fromStdString(t.text));
        shown[i]->setExpanded(t.expanded);
        if (t.handle == c.selectedItem)
            selected = shown[i];
    }
    if (selected) {
        tree->setCurrentItem(selected);
        tree->scrollToItem(selected);
    } else {
        tree->clearSelection();
    }
    tree->viewport()->update();
}

} // namespace gui
