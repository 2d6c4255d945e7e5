// The image display of a scanning-probe run without an instrument: the colour range widened by
// each probe mode's rule (a widening asks for a redraw instead of drawing), the redraw of the
// pixels acquired, and a reference current of 0 that must not ask for redraws without end.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/NullDC.h"
#include "engine/runglobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class SecmImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_iReplotRequest = 0;
        e = std::make_unique<CRunEngine>();
        e->m_iTechnique = tech::SECM;
        e->m_fIncrDist = 1;
        e->m_scan.nX = e->m_scan.nY = 4;
        CGraphDraw& g = e->m_graph;
        g.m_fXMax = g.m_fYMax = 4;
        g.m_fCellSize = 1;
        g.m_fStepX = g.m_fStepY = 1;
    }
    void TearDown() override { g_iReplotRequest = 0; }

    /// The range after one pixel of value v in the mode, starting from lo .. hi.
    void Pixel(int mode, float lo, float hi, float v)
    {
        e->m_iSecmSignal = mode;
        e->m_graph.m_fZMin = lo;
        e->m_graph.m_fZMax = hi;
        g_iReplotRequest = 0;
        e->PlotSecmPixel(dc, 0, 0, v);
    }

    runtest::NullDC dc;
    std::unique_ptr<CRunEngine> e;
};

} // namespace

TEST_F(SecmImage, WideningRulesOfTheProbeModes)
{
    struct Case
    {
        const char* what;
        int mode;
        float i0;
        float lo, hi, v;
        float newLo, newHi;
        int replot;
    };
    const Case cases[] = {
        { "amperometry: a fifth of i0 up, once", 0, -2e-9f, 0, 2e-9f, 2.5e-9f, 0, 2.4e-9f, 1 },
        { "amperometry: a tenth of i0 down", 0, 2e-9f, 1e-9f, 2e-9f, 0.5e-9f, 0.8e-9f, 2e-9f, 1 },
        { "amperometry: inside draws", 0, 2e-9f, 0, 2e-9f, 1e-9f, 0, 2e-9f, 0 },
        { "amperometry with i0 = 0 takes the value in", 0, 0, 0, 0, 1e-9f, 0, 1e-9f, 1 },
        { "potentiometry: 10 mV beyond the value", 1, 0, 0.1f, 0.12f, 0.2f, 0.1f, 0.21f, 1 },
        { "height: whole steps at once", 2, 0, -1, 1, 3.5f, -1, 4, 1 },
        { "impedance: a tenth up", 3, 0, 100, 200, 250, 100, 220, 1 },
        { "impedance from a range of 0 takes the value in", 3, 0, 0, 0, 250, 0, 250, 1 },
        { "a value that is no number changes nothing", 0, 1e-9f, 0, 1e-9f, NAN, 0, 1e-9f, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e->m_scan.i0 = c.i0;
        e->m_scan.heightStep = 1;
        Pixel(c.mode, c.lo, c.hi, c.v);
        EXPECT_FLOAT_EQ(e->m_graph.m_fZMin, c.newLo);
        EXPECT_FLOAT_EQ(e->m_graph.m_fZMax, c.newHi);
        EXPECT_EQ(g_iReplotRequest, c.replot);
        if (c.replot) {
            EXPECT_FLOAT_EQ(e->m_scan.savedLow, c.newLo);
            EXPECT_FLOAT_EQ(e->m_scan.savedHigh, c.newHi);
        }
    }
}

TEST_F(SecmImage, RedrawsTheAcquiredPixelsUntilNoneWidens)
{
    // i0 = -2e-9 over 0 .. 2e-9: the pixel of 2.5e-9 widens once per pass, so the first redraw
    // asks for one more, which draws it.
    e->m_iSecmSignal = 0;
    e->m_scan.i0 = 2e-9f;
    e->m_scan.i0Signed = -2e-9f;
    e->m_scan.savedLow = 0;
    e->m_scan.savedHigh = 2.4e-9f;
    e->m_scan.lines = 1;
    e->m_scan.column = 1;
    e->m_pImage1[0] = 1e-9f;
    e->m_pImage1[1] = 2.5e-9f;
    e->m_pImage1[CRunEngine::kImageSide] = 1e-9f; // row 1, column 0: the present line
    g_iReplotRequest = 1;
    e->RedrawSecmImage(dc);
    EXPECT_EQ(g_iReplotRequest, 1);
    EXPECT_FLOAT_EQ(e->m_scan.savedHigh, 2.8e-9f);
    e->RedrawSecmImage(dc);
    EXPECT_EQ(g_iReplotRequest, 0);

    // With i0 = 0 every pixel outside the range widens it to itself: one more redraw, not more.
    e->m_scan.i0 = 0;
    e->m_scan.savedLow = e->m_scan.savedHigh = 0;
    int redraws = 0;
    g_iReplotRequest = 1;
    while (g_iReplotRequest && redraws < 10) {
        e->RedrawSecmImage(dc);
        ++redraws;
    }
    EXPECT_LE(redraws, 3);
    EXPECT_FLOAT_EQ(e->m_scan.savedHigh, 2.5e-9f);
}

TEST_F(SecmImage, ConstantImpedancePanesWidenFromTheirStartRanges)
{
    // Mode 4 starts its height pane at 0 .. 0 and its current pane at -1 .. 1 A: the height
    // widens by whole height steps on both ends, a current beyond its pane is taken in.
    e->m_iSecmSignal = 4;
    e->m_scan.heightStep = 1;
    e->m_scan.low1 = e->m_scan.high1 = 0;
    e->m_scan.low2 = -1;
    e->m_scan.high2 = 1;
    e->PlotSecmPixelDual(dc, 0, 0, 2.5f, 1e-9f);
    EXPECT_EQ(g_iReplotRequest, 1);
    EXPECT_FLOAT_EQ(e->m_scan.low1, -3);
    EXPECT_FLOAT_EQ(e->m_scan.high1, 3);
    g_iReplotRequest = 0;
    e->PlotSecmPixelDual(dc, 1, 0, -0.5f, -1.5f);
    EXPECT_EQ(g_iReplotRequest, 1);
    EXPECT_FLOAT_EQ(e->m_scan.low2, -1.5f);
    EXPECT_FLOAT_EQ(e->m_scan.high1, 3);
    // Inside both ranges the pixel is drawn and asks for nothing.
    g_iReplotRequest = 0;
    e->PlotSecmPixelDual(dc, 2, 0, 1, 1e-9f);
    EXPECT_EQ(g_iReplotRequest, 0);
}
