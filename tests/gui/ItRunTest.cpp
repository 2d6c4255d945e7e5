// Amperometric i-t in the running application: Setup > Parameters in the i-t dialog with the
// auxiliary signal recorded, Control > Run Experiment against the virtual instrument. The view
// draws the current in the left graph and the auxiliary voltage in the right one while the run
// goes on; the document ends as "Run Unsaved" with both curves. The view's image is saved mid-run
// (also into $EC_SCREENSHOT_DIR when set).
#include "app/CMainFrame.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "gui/AppOnInstrument.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/ViewWidget.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using ectest::kCmdParameters;

// The colours of one half of an image, sampled on a grid.
std::size_t ColoursItRun(const QImage& image, bool right)
{
    std::set<QRgb> colours;
    const int from = right ? image.width() / 2 : 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = from; x < from + image.width() / 2; x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The application with its first document against a 1 MOhm resistor whose auxiliary input reads
// 0.3 V. The i-t dialog, whose Scales during Run it notes as shown, takes 2.5 s of points every
// 0.05 s at +0.5 V with the auxiliary signal; every other dialog gets OK.
class QtItRun : public ectest::AppOnInstrument
{
protected:
    QtItRun()
        : AppOnInstrument({ "--r", "1000000", "--aux-in", "0.3" })
    {
        m_ui.OnDialog([this](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            std::string script = "ok";
            if (d.ResourceId() == 942) {
                m_scalesShown = driver.SelectedText("Scales during Run");
                script = "set Init E (V)=0.5; set Sample Interval (sec)=0.05; set Run Time (sec)=2.5; "
                         "set Quiet Time (sec)=0; select Sensitivity (A/V)=1.e-006; select Scales during Run=1; "
                         "check Auxiliary Signal Recording; ok";
            }
            EXPECT_TRUE(driver.Run(script)) << d.ResourceId() << ": " << driver.Error();
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    std::string m_scalesShown;
};

} // namespace

TEST_F(QtItRun, CurrentAndAuxiliaryVoltageSideBySide)
{
    engine::SetDocumentTechnique(*m_doc, tech::IT, 0, 0);
    m_app->GetMainFrame()->RouteCommand(kCmdParameters);
    EXPECT_EQ(m_scalesShown, "3") << "a fresh settings folder's choice";
    EXPECT_EQ(m_doc->m_setup.m_iAux, 1);
    EXPECT_FLOAT_EQ(m_doc->m_setup.m_fRunTime, 2.5f);

    // 1.5 s after the start frame the view shows both graphs drawing.
    gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child);
    ASSERT_NE(view, nullptr);
    GrabAfterFrame(26, 1500, *view);
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(RunExperiment());
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    const QImage& midRun = m_grabbed;
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(ColoursItRun(midRun, false), 3u);
    EXPECT_GE(ColoursItRun(midRun, true), 3u);
    midRun.save(QString::fromStdString(m_home.Path() + "/it_run_live.png"));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        midRun.save(QString::fromStdString(std::string(dir) + "/it_run_live.png"));

    // Two curves of 50 points: the current, then the auxiliary voltage on the same times.
    const int n = m_doc->m_data.m_iPointCount;
    EXPECT_EQ(n, 50);
    EXPECT_NEAR(m_doc->m_pRawX[n + 49], 2.5, 1e-5);
    EXPECT_NEAR(std::abs(m_doc->m_pRawY[n + 10]), 0.3, 1e-3);
}
