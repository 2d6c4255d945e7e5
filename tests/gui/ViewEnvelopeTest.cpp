// Long curves are drawn as the envelope of each device pixel column: the picture is the one
// that drawing every point gives, pixel for pixel (a 1 M-point voltammogram, a noisy i-t
// record, an impedance plot, and many small curves with pen-ups, new styles, thinned walks,
// wide pens, reversed axes and points outside a zoomed range).
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/OffscreenApp.h"
#include "gui/QPainterDC.h"
#include "support/TempHome.h"
#include "view/CEcView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ViewEnvelope : public testing::Test
{
protected:
    static void SetUpTestSuite() { gui::EnsureGuiApp(); }
    void SetUp() override
    {
        saved = g_iDataLength;
        savedSize = g_iCurveSize[0];
        // The curves alone: results would rebuild the display arrays from the raw data, which
        // these documents leave empty.
        savedShow[0] = g_iGraphShow[6];
        savedShow[1] = g_iGraphShow[9];
        g_iGraphShow[6] = g_iGraphShow[9] = 0;
    }
    void TearDown() override
    {
        g_iDataLength = saved;
        g_iCurveSize[0] = savedSize;
        g_iGraphShow[6] = savedShow[0];
        g_iGraphShow[9] = savedShow[1];
    }

    // A document of n points (the data length setting that holds them) filled by fill(i, x, y).
    std::unique_ptr<CEcDoc> Document(int technique, int n, const std::function<void(int, float&, float&)>& fill)
    {
        int setting = 0;
        while ((131072 << setting) < n)
            ++setting;
        g_iDataLength = setting;
        auto doc = std::make_unique<CEcDoc>();
        EXPECT_GE(doc->GetDataLength(), n);
        CParamBlock& s = doc->m_setup;
        CParamBlock& d = doc->m_data;
        s.m_iTechnique = d.m_iTechnique = technique;
        s.m_iPointCount = d.m_iPointCount = n;
        d.m_iWindowFirst = 0;
        d.m_iWindowLast = n;
        for (int i = 0; i < n; ++i)
            fill(i, doc->m_pDispX[i], doc->m_pDispY[i]);
        return doc;
    }

    // The view drawn with every point and with the envelope; the number of pixels that differ.
    static int Differences(CEcDoc& doc, int width, int height, const std::function<void(CEcView&)>& setup = {})
    {
        // Both pictures are drawn from the arrays filled here: a paint of step data makes the
        // display arrays from the present data again once it has drawn them.
        const int n = doc.GetDataLength();
        const std::vector<float> x(doc.m_pDispX, doc.m_pDispX + n);
        const std::vector<float> y(doc.m_pDispY, doc.m_pDispY + n);
        const CParamBlock data = doc.m_data;
        QImage images[2];
        for (int envelope = 0; envelope < 2; ++envelope) {
            std::copy(x.begin(), x.end(), doc.m_pDispX);
            std::copy(y.begin(), y.end(), doc.m_pDispY);
            doc.m_data = data;
            CEcView view;
            view.AttachDocument(&doc);
            view.SetClientSize(width, height);
            if (setup)
                setup(view);
            view.m_iEnvelopeFrom = envelope ? 16 : INT_MAX;
            g_iLastPaintTechnique = doc.m_setup.m_iTechnique;
            g_iLastPaintEditor = 0;
            gui::QPainterDC dc(width, height, 96, false, plat::RGB(255, 255, 255));
            view.Draw(dc);
            EXPECT_EQ(view.m_iGraphDrawn, 1);
            images[envelope] = dc.Image();
        }
        int differences = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differences += images[0].pixel(x, y) != images[1].pixel(x, y);
        return differences;
    }

    // Uniform numbers in [-1, 1), the same on every run.
    float Noise()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }

    ectest::TempHome home;
    std::uint32_t seed = 2024u;
    int saved = 0;
    int savedSize = 1;
    int savedShow[2] = {};
};

TEST_F(ViewEnvelope, LongRecordsLookTheSame)
{
    const int n = 1 << 20;
    {
        SCOPED_TRACE("cyclic voltammogram");
        auto doc = Document(tech::CV, n, [this](int i, float& x, float& y) {
            const int half = n / 2;
            const float e =
                i < half ? 0.5f - static_cast<float>(i) / half : -0.5f + static_cast<float>(i - half) / half;
            const float wave = 1.0f / (1.0f + std::exp((e - 0.05f) / 0.0257f));
            x = e;
            y = (i < half ? 1e-5f * wave : -1e-5f * (1.0f - wave)) + 2e-8f * Noise();
        });
        EXPECT_EQ(Differences(*doc, 1600, 1000), 0);
    }
    {
        SCOPED_TRACE("noisy i-t curve");
        auto doc = Document(tech::IT, n, [this](int i, float& x, float& y) {
            x = 1e-3f * static_cast<float>(i);
            y = 1e-6f / std::sqrt(1.0f + x) + 2e-7f * Noise();
        });
        EXPECT_EQ(Differences(*doc, 1600, 1000), 0);
    }
    {
        SCOPED_TRACE("impedance plot");
        auto doc = Document(tech::IMP, n, [this](int i, float& x, float& y) {
            const double phase = M_PI * static_cast<double>(i) / n;
            x = static_cast<float>(100.0 + 500.0 * (1.0 - std::cos(phase))) + 0.5f * Noise();
            y = static_cast<float>(500.0 * std::sin(phase)) + 0.5f * Noise();
        });
        EXPECT_EQ(Differences(*doc, 1600, 1000), 0);
    }
}

TEST_F(ViewEnvelope, ManySmallCurvesLookTheSame)
{
    // Short curves at small sizes show the line ends: each random case draws 2,000 points into a
    // window of 200 x 150 with some of pen-ups, new styles, thinning, wide pens, reversed axes,
    // points beyond a zoomed range and points that are not numbers.
    for (int c = 0; c < 60; ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const int techniques[] = { tech::CV, tech::IT, tech::CA, tech::IMP };
        const int technique = techniques[c % 4];
        const int n = 2000;
        const float slope = 0.2f * Noise();
        const float noise = std::fabs(Noise());
        const bool gaps = c % 5 == 1;
        auto doc = Document(technique, n, [&](int i, float& x, float& y) {
            x = technique == tech::CV ? std::fabs(static_cast<float>(i % 1000) - 500.0f) : static_cast<float>(i);
            y = slope * static_cast<float>(i) + 30.0f * noise * Noise();
            if (gaps && i % 97 == 5)
                y = std::nanf("");
        });
        CParamBlock& d = doc->m_data;
        if (technique == tech::CA) {
            d.m_iSegmentPoints = 150 + c;
            d.m_fSegments = 5.0f;
        }
        if (c % 3 == 2) {
            // Two blocks of data: the default rule starts a new curve style at n.
            d.m_iPointCount = doc->m_setup.m_iPointCount = n / 2;
        }
        doc->m_iCurveInterval[0] = c % 7 == 3 ? 2 : (c % 7 == 6 ? 3 : 1);
        g_iCurveSize[0] = c % 4 == 1 ? 3 : 1;
        const bool zoom = c % 6 == 4;
        const bool reverse = c % 8 == 5;
        EXPECT_EQ(Differences(*doc,
                              200,
                              150,
                              [&](CEcView& view) {
                                  if (zoom) {
                                      doc->m_iZoomed = 1;
                                      view.m_fXMin = 300.0f;
                                      view.m_fXMax = 900.0f;
                                      view.m_fYMin = -10.0f;
                                      view.m_fYMax = 10.0f;
                                  }
                                  if (reverse)
                                      doc->m_iXInvert = 1;
                              }),
                  0);
    }
}

} // namespace
