// Differential pulse voltammetry in the running application: Control > Run Experiment against the
// virtual instrument's redox cell (E0 = 0.2 V, the reduced form in the bulk) after a quiet time,
// as a user runs it. When the run has ended the view writes the oxidation's peak beside the graph:
// Ep half the pulse amplitude before E0 and ip negative, as the sweep's anodic peak is. The view's
// image is saved (also into $EC_SCREENSHOT_DIR when set).
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ChildFrame.h"
#include "platform/View.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using ectest::kCmdRunExperiment;

// The first text of the view's right-hand column that starts with prefix; empty when none does.
std::string ColumnLine(const CEcView& view, const std::string& prefix)
{
    for (const auto& t : view.m_columnTexts)
        if (t.text.rfind(prefix, 0) == 0)
            return t.text;
    return {};
}

} // namespace

// The application with its first document against the virtual instrument (redox cell at ten
// times its pace); every box gets OK.
class QtDpvRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureApp();
        ASSERT_TRUE(m_vi.Started()) << m_vi.Stderr();
        plat::SetUi(&m_ui);
        g_iRunning = 0;
        g_iComPort = 1;
        g_iBaud = 0;
        g_iOverrideWarning = 0;
        g_iCheckConnection = 0;
        m_frontEnd = std::make_unique<gui::QtFrontEnd>();
        m_app = std::make_unique<CEcApp>();
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(ectest::WaitFor([&] { return m_app->GetMainFrame()->MDIGetActive() != nullptr; }));
        m_child = m_app->GetMainFrame()->MDIGetActive();
        m_view = dynamic_cast<CEcView*>(m_child->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_doc = dynamic_cast<CEcDoc*>(m_view->GetDocument());
        ASSERT_NE(m_doc, nullptr);
    }

    void TearDown() override
    {
        if (m_app) {
            if (!m_app->GetMainFrame()->IsDestroyed())
                m_app->GetMainFrame()->OnClose();
            m_app->ExitInstance();
        }
        m_app.reset();
        m_frontEnd.reset();
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_iOverrideWarning = 1;
        plat::SetUi(nullptr);
    }

    ectest::TempHome m_home;
    ectest::VirtualInstrument m_vi{ { "--cell", "redox", "--speed", "10" } };
    plat::ScriptedUi m_ui;
    std::unique_ptr<gui::QtFrontEnd> m_frontEnd;
    std::unique_ptr<CEcApp> m_app;
    plat::ChildFrame* m_child = nullptr;
    CEcView* m_view = nullptr;
    CEcDoc* m_doc = nullptr;
    CComLink m_opener;
};

TEST_F(QtDpvRun, PeakBesideTheGraph)
{
    // 0 to 0.5 V in 10 mV steps, a 50 mV pulse every 0.2 s, after a quiet time of 2 s.
    engine::SetDocumentTechnique(*m_doc, tech::DPV, 0, 0);
    CParamBlock& s = m_doc->m_setup;
    s.m_fInitE = 0;
    s.m_fFinalE = 0.5f;
    s.m_fIncrE = 0.01f;
    s.m_fPulsePeriod = 0.2f;
    s.m_fQuietTime = 2;
    if (!g_iLinkOk) {
        ASSERT_EQ(m_opener.OpenPort(), 1);
    }
    m_app->GetMainFrame()->RouteCommand(kCmdRunExperiment);
    ASSERT_TRUE(
        ectest::WaitFor([&] { return m_doc->m_iRunning == 0 && m_doc->m_strTitle == "Run Unsaved"; }, 40000));
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(m_doc->m_data.m_iPointCount, 50);

    // The view drawn again after the run writes the peak in its column.
    m_frontEnd->RequestIdle();
    ASSERT_TRUE(ectest::WaitFor([&] { return !ColumnLine(*m_view, "ip = ").empty(); })) << "no peak beside the graph";
    const std::string ep = ColumnLine(*m_view, "Ep = ");
    const std::string ip = ColumnLine(*m_view, "ip = ");
    ASSERT_FALSE(ep.empty());
    const double e = std::strtod(ep.c_str() + 5, nullptr);
    EXPECT_GE(e, 0.15) << ep;
    EXPECT_LE(e, 0.20) << ep;
    EXPECT_EQ(ip.rfind("ip = -", 0), 0u) << ip;

    gui::ViewWidget* widget = m_frontEnd->Window()->ViewWidgetOf(*m_child);
    ASSERT_NE(widget, nullptr);
    const QImage end = widget->BackingImage().copy();
    ASSERT_FALSE(end.isNull());
    end.save(QString::fromStdString(m_home.Path() + "/dpv_run_peak.png"));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        end.save(QString::fromStdString(std::string(dir) + "/dpv_run_peak.png"));
}
