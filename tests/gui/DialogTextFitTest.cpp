// Every text of a rendered dialog is whole at the desktop's default font: each control's text is
// measured against the width the control got (combo entries, list entries, labels, boxes,
// buttons, group titles), and no two controls overlap. The dialogs are those users met cut off:
// Color and Legend, Setup > Technique, CV Fitting Parameter and Graph Options, where a freeze box
// also stands on the row of its range. Pictures go to $EC_SCREENSHOT_DIR when set.
#include "graph/CColor.h"
#include "graph/COptionCV.h"
#include "gui/DialogRenderer.h"
#include "sim/cv/CSimCvFit_K.h"
#include "support/GuiTestSupport.h"
#include "technique/CM1960.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gui::DialogRenderer;

int Advance(const QWidget* w, const QString& text)
{
    return QFontMetrics(w->font()).horizontalAdvance(QString(text).remove('&'));
}

// The controls of the window whose text is cut, one line each ("text: needs N, has M").
std::vector<std::string> CutTexts(QDialog* window)
{
    std::vector<std::string> cut;
    const auto check = [&](const QWidget* w, const QString& text, int needs, int has) {
        if (needs > has)
            cut.push_back(w->objectName().toStdString() + " '" + text.toStdString() + "': needs "
                          + std::to_string(needs) + ", has " + std::to_string(has));
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            // The text field of the box at its size, arrow and frame left out.
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            const int field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
            for (int i = 0; i < box->count(); ++i)
                check(box, box->itemText(i), Advance(box, box->itemText(i)), field);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                check(list, list->item(i)->text(), Advance(list, list->item(i)->text()) + 4,
                      list->viewport()->width());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            check(label, label->text(), Advance(label, label->text()), label->contentsRect().width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            check(w, static_cast<QAbstractButton*>(w)->text(), w->sizeHint().width(), w->width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            check(button, button->text(), Advance(button, button->text()) + 8, button->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            check(group, group->title(), Advance(group, group->title()) + 12, group->width());
        }
    }
    return cut;
}

// Pairs of controls of the window (group boxes and the content's containers aside) that overlap.
std::vector<std::string> Overlaps(QDialog* window)
{
    std::vector<QWidget*> leaves;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        const bool control = name.startsWith("ctl_") || name.startsWith("label_") || name.startsWith("static_");
        if (!w->isVisibleTo(window) || !control)
            continue;
        if (qobject_cast<QGroupBox*>(w))
            continue;
        // Text that is empty takes no room.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty() && !label->autoFillBackground())
            continue;
        leaves.push_back(w);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        for (std::size_t j = i + 1; j < leaves.size(); ++j) {
            const QRect a(leaves[i]->mapTo(window, QPoint(0, 0)), leaves[i]->size());
            const QRect b(leaves[j]->mapTo(window, QPoint(0, 0)), leaves[j]->size());
            // The widgets' own margins may touch: a pixel or two of overlap is none.
            if (a.adjusted(2, 2, -2, -2).intersects(b.adjusted(2, 2, -2, -2)))
                out.push_back(leaves[i]->objectName().toStdString() + " / " + leaves[j]->objectName().toStdString());
        }
    }
    return out;
}

struct TextFitCase
{
    const char* name;
    std::function<std::unique_ptr<plat::Dialog>()> make;
};

void SetEquation(char16_t* row, const char16_t* text)
{
    for (int i = 0; i < 8 && text[i]; ++i)
        row[i] = text[i];
}

} // namespace

TEST(DialogTextFit, EveryTextIsWholeAtTheDefaultFont)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    const TextFitCase cases[] = {
        { "color_and_legend", [] { return std::make_unique<CColor>(); } },
        { "technique", [] { return std::make_unique<CM1960>(); } },
        { "graph_options_cv", [] { return std::make_unique<COptionCV>(); } },
        { "cv_fitting_parameter",
          [] {
              auto k = std::make_unique<CSimCvFit_K>();
              k->m_equationCount = 3;
              SetEquation(k->m_equationText[1], u"A+e=B");
              SetEquation(k->m_equationText[2], u"B=C");
              SetEquation(k->m_equationText[3], u"C+e=D");
              k->m_speciesCount = 4;
              return k;
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.make();
        DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        w->show();
        ASSERT_TRUE(ectest::WaitFor([&] { return w->isVisible(); }));
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            w->grab().save(QString::fromStdString(std::string(dir) + "/textfit_" + c.name + ".png"));
        for (const std::string& cut : CutTexts(w))
            ADD_FAILURE() << "cut: " << cut;
        for (const std::string& overlap : Overlaps(w))
            ADD_FAILURE() << "overlap: " << overlap;
        if (std::string(c.name) == "graph_options_cv") {
            // Each freeze box stands on the row of its range, left of the From field.
            for (const auto& [box, from] : { std::pair{ 253, 254 }, std::pair{ 256, 257 } }) {
                QWidget* check = w->findChild<QWidget*>(DialogRenderer::ObjectName(box));
                QWidget* edit = w->findChild<QWidget*>(DialogRenderer::ObjectName(from));
                ASSERT_TRUE(check && edit);
                const QRect a(check->mapTo(w, QPoint(0, 0)), check->size());
                const QRect b(edit->mapTo(w, QPoint(0, 0)), edit->size());
                EXPECT_LT(std::abs(a.center().y() - b.center().y()), b.height()) << box;
                EXPECT_LT(a.right(), b.left()) << box;
            }
        }
        w->hide();
    }
}
