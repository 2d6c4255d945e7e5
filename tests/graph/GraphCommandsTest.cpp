// The document's Graphics commands: Graph Options with the rebuild decision, error 37 and the
// three-dimensional impedance source; the plot-type tail of the double click; Color and Legend
// and Font with their dialogs, the pickers and the settings file; Zoom In, Manual Results and
// Peak Definition.
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "graph/CColor.h"
#include "graph/CFontDlg.h"
#include "platform/RecordingDC.h"
#include "platform/View.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace tech;

// Runs the Graphics command handlers of CEcDoc with scripted dialogs and then checks the document,
// the global settings, the message boxes and the settings file. A test calls Present to load data,
// puts the dialog's answers into scripts under the dialog's number, and calls the handler; opened
// lists the dialogs that came up. Two parameter blocks matter throughout: m_setup holds the user's
// settings and m_data those of the presentation on show, so comparing them tells whether a rebuild
// took place. ZoomPeaks adds a connected view that tells whether a repaint was asked for.
class GraphCommands : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        // Whatever file exists once the document is built is removed, so a file found later was
        // written by the command under test.
        ForgetSettingsFile();
        ui.Reset();
    }
    void TearDown() override
    {
        // The document goes before the base class is torn down, the reverse of SetUp.
        doc.reset();
        DialogScript::TearDown();
    }

    /// Present data of technique t, n points, presented as after a load.
    void Present(int technique, int n)
    {
        engine::SetDocumentTechnique(*doc, technique, 0, 0);
        CParamBlock& s = doc->m_setup;
        s.m_iPointCount = n;
        // Three segments, the upper limit that the segment tests rely on.
        s.m_fSegments = 3.0f;
        for (int i = 0; i < n; ++i) {
            doc->m_pRawX[i] = 0.001f * static_cast<float>(i);
            // Starts at 1e-6 and not at 0, so no point has a zero Y value. With n = 0 the loop is
            // skipped and the document has no points.
            doc->m_pRawY[i] = 1e-6f * static_cast<float>(i + 1);
        }
        // Settings are written to m_setup, copied to m_data, and the display data are prepared
        // last, when parameters and raw points are both complete.
        doc->CopySetupToData();
        doc->PrepareDisplayData();
    }

    void ForgetSettingsFile()
    {
        // With the error code argument a failed removal does not throw, and a missing file is no
        // error at all.
        std::error_code ec;
        std::filesystem::remove(doc->m_strCfgPath, ec);
    }
    bool SettingsFileWritten() const { return std::filesystem::exists(doc->m_strCfgPath); }

    // Declared before doc, so it exists before SetUp makes the document and outlives it.
    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
};

TEST_F(GraphCommands, CancelChangesNothing)
{
    Present(IMP, 50);
    // OK sets the layout to 0, so a 3 that survives shows that Cancel did not reach that step.
    doc->m_iPlotLayout = 3;
    scripts[175] = "select Data=Bode: log Z & Phase  -  log freq; set X Scale=0.5; cancel";
    doc->OnGraphOptions();
    EXPECT_EQ(opened, std::vector<int>{ 175 });
    EXPECT_EQ(doc->m_iPlotType, 0);
    EXPECT_EQ(g_fXScale, 1.0f);
    EXPECT_EQ(doc->m_iPlotLayout, 3);
    EXPECT_FALSE(SettingsFileWritten());
}

TEST_F(GraphCommands, OkStoresTheChoicesAndRebuilds)
{
    Present(IMP, 50);
    doc->m_iPlotLayout = 3;
    doc->m_iZoomed = 1;
    // An electrode area of 0 is not stored as typed but becomes 1. Control 260 holds the X title
    // and 269 the header.
    scripts[175] = "select Data=log Z  -  log freq; set X Scale=0.5; uncheck X Grid; check X Title; set #260=Freq; "
                   "set #269=Cell 2; set Electrode Area=0; ok";
    doc->OnGraphOptions();
    EXPECT_TRUE(SettingsFileWritten());
    EXPECT_EQ(doc->m_iPlotType, 2);
    // The choice goes to the user's block, and the rebuild carries it over to the presentation's
    // block.
    EXPECT_EQ(doc->m_setup.m_iPlotData, 2);
    EXPECT_EQ(doc->m_data.m_iPlotData, 2) << "the presentation was rebuilt for the new plot type";
    EXPECT_EQ(doc->m_iPlotLayout, 0);
    EXPECT_EQ(doc->m_iZoomed, 1) << "only a freeze change ends a zoom";
    EXPECT_EQ(g_fXScale, 0.5f);
    EXPECT_EQ(g_iXGrid, 0);
    EXPECT_EQ(doc->m_setup.m_fElectrodeArea, 1.0f);
    EXPECT_EQ(doc->m_data.m_iOption6, 1);
    EXPECT_EQ(doc->m_data.m_strText5, "Freq");
    EXPECT_EQ(doc->m_data.m_strHeader, "Cell 2");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(GraphCommands, SpecialPlotModeKeepsThePresentationUnlessTheDataChoiceChanges)
{
    Present(CV, 60);
    doc->m_iZoomMode = 1;
    doc->m_iManualResultsMode = 0;
    // Different tick values in the two blocks, 6 and 4, show which block a later value came from.
    doc->m_data.m_iHeader43 = 6;
    doc->m_setup.m_iHeader43 = 4;
    doc->m_iZoomed = 1;
    doc->m_data.m_iWindowFirst = 7; // marks a presentation that was not rebuilt
    // The freeze is not a data choice, so in the armed zoom mode the presentation with its marker
    // 7 has to survive.
    scripts[176] = "check X Freeze; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 7);
    EXPECT_EQ(doc->m_iZoomed, 0) << "a freeze change ends the zoom";
    EXPECT_EQ(doc->m_data.m_iHeader43, 0) << "the graph's ticks are automatic until the next presentation";
    EXPECT_EQ(doc->m_setup.m_iHeader43, 4);

    // New segment limits do change the data on show, so this time the window is computed again and
    // the 7 is overwritten.
    scripts[176] = "set Segments=2; set #274=3; ok";
    doc->OnGraphOptions();
    EXPECT_NE(doc->m_data.m_iWindowFirst, 7);
    EXPECT_EQ(doc->m_data.m_iHeader43, 4) << "the presentation copies the user's ticks again";
    EXPECT_EQ(doc->m_iZoomMode, 1) << "the zoom stays armed";
}

TEST_F(GraphCommands, SegmentsOfThreeSegmentDataComeBackInOrder)
{
    Present(CV, 60);
    // The typed pair is 5 and 2. With three segments 5 is cut to 3, and the pair is then put in
    // ascending order, giving 2 to 3.
    scripts[176] = "set Segments=5; set #274=2; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_setup.m_iSegmentFrom, 2);
    EXPECT_EQ(doc->m_setup.m_iSegmentTo, 3);
    EXPECT_EQ(doc->m_data.m_iSegmentFrom, 2);
}

TEST_F(GraphCommands, ImpedancePlotTypeFourBuildsTheThreeDimensionalSource)
{
    Present(IMP, 50);
    // The list choice switches the three-dimensional plot on, and the Bode button decides the type
    // built, 1.
    scripts[175] = "select Data=Interactive 3D Plot - log freq; click Bode; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_iVtkPlotOn, 1);
    EXPECT_EQ(doc->m_iZplotSourceMade, 1);
    EXPECT_EQ(doc->m_iVtkZplotTypeBuilt, 1);
    // Going back to a flat plot type must also release the source, not just hide it, so both flags
    // return to 0.
    scripts[175] = "select Data=phase  -  log freq; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_iVtkPlotOn, 0);
    EXPECT_EQ(doc->m_iZplotSourceMade, 0);
}

TEST_F(GraphCommands, SweepStepVoltageChoiceShowsTheVoltageRecord)
{
    // Sweep-step data with the auxiliary voltage: current in column 0, voltage in column 1.
    const int n = 60;
    engine::SetDocumentTechnique(*doc, SSF, 0, 0);
    CParamBlock& s = doc->m_setup;
    s.m_iPointCount = n;
    s.m_iAux = 1;
    // Twelve segments of five points: the ends run 5, 10 and so on up to 60, which is n.
    for (int k = 0; k < 12; ++k)
        s.m_iSegEnd[k] = 5 * (k + 1);
    for (int i = 0; i < n; ++i) {
        // The second record follows the first in the same arrays, so point i of column 1 is at i +
        // n. Both records share their X values.
        doc->m_pRawX[i] = doc->m_pRawX[i + n] = 0.001f * static_cast<float>(i);
        doc->m_pRawY[i] = 1e-6f;
        doc->m_pRawY[i + n] = 0.5f;
    }
    doc->CopySetupToData();
    doc->PrepareDisplayData();
    // The window must start in column 0, otherwise finding it at n later would not show that the
    // choice moved it.
    ASSERT_LT(doc->m_data.m_iWindowFirst, n);

    scripts[175] = "select Data 2=voltage; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_iPlotType2, 1);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, n) << "the voltage record of column 1 is shown";
    EXPECT_EQ(doc->m_pDispY[doc->m_data.m_iWindowFirst], 0.5f);

    scripts[175] = "select Data 2=Current; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(doc->m_iPlotType2, 0);
    EXPECT_EQ(doc->m_data.m_iWindowFirst, 0);
}

TEST_F(GraphCommands, NoPointsOrAnEmptyWindow)
{
    // No raw points: the options are kept and saved, nothing is rebuilt, nothing is said.
    Present(CV, 0);
    scripts[176] = "set X Scale=0.4; ok";
    doc->OnGraphOptions();
    EXPECT_EQ(g_fXScale, 0.4f);
    EXPECT_TRUE(SettingsFileWritten());
    EXPECT_TRUE(ui.Boxes().empty());

    // A special mode keeps an empty window: error 37.
    Present(CV, 60);
    doc->m_iSemilogPlot = 1;
    // Equal first and last index make the window empty although 60 raw points exist.
    doc->m_data.m_iWindowFirst = doc->m_data.m_iWindowLast = 5;
    // This mode keeps the presentation as it is. A rebuild would compute a new window from the
    // points, and the empty one would be lost.
    doc->m_iBaselineMode = 1;
    scripts[176] = "ok";
    doc->OnGraphOptions();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No data available.");
    EXPECT_EQ(doc->m_iBaselineMode, 1) << "the modes stay as they were";
}

TEST_F(GraphCommands, TitlesOfAnXYPlotStayItsOwn)
{
    Present(CV, 60);
    doc->m_iXYPlotMode = 1;
    doc->m_data.m_strText5 = "x of the X-Y plot";
    scripts[176] = "set #260=E; ok";
    doc->OnGraphOptions();
    // The title is still stored as the user's setting; just the presentation's block keeps the
    // text of the X-Y plot.
    EXPECT_EQ(doc->m_setup.m_strText5, "E");
    EXPECT_EQ(doc->m_data.m_strText5, "x of the X-Y plot");
}

TEST_F(GraphCommands, ApplyGraphOptionsShowsASteppedPlotType)
{
    Present(IMP, 50);
    doc->m_iPlotLayout = 3;
    // No dialog is involved here: the caller changes the plot type itself, and ApplyGraphOptions
    // rebuilds and saves as OK would.
    doc->m_iPlotType = 3;
    doc->ApplyGraphOptions();
    EXPECT_EQ(doc->m_iPlotLayout, 0);
    EXPECT_EQ(doc->m_data.m_iPlotData, 3);
    EXPECT_TRUE(SettingsFileWritten());

    doc->m_iSpecialPlot = 1;
    doc->m_iPlotType = 5;
    doc->ApplyGraphOptions();
    // The plot type is already 5, yet the presentation still shows 3.
    EXPECT_EQ(doc->m_data.m_iPlotData, 3) << "a special plot is not rebuilt";
}

TEST_F(GraphCommands, ColorDefaultAndMonochromeLeaveWhatTheyDoNotSet)
{
    Present(CV, 60);
    // Values unlike the defaults throughout, so that each one kept or reset by a button can be
    // told apart. The interval belongs to the document, the others are globals.
    g_iColorBar = 3;
    g_iCurveStyle[2] = 5;
    g_iCurveSize[2] = 7;
    doc->m_iCurveInterval[2] = 4;
    g_iAxisThickness = 6;
    g_iGridStyle = 2;
    g_crCurve[2] = RgbColor(1, 2, 3);
    g_crBackground = RgbColor(10, 20, 30);
    g_crElement[1] = RgbColor(40, 50, 60);
    // Monochrome touches colours alone: curves and elements go black and the background white,
    // while styles, sizes and thickness stay.
    scripts[142] = "click Monochrome; ok";
    doc->OnGraphicsColor();
    EXPECT_EQ(g_crCurve[2], 0u);
    EXPECT_EQ(g_crBackground, RgbColor(255, 255, 255));
    EXPECT_EQ(g_crElement[0], 0u);
    EXPECT_EQ(g_crElement[1], 0u);
    EXPECT_EQ(g_iCurveStyle[2], 5);
    EXPECT_EQ(g_iCurveSize[2], 7);
    EXPECT_EQ(doc->m_iCurveInterval[2], 4);
    EXPECT_EQ(g_iAxisThickness, 6);
    EXPECT_EQ(g_iGridStyle, 2);
    EXPECT_TRUE(SettingsFileWritten());

    // Default also resets style, size, interval, thickness and grid, but not the colour bar, which
    // keeps its 3.
    scripts[142] = "click Default; ok";
    doc->OnGraphicsColor();
    EXPECT_EQ(g_iColorBar, 3);
    EXPECT_EQ(g_crCurve[2], RgbColor(128, 0, 0));
    EXPECT_EQ(g_crElement[0], RgbColor(64, 128, 0));
    EXPECT_EQ(g_iCurveStyle[2], 0);
    EXPECT_EQ(g_iCurveSize[2], 1);
    EXPECT_EQ(doc->m_iCurveInterval[2], 1);
    EXPECT_EQ(g_iAxisThickness, 1);
    EXPECT_EQ(g_iGridStyle, 0);
}

TEST_F(GraphCommands, ColorPickerAndListsThenOkOrCancel)
{
    Present(CV, 60);
    const ColorRef grid = g_crElement[0];
    const ColorRef custom5 = g_crCustom[5];
    // The picker's answer stands before the click that opens it, since the handler waits for the
    // picker during the click.
    scripts[142] = "pick #112233 custom5=#445566; click Grid::Change; select Curve 1::Size=12; "
                   "select Curve 1::Interval=100; select X Y Axis::Thickness=10; cancel";
    doc->OnGraphicsColor();
    ASSERT_EQ(ui.ColorRequests().size(), 1u);
    EXPECT_EQ(ui.ColorRequests()[0].color, grid) << "the picker opens on the row's colour";
    EXPECT_EQ(g_crElement[0], grid);
    EXPECT_EQ(g_crCustom[5], custom5) << "custom colours chosen in the picker are dropped with Cancel";
    EXPECT_FALSE(SettingsFileWritten());

    // Each pick serves the next Change: the first colours the grid, the cancelled one is used up
    // by the background.
    scripts[142] = "pick #112233 custom5=#445566; click Grid::Change; pick cancel; click Bkgnd::Change; "
                   "select Curve 1::Size=12; select Curve 1::Interval=100; select X Y Axis::Thickness=10; ok";
    doc->OnGraphicsColor();
    EXPECT_EQ(g_crElement[0], RgbColor(0x11, 0x22, 0x33));
    EXPECT_EQ(g_crCustom[5], RgbColor(0x44, 0x55, 0x66));
    EXPECT_EQ(g_crBackground, RgbColor(255, 255, 255)) << "a cancelled picker leaves its row";
    EXPECT_EQ(g_iCurveSize[1], 12);
    // Size and thickness are stored as the number chosen, but the interval as a code, so the list
    // entry 100 must not be read back as a count.
    EXPECT_EQ(doc->m_iCurveInterval[1], 12) << "interval 100 is code 12";
    EXPECT_EQ(g_iAxisThickness, 10);
}

TEST_F(GraphCommands, ColorOfImageDataGoesToTheImage)
{
    Present(SECM, 16);
    doc->m_data.m_iPlotData = 8;
    // For image data the grid and colour bar choices go to the document's own image fields. These
    // two globals, used for other plots, must keep their values.
    g_iGridStyle = 4;
    g_iColorBar = 1;
    std::vector<std::string> gridEntries;
    inspect[142] = [&](plat::DialogDriver& d) { gridEntries = d.Entries(262); };
    scripts[142] = "select Grid::Legend=Dense; select Color Bar=Mono-Green; ok";
    doc->OnGraphicsColor();
    EXPECT_EQ(gridEntries, (std::vector<std::string>{ "None", "Sparse", "Generic", "Dense" }));
    // The grid is stored as its place in the list, counted from 0: None 0, Sparse 1, Generic 2,
    // Dense 3.
    EXPECT_EQ(doc->m_iImageGridDensity, 3);
    EXPECT_EQ(doc->m_iImageColorBar, 4);
    EXPECT_EQ(g_iGridStyle, 4);
    EXPECT_EQ(g_iColorBar, 1);
}

TEST_F(GraphCommands, FontSizeStyleAndTheSettingsFile)
{
    Present(CV, 60);
    std::string style;
    std::string size;
    // The texts are copied by a hook while the dialog still exists; after the command returns
    // there is no dialog left to read.
    after[153] = [&](plat::DialogDriver& d) {
        style = d.Text("Parameter::Style");
        size = d.Text("Parameter::Size");
    };
    // The size 10.5 loses its fraction and is kept as 10; weight 600 is shown as Demibold.
    scripts[153] = "pick face=\"Courier New\" weight=600 italic=1 size=10.5 color=#0000FF; click Parameter::Change; ok";
    doc->OnGraphicsFont();
    EXPECT_EQ(style, "Demibold Italic");
    EXPECT_EQ(size, "10");
    EXPECT_EQ(g_iFontSize[3], 10);
    EXPECT_EQ(g_crElement[5], RgbColor(0, 0, 255));
    EXPECT_EQ(g_fontItem[3].m_strFaceName, "Courier New");
    EXPECT_EQ(g_fontItem[3].m_iWeight, 600);
    EXPECT_EQ(g_fontItem[3].m_iItalic, 1);
    EXPECT_TRUE(SettingsFileWritten());

    // A new document starts from the defaults and reads the file: the face and the weight come
    // back, italics do not.
    doc.reset();
    doc = std::make_unique<CEcDoc>();
    EXPECT_EQ(g_fontItem[3].m_strFaceName, "Courier New");
    EXPECT_EQ(g_fontItem[3].m_iWeight, 600);
    EXPECT_EQ(g_fontItem[3].m_iItalic, 0);
    EXPECT_EQ(g_iFontSize[3], 10);
}

TEST_F(GraphCommands, FontCancelDefaultAndRotation)
{
    Present(CV, 60);
    const LogFont title = g_fontItem[1];
    g_iYTitleRotation = 1;
    // The cancelled pick belongs to the title and Arial to the label, so this covers both a
    // cancelled picker and a cancelled dialog.
    scripts[153] = "pick cancel; click Axis Title::Change; pick face=Arial; click Axis Label::Change; "
                   "select Y axis Title Rotation on Printer=#0; cancel";
    doc->OnGraphicsFont();
    EXPECT_EQ(g_fontItem[1], title);
    EXPECT_EQ(g_fontItem[0].m_strFaceName, "Arial Narrow");
    EXPECT_EQ(g_iYTitleRotation, 1);
    EXPECT_FALSE(SettingsFileWritten());

    g_iFontSize[4] = 20;
    g_crElement[6] = RgbColor(9, 9, 9);
    std::string face;
    after[153] = [&](plat::DialogDriver& d) { face = d.Text("Axis Label::Font"); };
    // Default is clicked last and takes back the Arial just chosen, but not the rotation chosen in
    // the same dialog.
    scripts[153] =
        "select Y axis Title Rotation on Printer=#0; pick face=Arial; click Axis Label::Change; click Default; ok";
    doc->OnGraphicsFont();
    EXPECT_EQ(face, "Arial Narrow");
    EXPECT_EQ(g_iYTitleRotation, 0) << "Default keeps the rotation";
    EXPECT_EQ(g_iFontSize[4], 8);
    EXPECT_EQ(g_crElement[6], RgbColor(0, 0, 255));

    scripts[153] = "click Monochrome; ok";
    doc->OnGraphicsFont();
    EXPECT_EQ(g_crElement[2], 0u);
    EXPECT_EQ(g_crElement[7], 0u);
    // Still the 8 set by Default above: Monochrome changes colours and leaves sizes.
    EXPECT_EQ(g_iFontSize[4], 8);
}

TEST_F(GraphCommands, NothingWhileRunningOrInTheEditor)
{
    Present(CV, 60);
    doc->m_iRunning = 1;
    doc->OnGraphOptions();
    doc->OnGraphicsColor();
    doc->m_iRunning = 0;
    // The editor mode is a global, so it is put back to 0 below and does not block the commands in
    // later tests.
    g_iEditorMode = 1;
    doc->OnGraphicsFont();
    g_iEditorMode = 0;
    EXPECT_TRUE(opened.empty());
}

// Zoom In, Manual Results and Peak Definition, with a window of the document that notes the
// repaints asked for.
class Watch : public plat::View
{
public:
    // Nothing needs painting; the view is there for its invalid mark.
    void OnDraw(plat::DrawContext&) override { }
};

class ZoomPeaks : public GraphCommands
{
protected:
    void SetUp() override
    {
        GraphCommands::SetUp();
        // Connected after the base SetUp, which makes the document.
        watch.ConnectDocument(doc.get());
    }
    void TearDown() override
    {
        // Disconnected before the base TearDown destroys the document, or the view would be left
        // with a dangling pointer.
        watch.ConnectDocument(nullptr);
        GraphCommands::TearDown();
    }
    /// Whether a repaint was asked for since the last call.
    bool Repainted()
    {
        const bool asked = watch.IsInvalid();
        plat::RecordingDC dc(10, 10);
        watch.Draw(dc);
        return asked;
    }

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
    // Both other modes are switched on to show that arming the zoom ends them; the sum below is 0
    // when neither remains.
    doc->m_iManualResultsMode = doc->m_iBaselineMode = 1;
    Repainted();
    doc->OnZoomIn();
    EXPECT_EQ(doc->m_iZoomMode, 1);
    EXPECT_EQ(doc->m_iManualResultsMode + doc->m_iBaselineMode, 0);
    // Arming alone changes nothing visible, so no repaint is due yet.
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
    // With steps of 0.001 V the first segment, 0 to 0.5 V, has about 500 points. The next two
    // cross the full 1 V with 1000 each, so three segments show about 2500 of the 3000 points.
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
    // Narrowing to one segment affects the presentation alone; the user's range still ends at 3.
    EXPECT_EQ(doc->m_setup.m_iSegmentTo, 3);
    EXPECT_TRUE(Repainted());
    // Turned off: nothing repainted.
    doc->OnManualResults();
    EXPECT_EQ(doc->m_iManualResultsMode + doc->m_iManualResultsShown, 0);
    EXPECT_FALSE(Repainted());

    // Chronoamperometry shown as plot type 0 is marked on plot type 1, which stays.
    Present(CA, 400);
    // Turning the marking on moves plot type 0 to 1 in the user's settings, and turning it off
    // does not move it back.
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
    // The click flips the option, so the expected value depends on what the global held before.
    EXPECT_EQ(g_iReportPeakArea, area ? 0 : 1);
    EXPECT_FALSE(Repainted());
    // The shape and the range: stored in both blocks and redrawn.
    scripts[221] = "click Sigmoidal; set Peak or wave search potential range (V)=0.2; ok";
    doc->OnPeakDefinition();
    EXPECT_EQ(doc->m_setup.m_iPeakShape, 2);
    // The presentation's block gets the new shape as well, so the redraw uses it without waiting
    // for another copy from m_setup.
    EXPECT_EQ(doc->m_data.m_iPeakShape, 2);
    EXPECT_FLOAT_EQ(doc->m_data.m_fPeakWidth, 0.2f);
    EXPECT_TRUE(Repainted());
    // In Manual Results nothing is redrawn.
    doc->m_iManualResultsMode = 1;
    scripts[221] = "click Gaussian; ok";
    doc->OnPeakDefinition();
    // The new shape is stored even though the manual mode holds back the redraw.
    EXPECT_EQ(doc->m_setup.m_iPeakShape, 0);
    EXPECT_FALSE(Repainted());
    // The report option is a global and is given back its earlier value for later tests.
    g_iReportPeakArea = area;
}

} // namespace
