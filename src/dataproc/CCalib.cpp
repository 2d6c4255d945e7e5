/*
 * Fits a straight line through the standards and reads the unknown's concentration off it. The
 * boxes' members are packed into the point table m_fX and m_fY, and TakePoints unpacks that table
 * again. OnCalculate runs CheckPoints, then FitLine, then shows the members; the test for a flat
 * line comes last because it needs the slope just fitted.
 */
#include "dataproc/CCalib.h"

#include "dataproc/CDataMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIdConc[6] = { 1165, 1166, 1167, 1168, 1169, 1170 };
constexpr int kIdHeight[6] = { 1172, 1173, 1174, 1175, 1176, 367 };
constexpr int kIdUnknownConc = 1171;
constexpr int kIdUnknownHeight = 368;
constexpr int kIdSlope = 1159;
constexpr int kIdIntercept = 1160;
constexpr int kIdCorrelation = 1177;

} // namespace

CCalib::CCalib()
    : CPointAnalysis(378, "Calibration Curve", kFileId, "cal", "Calibration Curve Error", kMaxTextChars)
{
    AddColumnNotes();
    for (int k = 0; k < 6; ++k) {
        // Rows lie 14 units apart from 20, so the sixth standard is at 90 and the unknown's fixed
        // 104 below is the next row.
        const int y = 20 + 14 * k;
        AddEdit(kIdConc[k], "Standard " + std::to_string(k + 1) + ":").At(kConcX, y, kNumberWidth, 12);
        AddEdit(kIdHeight[k], "").At(kHeightX, y, kNumberWidth, 12);
    }
    AddEdit(kIdUnknownConc, "Unknown:").At(kConcX, 104, kNumberWidth, 12);
    AddEdit(kIdUnknownHeight, "").At(kHeightX, 104, kNumberWidth, 12);
    AddEdit(kIdSlope, "Slope:").At(kConcX, 126, kNumberWidth, 12);
    AddEdit(kIdIntercept, "Intercept:").At(kConcX, 140, kNumberWidth, 12);
    AddEdit(kIdCorrelation, "Correlation:").At(kConcX, 154, kNumberWidth, 12);
    FinishLayout(126);
}

void CCalib::DoDataExchange(plat::DataExchange& dx)
{
    for (int k = 0; k < 6; ++k)
        dx.Float(kIdConc[k], m_fConc[k]);
    ExchangeResultsAndHeader(dx);
    dx.Float(kIdIntercept, m_fIntercept);
    for (int k = 0; k < 6; ++k)
        dx.Float(kIdHeight[k], m_fHeight[k]);
    ExchangeUnknownAndTexts(dx);
}

const char* CCalib::ErrorText(int code) const
{
    // Code 7 is the one ReadDefinitionFile reports for a foreign or damaged file; a code without a
    // text gives an empty string, not null.
    switch (code) {
    case 3:
        return "At least 3 data points for calibration curve.";
    case 5:
        return "Slope can not be zero: the unknown has no concentration.";
    case 7:
        return "Not a calib data file.";
    case 8:
        return "File must have a .cal extension.";
    default:
        return "";
    }
}

void CCalib::CollectFromMembers()
{
    // Clearing first keeps slots 6 to 8 at zero, since the loop and the unknown fill just 0 to 5
    // and 9.
    std::fill(m_fX, m_fX + kTable, 0.0f);
    std::fill(m_fY, m_fY + kTable, 0.0f);
    for (int k = 0; k < 6; ++k) {
        m_fX[k] = m_fConc[k];
        m_fY[k] = m_fHeight[k];
    }
    m_fX[9] = m_fUnknownConc;
    m_fY[9] = m_fUnknownHeight;
    // Standard 1 always counts; the count stops at the first blank standard.
    m_nPoints = 1;
    // A standard is blank when both its numbers are 0, so a concentration of 0 with a height still
    // counts. With standards 1, 2, 3 and 5 filled, the count stops at 3 and standard 5 stays out
    // of the fit.
    for (int i = 1; i <= 5 && (m_fX[i] != 0.0f || m_fY[i] != 0.0f); ++i)
        ++m_nPoints;
}

void CCalib::TakePoints()
{
    for (int k = 0; k < 6; ++k) {
        m_fConc[k] = m_fX[k];
        m_fHeight[k] = m_fY[k];
    }
    m_fUnknownConc = m_fX[9];
    m_fUnknownHeight = m_fY[9];
}

std::string CCalib::PointEntry(int k, bool height) const
{
    const std::string column = height ? "Peak Height of " : "Concentration of ";
    if (k < 6)
        return column + "Standard " + std::to_string(k + 1);
    // Slots 6 to 8 have no box and give an empty name; slot 2 with height set gives "Peak Height
    // of Standard 3".
    return k == 9 ? column + "Unknown" : std::string();
}

void CCalib::FitLine()
{
    CDataMath math;
    std::copy(m_fX, m_fX + m_nPoints, math.m_pX);
    std::copy(m_fY, m_fY + m_nPoints, math.m_pY);
    math.LinearFit(0, m_nPoints);
    m_fSlope = math.m_fSlope;
    m_fIntercept = math.m_fIntercept;
    m_fCorrelation = math.m_fCorrelation;
    // A falling line serves as well as a rising one: peaks that the data show as negative
    // currents give negative heights.
    m_fUnknownConc = 0.0f;
    // A height of 0 means no unknown was entered. With slope 2 and intercept 1, a height of 7
    // gives (7 - 1) / 2 = 3.
    if (m_fUnknownHeight != 0.0f && HasSlope())
        m_fUnknownConc = (m_fUnknownHeight - m_fIntercept) / m_fSlope;
}

bool CCalib::HasSlope() const
{
    // The finite test also turns away an infinite or NaN slope, which would otherwise pass as not
    // zero.
    return m_fSlope != 0.0f && std::isfinite(m_fSlope);
}

// Call this after FitLine, as it judges the slope that the fit left behind.
bool CCalib::UnknownOffTheLine() const
{
    // Standards of one concentration make no line at all; the plot says that in its own words.
    const bool oneConcentration = std::all_of(m_fX, m_fX + m_nPoints, [this](float x) { return x == m_fX[0]; });
    return m_fUnknownHeight != 0.0f && !HasSlope() && !oneConcentration;
}

int CCalib::CheckPoints()
{
    if (!CollectPoints())
        return 0;
    if (m_nPoints < 3) {
        ShowError(3);
        return 0;
    }
    return 1;
}

void CCalib::OnCalculate()
{
    if (!CheckPoints())
        return;
    // The fit is shown; a flat line gives no concentration for the unknown's height, which is
    // said, the unknown's box holding the 0 of no concentration.
    FitLine();
    UpdateData(false);
    if (UnknownOffTheLine())
        ShowError(5);
}
