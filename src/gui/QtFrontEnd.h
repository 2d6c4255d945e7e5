// The Qt front end of the frames: makes the main window of a plat::MainFrame, drains Qt's
// events in plat::PumpMessages, and runs the application's idle pass when the event queue has
// run empty after user input, at most every few tens of milliseconds, never from inside
// PumpMessages and never while a modal dialog or a popup menu is open. A stop signal
// (plat::StopSignalScope) reaches the application from its event loop as from a drain.
#pragma once

#include "platform/frontend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace gui {

class MainWindow;

class QtFrontEnd
    : public QObject
    , public plat::FrontEnd
{
    Q_OBJECT

public:
    /// Installs itself as the front end and the pump hook (a QApplication must exist).
    QtFrontEnd();
    ~QtFrontEnd() override;

    /// The front end in use, nullptr when none.
    static QtFrontEnd* Current();

    MainWindow* Window() const { return m_window.get(); }
    /// Asks for an idle pass once the queue has run empty.
    void RequestIdle() override;
    /// Passes run so far (each OnIdle call with count 0).
    int IdlePasses() const { return m_passes; }
    /// The shortest time between two idle passes.
    void SetIdleThrottleMs(int ms) { m_throttleMs = ms; }
    /// True while an idle pass is waiting for its time.
    bool IdlePending() const { return m_idleTimer.isActive(); }
    /// Times an idle pass came due inside a drain, a modal dialog or a menu and was put off.
    int IdleDeferrals() const { return m_deferrals; }

    // FrontEnd
    plat::FrameHost* CreateFrameHost(plat::MainFrame& frame) override;
    void Quit(int exitCode) override;
    void CloseModalWindows() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunIdle();

    std::unique_ptr<MainWindow> m_window;
    QTimer m_idleTimer;
    std::unique_ptr<QSocketNotifier> m_stopNotifier;
    QElapsedTimer m_sinceIdle;
    int m_throttleMs = 50;
    long m_idleCount = 0;
    int m_passes = 0;
    int m_deferrals = 0;
};

} // namespace gui
