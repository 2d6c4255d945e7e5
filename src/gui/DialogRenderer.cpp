// A rendered dialog: its window, a widget made for each control and wired to the driver, and the
// widgets set from the control state again after every call into the dialog.
#include "gui/DialogRenderer.h"

#include "platform/DrawContext.h"
#include "platform/cmdtables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace gui {

namespace {

using plat::ControlKind;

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
    m_window->installEventFilter(this);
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
    bool buttonsInRows = false;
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

        const bool inTable = m_dialog.InTable(index);
        Row* owner = inTable || inGroup ? nullptr : RowOf(c.placeOf);
        const int besideIndex = c.besideOf == plat::kIdStatic ? -1 : m_dialog.IndexOf(c.besideOf);
        if (inTable) {
            PlaceInTable(table, c, item, inGroup);
        } else if (besideIndex >= 0 && besideIndex < index && c.width == 0) {
            // On the line of the control that names it: its own label only names it.
            if (item.label) {
                w->setAccessibleName(plat::StripMnemonic(c.label).c_str());
                delete std::exchange(item.label, nullptr);
            }
            PutBeside(m_items[static_cast<std::size_t>(besideIndex)].widget,
                      w,
                      c.kind == ControlKind::Edit || c.kind == ControlKind::Combo);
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
            m_rows.push_back({ nullptr, w, false, c.newColumn });
        } else if (c.IsCloseButton() && c.width == 0 && !(c.newColumn || buttonsInRows)) {
            buttons->addWidget(w);
            anyButton = true;
        } else if (c.IsCloseButton() && c.width == 0) {
            // A column of the closing buttons right of the other lines.
            w->setParent(m_content);
            m_rows.push_back({ nullptr, w, !c.newColumn, c.newColumn });
            buttonsInRows = true;
        } else if (inGroup) {
            // A field without a label takes the whole line.
            if (item.label && item.label->text().isEmpty())
                delete std::exchange(item.label, nullptr);
            if (item.label && c.labelAbove) {
                inGroup->addRow(item.label);
                inGroup->addRow(w);
            } else if (item.label) {
                inGroup->addRow(item.label, w);
            } else {
                inGroup->addRow(w);
            }
        } else if ((c.kind == ControlKind::Edit || c.kind == ControlKind::Combo) && c.label.empty() && previous
                   && previous->kind == ControlKind::Check && previous->group < 0 && !m_rows.empty()
                   && !m_rows.back().label) {
            w->setParent(m_content);
            delete item.label;
            item.label = nullptr;
            m_rows.back().label = m_rows.back().field;
            m_rows.back().field = w;
        } else if (item.label && c.labelAbove) {
            w->setParent(m_content);
            item.label->setParent(m_content);
            m_rows.push_back({ nullptr, item.label, false, c.newColumn });
            m_rows.push_back({ nullptr, w, true });
        } else {
            w->setParent(m_content);
            if (item.label)
                item.label->setParent(m_content);
            m_rows.push_back({ item.label, w, afterCheckRow && item.label && !c.newColumn, c.newColumn });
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

void DialogRenderer::PutBeside(QWidget* owner, QWidget* w, bool grows)
{
    // The owner already on a line of its own: the line grows; else a line is made in its place,
    // in its group box's form or in the top-level row that holds it.
    QWidget* line = owner->parentWidget();
    if (!line || !line->objectName().startsWith(QStringLiteral("line_"))) {
        line = new QWidget(owner->parentWidget());
        line->setObjectName(QStringLiteral("line_") + owner->objectName());
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        if (QLayout* form = owner->parentWidget() ? owner->parentWidget()->layout() : nullptr) {
            if (QLayoutItem* old = form->replaceWidget(owner, line))
                delete old;
        }
        for (Row& row : m_rows) {
            if (row.field == owner)
                row.field = line;
            if (row.label == owner)
                row.label = line;
        }
        line->setLayout(box);
        box->addWidget(owner, qobject_cast<QLineEdit*>(owner) || qobject_cast<QComboBox*>(owner) ? 1 : 0);
    }
    static_cast<QHBoxLayout*>(line->layout())->addWidget(w, grows ? 1 : 0);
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

QWidget* DialogRenderer::MakeWidget(const plat::Control& c, int index)
{
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Edit:
        if (c.multiLine) {
            auto* e = new QPlainTextEdit;
            e->setReadOnly(c.readOnly);
            // Long lines wrap, unless the area scrolls sideways.
            if (c.noWrap)
                e->setLineWrapMode(QPlainTextEdit::NoWrap);
            // A text area opens at its declared size.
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
        w = MakeTree();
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

void DialogRenderer::Act(const std::function<void()>& action)
{
    if (m_syncing)
        return;
    RunDialogCode(action);
}

void DialogRenderer::RunDialogCode(const std::function<void()>& action)
{
    BusyRenderers().push_back(this);
    action();
    BusyRenderers().pop_back();
    AfterDialogCode();
}

void DialogRenderer::Connect(const plat::Control& c, QWidget* w)
{
    const int id = c.id;
    if (id == plat::kIdStatic)
        return;
    switch (c.kind) {
    case ControlKind::Edit:
        w->installEventFilter(this);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::textChanged, this, [=, this](const QString& text) {
                Act([&] { (void)m_driver.Type(id, text.toStdString()); });
            });
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            connect(p, &QPlainTextEdit::textChanged, this, [=, this] {
                Act([&] { (void)m_driver.Type(id, FromShown(p->toPlainText())); });
            });
        }
        break;
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Button:
        w->installEventFilter(this);
        connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, [=, this] {
            Act([&] { (void)m_driver.Click(id); });
        });
        break;
    case ControlKind::Combo:
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, [=, this](int i) {
            Act([&] { (void)m_driver.SelectIndex(id, i); });
        });
        break;
    case ControlKind::List:
    case ControlKind::MultiList: {
        auto* l = static_cast<QListWidget*>(w);
        const bool multi = c.kind == ControlKind::MultiList;
        connect(l, &QListWidget::itemSelectionChanged, this, [=, this] {
            Act([&] {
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
        connect(l, &QListWidget::itemDoubleClicked, this, [=, this] { Act([&] { (void)m_driver.DoubleClick(id); }); });
        break;
    }
    case ControlKind::Tree:
        ConnectTree(id, static_cast<QTreeWidget*>(w));
        break;
    case ControlKind::ScrollBar: {
        // The dialog moves its bar itself: an arrow or page click, and the thumb once it is let
        // go, reach it as the actions they are.
        auto* bar = static_cast<QScrollBar*>(w);
        connect(bar, &QScrollBar::actionTriggered, this, [=, this](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderSingleStepSub:
                Act([&] { (void)m_driver.ScrollLine(id, action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1); });
                break;
            case QAbstractSlider::SliderPageStepAdd:
            case QAbstractSlider::SliderPageStepSub:
                Act([&] {
                    (void)m_driver.ScrollLine(id, action == QAbstractSlider::SliderPageStepAdd ? 1 : -1, true);
                });
                break;
            default:
                break;
            }
        });
        connect(bar, &QScrollBar::sliderReleased, this, [=, this] {
            Act([&] { (void)m_driver.Scroll(id, bar->sliderPosition()); });
        });
        break;
    }
    default:
        break;
    }
}

bool DialogRenderer::eventFilter(QObject* watched, QEvent* event)
{
    // A box, a chooser or a dialog that the dialog's code opens blocks the window: it shows what
    // that code has set so far while the box waits.
    if (watched == m_window && event->type() == QEvent::WindowBlocked) {
        if (!m_syncing)
            Sync();
        return QObject::eventFilter(watched, event);
    }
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
            RunDialogCode([&] { (void)m_driver.Leave(id); });
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DialogRenderer::Open()
{
    m_closed = false;
    m_window->setResult(0);
    RunDialogCode([&] {
        m_driver.Open();
        m_focusRequests = m_dialog.FocusRequests() - 1; // take the opening focus
    });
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
    RunDialogCode([&] { (void)m_driver.Ok(); });
}

void DialogRenderer::PressCancel()
{
    RunDialogCode([&] { (void)m_driver.Cancel(); });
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
                // The field's limit is the dialog's: it cuts what goes beyond and says so, a
                // paste as a key typed.
                e->setMaxLength(32767);
                // A text the dialog puts in a box shows from its start, a number's sign first,
                // also where the box is narrower than the text; a text cut at its limit keeps
                // the cursor at its end.
                if (const QString text = Q(c.text); e->text() != text) {
                    const bool cut = !text.isEmpty() && e->text().startsWith(text);
                    e->setText(text);
                    e->setCursorPosition(cut ? static_cast<int>(text.size()) : 0);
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
                RunDialogCode([&] { m_dialog.FireTimer(timerId); });
            });
        }
        if (timer->interval() != period || !timer->isActive())
            timer->start(period);
    }
}

} // namespace gui
