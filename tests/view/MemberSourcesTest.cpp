// Where the data view's paint takes its values from: each case gives one source (a global graph
// setting, a data-block or document field, the view's size) a value other than its default,
// paints a cyclic voltammogram and reads the view member or process-wide value the paint writes,
// or the drawing that the graph engine's field drives.
#include "ViewFixture.h"
#include "datafile/techniqueids.h"
#include "graph/CInstext.h"
#include "support/KeepValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ectest::KeepValues;

// Adds a search of the drawing log to the view fixture, so that a case can tell from the recorded
// brushes, pens, fonts and texts whether a value reached the drawing.
class ViewMemberSources : public ectest::ViewFixture
{
public:
    /// Whether a log line starting with prefix contains part.
    bool Drew(const std::string& prefix, const std::string& part) const
    {
        // Prefix and part have to occur in the same line. A pen of the right width and another of
        // the right colour do not add up to a match.
        for (const auto& line : Lines(prefix))
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Each case changes a source, paints and looks for the value in the log. The values are unusual
// ones, so that a match points back to the source that was set.
TEST_F(ViewMemberSources, PaintTakesTheSettingsAndTheDataBlock)
{
    struct Case
    {
        const char* what;
        // Receives the document, the view and the keeper. k(x) registers a global and returns a
        // reference to it, so it can be assigned in the same expression.
        std::function<void(CEcDoc&, CEcView&, KeepValues&)> give;
        std::function<bool(const ViewMemberSources&)> seen;
    };
    const Case cases[] = {
        { "background colour", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_crBackground) = RgbColor(1, 2, 3); },
          [](const ViewMemberSources& t) { return t.Drew("brush solid", "#010203"); } },
        { "colour of curve 0", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_crCurve[0]) = RgbColor(4, 5, 6); },
          [](const ViewMemberSources& t) { return t.Drew("pen ", "#040506"); } },
        { "grid colour with the X grid", [](CEcDoc&, CEcView&, KeepValues& k) {
              // The grid is switched on along with its colour, because the case looks for the pen
              // that draws it.
              k(g_iXGrid) = 1;
              k(g_crElement[0]) = RgbColor(7, 8, 9);
          },
          [](const ViewMemberSources& t) { return t.Drew("pen ", "#070809"); } },
        { "axis colour", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_crElement[1]) = RgbColor(10, 11, 12); },
          [](const ViewMemberSources& t) { return t.Drew("pen ", "#0a0b0c"); } },
        // The axis pen is ten logical units wide per step of thickness.
        { "axis thickness", [](CEcDoc&, CEcView&, KeepValues& k) {
              // The colour is set as well, to tell the axis pen from others of the same width.
              // Thickness 7 gives 7 * 10 = 70, and the space after 70 in the prefix keeps a width
              // such as 700 from matching.
              k(g_crElement[1]) = RgbColor(10, 11, 12);
              k(g_iAxisThickness) = 7;
          },
          [](const ViewMemberSources& t) { return t.Drew("pen solid 70 ", "#0a0b0c"); } },
        { "user X title of the data block", [](CEcDoc& d, CEcView&, KeepValues&) {
              d.m_data.m_iOption6 = 1;
              d.m_data.m_strText5 = "Given title";
          },
          [](const ViewMemberSources& t) { return t.Drew("text ", "Given title"); } },
        // The data on display carry the reference electrode's name as their tenth string.
        { "reference electrode", [](CEcDoc& d, CEcView&, KeepValues& k) {
              k(g_iEvsReference) = 1;
              d.m_data.m_strText10 = "Given electrode";
          },
          [](const ViewMemberSources& t) { return t.Drew("text ", "Given electrode"); } },
        { "axis label font", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_fontItem[0]).m_strFaceName = "Given Face"; },
          [](const ViewMemberSources& t) { return t.Drew("font ", "Given Face"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the globals one case registers are not mixed with those of
        // the next.
        KeepValues keep;
        Voltammogram();
        // Has to stand between the setup and the paint: it changes the document that is about to
        // be drawn.
        c.give(doc, view, keep);
        Paint();
        EXPECT_TRUE(c.seen(*this));
        // This option belongs to the document and is not registered with keep, so it is put back
        // by hand.
        doc.m_data.m_iOption6 = 0;
    }
}

// Looks at the other direction: the paint is the writer here, and the test reads a view member or
// a global afterwards. A new case should start from a value other than the expected one, or it
// would pass without the paint writing anything.
TEST_F(ViewMemberSources, PaintWritesWhatTheRunAndTheEditorsRead)
{
    struct Case
    {
        const char* what;
        std::function<void(CEcDoc&, CEcView&, KeepValues&)> give;
        std::function<double(const CEcView&)> value;
        double expected;
    };
    const Case cases[] = {
        { "screen baseline of the view", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_iGraphShow[6]) = 0; },
          [](const CEcView& v) { return v.m_bShowBaseline; }, 0 },
        { "technique of the last paint", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_iLastTechnique) = 5; },
          [](const CEcView&) { return g_iLastTechnique; }, tech::CV },
        { "circuit-editor mode of the last paint", [](CEcDoc&, CEcView&, KeepValues& k) { k(g_iCircuitEditMode) = 1; },
          [](const CEcView&) { return g_iCircuitEditMode; }, 0 },
        { "client width", [](CEcDoc&, CEcView& v, KeepValues& k) {
              // Registered without an assignment, since the paint itself is to write the width.
              // The case changes only the size of the view.
              k(g_iClientWidth);
              v.SetClientSize(700, 450);
          },
          [](const CEcView&) { return g_iClientWidth; }, 700 },
        { "client height", [](CEcDoc&, CEcView& v, KeepValues& k) {
              k(g_iClientHeight);
              v.SetClientSize(700, 450);
          },
          [](const CEcView&) { return g_iClientHeight; }, 450 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepValues keep;
        Voltammogram();
        c.give(doc, view, keep);
        Paint();
        EXPECT_EQ(c.value(view), c.expected);
        // The size is held by the view and not by keep, so every case ends by setting 600 by 400
        // for the next one.
        view.SetClientSize(600, 400);
    }
}

} // namespace

namespace {

// The dialogs the view opens by clicks take the process-wide settings they show.
TEST_F(ViewMemberSources, ClickedDialogsTakeTheProcessSettings)
{
    Voltammogram();
    Paint();
    KeepValues keep;
    keep(g_crCustom[3]) = RgbColor(13, 14, 15);
    keep(g_iXGrid) = 1;
    keep(g_iAxisLabelExpr[0]) = 1;
    // The starting values differ from the expected ones, so a dialog that never opens fails the
    // checks at the end.
    ColorRef custom = 0;
    int grid = -1;
    int engineering = -1;
    // Runs for each dialog the view opens and tells them apart by type: whatever is not a CInstext
    // is taken for the axis options. It writes to the locals above by reference and reads them out
    // before Cancel() closes the dialog.
    ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        driver.Open();
        if (auto* text = dynamic_cast<CInstext*>(&d)) {
            custom = text->m_crCustom[3];
        } else {
            grid = driver.CheckState("Grid");
            engineering = driver.CheckState("Engineering");
        }
        return driver.Cancel();
    });
    // The point is the middle of the plot area, halfway between its edges in both directions.
    view.InsertTextAt((view.m_iPlotX1 + view.m_iPlotX2) / 2, (view.m_iPlotY1 + view.m_iPlotY2) / 2);
    view.EditAxisOptions(1);
    // The custom colour comes from the text dialog, the two check states from the axis options:
    // "Grid" shows g_iXGrid and "Engineering" shows g_iAxisLabelExpr[0].
    EXPECT_EQ(custom, RgbColor(13, 14, 15));
    EXPECT_EQ(grid, 1);
    EXPECT_EQ(engineering, 1);
}

} // namespace
