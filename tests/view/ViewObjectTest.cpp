// The view object's services: the view count, the panel grid, number texts, axis reversal,
// coordinate conversions and the view's error box.
#include "ViewFixture.h"

#include <gtest/gtest.h>

namespace {

using ectest::ViewFixture;

TEST(ViewObject, CountsLiveViews)
{
    // The count is global, so it is compared with its value on entry instead of zero; views alive
    // elsewhere do not disturb the test. The inner block ends the lifetime of both views before
    // the last check.
    const int before = g_iViewCount;
    {
        CEcView a;
        CEcView b;
        EXPECT_EQ(g_iViewCount, before + 2);
    }
    EXPECT_EQ(g_iViewCount, before);
}

TEST(ViewObject, PanelGridByPanelCount)
{
    struct Case
    {
        int panels;
        int rows;
        int cols;
    };
    // In each row the grid holds at least the panel count and has no more rows than columns. Seven
    // panels take 2 by 4 and leave one cell empty, fifty take 7 by 8 and leave six.
    constexpr Case kCases[] = {
        { 1, 1, 1 },  { 2, 1, 2 },  { 3, 2, 2 },  { 7, 2, 4 },   { 9, 3, 3 },     { 10, 3, 4 },
        { 17, 4, 5 }, { 49, 7, 7 }, { 50, 7, 8 }, { 90, 9, 10 }, { 100, 10, 10 },
    };
    CEcView view;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.panels);
        view.SetPanelGrid(c.panels);
        EXPECT_EQ(view.m_iPanelRows, c.rows);
        EXPECT_EQ(view.m_iPanelCols, c.cols);
    }
    // Counts outside 1..100 leave the grid as it was.
    view.SetPanelGrid(7);
    // The 2 by 4 grid set just before tells an ignored count from a clamped one: 0 clamped to 1
    // would give 1 by 1, and 101 clamped to 100 would give 10 by 10.
    view.SetPanelGrid(0);
    view.SetPanelGrid(101);
    EXPECT_EQ(view.m_iPanelRows, 2);
    EXPECT_EQ(view.m_iPanelCols, 4);
}

TEST(ViewFormat, ExponentForm)
{
    struct Case
    {
        float value;
        int digits;
        const char* text;
    };
    // The digits count the decimals, and 0 drops the point as well. The exponent keeps its sign
    // but has no padding zeros. The last row asks for nine decimals and gets six.
    constexpr Case kCases[] = {
        { 0.0012345f, 4, "1.2345e-3" }, { 6.0e23f, 0, "6e+23" },       { 3.0f, 3, "3.000e+0" },
        { 2.5e12f, 3, "2.500e+12" },    { 1.234e-5f, 4, "1.2340e-5" }, { 0.5f, 9, "5.000000e-1" },
    };
    CEcView view;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(view.FormatExponent(c.value, c.digits), c.text);
        // The result is a reference to the view's own m_szNumber, so the next call overwrites it.
        // Copy the text before formatting a second number.
        EXPECT_EQ(&view.FormatExponent(c.value, c.digits), &view.m_szNumber);
    }
}

TEST(ViewFormat, GeneralValueForm)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The rows bracket the change of form: 0.001 and 1000 are still plain, 0.0005 and 1234 take an
    // exponent. The magnitude decides, not the sign, and zero stays plain.
    constexpr Case kCases[] = {
        { 0.5f, "0.5" },       { 0.00123f, "0.00123" }, { 12.5f, "12.5" },       { 1000.0f, "1000" },
        { 1500.0f, "1.5e+3" }, { 0.0005f, "5e-4" },     { -2.5e-7f, "-2.5e-7" }, { 3.0f, "3" },
        { 2.0004f, "2." },     { 0.0f, "0" },           { 0.00001f, "1e-5" },    { 1.23e10f, "1.23e+10" },
        { -0.25f, "-0.25" },   { 1234.0f, "1.234e+3" }, { 999.5f, "999.5" },     { 0.001f, "0.001" },
    };
    CEcView view;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(view.FormatValue(c.value), c.text);
    }
}

TEST(ViewFormat, FixedDecimals)
{
    CEcView view;
    EXPECT_EQ(view.FormatFixed(1.23456f, 2), "1.23");
    EXPECT_EQ(view.FormatFixed(4096.0f, 0), "4096");
    EXPECT_EQ(view.FormatFixed(0.25f, 7), "0.250000");
}

class ViewAxes : public ViewFixture
{ };

TEST_F(ViewAxes, ReversalFollowsTheAxisSettings)
{
    struct Case
    {
        const char* what;
        int technique;
        int positiveLeft;
        int positiveUp;
        int cvTime;
        int plotType;
        int x;
        int y;
    };
    constexpr Case kCases[] = {
        { "CV, positive left", 0, 1, 1, 0, 0, 1, 0 },
        { "CV with time display", 0, 1, 1, 1, 0, 0, 0 },
        { "CV, positive right", 0, 0, 1, 0, 0, 0, 0 },
        { "Tafel plot type 1 keeps its X axis", 3, 1, 1, 0, 1, 0, 0 },
        { "Tafel plot type 0", 3, 1, 1, 0, 0, 1, 0 },
        { "CV, current positive down", 0, 0, 0, 0, 0, 0, 1 },
        { "impedance keeps its Y axis", 14, 1, 0, 0, 0, 0, 0 },
        { "chronoamperometry: time axis", 4, 1, 0, 0, 0, 0, 1 },
        { "identifier above 46", 47, 1, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The convention and the time display reach the static functions through globals, so all
        // five settings are written on each pass and no row depends on the one before.
        doc.m_data.m_iTechnique = c.technique;
        g_iPositiveLeft = c.positiveLeft;
        g_iPositiveUp = c.positiveUp;
        g_iCvTimeDisplay = c.cvTime;
        doc.m_iPlotType = c.plotType;
        EXPECT_EQ(CEcView::IsXAxisReversed(doc), c.x);
        EXPECT_EQ(CEcView::IsYAxisReversed(doc), c.y);
    }
    // The inversion flags are turned by the convention and kept as they are by derived plots.
    doc.m_data.m_iTechnique = 0;
    g_iPositiveLeft = 1;
    g_iCvTimeDisplay = 0;
    // The convention alone gives 1 here, as in the first row of the table, so the set flag turns
    // the result to 0.
    doc.m_iXInvert = 1;
    EXPECT_EQ(CEcView::IsXAxisReversed(doc), 0);
    doc.m_iXYPlotMode = 1;
    EXPECT_EQ(CEcView::IsXAxisReversed(doc), 1);
}

TEST_F(ViewAxes, ConversionsBetweenDataAndCanvas)
{
    doc.m_data.m_iTechnique = 4;
    g_iPositiveUp = 1;
    view.m_fXMin = 0.0f;
    view.m_fXMax = 10.0f;
    view.m_fYMin = -1.0f;
    view.m_fYMax = 1.0f;
    // The box spans 2000 to 9500 on both axes. X 5 is half of 0..10, so 2000 + 0.5 * 7500 = 5750;
    // Y 0.5 is three quarters of -1..1, so 2000 + 5625 = 7625.
    EXPECT_EQ(view.DataToDeviceX(5.0f), 5750);
    EXPECT_EQ(view.DataToDeviceY(0.5f), 7625);
    EXPECT_FLOAT_EQ(view.DeviceToDataX(5750), 5.0f);
    EXPECT_FLOAT_EQ(view.DeviceToDataY(7625), 0.5f);
    // No clamping: values beyond the range land outside the box.
    EXPECT_EQ(view.DataToDeviceX(20.0f), 2000 + 15000);
    // A reversed axis runs from the other end.
    g_iPositiveUp = 0;
    EXPECT_EQ(view.DataToDeviceY(0.5f), 9500 - 5625);
    // The way back must apply the same reversal: read unreversed, 3875 is a quarter of the box and
    // would give -0.5.
    EXPECT_FLOAT_EQ(view.DeviceToDataY(9500 - 5625), 0.5f);
}

TEST_F(ViewAxes, ErrorBoxTexts)
{
    CEcView::ShowViewError(1);
    // A code without a message still opens a box, with an empty text.
    CEcView::ShowViewError(9);
    // This must stop the test on failure, since the lines below index both boxes.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].text,
              "The print orientation should be landscape.\nPlease use Print Setup command to set it properly.");
    EXPECT_EQ(ui.Boxes()[1].text, "");
    EXPECT_EQ(ui.Beeps().size(), 2u);
    EXPECT_EQ(CEcView::ViewErrorText(4), "No axis operation is taken for the range selected.");
}

TEST_F(ViewAxes, MenuBitmapsByCommand)
{
    EXPECT_EQ(CEcView::GetMenuCommandBitmap(32793), 862);
    EXPECT_EQ(CEcView::GetMenuCommandBitmap(57604), 877);
    EXPECT_EQ(CEcView::GetMenuCommandBitmap(32800), 0);
}

} // namespace
