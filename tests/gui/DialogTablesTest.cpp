// Tables of a rendered dialog: each column head stands whole above its column, starting where
// the column's controls start, and each row's label stands left of its row's fields, on their
// line. The dialogs are those with tables: the impedance grids and the manual sensitivity
// dialogs (live and per series), the real-time filter of the amperometric i-t classes, Font
// Selection and the piezo ranges of a probe control dialog.
#include "control/inactive/probe/CProbe22B.h"
#include "graph/CFontDlg.h"
#include "gui/DialogRenderer.h"
#include "support/GuiTestSupport.h"
#include "technique/impedancedialogs.h"
#include "technique/variants/VariantDialog.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gui::DialogRenderer;

QRect InWindow(QWidget* window, const QWidget* w)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The widget a control shows: its own, or for a fixed text the label made for it.
QWidget* WidgetOf(QDialog* window, const plat::Dialog& dialog, std::size_t index)
{
    const plat::Control& c = dialog.Controls()[index];
    const QString name =
        c.id == plat::kIdStatic ? QStringLiteral("static_%1").arg(index) : DialogRenderer::ObjectName(c.id);
    return window->findChild<QWidget*>(name);
}

// What stands in column k of the table from index first: the fields of that column and, for
// column 0, the rows' labels (a note, or the label of a row's first field).
std::vector<QWidget*> ColumnOf(QDialog* window, const plat::Dialog& dialog, std::size_t first, int k)
{
    std::vector<QWidget*> out;
    const auto& controls = dialog.Controls();
    for (std::size_t i = first; i < controls.size() && controls[i].column >= 0; ++i) {
        const plat::Control& c = controls[i];
        if (c.columnHead)
            continue;
        if (c.column == k) {
            out.push_back(WidgetOf(window, dialog, i));
        } else if (k == 0) {
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("label_%1").arg(c.id)))
                out.push_back(label);
        }
    }
    return out;
}

struct TableCase
{
    const char* name;
    std::function<std::unique_ptr<plat::Dialog>()> make;
    int heads;
};

} // namespace

TEST(DialogTables, HeadsStandOverTheirColumnsAndRowsBesideTheirLabels)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    const TableCase cases[] = {
        { "CImp18A", [] { return variants::VariantDialog::Create("CImp18A"); }, 3 },
        { "CImp19B", [] { return variants::VariantDialog::Create("CImp19B"); }, 3 },
        { "CImpSns18A", [] { return variants::VariantDialog::Create("CImpSns18A"); }, 2 },
        { "CIT56C", [] { return variants::VariantDialog::Create("CIT56C"); }, 3 },
        { "CImp19F", [] { return std::make_unique<CImp19F>(); }, 3 },
        { "CImpSns19F", [] { return std::make_unique<CImpSns19F>(); }, 2 },
        { "CFontDlg", [] { return std::make_unique<CFontDlg>(); }, 5 },
        { "CProbe22B", [] { return std::make_unique<CProbe22B>(); }, 1 },
    };
    for (const TableCase& t : cases) {
        SCOPED_TRACE(t.name);
        std::unique_ptr<plat::Dialog> dialog = t.make();
        ASSERT_NE(dialog, nullptr);
        DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        w->show();
        ASSERT_TRUE(ectest::WaitFor([&] { return w->isVisible(); }));
        const auto& controls = dialog->Controls();
        std::size_t tableStart = 0;
        int heads = 0;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const plat::Control& c = controls[i];
            if (c.column < 0)
                continue;
            if (i == 0 || controls[i - 1].column < 0)
                tableStart = i;
            if (!c.columnHead) {
                if (c.kind != plat::ControlKind::Note || c.column != 0)
                    continue;
                // A row's label stands left of the fields after it, on their line.
                QWidget* label = WidgetOf(w, *dialog, i);
                ASSERT_NE(label, nullptr);
                QWidget* field = WidgetOf(w, *dialog, i + 1);
                ASSERT_NE(field, nullptr);
                const QRect l = InWindow(w, label);
                const QRect f = InWindow(w, field);
                EXPECT_LE(l.right(), f.left()) << c.label;
                EXPECT_TRUE(f.contains(f.left(), l.center().y())) << c.label;
                continue;
            }
            ++heads;
            auto* head = qobject_cast<QLabel*>(WidgetOf(w, *dialog, i));
            ASSERT_NE(head, nullptr) << c.label;
            EXPECT_TRUE(head->isVisible()) << c.label;
            EXPECT_EQ(head->text().toStdString(), c.label);
            const QRect h = InWindow(w, head);
            EXPECT_GE(h.width(), QFontMetrics(head->font()).horizontalAdvance(head->text())) << c.label << " is cut";
            const std::vector<QWidget*> column = ColumnOf(w, *dialog, tableStart, c.column);
            ASSERT_FALSE(column.empty()) << c.label;
            for (QWidget* below : column) {
                ASSERT_NE(below, nullptr);
                const QRect b = InWindow(w, below);
                EXPECT_LE(h.bottom(), b.top()) << c.label << " over " << below->objectName().toStdString();
                EXPECT_NEAR(h.left(), b.left(), 2) << c.label << " over " << below->objectName().toStdString();
            }
        }
        EXPECT_EQ(heads, t.heads);
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            w->grab().save(QString::fromStdString(std::string(dir) + "/table_" + t.name + ".png"));
        w->hide();
    }
}

// Where a table row starts is the dialog's to say, for the renderer and the driver alike: the
// renderer puts a row's fields on one line below the row before it, and the driver names a field
// by the note that starts its row. The second row's note is followed by a field in column 0,
// which starts a row of its own.
TEST(DialogTables, RowsStartWhereTheDialogSays)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    class Rows : public plat::Dialog
    {
    public:
        Rows()
            : Dialog(1, "Rows")
        {
            AddColumnHeads({ "", "Low", "High" });
            AddNote("Range 1").Column(0);
            AddEdit(11, "Low 1").Column(1);
            AddEdit(12, "High 1").Column(2);
            AddNote("Range 2").Column(0);
            AddEdit(21, "Start").Column(0);
            AddEdit(22, "High 2").Column(2);
            AddEdit(23, "Low 3").Column(1);
            AddOkCancel();
        }
    } d;
    DialogRenderer r(d);
    r.Open();
    QDialog* w = r.Window();
    w->show();
    ASSERT_TRUE(ectest::WaitFor([&] { return w->isVisible(); }));

    const auto& controls = d.Controls();
    int rowY = -1;
    int rows = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int start = d.TableRowStart(static_cast<int>(i));
        if (start < 0)
            continue;
        QWidget* widget = WidgetOf(w, d, i);
        ASSERT_NE(widget, nullptr) << i;
        const int y = InWindow(w, widget).center().y();
        if (start == static_cast<int>(i)) {
            EXPECT_GT(y, rowY) << controls[i].label << " starts a row below the one before";
            rowY = y;
            ++rows;
        } else {
            EXPECT_NEAR(y, rowY, 2) << controls[i].label << " stays on its row";
        }
    }
    EXPECT_EQ(rows, 4);

    plat::DialogDriver& driver = r.Driver();
    EXPECT_EQ(driver.Describe(d.IndexOf(12)), "#12 (Range 1::High 1)");
    EXPECT_EQ(driver.Describe(d.IndexOf(22)), "#22 (High 2)");
    EXPECT_EQ(driver.Resolve("Range 1::High 1"), d.IndexOf(12));
    w->hide();
}
