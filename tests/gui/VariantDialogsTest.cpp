// The per-series technique dialogs in Qt: every class of a family renders with its caption, a
// widget for every control, each edit and list with its label, each box and button with its
// text and each group box with its title; and the application links none of them.
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "platform/files.h"
#include "support/GuiTestSupport.h"
#include "technique/variants/VariantDialog.h"
#include "technique/variants/VariantTesting.h"
#include "technique/variants/placement.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

using gui::DialogRenderer;

// The label as shown beside a control: without the blanks and dots towards it.
std::string Shown(std::string label)
{
    // Only the tail is trimmed, so "A.C. Level . ." becomes "A.C. Level" and keeps its inner dots.
    // The test for empty comes first because back() must not be called on an empty string; a label
    // of nothing but blanks and dots ends up empty.
    while (!label.empty() && (label.back() == ' ' || label.back() == '.'))
        label.pop_back();
    return label;
}

// The parameter is a family's name, so each family runs and fails as a test of its own. The
// fixture itself keeps no state.
class VariantDialogsRender : public testing::TestWithParam<const char*>
{ };

TEST_P(VariantDialogsRender, EveryClassShowsEveryControlAndLabel)
{
    ectest::EnsureApp();
    const variants::Family* family = nullptr;
    for (const variants::Family& f : variants::Families()) {
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        if (std::string_view(f.name) == GetParam())
            family = &f;
    }
    // A name in the list of parameters that no family bears stops here, before the pointer is
    // used.
    ASSERT_NE(family, nullptr);
    for (const variants::VariantClass& row : family->classes()) {
        // One test covers a whole family, so the trace is what tells which class a failure belongs
        // to.
        SCOPED_TRACE(row.name);
        variants::VariantDialog dialog(variants::ModelOf(row));
        DialogRenderer r(dialog);
        // Open builds the window and returns, unlike DoModal, so the widgets can be examined here
        // without a handler.
        r.Open();
        QDialog* w = r.Window();
        EXPECT_EQ(w->windowTitle().toStdString(), row.caption);
        // Groups and notes are matched by their text instead of by id. Group titles are collected
        // during the loop and compared after it; being a set, two groups of the same title count
        // once.
        std::set<std::string> groups;
        std::set<std::string> notes;
        for (const QLabel* label : w->findChildren<QLabel*>())
            notes.insert(label->text().toStdString());
        for (const plat::Control& c : dialog.Controls()) {
            if (c.kind == plat::ControlKind::Group) {
                groups.insert(c.label);
                continue;
            }
            if (c.kind == plat::ControlKind::Note) {
                EXPECT_TRUE(notes.count(c.label)) << "note '" << c.label << "'";
                continue;
            }
            QWidget* widget = w->findChild<QWidget*>(DialogRenderer::ObjectName(c.id));
            // A fatal failure, since the lines below use the widget. It leaves the whole test, so
            // the classes after this one in the family are not looked at in that run.
            ASSERT_NE(widget, nullptr) << "control " << c.id;
            // What the template hides stays hidden.
            EXPECT_EQ(widget->isHidden(), c.startsHidden) << "control " << c.id;
            if (c.kind == plat::ControlKind::Edit || c.kind == plat::ControlKind::Combo) {
                // In a table a row's label stands once; the other fields of the row carry theirs
                // as their name.
                auto* label = w->findChild<QLabel*>(QStringLiteral("label_%1").arg(c.id));
                // Only a field beyond column 0 may do without a label. Its accessible name is
                // compared with the label as the template has it, blanks and dots included,
                // whereas a visible label is compared after Shown has trimmed it.
                if (!label && c.column > 0) {
                    EXPECT_EQ(widget->accessibleName().toStdString(), c.label) << "name of " << c.id;
                    continue;
                }
                ASSERT_NE(label, nullptr) << "label of " << c.id;
                EXPECT_EQ(label->text().toStdString(), Shown(c.label)) << "label of " << c.id;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                // QAbstractButton is the common base of push buttons, check boxes and radio
                // buttons, so one branch serves them all. Their text is compared untrimmed.
                EXPECT_EQ(button->text().toStdString(), c.label) << "control " << c.id;
            }
        }
        std::set<std::string> titles;
        for (const QGroupBox* box : w->findChildren<QGroupBox*>())
            titles.insert(box->title().toStdString());
        // The comparison goes one way: each group needs a box of its title, while a box with some
        // other title is not reported.
        for (const std::string& g : groups)
            EXPECT_TRUE(titles.count(g)) << "group box '" << g << "'";

        // grab() paints the window into a pixmap, so the drawing code runs for each class even
        // when no picture is kept.
        const QPixmap shot = w->grab();
        EXPECT_GT(shot.width(), 100);
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(dir) + "/" + row.name + ".png"));
    }
}

// The last argument makes the family's name the end of the test's name, as in
// EveryClassShowsEveryControlAndLabel/lsv. GoogleTest wants such names unique and made of letters
// and digits, which also holds for a family added here.
INSTANTIATE_TEST_SUITE_P(Families,
                         VariantDialogsRender,
                         testing::Values("lsv",
                                         "scv",
                                         "npv",
                                         "swv",
                                         "shacv",
                                         "tafel",
                                         "it",
                                         "tpa",
                                         "ipad",
                                         "hmv",
                                         "ftacv",
                                         "step",
                                         "ssf",
                                         "imp",
                                         "impsns",
                                         "impe",
                                         "impt",
                                         "ocpt",
                                         "psa",
                                         "psc",
                                         "secm",
                                         "spc",
                                         "qcm",
                                         "sstep",
                                         "swg",
                                         "sonic",
                                         "ca",
                                         "cv",
                                         "cc",
                                         "dpv",
                                         "be",
                                         "cp",
                                         "dpa"),
                         [](const auto& info) { return std::string(info.param); });

// The geometry of a control's widget, and of its label where it has one, in the content's
// coordinates.
QRect InContent(const QWidget* w, const QWidget* content)
{
    // mapTo needs content to be an ancestor of the widget. Bringing all rectangles to the one
    // origin is what lets widgets with different parents be compared.
    return QRect(w->mapTo(content, QPoint(0, 0)), w->size());
}

// A class placed in columns: every control it names exists, every shown control and label
// stands apart from the others and inside its group box, the boxes apart, and all of it within a
// laptop's screen.
TEST(VariantDialogs, PlacedClassesKeepTheirControlsApartAndInTheirBoxes)
{
    ectest::EnsureApp();
    // Counts the classes that were really checked, so that the test cannot pass by skipping every
    // one of them.
    int placed = 0;
    for (const variants::Family& f : variants::Families()) {
        for (const variants::VariantClass& row : f.classes()) {
            if (row.placement.columns.empty())
                continue;
            SCOPED_TRACE(row.name);
            ++placed;
            // The placement is also run by itself for its error text; an empty one means that it
            // could be carried out as written.
            EXPECT_EQ(variants::PlaceTemplate(variants::ModelOf(row)).error, "");
            variants::VariantDialog dialog(variants::ModelOf(row));
            DialogRenderer r(dialog);
            r.Open();
            QDialog* w = r.Window();
            const QWidget* content = w->findChild<QWidget*>(QStringLiteral("dialog_content"));
            ASSERT_NE(content, nullptr);
            // Within a screen of 1280 x 800 less the window's frame and its row of buttons.
            EXPECT_LE(content->minimumSize().width(), 1264);
            // The limits come from the screen less a margin: 1280 - 16 = 1264 across and 800 - 100
            // = 700 down. The minimum size is taken because the layout cannot be made smaller than
            // that.
            EXPECT_LE(content->minimumSize().height(), 700);
            struct Shown
            {
                std::string what;
                QRect rect;
                // The index in Controls() of the group this item belongs to, negative when it has
                // none. The boxes below are keyed by the same index.
                int group;
            };
            std::vector<Shown> shown;
            std::map<int, QRect> boxes;
            const auto& controls = dialog.Controls();
            std::vector<const QGroupBox*> groupWidgets;
            for (const QGroupBox* box : w->findChildren<QGroupBox*>())
                groupWidgets.push_back(box);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const plat::Control& c = controls[i];
                if (c.kind == plat::ControlKind::Group) {
                    for (const QGroupBox* box : groupWidgets) {
                        // The box is found by its title and must be visible. A group without such
                        // a box gets no entry in the map, and the containment check further down
                        // then passes over its members.
                        if (box->title().toStdString() == c.label && box->isVisible())
                            boxes[static_cast<int>(i)] = InContent(box, content);
                    }
                    continue;
                }
                // Hidden controls take no room in the layout, so their rectangles would mean
                // nothing. Close buttons are left out because the size limits above count their
                // row apart from the content.
                if (c.IsCloseButton() || c.startsHidden)
                    continue;
                if (c.kind == plat::ControlKind::Note) {
                    // A note is looked up by its text, and one that is not found adds nothing
                    // here; its presence is checked by the rendering test above.
                    for (const QLabel* note : w->findChildren<QLabel*>()) {
                        if (note->text().toStdString() == c.label)
                            shown.push_back({ "note " + c.label, InContent(note, content), c.group });
                    }
                    continue;
                }
                const QWidget* widget = w->findChild<QWidget*>(DialogRenderer::ObjectName(c.id));
                ASSERT_NE(widget, nullptr) << c.id;
                shown.push_back({ "control " + std::to_string(c.id), InContent(widget, content), c.group });
                // The label is an item in its own right, so it may not overlap its own field
                // either. Fields without a label add just themselves.
                if (const auto* label = w->findChild<QLabel*>(QStringLiteral("label_%1").arg(c.id)))
                    shown.push_back({ "label of " + std::to_string(c.id), InContent(label, content), c.group });
            }
            for (std::size_t a = 0; a < shown.size(); ++a) {
                // contains() accepts touching edges: a content 1264 wide covers the pixel columns
                // 0 to 1263, and an item ending at 1263 is still inside.
                EXPECT_TRUE(QRect(QPoint(0, 0), content->size()).contains(shown[a].rect)) << shown[a].what;
                if (shown[a].group >= 0 && boxes.count(shown[a].group)) {
                    EXPECT_TRUE(boxes[shown[a].group].contains(shown[a].rect)) << shown[a].what;
                }
                // Starting at a + 1 takes each pair once and never compares an item with itself.
                // Neighbours may touch: columns 0 to 99 and 100 to 199 do not intersect, but
                // sharing column 99 fails.
                for (std::size_t b = a + 1; b < shown.size(); ++b)
                    EXPECT_FALSE(shown[a].rect.intersects(shown[b].rect)) << shown[a].what << " / " << shown[b].what;
            }
            for (auto a = boxes.begin(); a != boxes.end(); ++a) {
                for (auto b = std::next(a); b != boxes.end(); ++b)
                    EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " / " << b->first;
            }
        }
    }
    EXPECT_GT(placed, 0);
}

// The pulsed amperometric detection dialog: steps 1 to 3 down the left column, 4 to 6 down the
// middle one, the other fields on the right.
TEST(VariantDialogs, IpadStandsInThreeColumns)
{
    ectest::EnsureApp();
    variants::VariantDialog dialog(variants::ModelOf(*variants::FindClass("CIpad")));
    DialogRenderer r(dialog);
    r.Open();
    QDialog* w = r.Window();
    const QWidget* content = w->findChild<QWidget*>(QStringLiteral("dialog_content"));
    std::map<std::string, QRect> box;
    for (const QGroupBox* b : w->findChildren<QGroupBox*>())
        box[b->title().toStdString()] = InContent(b, content);
    const char* left[] = { "Step 1: Start", "Step 2: Forward Scan", "Step 3: Reverse Scan" };
    const char* middle[] = { "Step 4: Hold", "Step 5: Oxidation", "Step 6: Reduction" };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Checked before any lookup by title, because operator[] on the map would add an empty
        // rectangle for a missing box and the comparisons would run on that.
        ASSERT_TRUE(box.count(left[k]) && box.count(middle[k]));
        EXPECT_EQ(box[left[k]].left(), box[left[0]].left());
        EXPECT_EQ(box[middle[k]].left(), box[middle[0]].left());
        // right() is the last pixel column inside the box, so a greater left edge means that the
        // two columns of boxes share no pixel.
        EXPECT_GT(box[middle[k]].left(), box[left[0]].right());
        // Step 4 stands level with step 1, step 5 with step 2 and step 6 with step 3.
        EXPECT_EQ(box[middle[k]].top(), box[left[k]].top());
        // The first box has none above it, and k - 1 would be outside the array.
        if (k > 0) {
            EXPECT_GT(box[left[k]].top(), box[left[k - 1]].bottom());
        }
    }
    // The potential above the time in each box.
    const auto at = [&](int id) { return InContent(w->findChild<QWidget*>(DialogRenderer::ObjectName(id)), content); };
    // Coordinates grow downwards, so the smaller top is the higher field.
    EXPECT_LT(at(1076).top(), at(1072).top());
    EXPECT_LT(at(1092).top(), at(1093).top());
    for (const int id : { 128, 139, 377, 321 }) {
        SCOPED_TRACE(id);
        const auto* label = w->findChild<QLabel*>(QStringLiteral("label_%1").arg(id));
        ASSERT_NE(label, nullptr);
        EXPECT_GT(InContent(label, content).left(), box["Step 4: Hold"].right());
    }
    EXPECT_LT(at(128).top(), at(139).top());
    EXPECT_LT(at(377).top(), at(321).top());
}

// "Manual" of an impedance dialog opens its manual sensitivity dialog over it, through the
// front end's host; the decade chosen there turns "Automatic" off.
TEST(VariantDialogs, ManualOpensOverTheImpedanceDialog)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    // DoModal reaches Qt through this host. It is a local object, so the global pointer is cleared
    // again before the test ends.
    plat::SetUi(&host);
    auto dialog = ectest::ValidVariant("CImp19C");
    // These start with the opposite of what is expected at the end, so the test fails if either
    // handler never ran.
    bool automaticBefore = false;
    bool automaticAfter = true;
    int rows = 0;
    auto titled = [](const char* title) {
        return [title](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String(title); };
    };
    ectest::OnNextModal(titled("A.C. Impedance Parameters"), [&](QWidget* w) {
        auto* automatic = w->findChild<QCheckBox*>(DialogRenderer::ObjectName(508));
        automaticBefore = automatic->isChecked();
        // The inner handler is registered only now, just before the click that opens the second
        // dialog, so that the outer dialog cannot use it up.
        ectest::OnNextModal(titled("Manual Sensitivity Setting"), [&](QWidget* m) {
            rows = static_cast<int>(m->findChildren<QComboBox*>().size());
            m->findChild<QComboBox*>(DialogRenderer::ObjectName(509))->setCurrentIndex(3);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                m->grab().save(QString::fromStdString(std::string(dir) + "/CImpSns19C-over-CImp19C.png"));
            m->findChild<QPushButton*>(DialogRenderer::ObjectName(plat::kIdOk))->click();
        });
        // The click returns only after the manual dialog has been closed by its own handler, so
        // the state of "Automatic" read next is the one after the choice.
        w->findChild<QPushButton*>(DialogRenderer::ObjectName(507))->click();
        automaticAfter = automatic->isChecked();
        w->findChild<QPushButton*>(DialogRenderer::ObjectName(plat::kIdOk))->click();
    });
    EXPECT_EQ(dialog->DoModal(), plat::kIdOk);
    plat::SetUi(nullptr);
    EXPECT_TRUE(automaticBefore);
    EXPECT_EQ(rows, 10);
    EXPECT_FALSE(automaticAfter);
    // The list index 3 picked in the inner dialog has to arrive unchanged in the member of the
    // outer one.
    EXPECT_EQ(ectest::GetMember(*dialog, "m_iDecadeSens", 0), 3);
}

// The series variants live in a library of their own that the application does not link: its
// program holds none of their code or texts, while ecctl, which links it, holds both.
TEST(VariantDialogs, ApplicationLinksNone)
{
    // The search is byte for byte, so this must be spelt exactly as the caption is in the
    // variants' library.
    const std::string marker = "Linear Sweep voltammetry Parametrs"; // a caption only a variant has
    const std::string symbol = "VariantDialog";
    auto holds = [](const std::string& program, const std::string& text) {
        std::vector<std::uint8_t> bytes;
        // A program that cannot be read fails here. Without this check an absent ecstudio would
        // look like one that holds none of the texts.
        EXPECT_TRUE(plat::ReadFileBytes(std::string(EC_BIN_DIR) + "/" + program, bytes)) << program;
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    };
    EXPECT_FALSE(holds("ecstudio", marker));
    EXPECT_FALSE(holds("ecstudio", symbol));
    // The counter-check: finding both texts in ecctl shows that the search can find them, which
    // gives the two negative results above their meaning.
    EXPECT_TRUE(holds("ecctl", marker));
    EXPECT_TRUE(holds("ecctl", symbol));
}

} // namespace
