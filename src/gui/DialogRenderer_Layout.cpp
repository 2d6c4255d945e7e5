// The layout of a rendered dialog once it has opened: its rows in as many columns as keep it on
// the screen, or its controls at their template positions, and the lists and trees that show
// their rows as tall as those rows.
#include "gui/DialogRenderer.h"
#include "platform/cmdtables.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {

namespace {

using plat::ControlKind;

// Room the desktop takes around a window: its frame and title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

// The height of a list or tree that shows rows rows without scrolling.
int RowsHeight(QAbstractItemView* view, int rows)
{
    int row = view->model()->rowCount() > 0 ? view->sizeHintForRow(0) : -1;
    if (row <= 0)
        row = view->fontMetrics().height() + 2;
    return rows * row + 2 * view->frameWidth();
}

} // namespace

void DialogRenderer::LayOut()
{
    if (m_laidOut)
        return;
    m_laidOut = true;
    bool positioned = false;
    for (const plat::Control& c : m_dialog.Controls()) {
        if (c.width <= 0 && !c.IsCloseButton()) {
            positioned = false;
            break;
        }
        positioned = positioned || c.width > 0;
    }

    // What the screen leaves for the content: its available area less the window's frame and
    // title, the margins and the row of closing buttons.
    const QScreen* screen = m_window->parentWidget() ? m_window->parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    m_window->setMaximumSize(available - QSize(kFrameWidth, kFrameHeight));
    auto* top = static_cast<QVBoxLayout*>(m_window->layout());
    const QMargins margins = top->contentsMargins();
    int height = available.height() - kFrameHeight - margins.top() - margins.bottom();
    if (QLayoutItem* buttons = top->count() > 1 ? top->itemAt(1) : nullptr)
        height -= buttons->sizeHint().height() + std::max(0, top->spacing());
    const int width = available.width() - kFrameWidth - margins.left() - margins.right();

    // A list is as wide as its longest entry, within the screen.
    const auto& controls = m_dialog.Controls();
    for (const Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        if (c.kind == ControlKind::List || c.kind == ControlKind::MultiList || c.kind == ControlKind::Tree)
            item.widget->setMinimumWidth(std::min(NeededWidth(c, item.widget), width * 9 / 10));
    }

    // A control in another's place is as wide as the wider of the two (SizeToRows gives it the
    // other's height).
    for (const auto& [first, other] : m_samePlace) {
        QWidget* a = m_items[static_cast<std::size_t>(first)].widget;
        QWidget* b = m_items[static_cast<std::size_t>(other)].widget;
        const int wide = std::max(a->minimumWidth(), b->minimumWidth());
        a->setMinimumWidth(wide);
        b->setMinimumWidth(wide);
    }

    if (positioned) {
        PlaceAtTemplatePositions();
        if (m_dialog.WindowHeight() > 0)
            TakeAskedHeight();
    } else {
        if (const std::vector<Sized> sized = SizeToRows(); !sized.empty()) {
            SetColumns(1);
            FitRowsToHeight(sized, m_content->sizeHint().height() - height);
        }
        FillColumns(height);
    }

    // Content that does not fit even so scrolls inside a window the size of the screen.
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
    if (hint.height() > height || hint.width() > width) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("dialog_scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        top->replaceWidget(m_content, scroll);
        scroll->setWidget(m_content);
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        scroll->setMinimumSize(std::min(hint.width() + bar, width), std::min(hint.height() + bar, height));
    }
}

std::vector<DialogRenderer::Sized> DialogRenderer::SizeToRows()
{
    std::vector<Sized> sized;
    const auto& controls = m_dialog.Controls();
    for (const Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        auto* view = qobject_cast<QAbstractItemView*>(item.widget);
        if (!view || c.shownRows <= 0)
            continue;
        Sized s{ { view }, RowsHeight(view, c.shownRows), RowsHeight(view, std::min(c.shownRows, 3)) };
        for (const auto& [first, other] : m_samePlace) {
            if (first == item.index)
                s.widgets.push_back(m_items[static_cast<std::size_t>(other)].widget);
        }
        for (QWidget* w : s.widgets)
            w->setFixedHeight(s.full);
        sized.push_back(s);
    }
    return sized;
}

void DialogRenderer::FitRowsToHeight(const std::vector<Sized>& sized, int excess)
{
    // The tallest gives up height first, none below its floor; they then scroll.
    std::vector<const Sized*> order;
    for (const Sized& s : sized)
        order.push_back(&s);
    std::sort(order.begin(), order.end(), [](const Sized* a, const Sized* b) { return a->full > b->full; });
    for (const Sized* s : order) {
        if (excess <= 0)
            break;
        const int take = std::min(excess, s->full - s->floor);
        if (take <= 0)
            continue;
        for (QWidget* w : s->widgets)
            w->setFixedHeight(s->full - take);
        excess -= take;
    }
}

int DialogRenderer::NeededWidth(const plat::Control& c, QWidget* w) const
{
    const QFontMetrics fm(w->font());
    const auto text = [&](const QString& t) { return fm.horizontalAdvance(QString(t).remove('&')); };
    switch (c.kind) {
    case ControlKind::Combo:
        // The box adjusts its size hint to its longest entry.
        return w->sizeHint().width();
    case ControlKind::List:
    case ControlKind::MultiList: {
        auto* list = static_cast<QListWidget*>(w);
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, text(list->item(i)->text()));
        const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return widest + 2 * list->frameWidth() + bar + 8;
    }
    case ControlKind::Tree: {
        // Each item indented by its depth below the buttons' column.
        auto* tree = static_cast<QTreeWidget*>(w);
        int widest = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 1;
            for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            widest = std::max(widest, depth * tree->indentation() + text((*it)->text(0)));
        }
        const int bar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return widest + 2 * tree->frameWidth() + bar + 8;
    }
    case ControlKind::Check:
    case ControlKind::Radio:
        return w->sizeHint().width();
    case ControlKind::Button:
        return text(static_cast<QPushButton*>(w)->text()) + 12;
    case ControlKind::Static:
    case ControlKind::Note: {
        auto* label = static_cast<QLabel*>(w);
        if (!label->wordWrap())
            return text(label->text()) + 2 * label->frameWidth();
        // A wrapped text needs room for its longest word.
        int widest = 0;
        for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
            widest = std::max(widest, text(word));
        return widest + 2 * label->frameWidth();
    }
    case ControlKind::Group:
        return text(static_cast<QGroupBox*>(w)->title()) + 24;
    default:
        return 0;
    }
}

void DialogRenderer::PlaceAtTemplatePositions()
{
    // Dialog units: a quarter of the font's average character width, an eighth of its height.
    // The template was made for a narrower font than many: when a text would be cut, the
    // control widens into room its template leaves free, and when there is none every
    // horizontal measure grows by the factor that makes the widest need fit.
    const QFontMetricsF metrics(m_window->font());
    double ux = metrics.averageCharWidth() / 4.0;
    const double uy = metrics.height() / 8.0;
    const auto& controls = m_dialog.Controls();
    // In a table a row's label stands once, beside its first field; the labels of the fields
    // right of it only name them.
    for (Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        if (c.width > 0 && c.column > 1 && item.label) {
            item.widget->setAccessibleName(plat::StripMnemonic(item.label->text().toStdString()).c_str());
            delete std::exchange(item.label, nullptr);
        }
    }
    const auto rectOf = [&](const plat::Control& c, double unitX) {
        return QRect(static_cast<int>(std::lround(c.x * unitX)),
                     static_cast<int>(std::lround(c.y * uy)),
                     static_cast<int>(std::lround(c.width * unitX)),
                     static_cast<int>(std::lround(c.height * uy)));
    };
    struct Placed
    {
        const Item* item;
        const plat::Control* control;
        QRect rect;
        int need;
    };
    std::vector<Placed> placed;
    for (const Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        if (c.width <= 0)
            continue;
        placed.push_back({ &item, &c, {}, c.visible ? NeededWidth(c, item.widget) : 0 });
    }
    // The group box that frames a rectangle, if any.
    const auto container = [&](const QRect& r, const Placed* self) -> const Placed* {
        const Placed* best = nullptr;
        for (const Placed& p : placed) {
            if (&p == self || p.control->kind != ControlKind::Group || !p.rect.contains(r))
                continue;
            if (!best || best->rect.contains(p.rect))
                best = &p;
        }
        return best;
    };
    // Widens every control whose text needs it where nothing else stands; returns the factor
    // the others still need.
    const auto widen = [&](double unitX) {
        for (Placed& p : placed)
            p.rect = rectOf(*p.control, unitX);
        double factor = 1.0;
        for (Placed& p : placed) {
            if (p.need <= p.rect.width())
                continue;
            QRect wider = p.rect;
            wider.setWidth(p.need);
            const Placed* frame = container(p.rect, &p);
            bool free = !frame || frame->rect.adjusted(0, 0, -4, 0).contains(wider);
            for (const Placed& other : placed) {
                if (!free)
                    break;
                if (&other == &p || !other.control->visible || other.control->kind == ControlKind::Group)
                    continue;
                free = !other.rect.intersects(wider);
            }
            if (free)
                p.rect = wider;
            else
                factor = std::max(factor, static_cast<double>(p.need) / std::max(1, p.rect.width()));
        }
        return factor;
    };
    const double factor = widen(ux);
    if (factor > 1.0) {
        // Within the screen: the widest right edge may grow only as far as the screen allows.
        int right = 1;
        for (const Placed& p : placed)
            right = std::max(right, p.rect.right());
        const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() - kFrameWidth - 40 : right;
        ux *= std::min(factor * 1.02, std::max(1.0, static_cast<double>(room) / right));
        (void)widen(ux);
    }

    // The head of column 0 of the table a control stands in, if it has one.
    const auto labelsHead = [&](const plat::Control& c) -> const Placed* {
        for (auto i = static_cast<std::size_t>(&c - controls.data()); i-- > 0 && controls[i].column >= 0;) {
            if (!controls[i].columnHead || controls[i].column != 0)
                continue;
            for (const Placed& p : placed) {
                if (p.control == &controls[i])
                    return &p;
            }
        }
        return nullptr;
    };
    QRect used;
    for (const Placed& p : placed) {
        const Item& item = *p.item;
        const plat::Control& c = *p.control;
        if (c.kind == ControlKind::Group)
            delete item.widget->layout();
        item.widget->setParent(m_content);
        QRect r = p.rect;
        // A box's text is not cut where this font runs wider than the template's.
        if (c.kind == ControlKind::Check || c.kind == ControlKind::Radio)
            r.setWidth(std::max(r.width(), item.widget->sizeHint().width()));
        // A drop-down list's template height includes its opened list.
        if (c.kind == ControlKind::Combo)
            r.setHeight(std::min(r.height(), item.widget->sizeHint().height()));
        item.widget->setGeometry(r);
        if (c.kind == ControlKind::Group)
            item.widget->lower();
        used |= r;
        // A label stands left of its control, where the template keeps it room; above it where
        // the template keeps none at the left.
        if (item.label && !item.label->text().isEmpty()) {
            item.label->setParent(m_content);
            item.label->adjustSize();
            const QSize size = item.label->sizeHint();
            const bool roomLeft = r.left() - size.width() - 4 >= 0 || r.top() < size.height() + 2;
            QRect l = roomLeft ? QRect(std::max(0, r.left() - size.width() - 4), r.top(), size.width(), size.height())
                               : QRect(r.left(), r.top() - size.height() - 2, size.width(), size.height());
            // A table row's label stands under the head of the rows' labels.
            if (const Placed* head = c.column == 1 ? labelsHead(*p.control) : nullptr)
                l.moveLeft(head->rect.left());
            item.label->setGeometry(l);
            used |= l;
        }
    }
    m_content->setMinimumSize(used.right() + 1 + static_cast<int>(std::lround(7 * ux)),
                              used.bottom() + 1 + static_cast<int>(std::lround(7 * uy)));
}

void DialogRenderer::TakeAskedHeight()
{
    // The window's height in dialog units of its font, less the margins and the closing buttons,
    // is the content's; the controls that show keep their room below them (an empty text shows
    // nothing).
    const double uy = QFontMetricsF(m_window->font()).height() / 8.0;
    auto* top = static_cast<QVBoxLayout*>(m_window->layout());
    const QMargins margins = top->contentsMargins();
    int around = margins.top() + margins.bottom();
    if (QLayoutItem* buttons = top->count() > 1 ? top->itemAt(1) : nullptr)
        around += buttons->sizeHint().height() + std::max(0, top->spacing());
    int shown = 0;
    const auto& controls = m_dialog.Controls();
    for (const Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        const bool blank = (c.kind == ControlKind::Static || c.kind == ControlKind::Note) && c.text.empty();
        if (!c.visible || c.width <= 0 || blank)
            continue;
        shown = std::max(shown, item.widget->geometry().bottom() + 1);
        if (item.label && !item.label->text().isEmpty())
            shown = std::max(shown, item.label->geometry().bottom() + 1);
    }
    const int asked = static_cast<int>(std::lround(m_dialog.WindowHeight() * uy)) - around;
    m_content->setFixedHeight(std::max(asked, shown + static_cast<int>(std::lround(7 * uy))));
}

void DialogRenderer::FillColumns(int height)
{
    for (int columns = 1; columns <= std::max<int>(1, static_cast<int>(m_rows.size())); ++columns) {
        SetColumns(columns);
        if (m_content->sizeHint().height() <= height)
            return;
    }
}

void DialogRenderer::SetColumns(int columns)
{
    delete m_content->layout();
    auto* box = new QHBoxLayout(m_content);
    box->setContentsMargins(0, 0, 0, 0);
    // Rows in declared order, split where the tallest column is lowest and where a row starts a
    // column of its own; a hidden row takes no room.
    int spacing = m_window->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    if (spacing < 0)
        spacing = 6;
    std::vector<int> heights;
    int total = 0;
    for (const Row& row : m_rows) {
        int h = 0;
        if (!row.field->isHidden())
            h = row.field->sizeHint().height() + spacing;
        if (row.label && !row.label->isHidden())
            h = std::max(h, row.label->sizeHint().height() + spacing);
        heights.push_back(h);
        total += h;
    }
    // A column may begin only where a row does not continue the one before it; blocks[i] is
    // the height of the rows that go together from row i (0 inside a block).
    std::vector<int> blocks(m_rows.size(), 0);
    int tallest = 0;
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        const int rest = i + 1 < m_rows.size() && m_rows[i + 1].keepWithPrevious ? blocks[i + 1] : 0;
        blocks[i] = heights[i] + rest;
        if (i + 1 < m_rows.size() && m_rows[i + 1].keepWithPrevious)
            blocks[i + 1] = 0;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].keepWithPrevious)
            tallest = std::max(tallest, blocks[i]);
    }
    // The columns a height cap needs when each takes blocks until the next would pass it.
    auto columnsFor = [&](int cap) {
        int count = 1;
        int used = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].keepWithPrevious)
                continue;
            if (used > 0 && (used + blocks[i] > cap || m_rows[i].newColumn)) {
                ++count;
                used = 0;
            }
            used += blocks[i];
        }
        return count;
    };
    int low = tallest;
    int high = std::max(tallest, total);
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (columnsFor(mid) <= columns)
            high = mid;
        else
            low = mid + 1;
    }
    QFormLayout* form = nullptr;
    int used = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool breaks = used + blocks[i] > low || m_rows[i].newColumn;
        if (!form || (!m_rows[i].keepWithPrevious && used > 0 && breaks)) {
            form = new QFormLayout;
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            box->addLayout(form, 1);
            used = 0;
        }
        if (m_rows[i].label)
            form->addRow(m_rows[i].label, m_rows[i].field);
        else
            form->addRow(m_rows[i].field);
        used += heights[i];
    }
}

} // namespace gui
