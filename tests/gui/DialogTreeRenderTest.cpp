// A dialog's tree in the Qt renderer, on the technique selector: the widget shows the dialog's
// items, expansion and selection; the user's button clicks and double clicks reach the dialog
// through its driver (a double click on a technique is OK); and the tree draws its buttons, "-"
// on an expanded item and "+" on a collapsed one, and the lines between the items.
#include "gui/DialogRenderer.h"

#include "gui/GuiControls.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "technique/CM1960.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using gui::DialogRenderer;

class SelectorTree : public testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureAppWithScreen(1600, 1000);
        plat::SetUi(&ui);
        CM1960::s_expanded = { { "PotentialSweep", 1 }, { "Other", 0 } };
        CM1960::s_bViewAsTree = 1;
    }
    void TearDown() override
    {
        plat::SetUi(nullptr);
        CM1960::s_expanded.clear();
        CM1960::s_bViewAsTree = 0;
    }

    /// Shows the selector opened on the technique; its tree's widget.
    QTreeWidget* Show(int technique)
    {
        selector = std::make_unique<CM1960>();
        selector->m_iTechnique = technique;
        r = std::make_unique<DialogRenderer>(*selector);
        r->Open();
        r->Window()->show();
        return ectest::Control<QTreeWidget>(r->Window(), CM1960::IDC_TREE);
    }

    plat::ScriptedUi ui;
    std::unique_ptr<CM1960> selector;
    std::unique_ptr<DialogRenderer> r;
};

QTreeWidgetItem* Category(QTreeWidget* tree, const char* name)
{
    const auto found = tree->findItems(name, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << name;
    return found.isEmpty() ? nullptr : found.front();
}

// A press, a release and the double click on the middle of the item, as the mouse sends them.
void DoubleClickOn(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    for (const QEvent::Type type :
         { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick }) {
        QMouseEvent click(type,
                          QPointF(at),
                          tree->viewport()->mapToGlobal(QPointF(at)),
                          Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
    }
}

TEST_F(SelectorTree, WidgetFollowsTheDialogAndTheUserReachesIt)
{
    QTreeWidget* tree = Show(4);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    QTreeWidgetItem* sweep = Category(tree, "Potential Sweep");
    QTreeWidgetItem* other = Category(tree, "Other");
    ASSERT_TRUE(sweep && other);
    EXPECT_TRUE(sweep->isExpanded());
    EXPECT_FALSE(other->isExpanded());
    EXPECT_EQ(sweep->childCount(), 3);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "CA - Chronoamperometry");
    EXPECT_TRUE(tree->currentItem()->isSelected());

    // The buttons: "-" on an expanded item (no vertical stroke), "+" on a collapsed one.
    const auto strokeIsDrawn = [&](QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        const QImage image = tree->viewport()->grab().toImage();
        const QPoint centre(rect.left() - tree->indentation() / 2, rect.center().y());
        const QColor text = tree->palette().color(QPalette::Text);
        EXPECT_EQ(image.pixelColor(centre), text);
        return image.pixelColor(centre + QPoint(0, -2)) == text;
    };
    EXPECT_FALSE(strokeIsDrawn(sweep));
    EXPECT_TRUE(strokeIsDrawn(other));

    // The user opens Other and closes Potential Sweep on their buttons.
    tree->expandItem(other);
    tree->collapseItem(sweep);
    const int treeId = CM1960::IDC_TREE;
    const auto handle = [&](QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); };
    EXPECT_TRUE(selector->IsTreeItemExpanded(treeId, handle(other)));
    EXPECT_FALSE(selector->IsTreeItemExpanded(treeId, handle(sweep)));

    // A double click on a technique chooses it; the expansion is kept at OK.
    QTreeWidgetItem* noise = other->child(1);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->text(0), "ECN - Electrochemical Noise Measurement");
    DoubleClickOn(tree, noise);
    EXPECT_TRUE(selector->IsEnded());
    EXPECT_EQ(selector->Result(), plat::kIdOk);
    EXPECT_EQ(selector->m_iTechnique, 37);
    EXPECT_EQ(CM1960::s_expanded["Other"], 1);
    EXPECT_EQ(CM1960::s_expanded["PotentialSweep"], 0);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SelectorTree, DoubleClickOnACategoryFoldsItAndOkRefuses)
{
    QTreeWidget* tree = Show(0);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* sweep = Category(tree, "Potential Sweep");
    ASSERT_NE(sweep, nullptr);
    DoubleClickOn(tree, sweep);
    // Folded once (not twice, by the widget and the dialog), selected, the dialog still open.
    EXPECT_FALSE(sweep->isExpanded());
    EXPECT_EQ(tree->currentItem(), sweep);
    EXPECT_FALSE(selector->IsEnded());
    EXPECT_EQ(selector->m_iTechnique, CM1960::kNone);
    r->PressOk();
    EXPECT_FALSE(selector->IsEnded());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Please select a technique.");
}

} // namespace
