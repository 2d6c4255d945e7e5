/*
 * Shows a view's picture in a Qt widget and turns Qt's mouse and key events into the view's own
 * messages. Requests to draw end up in Schedule, whose zero timer runs RenderNow; that fills the
 * backing image, and paintEvent later copies it to the screen. Three flags steer this: m_scheduled
 * keeps a single timer queued, m_replot remembers a request made during a draw, and
 * m_hiddenPending holds a draw back until the window is uncovered. After Detach there is no view,
 * and draws and input no longer reach one.
 */
#include "gui/ViewWidget.h"

#include "gui/QPainterDC.h"
#include "gui/QtFrontEnd.h"
#include "gui/keymap.h"
#include "platform/ChildFrame.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "platform/cmdtables.h"
#include "platform/cursors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace gui {

namespace {

// One flag serves all the widgets, as InsidePaintEvent is static and asks about no particular one.
bool g_insidePaint = false;

// The menu of a popup: command entries carry their id; sub-popups nest.
void FillMenu(QMenu& menu, const plat::MenuItem& popup, plat::MainFrame* frame)
{
    for (const auto& item : popup.items) {
        switch (item.kind) {
        case plat::MenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case plat::MenuItem::Kind::Popup: {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.caption));
            // The nested call also asks the frame for the states of the sub-popup, so its entries
            // are set before the top menu opens.
            FillMenu(*sub, item, frame);
            break;
        }
        case plat::MenuItem::Kind::Command: {
            QAction* a = menu.addAction(QString::fromStdString(item.caption));
            a->setData(item.id);
            break;
        }
        }
    }
    // The entries show the states of the moment the menu opens, as the menu bar's do.
    if (frame) {
        const auto states = frame->UpdateMenuPopup(popup);
        for (QAction* a : menu.actions()) {
            const auto it = states.find(a->data().toInt());
            // An action that opens a sub-popup carries no id, so it is passed over before its 0
            // could be looked up as one. Actions without a state keep Qt's defaults.
            if (a->menu() || it == states.end())
                continue;
            a->setEnabled(it->second.enabled);
            if (it->second.check || it->second.radio) {
                a->setCheckable(true);
                // A check value other than 0 or a radio value of true is enough, so a check of 2
                // shows the same mark as 1.
                a->setChecked(it->second.check.value_or(0) != 0 || it->second.radio.value_or(false));
            }
            if (it->second.text)
                a->setText(QString::fromStdString(*it->second.text));
        }
    }
}

} // namespace

ViewWidget::ViewWidget(plat::View& view, plat::ChildFrame& frame, QWidget* parent)
    : QWidget(parent)
    , m_view(&view)
    , m_frame(&frame)
{
    // Qt no longer clears the widget before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Right clicks then arrive as ordinary mouse events, from which SendMouse makes the RButton
    // messages.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // While a long draw pumps events, the screen follows the image as it is drawn.
    m_live.setInterval(40);
    connect(&m_live, &QTimer::timeout, this, [this] { update(); });
    view.SetHost(this);
}

ViewWidget::~ViewWidget()
{
    Detach();
}

void ViewWidget::Detach()
{
    // The view may have another host by now, which must keep its place. A second call finds m_view
    // null, so the destructor may follow an earlier Detach.
    if (m_view && m_view->GetHost() == this)
        m_view->SetHost(nullptr);
    m_view = nullptr;
    m_frame = nullptr;
}

bool ViewWidget::InsidePaintEvent()
{
    return g_insidePaint;
}

void ViewWidget::Invalidate()
{
    if (m_view && m_view->IsDrawing()) {
        m_replot = true;
        return;
    }
    Schedule();
}

void ViewWidget::Schedule()
{
    // Three calls to Invalidate before the timer fires start one timer and give one draw.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &ViewWidget::RenderNow);
}

void ViewWidget::RenderNow()
{
    // Cleared before the draw, so that a request arriving from here on can start a new timer.
    m_scheduled = false;
    if (!m_view)
        return;
    // A hidden window (a tab behind another) draws when it shows, as a hidden window gets
    // no paint: a run waiting in its view's draw starts when its window comes to the front.
    if (!isVisible() || visibleRegion().isEmpty()) {
        m_hiddenPending = true;
        return;
    }
    // Uncovered schedules without asking whether a draw is running, so the timer can fire while
    // that draw pumps events. A nested draw would wipe the image under the outer one.
    if (m_view->IsDrawing()) {
        m_replot = true;
        return;
    }
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_image.size() != size || m_image.format() != QImage::Format_RGB32)
        m_image = QImage(size, QImage::Format_RGB32);
    // Filling separates the image from m_whole, which shares its pixels after a draw, so the last
    // whole picture survives.
    m_image.fill(Qt::white);
    {
        // The context has its own block, so painting has ended before the image is shared and
        // shown.
        QPainterDC dc(m_image);
        m_live.start();
        m_view->Draw(dc);
        m_live.stop();
    }
    m_whole = m_image; // shared until the next draw changes the image
    update();
    if (QtFrontEnd* fe = QtFrontEnd::Current())
        fe->RequestIdle();
    if (m_replot) {
        // The repeat goes through the timer, not a loop, so other events get their turn between
        // two draws.
        m_replot = false;
        Schedule();
    }
}

plat::Point ViewWidget::ClientOrigin() const
{
    const QPoint o = mapToGlobal(QPoint(0, 0));
    return { o.x(), o.y() };
}

int ViewWidget::TrackPopupMenu(const plat::MenuItem& popup, plat::Point screen)
{
    QMenu menu(this);
    FillMenu(menu, popup, m_frame ? m_frame->GetMDIFrame() : nullptr);
    const QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    // 0 means that nothing was chosen. An entry picked in a nested popup is returned here too,
    // with its own id.
    return chosen ? chosen->data().toInt() : 0;
}

namespace {

// A context on the backing image for marks drawn between paints; the window shows them once
// the context is gone.
class BackingDC : public QPainterDC
{
public:
    BackingDC(QImage& image, QWidget& widget)
        : QPainterDC(image)
        , m_widget(widget)
    { }
    // The base class is still to be destroyed here, but update only queues the paint, so the copy
    // to the screen comes afterwards.
    ~BackingDC() override { m_widget.update(); }

private:
    QWidget& m_widget;
};

Qt::CursorShape CursorShape(int cursor)
{
    switch (cursor) {
    case plat::kCursorNone:
        return Qt::BlankCursor;
    case plat::kCursorWait:
        return Qt::WaitCursor;
    case plat::kCursorCross:
        return Qt::CrossCursor;
    case plat::kCursorUpArrow:
        return Qt::UpArrowCursor;
    case plat::kCursorSizeNS:
        return Qt::SizeVerCursor;
    case plat::kCursorSizeWE:
        return Qt::SizeHorCursor;
    case plat::kCursorRotate:
        return Qt::SizeAllCursor;
    default:
        // The circuit elements being placed or selected.
        if (cursor >= plat::kCursorElementFirst && cursor <= plat::kCursorElementLast)
            return Qt::PointingHandCursor;
        return Qt::ArrowCursor;
    }
}

} // namespace

std::unique_ptr<plat::DrawContext> ViewWidget::GetClientDC()
{
    // While the view draws into the image, nothing else may paint on it.
    if (!m_view || m_view->IsDrawing() || m_image.isNull())
        return nullptr;
    // The context refers to this widget and its image, so the caller must drop it before the
    // widget goes.
    return std::make_unique<BackingDC>(m_image, *this);
}

void ViewWidget::SetCursor(int id)
{
    if (id == plat::kCursorArrow) {
        unsetCursor();
        return;
    }
    const Qt::CursorShape shape = CursorShape(id);
    // cursor() also reports a shape inherited from the parent; the attribute tells whether this
    // widget has set one of its own.
    if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape)
        setCursor(shape);
}

void ViewWidget::paintEvent(QPaintEvent*)
{
    g_insidePaint = true;
    QPainter p(this);
    // Until a first draw has ended there is no whole picture, and the growing image is shown even
    // behind a dialog.
    const bool waiting = m_view && m_view->IsDrawing() && QApplication::activeModalWidget() && !m_whole.isNull();
    const QImage& image = waiting ? m_whole : m_image;
    p.drawImage(0, 0, image);
    // The image can lag behind the window's size: 800 wide in a window of 1000, it leaves a strip
    // of 200 to fill from x = 800. Before the first draw it is null with width 0, and the whole
    // window turns white.
    if (image.width() < width())
        p.fillRect(image.width(), 0, width() - image.width(), height(), Qt::white);
    if (image.height() < height())
        p.fillRect(0, image.height(), width(), height() - image.height(), Qt::white);
    g_insidePaint = false;
    // Being painted means being on the screen: a draw held back while covered is due.
    Uncovered();
}

void ViewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Uncovered();
}

void ViewWidget::Uncovered()
{
    if (m_hiddenPending) {
        m_hiddenPending = false;
        Schedule();
    }
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_frame)
        m_frame->Resize(width(), height());
}

void ViewWidget::SendMouse(QMouseEvent* event, bool press, bool doubleClick)
{
    if (!m_view)
        return;
    plat::MouseMsg msg;
    switch (event->button()) {
    case Qt::LeftButton:
        msg = doubleClick ? plat::MouseMsg::LButtonDblClk
                          : (press ? plat::MouseMsg::LButtonDown : plat::MouseMsg::LButtonUp);
        break;
    case Qt::RightButton:
        msg = doubleClick ? plat::MouseMsg::RButtonDblClk
                          : (press ? plat::MouseMsg::RButtonDown : plat::MouseMsg::RButtonUp);
        break;
    case Qt::MiddleButton:
        // A double click of the middle button reaches the view as a plain second press.
        msg = press || doubleClick ? plat::MouseMsg::MButtonDown : plat::MouseMsg::MButtonUp;
        break;
    default:
        return;
    }
    const QPoint p = event->position().toPoint();
    m_view->DispatchMouse(msg, MouseFlagsFromQt(event->buttons(), event->modifiers()), { p.x(), p.y() });
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    SendMouse(event, true, false);
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    SendMouse(event, false, false);
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    SendMouse(event, true, true);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QPoint p = event->position().toPoint();
    // Sent from here because a move has no button of its own, and SendMouse would drop it.
    m_view->DispatchMouse(
        plat::MouseMsg::MouseMove, MouseFlagsFromQt(event->buttons(), event->modifiers()), { p.x(), p.y() });
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
    if (!m_view)
        return;
    const QPoint p = event->position().toPoint();
    // The vertical angle goes through unchanged, 120 for a usual wheel notch; a purely sideways
    // turn sends 0.
    m_view->DispatchMouse(plat::MouseMsg::MouseWheel,
                          MouseFlagsFromQt(event->buttons(), event->modifiers()),
                          { p.x(), p.y() },
                          event->angleDelta().y());
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    // The base class ignores the key, so Qt offers it to the parent widget.
    if (!SendKey(event, true))
        QWidget::keyPressEvent(event);
}

void ViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!SendKey(event, false))
        QWidget::keyReleaseEvent(event);
}

bool ViewWidget::SendKey(QKeyEvent* event, bool down)
{
    const int vk = VirtualKeyFromQt(event->key(), event->modifiers());
    if (!m_view || vk == 0)
        return false;
    m_view->DispatchKey(down, vk, KeyModifiersFromQt(event->modifiers()), event->isAutoRepeat());
    return true;
}

} // namespace gui
