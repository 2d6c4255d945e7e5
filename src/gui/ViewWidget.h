// The window of a view: a widget that shows the view's backing image and passes the mouse and
// the keyboard to the view in the system's codes.
//
// The view draws into the backing image through View::OnDraw, started by a zero timer after
// Invalidate and never from Qt's paint event: paintEvent only copies the image. A draw may so
// run a long operation that pumps events for minutes (the system starts its runs from the
// view's draw); while it does, the widget copies the image as it grows, and an Invalidate of
// the same view only marks a replot, which runs once the outer draw has returned. While such a
// draw waits in a modal dialog of its own (the simulation and fit dialogs open from the paint),
// the window shows the last whole picture instead of the half-drawn one.
#pragma once

#include "platform/frontend.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace plat {
class ChildFrame;
class View;
} // namespace plat

namespace gui {

class ViewWidget
    : public QWidget
    , public plat::ViewHost
{
    Q_OBJECT

public:
    ViewWidget(plat::View& view, plat::ChildFrame& frame, QWidget* parent = nullptr);
    ~ViewWidget() override;

    /// The view and its frame are going: the widget forgets them.
    void Detach();
    plat::View* GetView() const { return m_view; }
    const QImage& BackingImage() const { return m_image; }
    bool RenderScheduled() const { return m_scheduled; }
    bool ReplotPending() const { return m_replot; }
    /// Draws the view into the backing image now (what the zero timer runs).
    void RenderNow();
    /// The window came to the front: a draw asked for while it was covered happens now.
    void Uncovered();

    /// True while a ViewWidget copies its image in Qt's paint event.
    static bool InsidePaintEvent();

    // ViewHost
    void Invalidate() override;
    plat::Point ClientOrigin() const override;
    int TrackPopupMenu(const plat::MenuItem& popup, plat::Point screen) override;
    std::unique_ptr<plat::DrawContext> GetClientDC() override;
    void SetCursor(int cursor) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Schedule();
    void SendMouse(QMouseEvent* event, bool press, bool doubleClick);
    /// False when the key has no code (or there is no view): Qt handles it then.
    bool SendKey(QKeyEvent* event, bool down);

    plat::View* m_view;
    plat::ChildFrame* m_frame;
    QImage m_image;
    QImage m_whole; ///< the picture of the last draw that ended
    QTimer m_live;
    bool m_scheduled = false;
    bool m_replot = false;
    bool m_hiddenPending = false;
};

} // namespace gui
