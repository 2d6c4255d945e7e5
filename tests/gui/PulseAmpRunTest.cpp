// The pulse amperometries in the running application: Control > Run Experiment against the
// virtual instrument. Differential pulse with electrode 2 pulsed draws electrode 1's difference in
// the left graph and electrode 2's in the right one while the run goes on; triple pulse with Incr
// E draws against the stepped potential. The document ends as "Run Unsaved". The view's image is
// saved mid-run (also into $EC_SCREENSHOT_DIR when set).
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

namespace {

// The colours of one half of an image, sampled on a grid.
std::size_t ColoursPulseAmpRun(const QImage& image, bool right)
{
    std::set<QRgb> colours;
    const int from = right ? image.width() / 2 : 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = from; x < from + image.width() / 2; x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The application with its first document against the virtual instrument's 1 MOhm resistor.
class QtPulseAmpRun : public ectest::AppOnInstrument
{
protected:
    QtPulseAmpRun()
        : AppOnInstrument({ "--r", "1000000" })
    { }

    // Runs the document's technique, as `setUp` leaves it; the view's image `delayMs` after the
    // start frame of `startCode` is saved as `shot` and returned; `check` looks at the document
    // after the run.
    QImage RunInApplication(const std::function<void(CEcDoc&)>& setUp,
                            int startCode,
                            int delayMs,
                            const std::string& shot,
                            const std::function<void(CEcDoc&)>& check)
    {
        gui::ViewWidget* view = m_window->ViewWidgetOf(*m_child);
        if (!view) {
            ADD_FAILURE() << "no document view";
            return {};
        }
        setUp(*m_doc);
        GrabAfterFrame(startCode, delayMs, *view);
        EXPECT_TRUE(OpenPort());
        EXPECT_TRUE(RunExperiment());
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
        const QImage midRun = m_grabbed;
        if (!midRun.isNull()) {
            midRun.save(QString::fromStdString(m_home.Path() + "/" + shot));
            if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
                midRun.save(QString::fromStdString(std::string(dir) + "/" + shot));
        }
        check(*m_doc);
        return midRun;
    }
};

} // namespace

TEST_F(QtPulseAmpRun, BothElectrodesSideBySide)
{
    // Cleaning at 0 V, pulses at 0.5 V and 0.2 V, 0.1 s each: 0.3 s a cycle, 12 cycles, electrode
    // 2 pulsed with electrode 1.
    const auto setUp = [](CEcDoc& doc) {
        engine::SetDocumentTechnique(doc, tech::DPA, 0, 0);
        CParamBlock& s = doc.m_setup;
        const float e[3] = { 0, 0.5f, 0.2f };
        for (int k = 0; k < 3; ++k) {
            s.m_fStepE[k] = e[k];
            s.m_fStepTime[k] = 0.1f;
        }
        s.m_fSegments = 12;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = s.m_fSensitivity2 = 1e-6f;
        s.m_iE2Scan = 1;
    };
    // Two curves of 12 points: both electrodes' differences, 0.3 uA, on the same times.
    const auto check = [](CEcDoc& doc) {
        const int n = doc.m_data.m_iPointCount;
        ASSERT_EQ(n, 12);
        EXPECT_EQ(doc.m_data.m_iSecondChannel, 1);
        EXPECT_NEAR(doc.m_pRawX[n + 11], 3.6, 1e-5);
        EXPECT_NEAR(std::abs(doc.m_pRawY[5]), 0.3e-6, 0.01e-6);
        EXPECT_NEAR(std::abs(doc.m_pRawY[n + 5]), 0.3e-6, 0.01e-6);
    };
    // 2 s after the start frame the view shows both graphs drawing.
    const QImage midRun = RunInApplication(setUp, 69, 2000, "dpa_run_live.png", check);
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(ColoursPulseAmpRun(midRun, false), 3u);
    EXPECT_GE(ColoursPulseAmpRun(midRun, true), 3u);
}

TEST_F(QtPulseAmpRun, TriplePulseAgainstThePotential)
{
    // Incr E 10 mV from 0 to 0.3 V, 0.1 s a cycle: 30 points against the third step's potential.
    const auto setUp = [](CEcDoc& doc) {
        engine::SetDocumentTechnique(doc, tech::TPA, 0, 0);
        CParamBlock& s = doc.m_setup;
        const float e[3] = { 0.2f, -0.2f, 0 };
        const float t[3] = { 0.02f, 0.02f, 0.06f };
        for (int k = 0; k < 3; ++k) {
            s.m_fStepE[k] = e[k];
            s.m_fStepTime[k] = t[k];
        }
        s.m_fIncrE = 0.01f;
        s.m_fFinalE = 0.3f;
        s.m_fInitE = 0;
        s.m_fQuietTime = 0;
        s.m_iSensitivity = 5;
        s.m_fSensitivity = 1e-6f;
    };
    const auto check = [](CEcDoc& doc) {
        const int n = doc.m_data.m_iPointCount;
        ASSERT_EQ(n, 30);
        EXPECT_NEAR(doc.m_pRawX[n - 1], 0.3, 1e-5);
        EXPECT_NEAR(std::abs(doc.m_pRawY[n - 1]), 0.3e-6, 0.01e-6);
    };
    const QImage midRun = RunInApplication(setUp, 71, 2000, "tpa_run_live.png", check);
    ASSERT_FALSE(midRun.isNull());
    EXPECT_GE(ColoursPulseAmpRun(midRun, false), 3u);
}
