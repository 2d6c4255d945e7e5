// Bulk electrolysis, electrochemical noise, hydrodynamic modulation and the displacement
// transducer in the running application: Control > Run Experiment against the virtual instrument.
// The view draws the current relative to its start (or the two noises in two panes, the modulated
// current against the potential, the distance against time) while the run goes on; the run ends
// as "Run Unsaved". The view's image is saved mid-run (also into $EC_SCREENSHOT_DIR when set).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "gui/AppOnInstrument.h"
#include "gui/MainWindow.h"
#include "gui/ViewWidget.h"
#include "support/GuiTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kStartElectrolysis = 27;
constexpr int kStartNoise = 30;
constexpr int kStartModulation = 51;
constexpr int kStartTransducer = 3;

std::size_t ColoursElectrolysisRun(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The application with its first document against the virtual instrument with the options the
// test's suite gives.
class LiveViewRun : public ectest::AppOnInstrument
{
protected:
    explicit LiveViewRun(const std::vector<std::string>& options)
        : AppOnInstrument(options)
    { }

    // Runs the document's technique as set up by `setUp`, saves the view's image `delayMs` after
    // the start frame `startCode` as `shot`, then `check`s the data.
    void RunInTheView(int startCode,
                      int delayMs,
                      const std::string& shot,
                      const std::function<void(CEcDoc&)>& setUp,
                      const std::function<void(CEcDoc&)>& check)
    {
        setUp(*m_doc);

        gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child);
        ASSERT_NE(view, nullptr);
        GrabAfterFrame(startCode, delayMs, *view);
        ASSERT_TRUE(OpenPort());
        ASSERT_TRUE(RunExperiment());
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const QImage& midRun = m_grabbed;
        ASSERT_FALSE(midRun.isNull());
        EXPECT_GE(ColoursElectrolysisRun(midRun), 3u);
        midRun.save(QString::fromStdString(m_home.Path() + "/" + shot));
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            midRun.save(QString::fromStdString(std::string(dir) + "/" + shot));
        check(*m_doc);
    }
};

class QtElectrolysisRun : public LiveViewRun
{
protected:
    QtElectrolysisRun()
        : LiveViewRun({ "--cell", "rc", "--rs", "1000", "--r", "1e9", "--c", "0.01", "--speed", "10" })
    { }
};

class QtNoiseRun : public LiveViewRun
{
protected:
    QtNoiseRun()
        : LiveViewRun({ "--cell", "ocp", "--ocp", "0.2468", "--noise", "--speed", "5" })
    { }
};

class QtModulationRun : public LiveViewRun
{
protected:
    QtModulationRun()
        : LiveViewRun({ "--cell", "resistor", "--r", "1e5", "--speed", "2" })
    { }
};

class QtTransducerRun : public LiveViewRun
{
protected:
    QtTransducerRun()
        : LiveViewRun({ "--core-speed", "50", "--speed", "10" })
    { }
};

} // namespace

TEST_F(QtElectrolysisRun, RelativeCurrentFallsUntilTheEndCurrentRatio)
{
    // 3 s after the start frame (30 s of the cell) the view shows the falling current; the ratio
    // ends the run at 48 s of the 100 s: the charges, then the currents.
    RunInTheView(
        kStartElectrolysis,
        3000,
        "be_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::BE, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_fInitE = 0.5f;
            s.m_fSampleInterval = s.m_fSampleInterval2 = 1;
            s.m_fRunTime = 100;
            s.m_fEndCurrentRatio = 1;
            s.m_fQuietTime = 0;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            EXPECT_GE(n, 46);
            EXPECT_LE(n, 49);
            EXPECT_LT(std::abs(doc.m_pRawY[2 * n - 1]), 0.011 * std::abs(doc.m_pRawY[n]));
        });
}

TEST_F(QtNoiseRun, CurrentAndPotentialInTwoPanes)
{
    // Both noises of a cell at rest with noise: the current on the left, the potential against its
    // cancelled open-circuit value on the right; 100 currents, then 100 potentials.
    RunInTheView(
        kStartNoise,
        1000,
        "ecn_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::ECN, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_iEcnMode = 2;
            s.m_fSampleInterval = s.m_fSampleInterval2 = 0.1f;
            s.m_fRunTime = 10;
            s.m_fQuietTime = 0;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            ASSERT_EQ(n, 100);
            EXPECT_NEAR(doc.m_pRawX[n + 99], 10.0, 1e-4);
            EXPECT_NEAR(doc.m_pRawY[n + 50], 0.0, 2e-4);
        });
}

TEST_F(QtModulationRun, ModulatedCurrentAgainstThePotential)
{
    // 21 steps of one modulation period at 5 Hz on 100 kOhm, half of them in the view mid-run.
    RunInTheView(
        kStartModulation,
        1000,
        "hmv_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::HMV, 0, 0);
            CParamBlock& s = doc.m_setup;
            s.m_fInitE = 0.1f;
            s.m_fFinalE = 0.52f;
            s.m_fIncrE = 0.02f;
            s.m_fRdeRate = 2500;
            s.m_fAmplitude = 400;
            s.m_fFrequency = 5;
            s.m_fSegments = s.m_fSegments2 = 1;
            s.m_fQuietTime = 0;
            s.m_iSensitivity = 4;
            s.m_fSensitivity = 1e-5f;
        },
        [](CEcDoc& doc) {
            ASSERT_EQ(doc.m_data.m_iPointCount, 21);
            EXPECT_NEAR(std::abs(doc.m_pRawY[20]), 0.52 / 1e5 * 0.4026, 1e-8);
        });
}

TEST_F(QtTransducerRun, DistanceAgainstTime)
{
    // The core moving 50 um/s: 200 points of 0.1 s, the distance rising from 0.
    RunInTheView(
        kStartTransducer,
        1000,
        "lvdt_run_live.png",
        [](CEcDoc& doc) {
            engine::SetDocumentTechnique(doc, tech::LVDT, 0, 0);
            doc.m_setup.m_fPulsePeriod = 0.1f;
            doc.m_setup.m_fRunTime = 20;
        },
        [](CEcDoc& doc) {
            const int n = doc.m_data.m_iPointCount;
            ASSERT_EQ(n, 200);
            EXPECT_EQ(doc.m_pRawY[0], 0.0f);
            EXPECT_NEAR(doc.m_pRawY[n - 1], 50 * 19.9, 0.1);
        });
}
