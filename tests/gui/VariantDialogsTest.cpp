// The per-series technique dialogs in Qt: every class of a family renders with its caption, a
// widget for every control, each edit and list with its label, each box and button with its
// text and each group box with its title; and the application links none of them.
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "platform/files.h"
#include "support/GuiTestSupport.h"
#include "technique/variants/VariantDialog.h"
#include "technique/variants/VariantTesting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using gui::DialogRenderer;

// The label as shown beside a control: without the blanks and dots towards it.
std::string Shown(std::string label)
{
    while (!label.empty() && (label.back() == ' ' || label.back() == '.'))
        label.pop_back();
    return label;
}

class VariantDialogsRender : public testing::TestWithParam<const char*>
{ };

TEST_P(VariantDialogsRender, EveryClassShowsEveryControlAndLabel)
{
    ectest::EnsureApp();
    const variants::Family* family = nullptr;
    for (const variants::Family& f : variants::Families()) {
        if (std::string_view(f.name) == GetParam())
            family = &f;
    }
    ASSERT_NE(family, nullptr);
    for (const variants::VariantClass& row : family->classes()) {
        SCOPED_TRACE(row.name);
        variants::VariantDialog dialog(variants::ModelOf(row));
        DialogRenderer r(dialog);
        r.Open();
        QDialog* w = r.Window();
        EXPECT_EQ(w->windowTitle().toStdString(), row.caption);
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
            ASSERT_NE(widget, nullptr) << "control " << c.id;
            // What the template hides stays hidden.
            EXPECT_EQ(widget->isHidden(), c.startsHidden) << "control " << c.id;
            if (c.kind == plat::ControlKind::Edit || c.kind == plat::ControlKind::Combo) {
                // In a table a row's label stands once; the other fields of the row carry theirs
                // as their name.
                auto* label = w->findChild<QLabel*>(QStringLiteral("label_%1").arg(c.id));
                if (!label && c.column > 0) {
                    EXPECT_EQ(widget->accessibleName().toStdString(), c.label) << "name of " << c.id;
                    continue;
                }
                ASSERT_NE(label, nullptr) << "label of " << c.id;
                EXPECT_EQ(label->text().toStdString(), Shown(c.label)) << "label of " << c.id;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(button->text().toStdString(), c.label) << "control " << c.id;
            }
        }
        std::set<std::string> titles;
        for (const QGroupBox* box : w->findChildren<QGroupBox*>())
            titles.insert(box->title().toStdString());
        for (const std::string& g : groups)
            EXPECT_TRUE(titles.count(g)) << "group box '" << g << "'";

        const QPixmap shot = w->grab();
        EXPECT_GT(shot.width(), 100);
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(dir) + "/" + row.name + ".png"));
    }
}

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

// "Manual" of an impedance dialog opens its manual sensitivity dialog over it, through the
// front end's host; the decade chosen there turns "Automatic" off.
TEST(VariantDialogs, ManualOpensOverTheImpedanceDialog)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);
    auto dialog = ectest::ValidVariant("CImp19C");
    bool automaticBefore = false;
    bool automaticAfter = true;
    int rows = 0;
    auto titled = [](const char* title) {
        return [title](QWidget* w) { return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String(title); };
    };
    ectest::OnNextModal(titled("A.C. Impedance Parameters"), [&](QWidget* w) {
        auto* automatic = w->findChild<QCheckBox*>(DialogRenderer::ObjectName(508));
        automaticBefore = automatic->isChecked();
        ectest::OnNextModal(titled("Manual Sensitivity Setting"), [&](QWidget* m) {
            rows = static_cast<int>(m->findChildren<QComboBox*>().size());
            m->findChild<QComboBox*>(DialogRenderer::ObjectName(509))->setCurrentIndex(3);
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                m->grab().save(QString::fromStdString(std::string(dir) + "/CImpSns19C-over-CImp19C.png"));
            m->findChild<QPushButton*>(DialogRenderer::ObjectName(plat::kIdOk))->click();
        });
        w->findChild<QPushButton*>(DialogRenderer::ObjectName(507))->click();
        automaticAfter = automatic->isChecked();
        w->findChild<QPushButton*>(DialogRenderer::ObjectName(plat::kIdOk))->click();
    });
    EXPECT_EQ(dialog->DoModal(), plat::kIdOk);
    plat::SetUi(nullptr);
    EXPECT_TRUE(automaticBefore);
    EXPECT_EQ(rows, 10);
    EXPECT_FALSE(automaticAfter);
    EXPECT_EQ(ectest::GetMember(*dialog, "m_iDecadeSens", 0), 3);
}

// The series variants live in a library of their own that the application does not link: its
// program holds none of their code or texts, while ecctl, which links it, holds both.
TEST(VariantDialogs, ApplicationLinksNone)
{
    const std::string marker = "Linear Sweep voltammetry Parametrs"; // a caption only a variant has
    const std::string symbol = "VariantDialog";
    auto holds = [](const std::string& program, const std::string& text) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(plat::ReadFileBytes(std::string(EC_BIN_DIR) + "/" + program, bytes)) << program;
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    };
    EXPECT_FALSE(holds("ecstudio", marker));
    EXPECT_FALSE(holds("ecstudio", symbol));
    EXPECT_TRUE(holds("ecctl", marker));
    EXPECT_TRUE(holds("ecctl", symbol));
}

} // namespace
