// The tree control's state: items under items, each with its data and expanded state, and the
// one selected item. The items are kept in the tree's order, each before its children, so that
// an item and everything under it are one run of the vector.
#include "platform/Dialog.h"

#include <algorithm>

namespace plat {

namespace {

// Handle 0 stands for no item, so it is answered with -1 before the scan. A position found here
// holds only until the next insertion or erasure.
int TreeIndex(const Control& c, int item)
{
    if (item == 0)
        return -1;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (c.items[i].handle == item)
            return static_cast<int>(i);
    }
    return -1;
}

// The item with this handle in the control's tree (Control or const Control), nullptr when none
// or no control.
template <class ControlT>
auto ItemOf(ControlT* c, int item) -> decltype(&c->items[0])
{
    // A null control also ends up as index -1, so a lookup result can be passed in unchecked. The
    // pointer returned points into the vector and must not be kept across an insertion or erasure.
    const int index = c ? TreeIndex(*c, item) : -1;
    return index < 0 ? nullptr : &c->items[static_cast<std::size_t>(index)];
}

// Whether item lies under ancestor (at any depth).
bool IsUnder(const Control& c, int item, int ancestor)
{
    // Climbs the parent handles until it meets ancestor or a top-level item. An item is not under
    // itself, and item 0 gives false at once.
    for (int i = TreeIndex(c, item); i >= 0;) {
        const int parent = c.items[static_cast<std::size_t>(i)].parent;
        if (parent == 0)
            return false;
        if (parent == ancestor)
            return true;
        i = TreeIndex(c, parent);
    }
    return false;
}

// One past the last item under the item at index.
std::size_t RunEnd(const Control& c, std::size_t index)
{
    std::size_t end = index + 1;
    // Descendants follow their item directly, so the first item outside the subtree ends the run.
    // With A, its child B, B's child C and then top-level D, the run of A at 0 ends at 3.
    while (end < c.items.size() && IsUnder(c, c.items[end].handle, c.items[index].handle))
        ++end;
    return end;
}

bool HasChildren(const Control& c, int item)
{
    return std::any_of(c.items.begin(), c.items.end(), [item](const TreeItem& t) { return t.parent == item; });
}

} // namespace

void Dialog::SendItemNotify(int id, Notify code, int item)
{
    // Stored before the notification goes out, so that code reacting to it can already read the
    // item.
    m_notifiedItem = item;
    SendNotify(id, code);
}

int Dialog::InsertTreeItem(int id, const std::string& text, int parent, long long data)
{
    Control* c = Lookup(id);
    if (!c)
        return 0;
    // A top-level item goes to the end of the vector. A child goes to the end of its parent's run,
    // which makes it the last child and keeps each subtree contiguous.
    std::size_t at = c->items.size();
    if (parent != 0) {
        const int p = TreeIndex(*c, parent);
        if (p < 0)
            return 0;
        at = RunEnd(*c, static_cast<std::size_t>(p));
    }
    TreeItem item;
    // Deleting does not wind the counter back, so the handle of a deleted item is not handed out
    // again.
    item.handle = c->nextHandle++;
    item.parent = parent;
    item.text = text;
    item.data = data;
    c->items.insert(c->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return item.handle;
}

void Dialog::DeleteTreeItem(int id, int item)
{
    Control* c = Lookup(id);
    const int index = c ? TreeIndex(*c, item) : -1;
    if (index < 0)
        return;
    // This must come before the erasure, because IsUnder climbs through items that are about to
    // go.
    if (c->selectedItem == item || IsUnder(*c, c->selectedItem, item))
        c->selectedItem = 0;
    // Copied now, since the item is gone after the erasure. For a top-level item it is 0, which
    // ItemOf answers with nullptr.
    const int parent = c->items[static_cast<std::size_t>(index)].parent;
    const auto first = c->items.begin() + index;
    c->items.erase(first, c->items.begin() + static_cast<std::ptrdiff_t>(RunEnd(*c, static_cast<std::size_t>(index))));
    // An item whose last child went has nothing to show expanded.
    if (TreeItem* p = ItemOf(c, parent); p && !HasChildren(*c, parent))
        p->expanded = false;
}

void Dialog::DeleteAllTreeItems(int id)
{
    if (Control* c = Lookup(id)) {
        c->items.clear();
        c->selectedItem = 0;
    }
}

std::vector<int> Dialog::GetTreeChildren(int id, int item) const
{
    std::vector<int> children;
    if (const Control* c = LookupConst(id)) {
        // Direct children only, in tree order; item 0 yields the top-level items.
        for (const TreeItem& t : c->items) {
            if (t.parent == item)
                children.push_back(t.handle);
        }
    }
    return children;
}

int Dialog::GetTreeParent(int id, int item) const
{
    const TreeItem* t = ItemOf(LookupConst(id), item);
    // 0 means either a top-level item or an unknown one.
    return t ? t->parent : 0;
}

std::string Dialog::GetTreeItemText(int id, int item) const
{
    const TreeItem* t = ItemOf(LookupConst(id), item);
    return t ? t->text : std::string();
}

void Dialog::SetTreeItemText(int id, int item, const std::string& text)
{
    if (TreeItem* t = ItemOf(Lookup(id), item))
        t->text = text;
}

long long Dialog::GetTreeItemData(int id, int item) const
{
    const TreeItem* t = ItemOf(LookupConst(id), item);
    return t ? t->data : 0;
}

void Dialog::SetTreeItemData(int id, int item, long long data)
{
    if (TreeItem* t = ItemOf(Lookup(id), item))
        t->data = data;
}

void Dialog::ExpandTreeItem(int id, int item, bool expand)
{
    Control* c = Lookup(id);
    TreeItem* t = ItemOf(c, item);
    if (!t || !HasChildren(*c, item))
        return;
    t->expanded = expand;
    // Collapsing would hide a selected descendant, so the selection moves up to the collapsed
    // item.
    if (!expand && IsUnder(*c, c->selectedItem, item))
        c->selectedItem = item;
}

bool Dialog::IsTreeItemExpanded(int id, int item) const
{
    const TreeItem* t = ItemOf(LookupConst(id), item);
    return t && t->expanded;
}

void Dialog::SelectTreeItem(int id, int item)
{
    Control* c = Lookup(id);
    // Item 0 is accepted and clears the selection; an unknown handle leaves it as it was.
    if (!c || (item != 0 && !ItemOf(c, item)))
        return;
    c->selectedItem = item;
    // Expands the ancestors but not the item itself, so that the selection is shown. Each parent
    // handle resolves, since insertion demands an existing parent and deletion takes the whole
    // subtree.
    for (int p = GetTreeParent(id, item); p != 0; p = GetTreeParent(id, p))
        ItemOf(c, p)->expanded = true;
}

int Dialog::GetSelectedTreeItem(int id) const
{
    const Control* c = LookupConst(id);
    return c ? c->selectedItem : 0;
}

bool Dialog::IsTreeItemShown(int id, int item) const
{
    if (!ItemOf(LookupConst(id), item))
        return false;
    // The item's own expanded state does not count, and a top-level item is shown without further
    // checks.
    for (int p = GetTreeParent(id, item); p != 0; p = GetTreeParent(id, p)) {
        if (!IsTreeItemExpanded(id, p))
            return false;
    }
    return true;
}

} // namespace plat
