/*
 * Fits a line of peak height on added concentration and reads the unknown's concentration from it
 * as height over slope. Entered values go from the boxes to members and from there to a point
 * table with the unknown in row 0; CheckPoints validates the entry and hands the table to
 * ComputeLine. TakePoints goes the other way, from table to members.
 */
#include "dataproc/CStdadd.h"

#include "dataproc/CDataMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIdConc[4] = { 1165, 1166, 1167, 1168 };
constexpr int kIdHeight[4] = { 1172, 1173, 1174, 1175 };
constexpr int kIdUnknownConc = 1171;
constexpr int kIdUnknownHeight = 368;
constexpr int kIdSlope = 1159;
constexpr int kIdCorrelation = 1177;
/// Copies of the unknown's point that pin the fitted line to it.
constexpr int kPinCopies = 1000;

} // namespace

CStdadd::CStdadd()
    : CPointAnalysis(380, "Standard Addition", kFileId, "sa", "Standard Addition Error", 0)
{
    AddColumnNotes();
    AddEdit(kIdUnknownConc, "Unknown:").At(kConcX, 20, kNumberWidth, 12);
    AddEdit(kIdUnknownHeight, "").At(kHeightX, 20, kNumberWidth, 12);
    for (int k = 0; k < 4; ++k) {
        const int y = 34 + 14 * k;
        AddEdit(kIdConc[k], "Addition " + std::to_string(k + 1) + ":").At(kConcX, y, kNumberWidth, 12);
        AddEdit(kIdHeight[k], "").At(kHeightX, y, kNumberWidth, 12);
    }
    AddEdit(kIdSlope, "Slope:").At(kConcX, 98, kNumberWidth, 12);
    AddEdit(kIdCorrelation, "Correlation:").At(kConcX, 112, kNumberWidth, 12);
    FinishLayout(112);
}

void CStdadd::DoDataExchange(plat::DataExchange& dx)
{
    for (int k = 0; k < 4; ++k)
        dx.Float(kIdConc[k], m_fConc[k]);
    ExchangeResultsAndHeader(dx);
    for (int k = 0; k < 4; ++k)
        dx.Float(kIdHeight[k], m_fHeight[k]);
    ExchangeUnknownAndTexts(dx);
}

const char* CStdadd::ErrorText(int code) const
{
    switch (code) {
    case 3:
        return "At least 2 data points for standard addition.";
    case 4:
        return "Unknown peak height can not be zero.";
    case 5:
        return "Slope should be greater than zero.";
    case 7:
        return "Not a standard addition data file.";
    case 8:
        return "File must have a .sa extension.";
    default:
        return "";
    }
}

void CStdadd::CollectFromMembers()
{
    // Clearing puts the unknown at added concentration 0 and blanks leftover rows, which would
    // otherwise be counted below.
    std::fill(m_fX, m_fX + kTable, 0.0f);
    std::fill(m_fY, m_fY + kTable, 0.0f);
    m_fY[0] = m_fUnknownHeight;
    for (int k = 0; k < 4; ++k) {
        m_fX[k + 1] = m_fConc[k];
        m_fY[k + 1] = m_fHeight[k];
    }
    // The unknown always counts; the count stops at the first blank addition.
    m_nPoints = 1;
    // A row counts when either number is nonzero. With additions 1 and 3 filled and 2 blank,
    // m_nPoints is 2 and addition 3 is ignored.
    for (int i = 1; i <= 5 && (m_fX[i] != 0.0f || m_fY[i] != 0.0f); ++i)
        ++m_nPoints;
}

void CStdadd::TakePoints()
{
    m_fUnknownConc = m_fX[0];
    m_fUnknownHeight = m_fY[0];
    for (int k = 0; k < 4; ++k) {
        m_fConc[k] = m_fX[k + 1];
        m_fHeight[k] = m_fY[k + 1];
    }
}

std::string CStdadd::PointEntry(int k, bool height) const
{
    const std::string column = height ? "Peak Height of " : "Concentration of ";
    if (k == 0)
        return column + "Unknown";
    return k <= 4 ? column + "Addition " + std::to_string(k) : std::string();
}

int CStdadd::ComputeLine()
{
    if (m_nPoints == 2) {
        // One addition: the line through the two points. An addition of concentration 0 gives
        // no slope at all; it is refused below like a falling line.
        m_fSlope = m_fX[1] != 0.0f ? (m_fY[1] - m_fY[0]) / m_fX[1] : 0.0f;
        m_fCorrelation = 1.0f;
    } else {
        CDataMath math;
        std::copy(m_fX, m_fX + m_nPoints, math.m_pX);
        std::copy(m_fY, m_fY + m_nPoints, math.m_pY);
        // With two additions the table has 3 points, so the fit takes 1003, of which 1001 lie on
        // the unknown's point; that weight makes the line pass almost exactly through it. The
        // correlation comes from the same padded set.
        std::fill(math.m_pX + m_nPoints, math.m_pX + m_nPoints + kPinCopies, m_fX[0]);
        std::fill(math.m_pY + m_nPoints, math.m_pY + m_nPoints + kPinCopies, m_fY[0]);
        math.LinearFit(0, m_nPoints + kPinCopies);
        m_fSlope = math.m_fSlope;
        m_fCorrelation = math.m_fCorrelation;
    }
    m_fUnknownConc = 0.0f;
    if (m_fSlope > 0.0f && std::isfinite(m_fSlope)) {
        // The line reaches height 0 at minus this concentration: height 2 and slope 0.5 give 4.
        m_fUnknownConc = m_fY[0] / m_fSlope;
        return 1;
    }
    ShowError(5);
    return 0;
}

int CStdadd::CheckPoints()
{
    if (!CollectPoints())
        return 0;
    // A zero height would give concentration 0 whatever the slope, so it is refused before the
    // point count and the fit.
    if (m_fUnknownHeight == 0.0f) {
        ShowError(4);
        return 0;
    }
    if (m_nPoints < 2) {
        ShowError(3);
        return 0;
    }
    return ComputeLine();
}

void CStdadd::OnCalculate()
{
    // After error 5 the boxes keep what they showed.
    const float slope = m_fSlope;
    const float correlation = m_fCorrelation;
    const float conc = m_fUnknownConc;
    if (CheckPoints()) {
        UpdateData(false);
        return;
    }
    // ComputeLine has already stored its rejected slope and set the concentration to 0, so all
    // three results are put back.
    m_fSlope = slope;
    m_fCorrelation = correlation;
    m_fUnknownConc = conc;
}
