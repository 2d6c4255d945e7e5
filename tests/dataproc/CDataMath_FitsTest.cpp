// Straight-line fit, orthogonal and best-subset polynomials, Gauss-Jordan inversion.
#include "ReferenceData.h"
#include "dataproc/CDataMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The fitted range is half open and starts at index 10 of the buffers, so a fit that ignored its
// first index or took in the last one would read points outside the case.
TEST(LinearFit, SlopeInterceptAndCorrelation)
{
    // The last two rows have no spread in one direction. Equal y still give a slope of 0 and the
    // intercept 3, with the undefined correlation set to 0, while equal x leave no slope to
    // compute and all three results are 0.
    const struct
    {
        const char* what;
        std::vector<float> x;
        std::vector<float> y;
        float slope;
        float intercept;
        float correlation;
    } cases[] = {
        { "two points are too few", { 0, 1 }, { 1, 3 }, 0, 0, 0 },
        { "exact points on y = 2x + 1", { 0, 1, 2, 3, 4 }, { 1, 3, 5, 7, 9 }, 2, 1, 1 },
        { "falling line", { 1, 2, 3 }, { 0, -1, -2 }, -1, 1, -1 },
        { "flat line has no correlation", { 1, 2, 3 }, { 3, 3, 3 }, 0, 3, 0 },
        { "identical x give zeros, not NaN", { 2, 2, 2, 2 }, { 1, 5, 2, 7 }, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataMath m;
        // The results start at 99 so that a case expecting 0 shows that LinearFit wrote the zeros,
        // even for the two points it refuses to fit.
        m.m_fSlope = m.m_fIntercept = m.m_fCorrelation = 99.0f;
        for (std::size_t k = 0; k < c.x.size(); ++k) {
            m.m_pX[10 + k] = c.x[k];
            m.m_pY[10 + k] = c.y[k];
        }
        m.LinearFit(10, 10 + static_cast<int>(c.x.size()));
        EXPECT_FLOAT_EQ(m.m_fSlope, c.slope);
        EXPECT_FLOAT_EQ(m.m_fIntercept, c.intercept);
        EXPECT_FLOAT_EQ(m.m_fCorrelation, c.correlation);
    }
}

// Loads fit points (x in m_pWorkRe, y in m_pWorkIm) and evaluation points x in m_pX.
void LoadFit(CDataMath& m, const std::vector<double>& x, const std::vector<double>& y)
{
    for (std::size_t k = 0; k < x.size(); ++k) {
        m.m_pWorkRe[k] = static_cast<float>(x[k]);
        m.m_pWorkIm[k] = static_cast<float>(y[k]);
        // The fit's own x values serve as evaluation points too, so after a fit m_pSpare[k] can be
        // compared directly with y[k].
        m.m_pX[k] = static_cast<float>(x[k]);
    }
    m.m_nCount = static_cast<int>(x.size());
    m.m_nFitPoints = static_cast<int>(x.size());
}

TEST(Polynomials, BothMethodsRecoverAnExactCubic)
{
    // Coefficients are in ascending powers. At the first point, x = -2, they give 0.5 + 2.5 + 3 -
    // 1 = 5. These x and y fit single precision exactly, so LoadFit's conversion to float adds no
    // error of its own.
    const double c[] = { 0.5, -1.25, 0.75, 0.125 };
    std::vector<double> x;
    std::vector<double> y;
    for (int k = 0; k < 20; ++k) {
        x.push_back(-2.0 + 0.25 * k);
        y.push_back(c[0] + c[1] * x.back() + c[2] * x.back() * x.back() + c[3] * std::pow(x.back(), 3));
    }
    for (bool subset : { false, true }) {
        SCOPED_TRACE(subset ? "best subset" : "orthogonal");
        CDataMath m;
        LoadFit(m, x, y);
        // The subset fit takes no arguments and depends on the order set here and the counts set
        // by LoadFit; the orthogonal fit is given its point count and order in the call.
        m.m_iOrder = 3;
        if (subset)
            m.FitBestSubsetPolynomial();
        else
            m.FitOrthogonalPolynomial(20, 3);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(m.m_dCoef[k], c[k], 1e-5) << "coefficient " << k;
        // Coefficients above the order have to be exactly zero, not merely small, up to the end of
        // the array.
        for (int k = 4; k < CDataMath::kMaxCoef; ++k)
            EXPECT_EQ(m.m_dCoef[k], 0.0);
        for (int k = 0; k < 20; ++k)
            EXPECT_NEAR(m.m_pSpare[k], y[static_cast<std::size_t>(k)], 1e-5) << "evaluated at " << k;
    }
}

TEST(Polynomials, OrthogonalFitIsTheLeastSquaresPolynomial)
{
    const std::vector<double> ref = ectest::LoadReference("polyfit.txt");
    // The reference holds four coefficients and then 40 pairs, x at 4 + 2k and y at 5 + 2k. The
    // last pair is at 82 and 83, so a shorter file has to stop the test before the loop indexes
    // past its end.
    ASSERT_EQ(ref.size(), 4u + 80);
    std::vector<double> x;
    std::vector<double> y;
    for (int k = 0; k < 40; ++k) {
        x.push_back(ref[4 + 2 * k]);
        y.push_back(ref[5 + 2 * k]);
    }
    CDataMath m;
    LoadFit(m, x, y);
    m.m_iOrder = 3;
    m.FitOrthogonalPolynomial(40, 3);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(m.m_dCoef[k], ref[k], 1e-4) << "coefficient " << k;
}

TEST(Polynomials, SubsetFitOfTwoSymmetricPointsAndTooFewPoints)
{
    // x = -1 and 1 make the normal matrix diagonal; the fit is still the line through them.
    CDataMath m;
    // The x values sum to 0, which leaves 2 and 2 on the diagonal. The right sides are 1 + 5 = 6
    // and -1 + 5 = 4, hence the intercept 3 and the slope 2.
    LoadFit(m, { -1.0, 1.0 }, { 1.0, 5.0 });
    m.m_iOrder = 1;
    m.FitBestSubsetPolynomial();
    EXPECT_DOUBLE_EQ(m.m_dCoef[0], 3.0);
    EXPECT_DOUBLE_EQ(m.m_dCoef[1], 2.0);
    EXPECT_FLOAT_EQ(m.m_pSpare[0], 1.0f);
    EXPECT_FLOAT_EQ(m.m_pSpare[1], 5.0f);

    // Fewer fit points than coefficients: no subset to try, a zero polynomial.
    CDataMath few;
    LoadFit(few, { 0.0, 1.0 }, { 1.0, 2.0 });
    // The stale 7 shows that the refused fit clears old coefficients: order 3 needs four points
    // and only two are loaded.
    few.m_dCoef[0] = 7.0;
    few.m_iOrder = 3;
    few.FitBestSubsetPolynomial();
    EXPECT_EQ(few.m_dCoef[0], 0.0);
    EXPECT_EQ(few.m_pSpare[1], 0.0f);

    // With no fit point at all the orthogonal fit's coefficient becomes 1e20, as designed.
    CDataMath none;
    none.FitOrthogonalPolynomial(0, 0);
    EXPECT_EQ(none.m_dCoef[0], 1e20);
}

TEST(GaussJordan, InvertsWithFullPivotingAndSurvivesSingularInput)
{
    // The matrix routines count rows and columns from 1, which is why values[r][k] goes to a[r +
    // 1][k + 1] and the checks below run from 1 to 3.
    CDataMath::Matrix a = {};
    CDataMath::Matrix c = {};
    // The determinant is -2 - 3 = -5, so the inverse exists although elimination cannot start from
    // the top left element.
    const double values[3][3] = { { 0, 2, 1 }, { 1, 1, 0 }, { 3, 0, 1 } }; // zero first pivot
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k)
            a[r + 1][k + 1] = values[r][k];
    }
    CDataMath::InvertMatrix(3, a, c);
    for (int r = 1; r <= 3; ++r) {
        for (int k = 1; k <= 3; ++k) {
            double product = 0.0;
            // The product uses a as it stands after the call, so it gives the identity only if
            // InvertMatrix leaves its input intact as well as filling c correctly.
            for (int j = 1; j <= 3; ++j)
                product += a[r][j] * c[j][k];
            EXPECT_NEAR(product, r == k ? 1.0 : 0.0, 1e-12) << r << "," << k;
            EXPECT_EQ(a[r][k], values[r - 1][k - 1]) << "the input is restored";
        }
    }

    // A singular matrix finishes with its zero pivot replaced; an all-NaN one finishes too.
    CDataMath::Matrix singular = {};
    // The second row is twice the first. Eliminating with the pivot 4 leaves 1 - 2 * 2 / 4 = 0,
    // the zero pivot that would otherwise be divided by.
    singular[1][1] = 1.0;
    singular[1][2] = 2.0;
    singular[2][1] = 2.0;
    singular[2][2] = 4.0;
    CDataMath::GaussJordan(2, singular);
    EXPECT_TRUE(std::isfinite(singular[1][1]));
    CDataMath::Matrix nan = {};
    // Comparisons with NaN are false, so a search for the largest element finds none here.
    // Reaching SUCCEED is the whole check: GaussJordan must neither hang nor index with a pivot it
    // never found.
    for (int r = 1; r <= 3; ++r) {
        for (int k = 1; k <= 3; ++k)
            nan[r][k] = NAN;
    }
    CDataMath::GaussJordan(3, nan);
    SUCCEED();
}

} // namespace
