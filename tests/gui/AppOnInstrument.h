// The fixture of the window tests that run against the virtual instrument: the application with
// its first document, the instrument on COM1, and the steps those tests share.
#pragma once

#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "link/CComLink.h"
#include "platform/ChildFrame.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ectest {

/// SetUp checks that the instrument started, makes m_ui the UI, sets the run globals (COM1 at the
/// standard rate, no run, no question about unsaved data, no connection check) and starts the
/// application up to its first document's view. A derived test gives the instrument's options,
/// scripts m_ui or sets more globals before calling SetUp, and puts another UI host in place or
/// opens the port after it. TearDown closes the application and the port, marks the link down,
/// turns the question about unsaved data back on and takes the UI away.
class AppOnInstrument : public ::testing::Test
{
protected:
    explicit AppOnInstrument(const std::vector<std::string>& options = {});
    /// For options that name files in the temporary home: options(home) makes them.
    explicit AppOnInstrument(std::vector<std::string> (*options)(const std::string& home));

    void SetUp() override;
    void TearDown() override;

    /// The front end and the application, until its first document's window is active: sets
    /// m_window, m_child, m_view and m_doc.
    void StartApp();
    /// Closes the main frame (unless it is closed) and ends the application and the front end.
    void CloseApp();
    /// Opens the link unless it is up already, as Run Experiment expects it; false when it fails.
    [[nodiscard]] bool OpenPort();
    /// Control > Run Experiment; true once the run has ended as "Run Unsaved" within timeoutMs.
    [[nodiscard]] bool RunExperiment(int timeoutMs = 40000);
    /// Copies the view's backing image into m_grabbed delayMs after the instrument has logged a
    /// frame of code (a technique's start), polling every 20 ms from the event loop.
    void GrabAfterFrame(int code, int delayMs, gui::ViewWidget& view);

    TempHome m_home;
    VirtualInstrument m_vi;
    plat::ScriptedUi m_ui;
    std::unique_ptr<gui::QtFrontEnd> m_frontEnd;
    std::unique_ptr<CEcApp> m_app;
    gui::MainWindow* m_window = nullptr;
    plat::ChildFrame* m_child = nullptr;
    CEcView* m_view = nullptr;
    CEcDoc* m_doc = nullptr;
    CComLink m_opener;
    QImage m_grabbed;

private:
    std::function<void()> m_grab;
};

/// AppOnInstrument whose start-up gets OK in every dialog and whose commands then show their
/// dialogs and boxes through Qt (m_host); a run saves nothing by itself.
class AppOnInstrumentInQt : public AppOnInstrument
{
protected:
    using AppOnInstrument::AppOnInstrument;

    void SetUp() override;

    gui::QtUiHost m_host;
};

} // namespace ectest
