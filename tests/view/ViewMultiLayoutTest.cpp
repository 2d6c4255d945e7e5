// The multi-graph layouts: the overlay's curves in the styles of curves (p + 1) mod 10 with their
// legend lines, the parallel panel grid, the X-Y plot kept across its overlay files, and the
// technique two-panel geometry.
#include "ViewFixture.h"
#include "datafile/CExpData.h"
#include "datafile/xyfile.h"
#include "platform/files.h"
#include "support/DataFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ViewMultiLayout : public ectest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        for (int k = 0; k < 10; ++k) {
            saved[k] = g_crCurve[k];
            g_crCurve[k] = plat::RGB(10 * k + 5, 0, 0);
            style[k] = g_iCurveStyle[k];
            size[k] = g_iCurveSize[k];
            g_iCurveStyle[k] = 0;
            g_iCurveSize[k] = 1;
        }
    }
    void TearDown() override
    {
        for (int k = 0; k < 10; ++k) {
            g_crCurve[k] = saved[k];
            g_iCurveStyle[k] = style[k];
            g_iCurveSize[k] = size[k];
        }
        ViewFixture::TearDown();
    }
    std::string File(int k)
    {
        return ectest::WriteDataFile(home.Path(), "f" + std::to_string(k) + ".bin", [&](CExpData& d) {
            ectest::FillCv(d, 60, 1.0f + static_cast<float>(k), "f");
        });
    }
    void List(const std::string& list, int count, int layout)
    {
        doc.m_strFileListShown = list;
        doc.m_strFileList = list;
        doc.m_iFileCount = count;
        doc.m_iPlotLayout = layout;
    }
    static std::string Colour(int k)
    {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x0000", 10 * k + 5);
        return text;
    }
    std::vector<std::string> CurvePens() const
    {
        std::vector<std::string> pens;
        for (const auto& line : Lines("pen solid 1 #")) {
            const std::string colour = line.substr(12, 7);
            bool curve = false;
            for (int k = 0; k < 10; ++k)
                curve = curve || colour == Colour(k);
            if (curve && (pens.empty() || pens.back() != colour))
                pens.push_back(colour);
        }
        return pens;
    }

    ectest::TempHome home;
    ColorRef saved[10] = {};
    int style[10] = {};
    int size[10] = {};
};

TEST_F(ViewMultiLayout, OverlayFilesTakeTheStylesOfTheNextCurves)
{
    Voltammogram(100);
    doc.m_strTitle = "present.bin";
    // Ten files, the third missing: file p in curve (p + 1) mod 10's style, the tenth in curve 0's.
    std::string list = File(0);
    for (int k = 1; k < 10; ++k)
        list += "|" + (k == 2 ? std::string("missing.bin") : "f" + std::to_string(k) + ".bin");
    for (int k = 1; k < 10; ++k)
        if (k != 2)
            File(k);
    List(list, 10, 1);
    Paint();
    std::vector<std::string> expected;
    for (int k = 0; k < 11; ++k)
        if (k != 3)
            expected.push_back(Colour(k % 10));
    const auto pens = CurvePens();
    ASSERT_GE(pens.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(pens.begin(), pens.begin() + static_cast<long>(expected.size())), expected);

    // Every file has its legend line, the missing one too; the list is whole again.
    std::vector<std::string> legend;
    for (const auto& line : Lines("text 8250,"))
        legend.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
    ASSERT_GE(legend.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(legend.begin(), legend.begin() + 4),
              (std::vector<std::string>{ "present.bin", "f0.bin", "f1.bin", "missing.bin" }));
    EXPECT_EQ(doc.m_strFileList, list);
    EXPECT_EQ(doc.m_arrOverlayFiles.size(), 9u);
    EXPECT_EQ(doc.m_setup.m_iPointCount, 100);
    EXPECT_EQ(doc.m_data.m_iPointCount, 100);
}

TEST_F(ViewMultiLayout, SevenParallelFilesMakeTwoRowsOfFour)
{
    Voltammogram(100);
    doc.m_strTitle = "present.bin";
    std::string list = File(0);
    for (int k = 1; k < 7; ++k) {
        File(k);
        list += "|f" + std::to_string(k) + ".bin";
    }
    List(list, 7, 2);
    Paint();
    EXPECT_EQ(view.m_iPanelRows, 2);
    EXPECT_EQ(view.m_iPanelCols, 4);
    EXPECT_EQ(doc.m_arrParallelFiles.size(), 7u);
    // The present data and three files in the top row, four files below: the last cell is the
    // bottom-right one (column 3 of 150 pixels, row 2).
    EXPECT_EQ(view.m_iPlotOrgX, 450);
    EXPECT_GT(view.m_iPlotOrgY, 300);
    for (const char* title : { "present.bin", "f0.bin", "f6.bin" })
        EXPECT_TRUE(HasText(title)) << title;
    EXPECT_EQ(doc.m_strFileList, list);
}

TEST_F(ViewMultiLayout, XYOverlayKeepsTheTablesPoints)
{
    Data(
        0, 3, [](int i) { return static_cast<float>(i); }, [](int i) { return static_cast<float>(2 * i + 1); });
    doc.m_setup.m_iPointCount = 500;
    doc.m_iXYPlotMode = 1;
    doc.m_data.m_strText5 = "Time";
    xyfile::XYFile f;
    f.x = { 0.0f, 1.0f, 2.0f, 3.0f };
    f.y = { 9.0f, 8.0f, 7.0f, 6.0f };
    f.texts[xyfile::kXTitle] = "Other";
    const std::vector<std::uint8_t> bytes = xyfile::WriteVersion(f, 12);
    const std::string path = home.Path() + "/other.xy";
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
    List(path, 1, 1);
    Paint();
    EXPECT_EQ(doc.m_arrOverlayFiles, std::vector<std::string>{ path });
    EXPECT_EQ(doc.m_data.m_iPointCount, 3);
    EXPECT_EQ(doc.m_setup.m_iPointCount, 500);
    EXPECT_EQ(doc.m_data.m_strText5, "Time");
    EXPECT_EQ(doc.m_pDispY[2], 5.0f);
    EXPECT_TRUE(ui.Boxes().empty());
}

// The two panels split the output's height H (the 400-pixel client, no header) in halves, each
// placed and scaled by the y scale: the upper one ends where the lower one begins, and both span
// the plot's width (480 pixels beside the side text).
TEST_F(ViewMultiLayout, TwoPanelsShareTheOutput)
{
    struct PanelCase
    {
        const char* what;
        float xScale;
        float yScale;
        int upperOrgY;
        int lowerOrgY;
        int extY; ///< trunc(H / 2 x y scale x 0.95)
        int orgX;
        int extX;
    };
    const PanelCase cases[] = {
        { "full scale: the halves of H", 1.0f, 1.0f, 200, 400, 189, 0, 480 },
        // A fifth of H left free, a quarter of it below the lower panel: 400 - 19, 381 - 200.
        { "y scale 0.8", 1.0f, 0.8f, 181, 381, 152, 0, 480 },
    };
    Voltammogram(100);
    doc.m_iPlotLayout = 3;
    const float xScale = g_fXScale;
    const float yScale = g_fYScale;
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_fXScale = c.xScale;
        g_fYScale = c.yScale;
        Paint();
        EXPECT_EQ(view.m_iUpperOrgY, c.upperOrgY);
        EXPECT_EQ(view.m_iLowerOrgY, c.lowerOrgY);
        EXPECT_EQ(view.m_iUpperExtY, c.extY);
        EXPECT_EQ(view.m_iLowerExtY, c.extY);
        EXPECT_EQ(view.m_iPlotOrgX, c.orgX);
        EXPECT_EQ(view.m_iPlotExtX, c.extX);
    }
    g_fXScale = xScale;
    g_fYScale = yScale;
}

} // namespace
