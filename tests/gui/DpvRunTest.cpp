// Differential pulse voltammetry in the running application: Control > Run Experiment against the
// virtual instrument's redox cell (E0 = 0.2 V, the reduced form in the bulk) after a quiet time,
// as a user runs it. When the run has ended the view writes the oxidation's peak beside the graph:
// Ep half the pulse amplitude before E0 and ip negative, as the sweep's anodic peak is. The view's
// image is saved (also into $EC_SCREENSHOT_DIR when set).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "gui/AppOnInstrument.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/ViewWidget.h"
#include "support/GuiTestSupport.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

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
class QtDpvRun : public ectest::AppOnInstrument
{
protected:
    QtDpvRun()
        : AppOnInstrument({ "--cell", "redox", "--speed", "10" })
    { }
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
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(RunExperiment());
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

    gui::ViewWidget* widget = m_window->ViewWidgetOf(*m_child);
    ASSERT_NE(widget, nullptr);
    const QImage end = widget->BackingImage().copy();
    ASSERT_FALSE(end.isNull());
    end.save(QString::fromStdString(m_home.Path() + "/dpv_run_peak.png"));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        end.save(QString::fromStdString(std::string(dir) + "/dpv_run_peak.png"));
}
