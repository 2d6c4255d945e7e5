#include "gui/DialogRenderer.h"

#include "platform/DrawContext.h"
#include "platform/cmdtables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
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

// The window: Enter, Escape and the close box go to the dialog's OK and Cancel, which decide
// whether it closes.
class RenderedDialog : public QDialog
{
public:
    RenderedDialog(DialogRenderer* renderer, QWidget* parent)
        : QDialog(parent)
        , m_renderer(renderer)
    { }
    void accept() override { m_renderer->PressOk(); }
    void reject() override { m_renderer->PressCancel(); }

private:
    DialogRenderer* m_renderer;
};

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

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A label as shown: the dot leaders and blanks towards the control dropped, "&" kept for the
// keyboard accelerator.
QString ShownLabel(const std::string& label)
{
    std::string s = label;
    while (!s.empty() && (s.back() == '.' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return Q(s);
}

bool HasLabelRow(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::Combo:
    case ControlKind::List:
    case ControlKind::MultiList:
    case ControlKind::Static:
    case ControlKind::ScrollBar:
    case ControlKind::Progress:
    case ControlKind::Tree:
        return true;
    default:
        return false;
    }
}

bool IsCloseButton(const plat::Control& c)
{
    return c.kind == ControlKind::Button && (c.id == plat::kIdOk || c.id == plat::kIdCancel || c.id == plat::kIdHelp);
}

// Multi-line edits keep the platform's line breaks (CR LF) in the control state.
QString ToShown(const std::string& text)
{
    return Q(text).replace("\r\n", "\n");
}

std::string FromShown(const QString& text)
{
    return QString(text).replace("\n", "\r\n").toStdString();
}

// A size in dialog units (a quarter of the font's average character width, an eighth of its
// height) in pixels, within most of the screen.
QSize DialogUnitsToPixels(const QWidget& w, int width, int height)
{
    const QFontMetrics fm(w.font());
    QSize size(width * fm.averageCharWidth() / 4, height * fm.height() / 8);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * 8 / 10;
        size = size.boundedTo(room);
    }
    return size;
}

// Puts w in the one grid cell of the holder named name, made around the widget in cell the first
// time; returns the holder.
QWidget* ShareCell(QWidget* cell, QWidget* w, const QString& name)
{
    if (cell->objectName() != name) {
        auto* holder = new QWidget(cell->parentWidget());
        holder->setObjectName(name);
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(cell, 0, 0);
        cell = holder;
    }
    static_cast<QGridLayout*>(cell->layout())->addWidget(w, 0, 0);
    return cell;
}

// The height of a list or tree that shows rows rows without scrolling.
int RowsHeight(QAbstractItemView* view, int rows)
{
    int row = view->model()->rowCount() > 0 ? view->sizeHintForRow(0) : -1;
    if (row <= 0)
        row = view->fontMetrics().height() + 2;
    return rows * row + 2 * view->frameWidth();
}

QStringList EntryList(const plat::Control& c)
{
    QStringList list;
    for (const auto& e : c.entries)
        list << Q(e);
    return list;
}

} // namespace

DialogRenderer::DialogRenderer(plat::Dialog& dialog, QWidget* parent)
    : m_dialog(dialog)
    , m_driver(dialog)
{
    Build(parent);
}

DialogRenderer::~DialogRenderer()
{
    delete m_window;
}

QString DialogRenderer::ObjectName(int id)
{
    return QStringLiteral("ctl_%1").arg(id);
}

void DialogRenderer::Build(QWidget* parent)
{
    m_window = new RenderedDialog(this, parent);
    m_window->setWindowTitle(Q(m_dialog.Caption()));
    auto* top = new QVBoxLayout(m_window);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("dialog_content"));
    top->addWidget(m_content, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bool anyButton = false;
    std::map<int, QFormLayout*> groupForms;
    // A check box followed by an unlabelled field names that field: both go on one row, and the
    // row after it (the other end of a range) stays with them.
    const plat::Control* previous = nullptr;
    bool afterCheckRow = false;
    Table table;

    const auto& controls = m_dialog.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::Control& c = controls[i];
        const int index = static_cast<int>(i);
        QWidget* w = MakeWidget(c, index);
        Item item;
        item.index = index;
        item.widget = w;
        QFormLayout* inGroup = c.group >= 0 && groupForms.count(c.group) ? groupForms[c.group] : nullptr;
        if (HasLabelRow(c.kind)) {
            item.label = new QLabel(ShownLabel(c.label));
            item.label->setTextFormat(Qt::PlainText);
            item.label->setBuddy(w);
            item.label->setObjectName(QStringLiteral("label_%1").arg(c.id));
        }

        const bool inTable = c.column >= 0 && c.width == 0 && c.kind != ControlKind::Group && !IsCloseButton(c);
        if (inTable && (!table.grid || table.group != c.group)) {
            // A new table: one widget across its group box or the dialog.
            auto* box = new QWidget;
            table = Table{ new QGridLayout(box), c.group };
            table.grid->setContentsMargins(0, 0, 0, 0);
            if (inGroup) {
                inGroup->addRow(box);
            } else {
                box->setParent(m_content);
                m_rows.push_back({ nullptr, box });
            }
        } else if (!inTable) {
            table.grid = nullptr;
        }

        Row* owner = inTable || inGroup ? nullptr : RowOf(c.placeOf);
        if (inTable) {
            PlaceInTable(table, c, item);
        } else if (owner) {
            // In another control's place: both in one cell, their labels in one too.
            const Item& first = m_items[static_cast<std::size_t>(m_dialog.IndexOf(c.placeOf))];
            owner->field = ShareCell(owner->field, w, QStringLiteral("place_%1").arg(c.placeOf));
            if (owner->label && item.label && first.label)
                owner->label = ShareCell(owner->label, item.label, QStringLiteral("placelabel_%1").arg(c.placeOf));
            else
                delete std::exchange(item.label, nullptr);
            m_samePlace.push_back({ first.index, index });
        } else if (c.kind == ControlKind::Group) {
            groupForms[index] = new QFormLayout(static_cast<QGroupBox*>(w));
            w->setParent(m_content);
            m_rows.push_back({ nullptr, w });
        } else if (IsCloseButton(c) && c.width == 0) {
            buttons->addWidget(w);
            anyButton = true;
        } else if (inGroup) {
            if (item.label)
                inGroup->addRow(item.label, w);
            else
                inGroup->addRow(w);
        } else if ((c.kind == ControlKind::Edit || c.kind == ControlKind::Combo) && c.label.empty() && previous
                   && previous->kind == ControlKind::Check && previous->group < 0 && !m_rows.empty()
                   && !m_rows.back().label) {
            w->setParent(m_content);
            delete item.label;
            item.label = nullptr;
            m_rows.back().label = m_rows.back().field;
            m_rows.back().field = w;
        } else {
            w->setParent(m_content);
            if (item.label)
                item.label->setParent(m_content);
            m_rows.push_back({ item.label, w, afterCheckRow && item.label });
        }
        afterCheckRow = !m_rows.empty() && m_rows.back().field == w && m_rows.back().label
            && qobject_cast<QCheckBox*>(m_rows.back().label);
        previous = &c;
        if (!c.tabStop)
            w->setFocusPolicy(Qt::ClickFocus);
        Connect(c, w);
        m_items.push_back(item);
    }
    if (anyButton)
        top->addLayout(buttons);
    else
        delete buttons;
    SetNoteBuddies();
}

DialogRenderer::Row* DialogRenderer::RowOf(int id)
{
    const int index = id == plat::kIdStatic ? -1 : m_dialog.IndexOf(id);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    const QWidget* w = m_items[static_cast<std::size_t>(index)].widget;
    for (Row& row : m_rows) {
        if (row.field == w || row.field->objectName() == QStringLiteral("place_%1").arg(id))
            return &row;
    }
    return nullptr;
}

void DialogRenderer::PlaceInTable(Table& table, const plat::Control& c, Item& item)
{
    QWidget* w = item.widget;
    if (auto* text = qobject_cast<QLabel*>(w); text && c.kind == ControlKind::Note)
        text->setWordWrap(false); // the column widens to its head or label
    if (c.kind == ControlKind::Note && c.columnHead) {
        // Heads stand on the table's first line, over their columns.
        table.grid->addWidget(w, 0, c.column, c.column == 0 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignBottom);
        return;
    }
    if (c.kind == ControlKind::Note && c.column == 0) {
        ++table.row;
        table.grid->addWidget(w, table.row, 0);
        table.rowLabelled = true;
        table.lastColumn = 0;
        return;
    }
    if (table.row == 0 || c.column <= table.lastColumn) {
        ++table.row;
        table.rowLabelled = false;
    }
    table.grid->addWidget(w, table.row, c.column);
    table.lastColumn = c.column;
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

void DialogRenderer::SetNoteBuddies()
{
    const auto& controls = m_dialog.Controls();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const plat::Control& c = controls[static_cast<std::size_t>(m_items[i].index)];
        if (c.kind != ControlKind::Note || c.label.find('&') == std::string::npos)
            continue;
        for (std::size_t j = i + 1; j < m_items.size(); ++j) {
            const plat::Control& next = controls[static_cast<std::size_t>(m_items[j].index)];
            if (next.kind == ControlKind::Static || next.kind == ControlKind::Note || next.kind == ControlKind::Group
                || next.kind == ControlKind::Progress || !next.tabStop)
                continue;
            static_cast<QLabel*>(m_items[i].widget)->setBuddy(m_items[j].widget);
            break;
        }
    }
}

void DialogRenderer::LayOut()
{
    if (m_laidOut)
        return;
    m_laidOut = true;
    bool positioned = false;
    for (const plat::Control& c : m_dialog.Controls()) {
        if (c.width <= 0 && !IsCloseButton(c)) {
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
            const QRect l = roomLeft
                ? QRect(std::max(0, r.left() - size.width() - 4), r.top(), size.width(), size.height())
                : QRect(r.left(), r.top() - size.height() - 2, size.width(), size.height());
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
    // Rows in declared order, split where the tallest column is lowest; a hidden row takes no
    // room.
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
            if (used > 0 && used + blocks[i] > cap) {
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
        if (!form || (!m_rows[i].keepWithPrevious && used > 0 && used + blocks[i] > low)) {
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

QWidget* DialogRenderer::MakeWidget(const plat::Control& c, int index)
{
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Edit:
        if (c.multiLine) {
            auto* e = new QPlainTextEdit;
            e->setReadOnly(c.readOnly);
            // A text area opens at its declared size; long lines wrap.
            if (c.width > 0 && c.height > 0)
                e->setMinimumSize(DialogUnitsToPixels(*e, c.width, c.height));
            w = e;
        } else {
            auto* e = new QLineEdit;
            e->setReadOnly(c.readOnly);
            w = e;
        }
        break;
    case ControlKind::Check:
        w = new QCheckBox(Q(c.label));
        break;
    case ControlKind::Radio: {
        auto* r = new QRadioButton(Q(c.label));
        // The dialog keeps the group's states; a group may also have no button checked.
        r->setAutoExclusive(false);
        w = r;
        break;
    }
    case ControlKind::Combo: {
        // As wide as its longest entry, whenever the layout asks.
        auto* box = new QComboBox;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        w = box;
        break;
    }
    case ControlKind::List:
    case ControlKind::MultiList: {
        auto* l = new QListWidget;
        l->setSelectionMode(c.kind == ControlKind::MultiList ? QAbstractItemView::MultiSelection
                                                             : QAbstractItemView::SingleSelection);
        w = l;
        break;
    }
    case ControlKind::Static:
    case ControlKind::Note: {
        auto* l = new QLabel(c.kind == ControlKind::Note ? Q(c.label) : QString());
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(c.kind == ControlKind::Note);
        w = l;
        break;
    }
    case ControlKind::Group:
        w = new QGroupBox(Q(c.label));
        break;
    case ControlKind::Button: {
        auto* b = new QPushButton(Q(c.label));
        b->setAutoDefault(false);
        b->setDefault(c.id == plat::kIdOk);
        w = b;
        break;
    }
    case ControlKind::ScrollBar:
        w = new QScrollBar(Qt::Horizontal);
        break;
    case ControlKind::Progress:
        w = new QProgressBar;
        break;
    case ControlKind::Tree:
        w = new LinedTree;
        break;
    }
    w->setObjectName(c.id == plat::kIdStatic ? QStringLiteral("static_%1").arg(index) : ObjectName(c.id));
    return w;
}

std::vector<DialogRenderer*>& DialogRenderer::BusyRenderers()
{
    static std::vector<DialogRenderer*> busy;
    return busy;
}

void DialogRenderer::SyncBusy()
{
    for (DialogRenderer* r : BusyRenderers())
        r->Sync();
}

void DialogRenderer::Connect(const plat::Control& c, QWidget* w)
{
    const int id = c.id;
    if (id == plat::kIdStatic)
        return;
    // Every user action goes through the driver, then the widgets follow the dialog's state.
    auto act = [this](auto&& action) {
        if (m_syncing)
            return;
        BusyRenderers().push_back(this);
        action();
        BusyRenderers().pop_back();
        AfterDialogCode();
    };
    switch (c.kind) {
    case ControlKind::Edit:
        w->installEventFilter(this);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::textChanged, this, [=, this](const QString& text) {
                act([&] { (void)m_driver.Type(id, text.toStdString()); });
            });
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            connect(p, &QPlainTextEdit::textChanged, this, [=, this] {
                act([&] { (void)m_driver.Type(id, FromShown(p->toPlainText())); });
            });
        }
        break;
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Button:
        w->installEventFilter(this);
        connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, [=, this] {
            act([&] { (void)m_driver.Click(id); });
        });
        break;
    case ControlKind::Combo:
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, [=, this](int i) {
            act([&] { (void)m_driver.SelectIndex(id, i); });
        });
        break;
    case ControlKind::List:
    case ControlKind::MultiList: {
        auto* l = static_cast<QListWidget*>(w);
        const bool multi = c.kind == ControlKind::MultiList;
        connect(l, &QListWidget::itemSelectionChanged, this, [=, this] {
            act([&] {
                std::vector<int> rows;
                for (const QModelIndex& m : l->selectionModel()->selectedRows())
                    rows.push_back(m.row());
                std::sort(rows.begin(), rows.end());
                if (multi)
                    (void)m_driver.SetSelection(id, rows);
                else
                    (void)m_driver.SelectIndex(id, rows.empty() ? -1 : rows.front());
            });
        });
        connect(l, &QListWidget::itemDoubleClicked, this, [=, this] { act([&] { (void)m_driver.DoubleClick(id); }); });
        break;
    }
    case ControlKind::Tree: {
        auto* t = static_cast<QTreeWidget*>(w);
        connect(t, &QTreeWidget::itemSelectionChanged, this, [=, this] {
            const QList<QTreeWidgetItem*> selected = t->selectedItems();
            if (!selected.isEmpty())
                act([&] { (void)m_driver.SelectItem(id, HandleOf(selected.front())); });
        });
        connect(t, &QTreeWidget::itemExpanded, this, [=, this](QTreeWidgetItem* item) {
            act([&] { (void)m_driver.ExpandItem(id, HandleOf(item), true); });
        });
        connect(t, &QTreeWidget::itemCollapsed, this, [=, this](QTreeWidgetItem* item) {
            act([&] { (void)m_driver.ExpandItem(id, HandleOf(item), false); });
        });
        connect(t, &QTreeWidget::itemDoubleClicked, this, [=, this](QTreeWidgetItem* item) {
            act([&] { (void)m_driver.DoubleClickItem(id, HandleOf(item)); });
        });
        break;
    }
    case ControlKind::ScrollBar: {
        // The dialog moves its bar itself: an arrow or page click, and the thumb once it is let
        // go, reach it as the actions they are.
        auto* bar = static_cast<QScrollBar*>(w);
        connect(bar, &QScrollBar::actionTriggered, this, [=, this](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderSingleStepSub:
                act([&] { (void)m_driver.ScrollLine(id, action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1); });
                break;
            case QAbstractSlider::SliderPageStepAdd:
            case QAbstractSlider::SliderPageStepSub:
                act([&] {
                    (void)m_driver.ScrollLine(id, action == QAbstractSlider::SliderPageStepAdd ? 1 : -1, true);
                });
                break;
            default:
                break;
            }
        });
        connect(bar, &QScrollBar::sliderReleased, this, [=, this] {
            act([&] { (void)m_driver.Scroll(id, bar->sliderPosition()); });
        });
        break;
    }
    default:
        break;
    }
}

bool DialogRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    for (const Item& item : m_items) {
        if (item.widget != watched)
            continue;
        const int id = m_dialog.Controls()[static_cast<std::size_t>(item.index)].id;
        if (event->type() == QEvent::FocusIn) {
            m_dialog.NoteFocus(id);
            break;
        }
        // The user leaving the control counts; a box or another window taking the focus
        // does not, so that a message never sets off the handler of the field it is about.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_syncing
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
                || reason == Qt::ShortcutFocusReason)) {
            (void)m_driver.Leave(id);
            AfterDialogCode();
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DialogRenderer::Open()
{
    m_closed = false;
    m_window->setResult(0);
    m_driver.Open();
    m_focusRequests = m_dialog.FocusRequests() - 1; // take the opening focus
    AfterDialogCode();
    LayOut();
}

int DialogRenderer::Exec()
{
    Open();
    if (m_dialog.IsEnded())
        return m_dialog.Result();
    m_window->exec();
    return m_dialog.IsEnded() ? m_dialog.Result() : plat::kIdCancel;
}

void DialogRenderer::PressOk()
{
    (void)m_driver.Ok();
    AfterDialogCode();
}

void DialogRenderer::PressCancel()
{
    (void)m_driver.Cancel();
    AfterDialogCode();
}

void DialogRenderer::AfterDialogCode()
{
    Sync();
    SyncTimers();
    if (m_dialog.FocusRequests() != m_focusRequests) {
        m_focusRequests = m_dialog.FocusRequests();
        for (const Item& item : m_items) {
            if (m_dialog.Controls()[static_cast<std::size_t>(item.index)].id != m_dialog.FocusId())
                continue;
            m_syncing = true;
            item.widget->setFocus(Qt::OtherFocusReason);
            if (auto* e = qobject_cast<QLineEdit*>(item.widget))
                e->selectAll();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(item.widget))
                p->selectAll();
            m_syncing = false;
            break;
        }
    }
    if (m_dialog.IsEnded() && !m_closed) {
        m_closed = true;
        m_window->QDialog::done(m_dialog.Result());
    }
}

void DialogRenderer::Sync()
{
    m_syncing = true;
    m_window->setWindowTitle(Q(m_dialog.Caption()));
    const auto& controls = m_dialog.Controls();
    for (const Item& item : m_items) {
        const plat::Control& c = controls[static_cast<std::size_t>(item.index)];
        QWidget* w = item.widget;
        const QSignalBlocker block(w);
        switch (c.kind) {
        case ControlKind::Edit:
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->setMaxLength(c.maxChars > 0 ? c.maxChars : 32767);
                // A text the dialog puts in a box shows from its start, a number's sign first,
                // also where the box is narrower than the text.
                if (e->text() != Q(c.text)) {
                    e->setText(Q(c.text));
                    e->setCursorPosition(0);
                }
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                if (p->toPlainText() != ToShown(c.text))
                    p->setPlainText(ToShown(c.text));
            }
            break;
        case ControlKind::Check: {
            auto* b = static_cast<QCheckBox*>(w);
            b->setText(Q(c.text));
            b->setTristate(c.check == 2);
            b->setCheckState(c.check == 1 ? Qt::Checked : c.check == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            break;
        }
        case ControlKind::Radio:
        case ControlKind::Button: {
            auto* b = static_cast<QAbstractButton*>(w);
            b->setText(Q(c.text));
            if (c.kind == ControlKind::Radio)
                b->setChecked(c.check == 1);
            break;
        }
        case ControlKind::Combo: {
            auto* b = static_cast<QComboBox*>(w);
            QStringList shown;
            for (int i = 0; i < b->count(); ++i)
                shown << b->itemText(i);
            if (shown != EntryList(c)) {
                b->clear();
                b->addItems(EntryList(c));
            }
            b->setCurrentIndex(c.curSel);
            break;
        }
        case ControlKind::List:
        case ControlKind::MultiList: {
            auto* l = static_cast<QListWidget*>(w);
            QStringList shown;
            for (int i = 0; i < l->count(); ++i)
                shown << l->item(i)->text();
            if (shown != EntryList(c)) {
                l->clear();
                l->addItems(EntryList(c));
            }
            // A read-only list shows a state by its selection: the entries left out are dimmed.
            const QBrush dimmed = l->palette().brush(QPalette::Disabled, QPalette::Text);
            for (int i = 0; i < l->count(); ++i) {
                const bool selected = c.kind == ControlKind::MultiList
                    ? std::binary_search(c.selected.begin(), c.selected.end(), i)
                    : i == c.curSel;
                l->item(i)->setSelected(selected);
                if (c.readOnly)
                    l->item(i)->setForeground(selected ? QBrush() : dimmed);
            }
            break;
        }
        case ControlKind::Static:
        case ControlKind::Note: {
            // An "&" of a note marks the mnemonic of the control that follows; without one it is
            // not shown.
            auto* l = static_cast<QLabel*>(w);
            const bool strip = c.kind == ControlKind::Note && !l->buddy();
            l->setText(Q(strip ? plat::StripMnemonic(c.text) : c.text));
            // A colour swatch: the label's area filled with its colour.
            if (c.fillColor >= 0) {
                const auto rgb = static_cast<plat::COLORREF>(c.fillColor);
                l->setMinimumSize(48, 16);
                l->setFrameShape(QFrame::Box);
                l->setAutoFillBackground(true);
                QPalette palette = l->palette();
                palette.setColor(QPalette::Window,
                                 QColor(plat::GetRValue(rgb), plat::GetGValue(rgb), plat::GetBValue(rgb)));
                l->setPalette(palette);
            }
            break;
        }
        case ControlKind::Group:
            static_cast<QGroupBox*>(w)->setTitle(Q(c.text));
            break;
        case ControlKind::ScrollBar: {
            auto* s = static_cast<QScrollBar*>(w);
            s->setRange(std::min(c.rangeMin, c.rangeMax), std::max(c.rangeMin, c.rangeMax));
            s->setValue(c.pos);
            break;
        }
        case ControlKind::Progress: {
            auto* p = static_cast<QProgressBar*>(w);
            p->setRange(std::min(c.rangeMin, c.rangeMax), std::max(c.rangeMin, c.rangeMax));
            p->setValue(c.pos);
            break;
        }
        case ControlKind::Tree:
            SyncTree(c, static_cast<QTreeWidget*>(w));
            break;
        }
        // A group box's enabled state would pass to the controls inside it, which keep their
        // own; a box the template hides hides them all.
        if (c.kind != ControlKind::Group) {
            w->setEnabled(c.enabled);
            w->setVisible(c.visible);
            if (item.label)
                item.label->setVisible(c.visible);
        } else {
            w->setVisible(c.visible);
        }
    }
    m_syncing = false;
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
        if (shown[i]->text(0) != Q(t.text))
            shown[i]->setText(0, Q(t.text));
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

void DialogRenderer::SyncTimers()
{
    const auto& wanted = m_dialog.Timers();
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (wanted.count(it->first) && !m_dialog.IsEnded()) {
            ++it;
            continue;
        }
        // The timer may be the one whose tick ended the dialog.
        it->second->stop();
        it->second->deleteLater();
        it = m_timers.erase(it);
    }
    if (m_dialog.IsEnded())
        return;
    for (const auto& [id, period] : wanted) {
        QTimer*& timer = m_timers[id];
        if (!timer) {
            timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, timerId = id] {
                m_dialog.FireTimer(timerId);
                AfterDialogCode();
            });
        }
        if (timer->interval() != period || !timer->isActive())
            timer->start(period);
    }
}

} // namespace gui
