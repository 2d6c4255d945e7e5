// Zoom In, Manual Results and Peak Definition: the empty-window error, the return to the full
// range, the data prepared for marking, and the peak settings stored with their repaints.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/RecordingDC.h"
#include "platform/View.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tech;

// A window of the document that notes the repaints asked for.
class Watch : public plat::View
{
public:
    void OnDraw(plat::DrawContext&) override { }
};

class ZoomPeaks : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        watch.ConnectDocument(doc.get());
        ui.Reset();
    }
    void TearDown() override
    {
        watch.ConnectDocument(nullptr);
        doc.reset();
        DialogScript::TearDown();
    }

    /// Present data of technique t, n points, presented as after a load.
    void Present(int technique, int n)
    {
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iPointCount = n;
        s.m_fSegments = 3.0f;
        for (int i = 0; i < n; ++i) {
            doc->m_pRawX[i] = 0.001f * static_cast<float>(i);
            doc->m_pRawY[i] = 1e-6f * static_cast<float>(i + 1);
        }
        doc->CopySetupToData();
        doc->PrepareDisplayData();
    }
    /// Whether a repaint was asked for since the last call.
    bool Repainted()
    {
        const bool asked = watch.IsInvalid();
        plat::RecordingDC dc(10, 10);
        watch.Draw(dc);
        return asked;
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
    Watch watch;
};

TEST_F(ZoomPeaks, ZoomInArmsAndReturnsToTheFullRange)
{
    // No data: error 37, and the mode is switched all the same.
    doc->OnZoomIn();
    EXPECT_EQ(doc->m_iZoomMode, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No data available.");

    Present(CV, 400);
    doc->m_iZoomMode = 0;
    doc->m_iManualResultsMode = doc->m_iBaselineMode = 1;
    Repainted();
    doc->OnZoomIn();
    EXPECT_EQ(doc->m_iZoomMode, 1);
    EXPECT_EQ(doc->m_iManualResultsMode + doc->m_iBaselineMode, 0);
    EXPECT_FALSE(Repainted());
    // Turned off while zoomed: the full range at once.
    doc->m_iZoomed = 1;
    doc->OnZoomIn();
    EXPECT_EQ(doc->m_iZoomMode, 0);
    EXPECT_EQ(doc->m_iZoomed, 0);
    EXPECT_TRUE(Repainted());
}

TEST_F(ZoomPeaks, ManualResultsPreparesTheDataForMarking)
{
    // A voltammogram shows its first segment only; the segment setting stays.
    Present(CV, 3000);
    CParamBlock& s = doc->m_setup;
    s.m_fInitE = 0.0f;
    s.m_fHighE = 0.5f;
    s.m_fLowE = -0.5f;
    s.m_fInitPN = 1.0f;
    s.m_fSampleInterval = 0.001f;
    doc->m_setup.m_iSegmentFrom = 1;
    doc->m_setup.m_iSegmentTo = 3;
    doc->PrepareDisplayData();
    const int all = doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst;
    Repainted();
    doc->OnManualResults();
    EXPECT_EQ(doc->m_iManualResultsMode, 1);
    EXPECT_EQ(doc->m_iManualResultsShown, 1);
    EXPECT_NEAR(all, 2500, 1);
    EXPECT_NEAR(doc->m_data.m_iWindowLast - doc->m_data.m_iWindowFirst, 500, 1); // the first segment
    EXPECT_EQ(doc->m_setup.m_iSegmentTo, 3);
    EXPECT_TRUE(Repainted());
    // Turned off: nothing repainted.
    doc->OnManualResults();
    EXPECT_EQ(doc->m_iManualResultsMode + doc->m_iManualResultsShown, 0);
    EXPECT_FALSE(Repainted());

    // Chronoamperometry shown as plot type 0 is marked on plot type 1, which stays.
    Present(CA, 400);
    doc->m_setup.m_iPlotData = 0;
    doc->OnManualResults();
    EXPECT_EQ(doc->m_setup.m_iPlotData, 1);
    doc->OnManualResults();
    EXPECT_EQ(doc->m_setup.m_iPlotData, 1);
}

TEST_F(ZoomPeaks, PeakDefinitionStoresAndRepaintsWhenThePeaksChange)
{
    Present(CV, 400);
    // Cancel: nothing.
    const int shape = doc->m_setup.m_iPeakShape;
    scripts[221] = "click Sigmoidal; cancel";
    doc->OnPeakDefinition();
    EXPECT_EQ(opened, std::vector<int>{ 221 });
    EXPECT_EQ(doc->m_setup.m_iPeakShape, shape);
    EXPECT_FALSE(Repainted());
    // A report option alone: stored, nothing redrawn.
    const int area = g_iReportPeakArea;
    scripts[221] = "click Peak area; ok";
    doc->OnPeakDefinition();
    EXPECT_EQ(g_iReportPeakArea, area ? 0 : 1);
    EXPECT_FALSE(Repainted());
    // The shape and the range: stored in both blocks and redrawn.
    scripts[221] = "click Sigmoidal; set Peak or wave search potential range (V)=0.2; ok";
    doc->OnPeakDefinition();
    EXPECT_EQ(doc->m_setup.m_iPeakShape, 2);
    EXPECT_EQ(doc->m_data.m_iPeakShape, 2);
    EXPECT_FLOAT_EQ(doc->m_data.m_fPeakWidth, 0.2f);
    EXPECT_TRUE(Repainted());
    // In Manual Results nothing is redrawn.
    doc->m_iManualResultsMode = 1;
    scripts[221] = "click Gaussian; ok";
    doc->OnPeakDefinition();
    EXPECT_EQ(doc->m_setup.m_iPeakShape, 0);
    EXPECT_FALSE(Repainted());
    g_iReportPeakArea = area;
}

} // namespace
