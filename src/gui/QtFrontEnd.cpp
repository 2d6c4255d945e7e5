#include "gui/QtFrontEnd.h"

#include "gui/DialogRenderer.h"
#include "gui/MainWindow.h"
#include "platform/App.h"
#include "platform/pump.h"
#include "platform/stopsignals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace gui {

namespace {

QtFrontEnd* g_current = nullptr;

// Events after which the application deserves an idle pass: what the user does, and windows
// coming and going.
bool IsActivity(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

QtFrontEnd::QtFrontEnd()
{
    g_current = this;
    plat::SetFrontEnd(this);
    // The waits of a run drain Qt's events, all of them, without blocking; a dialog whose
    // handler pumps shows its progress.
    plat::SetPumpHook([] {
        DialogRenderer::SyncBusy();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &QtFrontEnd::RunIdle);
    m_sinceIdle.start();
    qApp->installEventFilter(this);
    // A stop signal is seen at once while the loop waits for events, not at the next event.
    if (const int fd = plat::StopSignalFd(); fd >= 0) {
        m_stopNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(m_stopNotifier.get(), &QSocketNotifier::activated, this, [] { plat::CheckStopSignal(); });
    }
}

QtFrontEnd::~QtFrontEnd()
{
    qApp->removeEventFilter(this);
    m_window.reset();
    plat::SetPumpHook({});
    if (plat::GetFrontEnd() == this)
        plat::SetFrontEnd(nullptr);
    if (g_current == this)
        g_current = nullptr;
}

QtFrontEnd* QtFrontEnd::Current()
{
    return g_current;
}

plat::FrameHost* QtFrontEnd::CreateFrameHost(plat::MainFrame& frame)
{
    m_window = std::make_unique<MainWindow>(frame);
    return m_window.get();
}

void QtFrontEnd::Quit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

void QtFrontEnd::CloseModalWindows()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            QAbstractButton* button = box->button(QMessageBox::Cancel);
            if (!button)
                button = box->button(QMessageBox::No);
            if (!button)
                button = box->defaultButton();
            if (button) {
                button->click();
                continue;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
}

void QtFrontEnd::RequestIdle()
{
    m_idleCount = 0;
    if (m_idleTimer.isActive())
        return;
    const qint64 wait = m_throttleMs - m_sinceIdle.elapsed();
    m_idleTimer.start(static_cast<int>(std::max<qint64>(0, wait)));
}

bool QtFrontEnd::eventFilter(QObject* watched, QEvent* event)
{
    if (IsActivity(event->type()))
        RequestIdle();
    return QObject::eventFilter(watched, event);
}

void QtFrontEnd::RunIdle()
{
    plat::App* app = plat::App::Get();
    if (!app)
        return;
    // Not from inside a wait's drain, a modal dialog's or a menu's own loop: try again later. A
    // program that is to end on a signal closes what stands in its way.
    if (plat::StopSignal() != 0 && !plat::InsidePump())
        CloseModalWindows();
    if (plat::InsidePump() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        ++m_deferrals;
        m_idleTimer.start(m_throttleMs);
        return;
    }
    m_sinceIdle.restart();
    if (m_idleCount == 0)
        ++m_passes;
    if (app->RunIdle(m_idleCount++))
        m_idleTimer.start(0);
}

} // namespace gui
