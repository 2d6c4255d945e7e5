// The x values a data file gives back, against those it is written with, as precise as their
// printed numbers: printing's rounding (half a unit of the last digit, ties included) comes
// back; a point moved by one step, or a sweep that ran elsewhere, does not.
#include "datafile/xreadback.h"

#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kPoints = 200;

// The x values reading rebuilds with the step s: an i-t curve's time at the end of each interval,
// a differential pulse voltammogram's potential one increment after the other from -0.2 V.
float Rebuilt(int technique, float s, int i)
{
    if (technique == tech::IT)
        return static_cast<float>(i + 1) * s;
    float x = -0.2f;
    for (int k = 0; k <= i; ++k)
        x += s;
    return x;
}

// The value as a text prints it, read back.
float Printed(const char* format, float value)
{
    return static_cast<float>(plat::ParseDouble(plat::FormatPlain(format, static_cast<double>(value))));
}

struct XCase
{
    const char* what;
    int technique;
    float step;         ///< the sample interval or the potential increment
    const char* format; ///< how the text printed the x values
    int shifted;        ///< the points from this one on are one step late; -1 none
    bool stored;        ///< the file stores its x values (X math)
    long long lostAt;   ///< the first point that comes back elsewhere; -1 none
};

const XCase kXCases[] = {
    { "times printed in four digits", tech::IT, 0.01f, "%.3e", -1, false, -1 },
    { "potentials printed in three decimals", tech::DPV, 0.0025f, "%.3f", -1, false, -1 },
    // 0.0125 s printed 0.013: half a unit away, a little more as single-precision numbers.
    { "times printed in three decimals, a tie rounded up", tech::IT, 0.0025f, "%.3f", -1, false, -1 },
    { "times printed whole", tech::IT, 0.01f, "%.9g", -1, false, -1 },
    { "every time one interval late", tech::IT, 0.01f, "%.3e", 0, false, 0 },
    { "potentials late from the 51st point", tech::DPV, 0.0025f, "%.3f", 50, false, 50 },
    // Whole numbers show no decimals: potentials that lost theirs ("0") are no sweep's, and
    // times of whole seconds, or written in three figures, come back.
    { "potentials printed as whole numbers", tech::DPV, 0.0025f, "%.0f", -1, false, 0 },
    { "times of whole seconds", tech::IT, 1.0f, "%.0f", -1, false, -1 },
    { "times of whole seconds in three figures", tech::IT, 7.0f, "%.2e", -1, false, -1 },
    { "stored x values come back whatever they are", tech::IT, 0.01f, "%.3e", 0, true, -1 },
};

TEST(XReadBack, PointsComeBackWithinThePrecisionTheyWerePrintedWith)
{
    for (const XCase& c : kXCases) {
        SCOPED_TRACE(c.what);
        CExpData d(1024);
        d.m_iTechnique = c.technique;
        d.m_iPointCount = kPoints;
        d.m_fSampleInterval = c.step;
        d.m_fInitE = -0.2f;
        d.m_fFinalE = 0.3f;
        d.m_fIncrE = c.step;
        d.m_iProcXMath = c.stored ? 1 : 0;
        for (int i = 0; i < kPoints; ++i) {
            const int late = c.shifted >= 0 && i >= c.shifted ? 1 : 0;
            d.m_pX[i] = Printed(c.format, Rebuilt(c.technique, c.step, i + late));
            d.m_pY[i] = 1e-6f * static_cast<float>(i);
        }
        const xreadback::XLost lost = xreadback::FirstXLost(d);
        EXPECT_EQ(lost.point, c.lostAt);
        if (c.lostAt >= 0) {
            EXPECT_FLOAT_EQ(lost.read, Rebuilt(c.technique, c.step, static_cast<int>(c.lostAt)));
            EXPECT_EQ(lost.held, d.m_pX[c.lostAt]);
        }
    }
}

} // namespace
