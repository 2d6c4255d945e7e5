// The window tests' fixture against the virtual instrument: start, close and the shared steps.
#include "gui/AppOnInstrument.h"

#include "doc/Globals.h"
#include "gui/GuiControls.h"
#include "link/comport.h"
#include "platform/MainFrame.h"
#include "platform/View.h"
#include "support/GuiTestSupport.h"

#include <QTimer>

namespace ectest {

AppOnInstrument::AppOnInstrument(const std::vector<std::string>& options)
    : m_vi(options)
{ }

// The home is declared before the instrument in the class and is therefore built first, so its
// path is ready when the options are made.
AppOnInstrument::AppOnInstrument(std::vector<std::string> (*options)(const std::string& home))
    : m_vi(options(m_home.Path()))
{ }

void AppOnInstrument::SetUp()
{
    EnsureApp();
    ASSERT_TRUE(m_vi.Started()) << m_vi.Stderr();
    plat::SetUi(&m_ui);
    g_iRunning = 0;
    g_iComPort = 1;
    g_iBaud = 0;
    g_iOverrideWarning = 0;
    g_iCheckConnection = 0;
    StartApp();
}

void AppOnInstrument::TearDown()
{
    // The application goes first, while its port and UI are still in place.
    CloseApp();
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iOverrideWarning = 1;
    plat::SetUi(nullptr);
}

void AppOnInstrument::StartApp()
{
    m_frontEnd = std::make_unique<gui::QtFrontEnd>();
    m_app = std::make_unique<CEcApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_window = m_frontEnd->Window();
    ASSERT_TRUE(WaitFor([&] { return m_app->GetMainFrame()->MDIGetActive() != nullptr; }));
    m_child = m_app->GetMainFrame()->MDIGetActive();
    m_view = dynamic_cast<CEcView*>(m_child->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    m_doc = m_view->GetDocument();
    ASSERT_NE(m_doc, nullptr);
}

void AppOnInstrument::CloseApp()
{
    // Nothing is left to close if start-up failed early or a test has already closed the
    // application.
    if (m_app) {
        if (!m_app->GetMainFrame()->IsDestroyed())
            m_app->GetMainFrame()->OnClose();
        m_app->ExitInstance();
    }
    // The application is destroyed before the front end that it was started on.
    m_app.reset();
    m_frontEnd.reset();
}

bool AppOnInstrument::OpenPort()
{
    return g_iLinkOk || m_opener.OpenPort() == 1;
}

bool AppOnInstrument::RunExperiment(int timeoutMs)
{
    m_app->GetMainFrame()->RouteCommand(kCmdRunExperiment);
    // Being idle alone would also hold before the run begins, so the title must show a finished
    // run too.
    return WaitFor([&] { return m_doc->m_iRunning == 0 && m_doc->m_strTitle == "Run Unsaved"; }, timeoutMs);
}

// Returns at once; the picture is taken only while the caller keeps the event loop running. The
// lambda is kept in a member so that it can schedule itself again.
void AppOnInstrument::GrabAfterFrame(int code, int delayMs, gui::ViewWidget& view)
{
    // The timers go with the view, so that none fires once the application has closed.
    m_grab = [this, code, delayMs, &view] {
        if (!FrameWords(m_vi, code).empty()) {
            // A deep copy, which later painting of the view leaves unchanged.
            QTimer::singleShot(delayMs, &view, [this, &view] { m_grabbed = view.BackingImage().copy(); });
            return;
        }
        QTimer::singleShot(20, &view, m_grab);
    };
    QTimer::singleShot(20, &view, m_grab);
}

void AppOnInstrumentInQt::SetUp()
{
    g_iAutoSave = 0;
    g_iSaveRetrieve = 0;
    m_ui.OnDialog([](plat::Dialog&) { return plat::kIdOk; });
    // A fatal failure leaves only the function it occurs in, so it is passed on here.
    ASSERT_NO_FATAL_FAILURE(AppOnInstrument::SetUp());
    // Comes last because the base SetUp installs m_ui, whose OK answers serve the start-up.
    plat::SetUi(&m_host);
}

} // namespace ectest
