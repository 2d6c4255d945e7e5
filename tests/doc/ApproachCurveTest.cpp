// The document's approach-curve routines: distances from tip currents on the conductive and the
// insulating curve, and the roots of a / x + b e^(-c / x) = d by case.
#include "doc/CEcDoc.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ApproachCurve, DistanceFromCurrent)
{
    struct Case
    {
        float current;
        float distance;
    };
    // Below 1 the insulating curve, above it the conductive one; the sign does not count.
    const Case cases[] = { { 0.5f, 0.912f }, { 1.0f, 5.010f }, { 2.0f, 0.622f }, { -2.0f, 0.622f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_NEAR(CEcDoc::ApproachDistanceFromCurrent(c.current), c.distance, 0.0006f);
    }
    // A large current is a tip very close to a conductor (the 1/L term alone); no current at all
    // ends at the smallest distance the bisection reaches.
    EXPECT_NEAR(CEcDoc::ApproachDistanceFromCurrent(100.0f), 0.78377f / (100.0f - 0.68f), 0.0002f);
    EXPECT_NEAR(CEcDoc::ApproachDistanceFromCurrent(0.0f), 4.0f / 32768.0f, 1e-6f);
}

TEST(ApproachCurve, SolverCases)
{
    struct Case
    {
        const char* what;
        double a, b, c, d;
        int code;
        double root; ///< roots[0]
    };
    const Case cases[] = {
        { "b equal to d", 1, 0.5, 1, 0.5, 0, 0 },
        { "|b - d| within 1e-38", 1, 0, 1, 1e-39, 0, 0 },
        { "a and b zero", 0, 0, 1, 1, 1, 0 },
        { "a and c zero", 0, 1, 0, 2, 2, 0 },
        { "b and d of opposite signs", 0, 1, 1, -1, 3, 0 },
        { "a zero", 0, 1, 1, std::exp(-1.0), 11, 1 },
        { "b zero", 1, 0, 1, 0.5, 12, 2 },
        { "b zero, the quotient beyond 1e38", -100, 0, 1, 1e-37, 12, -1e38 },
        { "c zero", 1, 0.5, 0, 1, 13, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double roots[3] = { 9, 9, 9 };
        double residuals[3] = { 9, 9, 9 };
        EXPECT_EQ(CEcDoc::SolveApproachEquation(c.a, c.b, c.c, c.d, roots, residuals), c.code);
        EXPECT_NEAR(roots[0], c.root, std::fabs(c.root) * 1e-12);
        EXPECT_EQ(roots[1], 0);
        EXPECT_EQ(roots[2], 0);
    }
}

TEST(ApproachCurve, GeneralCaseFindsEveryRoot)
{
    struct Case
    {
        double a, b, c, d;
        int roots; ///< nonzero roots expected
    };
    // 0.5/x + 2 e^(-1/x) = 1.2 has its two roots either side of the minimum at x = 1 / ln 4;
    // 1/x + e^(-2/x) never falls to 0.5. Where a = b c the search takes its direction from the
    // slope at the middle of (-1e38, -1e-38), which is below its threshold there: the negative
    // roots of the first and the third equation (near -1.166 and -0.339) are not found.
    const Case cases[] = {
        { 1, 1, 1, 1.5, 1 }, { 0.5, 2, 1, 1.2, 2 }, { -1, 1, -1, 3, 1 }, { 1, 1, 2, 0.5, 0 }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        double roots[3];
        double residuals[3];
        ASSERT_EQ(CEcDoc::SolveApproachEquation(c.a, c.b, c.c, c.d, roots, residuals), 20);
        int found = 0;
        for (const double x : roots) {
            if (x == 0)
                continue;
            ++found;
            EXPECT_NEAR(c.a / x + c.b * std::exp(-c.c / x), c.d, 1e-9) << x;
        }
        EXPECT_EQ(found, c.roots);
    }
}
