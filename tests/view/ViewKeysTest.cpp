// Keys and the context menu: the sub-menu by the window's state and the entries the default
// one gains by where it opens, the states that block it, the view's own commands, and the keys
// of a CV fit, the rotatable impedance plot and the image plot.
#include "ViewMouseFixture.h"
#include "doc/commandids.h"
#include "plot3d/CSecmImagePlot.h"
#include "sim/circuit/CCircuitEditor.h"

namespace {

class ViewKeys : public ectest::MouseFixture
{
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        Voltammogram();
        OneToOne();
    }
    bool Offers(int id) const
    {
        const auto ids = MenuIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    const plat::MenuItem* Item(int id) const { return host.menu ? host.menu->Find(id) : nullptr; }
};

TEST_F(ViewKeys, DefaultMenuOffersWhatFitsThePoint)
{
    // Below the X axis: Axis Options and Rescale Axis in place of Graph Options.
    RightClick(5000, 1800);
    EXPECT_EQ(MenuIds(),
              (std::vector<int>{ 57600, 57601, 57604, 0, cmd::kAxisOptions, cmd::kRescaleAxis, 0, cmd::kContextHelp }));
    EXPECT_EQ(Item(57601)->bitmap, 869);
    EXPECT_EQ(view.m_iContextDefault, cmd::kPresentDataPlot);
    // Below the axis but right of the box: no axis zone.
    RightClick(9700, 1800);
    EXPECT_TRUE(Offers(cmd::kGraphOptions));
    EXPECT_FALSE(Offers(cmd::kAxisOptions));
    EXPECT_EQ(Item(cmd::kGraphOptions)->bitmap, 868);

    // In the plot box (as the last move saw it): Insert Text at that point.
    Move(5000, 5000);
    RightClick(6000, 6000);
    EXPECT_TRUE(Offers(cmd::kInsertText));
    EXPECT_EQ(view.m_ptContextMenu, (plat::Point{ 6000, 6000 }));

    // Zoom armed: its exit entry, ticked, is the default; Manual Results brings Peak Definition.
    doc.m_iZoomMode = 1;
    RightClick(6000, 6000);
    EXPECT_EQ(Item(cmd::kZoomIn)->caption, "&Exit Zoom Mode");
    EXPECT_EQ(Item(cmd::kZoomIn)->checkBitmap, 873);
    EXPECT_EQ(view.m_iContextDefault, cmd::kZoomIn);
    doc.m_iZoomMode = 0;
    doc.m_iManualResultsMode = 1;
    RightClick(6000, 6000);
    EXPECT_EQ(view.m_iContextDefault, cmd::kManualResults);
    EXPECT_TRUE(Offers(cmd::kPeakDefinition));
}

TEST_F(ViewKeys, CursorLockBlocksTheMenuInTheBox)
{
    g_iCursorLock = 1;
    Move(5000, 5000);
    RightClick(5000, 5000);
    EXPECT_FALSE(host.menu.has_value());
    // Outside the box the menu offers to leave cursor lock, which the command does.
    Move(9800, 9800);
    RightClick(9800, 9800);
    ASSERT_TRUE(host.menu.has_value());
    EXPECT_TRUE(Offers(cmd::kExitCursorLock));
    EXPECT_TRUE(plat::RouteCommand({ &view }, cmd::kExitCursorLock));
    EXPECT_EQ(g_iCursorLock, 0);
}

TEST_F(ViewKeys, SubMenuByTheWindowsState)
{
    struct Case
    {
        const char* what;
        std::function<void(CEcDoc&)> state;
        int first;      ///< the sub-menu's first command
        int byDefault; ///< m_iContextDefault
    };
    const Case cases[] = {
        { "during a run", [](CEcDoc& d) { d.m_iRunning = 1; }, cmd::kRunExperiment, cmd::kRunExperiment },
        { "after a run", [](CEcDoc& d) { d.m_iRunStarted = 1, d.m_iPresentDataPlot = 0; }, cmd::kPresentDataPlot, 0 },
        { "before a run", [](CEcDoc& d) { d.m_data.m_iPointCount = 0; }, 57601, 0 },
        { "parallel plots", [](CEcDoc& d) { d.m_iPlotLayout = 2; }, cmd::kGraphOptions, cmd::kParallelPlots },
        { "linear baseline", [](CEcDoc& d) { d.m_iBaselineMode = 1; }, cmd::kPresentDataPlot, cmd::kLinearBaseline },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Voltammogram();
        doc.m_iRunning = doc.m_iRunStarted = doc.m_iPlotLayout = doc.m_iBaselineMode = 0;
        doc.m_iPresentDataPlot = 1;
        c.state(doc);
        host.menu.reset();
        RightClick(9800, 9800);
        ASSERT_TRUE(host.menu.has_value());
        EXPECT_EQ(MenuIds().front(), c.first);
        EXPECT_EQ(view.m_iContextDefault, c.byDefault);
    }
    // The exit-only menu names the mode it leaves.
    EXPECT_EQ(Item(cmd::kPresentDataPlot)->caption, "&Exit Linear Baseline Correction Mode");

    // Asked for from the keyboard, the menu opens 4 pixels into the window.
    host.origin = { 100, 200 };
    doc.m_iBaselineMode = 0;
    view.OnContextMenu({ -1, -1 });
    EXPECT_EQ(host.menuAt, (plat::Point{ 104, 204 }));

    // A CV fit, the two-panel layout and scanning-probe images take no menu.
    for (const auto& block : std::vector<std::function<void()>>{
             [this] { doc.m_iCvFitRunning = 1; }, [this] { doc.m_iPlotLayout = 3; },
             [this] { doc.m_data.m_iTechnique = tech::SECM; } }) {
        Voltammogram();
        doc.m_iCvFitRunning = doc.m_iPlotLayout = 0;
        block();
        host.menu.reset();
        RightClick(9800, 9800);
        EXPECT_FALSE(host.menu.has_value());
    }
}

TEST_F(ViewKeys, ViewCommandsOfTheMenu)
{
    Answer({});
    Move(5000, 1800); // over the X axis
    EXPECT_TRUE(plat::RouteCommand({ &view }, cmd::kAxisOptions));
    Move(6000, 6000);
    RightClick(6000, 6000);
    EXPECT_TRUE(plat::RouteCommand({ &view }, cmd::kInsertText));
    EXPECT_EQ(opened, (std::vector<int>{ 1035, 501 }));
    EXPECT_TRUE(plat::RouteCommand({ &view }, cmd::kRescaleAxis));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "Left-click and drag this axis to rescale it (the mouse cursor will become a double-headed arrow).");
}

TEST_F(ViewKeys, KeysReachTheFitTheEditorAndThePlots)
{
    CCircuitEditor& editor = *doc.m_pCircuitEditor;
    // During a CV fit a key only reaches the editor's field; Esc asks the fit to stop.
    doc.m_iCvFitRunning = 1;
    Key(plat::VK_UP);
    EXPECT_EQ(editor.m_lastKey, 72);
    EXPECT_EQ(doc.m_iCvFitStop, 0);
    Key(plat::VK_ESCAPE);
    EXPECT_EQ(doc.m_iCvFitStop, 1);
    doc.m_iCvFitRunning = 0;

    // The rotatable impedance plot takes up and down for its next draw.
    doc.m_setup.m_iTechnique = tech::IMP;
    doc.m_data.m_iPlotData = 14;
    Key(plat::VK_DOWN);
    EXPECT_EQ(view.m_impPlot3D.m_bKeyStepPending, 1);
    EXPECT_EQ(view.m_impPlot3D.m_iKey, 80);
    EXPECT_TRUE(Repaint());
    Key(plat::VK_LEFT);
    EXPECT_EQ(view.m_impPlot3D.m_bKeyStepPending, 0);

    // The image of plot type 8 turns right and left only; type 9 takes slash and the arrows too.
    CSecmImagePlot& plot = SecmImagePlot();
    doc.m_setup.m_iTechnique = tech::SECM;
    for (const int type : { 8, 9 }) {
        SCOPED_TRACE(type);
        doc.m_iPlotType = type;
        plot.m_iRotationKey = 0;
        Key(plat::VK_OEM_2);
        EXPECT_EQ(plot.m_iRotationKey, type == 9 ? 53 : 0);
        Key(plat::VK_RIGHT);
        EXPECT_EQ(plot.m_iRotationKey, 77);
    }
}

} // namespace
