// The tree control: items kept in the tree's order under their parents, deletion of a whole
// branch, a selection that makes its item show, a collapse that takes the selection to the
// collapsed item; and the user's actions through the driver and its script (click, button,
// double click) with the notifications they send, in order.
#include "platform/Dialog.h"
#include "platform/DialogDriver.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fruit (Apple, Pear (Conference)), Root, Leaf; every notification logged with the selected
// item's text.
class TreeDialog : public plat::Dialog
{
public:
    enum { IDC_TREE = 700 };

    TreeDialog()
        : Dialog(1, "Tree")
    {
        AddTree(IDC_TREE, "&Items:");
        AddOkCancel(false);
        OnSelChange(IDC_TREE, [this] { Log("sel"); });
        On(plat::Notify::DoubleClick, IDC_TREE, [this] {
            Log("dbl");
            if (GetTreeItemText(IDC_TREE, GetSelectedTreeItem(IDC_TREE)) == "Leaf")
                EndDialog(plat::kIdOk);
        });
        On(plat::Notify::Expanded, IDC_TREE, [this] {
            log.push_back(std::string(IsTreeItemExpanded(IDC_TREE, NotifiedItem()) ? "opened " : "closed ")
                          + GetTreeItemText(IDC_TREE, NotifiedItem()));
        });
    }

    bool OnInitDialog() override
    {
        fruit = InsertTreeItem(IDC_TREE, "Fruit");
        InsertTreeItem(IDC_TREE, "Root");
        apple = InsertTreeItem(IDC_TREE, "Apple", fruit, 11);
        InsertTreeItem(IDC_TREE, "Leaf");
        pear = InsertTreeItem(IDC_TREE, "Pear", fruit, 12);
        InsertTreeItem(IDC_TREE, "Conference", pear, 13);
        return true;
    }

    std::vector<std::string> Order() const
    {
        std::vector<std::string> texts;
        for (const plat::TreeItem& t : Find(IDC_TREE)->items)
            texts.push_back(t.text);
        return texts;
    }

    std::vector<std::string> log;
    int fruit = 0;
    int apple = 0;
    int pear = 0;

private:
    void Log(const char* what)
    {
        log.push_back(std::string(what) + " " + GetTreeItemText(IDC_TREE, GetSelectedTreeItem(IDC_TREE)));
    }
};

class DialogTreeTest : public ectest::UiTest
{ };

TEST_F(DialogTreeTest, ItemsKeepTheTreesOrderAndTheSelectionShows)
{
    TreeDialog d;
    plat::DialogDriver drv(d);
    drv.Open();
    const int id = TreeDialog::IDC_TREE;
    // Children come after their parent and its earlier children, whenever they were inserted.
    EXPECT_EQ(d.Order(), (std::vector<std::string>{ "Fruit", "Apple", "Pear", "Conference", "Root", "Leaf" }));
    EXPECT_EQ(d.GetTreeChildren(id, 0).size(), 3u);
    EXPECT_EQ(d.GetTreeChildren(id, d.fruit), (std::vector<int>{ d.apple, d.pear }));
    EXPECT_EQ(d.GetTreeItemData(id, d.pear), 12);
    EXPECT_EQ(d.InsertTreeItem(id, "Orphan", 999), 0);

    // Selecting an item deep down expands everything above it.
    const int conference = d.GetTreeChildren(id, d.pear).front();
    d.SelectTreeItem(id, conference);
    EXPECT_TRUE(d.IsTreeItemExpanded(id, d.fruit));
    EXPECT_TRUE(d.IsTreeItemExpanded(id, d.pear));
    EXPECT_TRUE(d.IsTreeItemShown(id, conference));

    // Collapsing Fruit hides the selection: Fruit takes it. A leaf never counts as expanded.
    d.ExpandTreeItem(id, d.fruit, false);
    EXPECT_EQ(d.GetSelectedTreeItem(id), d.fruit);
    EXPECT_FALSE(d.IsTreeItemShown(id, conference));
    d.ExpandTreeItem(id, d.apple);
    EXPECT_FALSE(d.IsTreeItemExpanded(id, d.apple));

    // Deleting a branch takes its items and a selection among them; a parent left without
    // children is no longer expanded.
    d.SelectTreeItem(id, conference);
    d.DeleteTreeItem(id, conference);
    EXPECT_EQ(d.GetSelectedTreeItem(id), 0);
    EXPECT_FALSE(d.IsTreeItemExpanded(id, d.pear));
    d.DeleteTreeItem(id, d.fruit);
    EXPECT_EQ(d.Order(), (std::vector<std::string>{ "Root", "Leaf" }));
    EXPECT_EQ(d.GetTreeItemText(id, d.apple), "");
    EXPECT_TRUE(d.log.empty()); // the dialog's own changes notify nothing

    // Opening again starts a new tree.
    drv.Open();
    EXPECT_EQ(d.Order().size(), 6u);
    EXPECT_EQ(d.GetSelectedTreeItem(id), 0);
}

TEST_F(DialogTreeTest, DriverActsAsTheUserAndNotifiesInOrder)
{
    TreeDialog d;
    plat::DialogDriver drv(d);
    drv.Open();

    // An item under a collapsed one cannot be reached; the button opens it.
    EXPECT_FALSE(drv.Select("Items", "Apple"));
    EXPECT_EQ(drv.Error(), "#700 (Items): 'Apple' is inside a collapsed item");
    ASSERT_TRUE(drv.Run("expand Items=Fruit; select Items=Apple; select Items=Apple"));
    EXPECT_EQ(drv.SelectedText("Items"), "Apple");
    EXPECT_EQ(d.log, (std::vector<std::string>{ "opened Fruit", "sel Apple" }));

    // Closing Fruit over the selection: the selection moves first, then the collapse is told.
    d.log.clear();
    ASSERT_TRUE(drv.Run("collapse Items=Fruit; collapse Items=Fruit"));
    EXPECT_EQ(d.log, (std::vector<std::string>{ "sel Fruit", "closed Fruit" }));

    // A double click on an item with children goes to the dialog, then opens or closes it.
    d.log.clear();
    ASSERT_TRUE(drv.Run("dblclick Items=Fruit; dblclick Items"));
    EXPECT_EQ(d.log, (std::vector<std::string>{ "dbl Fruit", "opened Fruit", "dbl Fruit", "closed Fruit" }));

    struct Refused
    {
        const char* statement;
        const char* error;
    };
    const Refused refused[] = {
        { "expand Items=Leaf", "'expand Items=Leaf': #700 (Items): 'Leaf' has nothing under it" },
        { "select Items=Plum", "'select Items=Plum': #700 (Items) has no item 'Plum'" },
        { "select Items=#9", "'select Items=#9': #700 (Items) has no item '#9'" },
        { "expand OK=Fruit", "'expand OK=Fruit': #1 (OK) is a button" },
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(drv.Run(r.statement));
        EXPECT_EQ(drv.Error(), r.error);
    }

    // "#N" is the place in the tree's order; a double click on a leaf the dialog closes on.
    d.log.clear();
    ASSERT_TRUE(drv.Run("select Items=#4; dblclick Items=Leaf"));
    EXPECT_EQ(d.log, (std::vector<std::string>{ "sel Root", "sel Leaf", "dbl Leaf" }));
    EXPECT_EQ(drv.Result(), plat::kIdOk);
}

} // namespace
