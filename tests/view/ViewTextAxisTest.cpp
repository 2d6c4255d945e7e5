// The view's Insert Text and Axis Options actions: a text written, edited and deleted at canvas
// points; the axis settings filled from and stored back to the document and the settings.
#include "ViewFixture.h"

#include <filesystem>

namespace {

class ViewTextAxis : public ectest::ViewFixture
{
};

TEST_F(ViewTextAxis, TextWrittenEditedAndDeleted)
{
    Voltammogram();
    Paint();
    const int x = (view.m_iPlotX1 + view.m_iPlotX2) / 2;
    const int y = (view.m_iPlotY1 + view.m_iPlotY2) / 2;

    Answer({ "set Text=Ox; set Rotation=30; ok" });
    view.InsertTextAt(x, y);
    ASSERT_EQ(doc.m_iInsTextCount, 1);
    EXPECT_EQ(doc.m_strInsText[0], "Ox");
    EXPECT_EQ(doc.m_iInsTextAttr[0], 30);
    EXPECT_NEAR(doc.m_fInsTextX[0], view.DeviceToDataX(x), 1e-6);
    EXPECT_EQ(doc.m_iInsTextGroup[0], doc.m_setup.m_iPlotData);

    // Within 200 units the text is edited; further away a new one is written.
    Answer({ "set Text=Red; ok", "set Text=Far; ok" });
    view.InsertTextAt(x + 150, y - 150);
    view.InsertTextAt(x + 250, y);
    ASSERT_EQ(doc.m_iInsTextCount, 2);
    EXPECT_EQ(doc.m_strInsText[0], "Red");
    EXPECT_EQ(doc.m_strInsText[1], "Far");

    // Emptying a text deletes it; OK with nothing written adds nothing but keeps the font.
    Answer({ "click Erase; ok", "pick face=Arial; click Change; ok" });
    view.InsertTextAt(x, y);
    ASSERT_EQ(doc.m_iInsTextCount, 1);
    EXPECT_EQ(doc.m_strInsText[0], "Far");
    view.InsertTextAt(x - 3000, y);
    EXPECT_EQ(doc.m_iInsTextCount, 1);
    EXPECT_EQ(g_fontItem[7].m_strFaceName, "Arial");

    // A text of another plot type is never hit; Cancel changes nothing.
    doc.m_iInsTextGroup[0] = 5;
    Answer({ "set Text=New; cancel" });
    view.InsertTextAt(x + 250, y);
    EXPECT_EQ(doc.m_iInsTextCount, 1);
    EXPECT_EQ(doc.m_strInsText[0], "Far");

    // Cursor lock keeps the action off.
    g_iCursorLock = 1;
    opened.clear();
    view.InsertTextAt(x, y);
    EXPECT_TRUE(opened.empty());
    g_iCursorLock = 0;
}

TEST_F(ViewTextAxis, AxisOptionsStoredForTheAxisClicked)
{
    Voltammogram();
    Paint();
    doc.m_setup.m_iPointCount = 0; // nothing to rebuild: the values are still stored and saved
    doc.m_setup.m_iHeader45 = 5;
    doc.m_iZoomed = 1;
    g_iYGrid = 1;
    g_iYTitleRotation = 1;
    std::error_code ec;
    std::filesystem::remove(doc.m_strCfgPath, ec);

    Answer({ "check Freeze; set #254=-2; set To=3; uncheck Grid; check Title; set #260=Current; set Unit=uA; "
             "click Engineering; select Short Ticks=4; select Y axis Title Rotation on Printer=#0; ok" });
    view.EditAxisOptions(2);
    EXPECT_EQ(opened, std::vector<int>{ 1035 });
    EXPECT_EQ(doc.m_setup.m_iOption65, 1);
    EXPECT_EQ(doc.m_iZoomed, 0);
    EXPECT_EQ(doc.m_setup.m_fYMin, -2.0f);
    EXPECT_EQ(doc.m_data.m_fYMax, 3.0f);
    EXPECT_EQ(g_iYGrid, 0);
    EXPECT_EQ(g_iXGrid, 1);
    EXPECT_EQ(doc.m_data.m_iOption7, 1);
    EXPECT_EQ(doc.m_data.m_strText7, "Current");
    EXPECT_EQ(doc.m_setup.m_strText8, "uA");
    EXPECT_EQ(g_iAxisLabelExpr[1], 1);
    EXPECT_EQ(doc.m_setup.m_iHeader45, 5);
    EXPECT_EQ(doc.m_setup.m_iHeader46, 4);
    EXPECT_EQ(g_iYTitleRotation, 0);
    EXPECT_TRUE(std::filesystem::exists(doc.m_strCfgPath));

    // Cancel leaves everything; axis values other than 1 and 2 do nothing.
    Answer({ "uncheck Freeze; cancel" });
    view.EditAxisOptions(2);
    view.EditAxisOptions(3);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(doc.m_setup.m_iOption65, 1);
}

} // namespace
