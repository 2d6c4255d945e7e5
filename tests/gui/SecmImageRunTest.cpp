// An amperometric SECM image on model 2220 in the running application: Control > Run Experiment
// against the virtual stage with a conducting disk. The view draws the pixels as colour cells while
// the lines arrive; a repaint of the view during the run redraws the whole image acquired so far on
// the backing image. The view's image is saved mid-run (also into $EC_SCREENSHOT_DIR when set).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "engine/runglobals.h"
#include "gui/AppOnInstrument.h"
#include "gui/MainWindow.h"
#include "gui/ViewWidget.h"
#include "secm/positionerstate.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kScanLine = 76;

// Pixels of the colour cells: neither white, black nor one of the frame's greys. The colour bar
// beside the frame is left out by its columns (1400 .. 1700 of the 10000 canvas units).
int CellPixels(const QImage& image)
{
    std::set<QRgb> skip = { qRgb(255, 255, 255), qRgb(0, 0, 0) };
    int n = 0;
    const int barEnd = image.width() * 1800 / 10000;
    for (int y = 0; y < image.height(); ++y)
        for (int x = barEnd; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (!skip.count(c) && qGreen(c) > 120 && qRed(c) != qGreen(c))
                ++n;
        }
    return n;
}

// The running application with a document of SECM imaging on model 2220 against the instrument
// with the options the test's suite gives; the positioners as at a fresh start before and after.
class SecmImageOnInstrument : public ectest::AppOnInstrument
{
protected:
    explicit SecmImageOnInstrument(const std::vector<std::string>& options)
        : AppOnInstrument(options)
    {
        positioner::ResetPositionerState();
    }

    void TearDown() override
    {
        AppOnInstrument::TearDown();
        positioner::ResetPositionerState();
    }

    // `setUp` fills the document's settings, `run` gets the view with the port open and starts
    // and awaits the run.
    void WithSecmDocument(const std::function<void(CParamBlock&)>& setUp,
                          const std::function<void(gui::ViewWidget&)>& run)
    {
        engine::SetDocumentTechnique(*m_doc, tech::SECM, 0, 0);
        CParamBlock& s = m_doc->m_setup;
        s.m_iInstrumentModel = 2220;
        s.m_iSensitivity = s.m_iSensitivity2 = 8;
        s.m_fSensitivity = s.m_fSensitivity2 = 1e-9f;
        setUp(s);

        gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(OpenPort());
        run(*view);
    }
};

// The conducting disk under a tip at half the instrument's pace.
class QtSecmImageRun : public SecmImageOnInstrument
{
protected:
    QtSecmImageRun()
        : SecmImageOnInstrument({ "--probe", "disk", "--speed", "2" })
    { }
};

// The conducting disk under the piezo stage of 100 um, the tip at 20 um in x and y.
class QtSecmImpedanceImageRun : public SecmImageOnInstrument
{
protected:
    QtSecmImpedanceImageRun()
        : SecmImageOnInstrument({ "--probe", "disk", "--piezo-range", "100" })
    {
        for (int a = 0; a < 3; ++a)
            g_fPiezoRange[a] = 100;
        g_fPiezoPos[0] = g_fPiezoPos[1] = 20;
    }
};

void SaveScreenshot(const QImage& image, const std::string& name)
{
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name));
}

} // namespace

TEST_F(QtSecmImageRun, DrawsTheImageLiveAndRedrawsItWhole)
{
    const auto setUp = [](CParamBlock& s) {
        s.m_fXDist = s.m_fYDist = 100;
        s.m_fIncrDist = 10;
        s.m_fIncrTime = 0.05f;
        s.m_fQuietTime = 0.2f;
        s.m_iPositioner = 2;
    };
    WithSecmDocument(setUp, [&](gui::ViewWidget& view) {
        // Live: the backing image once the sixth line command has gone out. Whole: a repaint asked
        // for as the view asks for it, then the image once the next line command has gone out.
        QImage live;
        QImage whole;
        std::size_t linesAtRepaint = 0;
        std::function<void()> grab = [&] {
            const std::size_t lines = ectest::FrameWords(m_vi, kScanLine).size();
            if (live.isNull() && lines >= 6) {
                live = view.BackingImage().copy();
                linesAtRepaint = lines;
                g_iReplotRequest = 1;
            } else if (!live.isNull() && lines > linesAtRepaint && g_iReplotRequest == 0) {
                whole = view.BackingImage().copy();
                return;
            }
            QTimer::singleShot(10, grab);
        };
        QTimer::singleShot(10, grab);
        ASSERT_TRUE(RunExperiment(60000));
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(ectest::FrameWords(m_vi, kScanLine).size(), 11u);
        ASSERT_FALSE(live.isNull());
        ASSERT_FALSE(whole.isNull());
        // Five lines of ten cells drawn live; the redraw draws them all again, and at least as many.
        const int liveCells = CellPixels(live);
        EXPECT_GT(liveCells, 0);
        EXPECT_GE(CellPixels(whole), liveCells);
        live.save(QString::fromStdString(m_home.Path() + "/secm_image_live.png"));
        SaveScreenshot(live, "secm_image_live.png");
        SaveScreenshot(whole, "secm_image_redrawn.png");
    });
}

TEST_F(QtSecmImpedanceImageRun, DrawsItsMagnitude)
{
    // 6 x 6 pixels of 10 um at 10000 Hz over the disk: its |Z| cells once the run is over.
    const auto setUp = [](CParamBlock& s) {
        s.m_iSecmMode = 3;
        s.m_fFrequency = 10000;
        s.m_fAmplitude = 0.05f;
        s.m_iAutoSens = 1;
        s.m_fXDist = s.m_fYDist = 60;
        s.m_fIncrDist = 10;
        s.m_fIncrTime = 0.02f;
        s.m_fQuietTime = 0;
    };
    WithSecmDocument(setUp, [&](gui::ViewWidget& view) {
        ASSERT_TRUE(RunExperiment(60000));
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        EXPECT_EQ(ectest::FrameWords(m_vi, 43).size(), 1u);
        const QImage image = view.BackingImage().copy();
        EXPECT_GT(CellPixels(image), 0);
        SaveScreenshot(image, "secm_impedance_image.png");
    });
}
