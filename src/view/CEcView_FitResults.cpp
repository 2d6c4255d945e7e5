// The straight line of the analysis plots (X-Y, calibration, standard addition, peak parameter,
// semilog, polarization resistance) drawn over the plot box with its results beside the graph,
// the Levich and Koutecky-Levich reports, and the conversions that turn data points into the
// ends of marked lines.
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/numtext.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

namespace {

// Canvas offset of a data value over a range, truncated toward zero; a value that does not fit
// an int (an empty range) stays at the range's start.
int Offset(int span, float v, float low, float high)
{
    return plat::ToIntChecked(static_cast<double>((v - low) / (high - low) * static_cast<float>(span)), 0);
}

} // namespace

void CEcView::DataToDevicePoint(float x, float y, int end)
{
    const CEcDoc* doc = GetDocument();
    const int dx = Offset(m_iPlotX2 - m_iPlotX1, x, m_fXMin, m_fXMax);
    const int dy = Offset(m_iPlotY2 - m_iPlotY1, y, m_fYMin, m_fYMax);
    int cx = doc && IsXAxisReversed(*doc) ? m_iPlotX2 - dx : m_iPlotX1 + dx;
    int cy = doc && IsYAxisReversed(*doc) ? m_iPlotY2 - dy : m_iPlotY1 + dy;
    cx = std::clamp(cx, m_iPlotX1, m_iPlotX2);
    cy = std::clamp(cy, m_iPlotY1, m_iPlotY2);
    if (m_iMarkCount == 1)
        (end == 0 ? m_ptMark1From : m_ptMark1To) = { cx, cy };
    else if (m_iMarkCount == 2)
        (end == 0 ? m_ptMark2From : m_ptMark2To) = { cx, cy };
    if (end != 0)
        ++m_iMarkCount;
}

void CEcView::DataToDevicePointInBox(float x, float y, int end)
{
    const CEcDoc* doc = GetDocument();
    const int dx = Offset(m_iPlotX2 - m_iPlotX1, x, m_fXMin, m_fXMax);
    const int dy = Offset(m_iPlotY2 - m_iPlotY1, y, m_fYMin, m_fYMax);
    const int cx = doc && IsXAxisReversed(*doc) ? m_iPlotX2 - dx : m_iPlotX1 + dx;
    const int cy = doc && IsYAxisReversed(*doc) ? m_iPlotY2 - dy : m_iPlotY1 + dy;
    const bool inside = cx >= m_iPlotX1 && cx <= m_iPlotX2 && cy >= m_iPlotY1 && cy <= m_iPlotY2;
    (end == 0 ? m_ptMark2From : m_ptMark2To) = inside ? plat::Point { cx, cy } : plat::Point {};
}

void CEcView::SetFitLineEnds(float x1, float x2, float x3)
{
    const float s = m_fLineSlope;
    const float b = m_fLineIntercept;
    float lo = std::clamp(std::min({ x1, x2, x3 }), m_fXMin, m_fXMax);
    float hi = std::clamp(std::max({ x1, x2, x3 }), m_fXMin, m_fXMax);
    // Each end moves to where the line leaves the displayed y range.
    const auto within = [&](float& x) {
        float y = s * x + b;
        if (y > m_fYMax) {
            y = m_fYMax;
            x = (m_fYMax - b) / s;
        }
        if (y < m_fYMin) {
            y = m_fYMin;
            x = (m_fYMin - b) / s;
        }
        return y;
    };
    const float ylo = within(lo);
    const float yhi = within(hi);
    DataToDevicePoint(lo, ylo, 0);
    DataToDevicePoint(hi, yhi, 1);
}

void CEcView::DrawFitLine(plat::DrawContext& dc, float x1, float x2, float x3)
{
    const int count = m_iMarkCount;
    m_iMarkCount = 1;
    SetFitLineEnds(x1, x2, x3);
    dc.SetROP2(plat::R2_NOT);
    if (m_ptMark1From.y != 0 && m_ptMark1To.y != 0) {
        dc.MoveTo(m_ptMark1To);
        dc.LineTo(m_ptMark1From);
    }
    m_iMarkCount = count;
}

void CEcView::ResultLine(plat::DrawContext& dc, const std::string& text, float step, int x)
{
    const int y = 9500 - plat::ToIntChecked(static_cast<double>(static_cast<float>(m_iLineHeight) * m_fLineIndex), 0);
    dc.TextOut(x, y, text);
    m_columnTexts.push_back({ { x, y }, text });
    m_fLineIndex += step;
}

void CEcView::ResultTextSetUp(plat::DrawContext& dc)
{
    dc.SetTextColor(viewfields::ResultsColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
}

void CEcView::WritePolarizationResistance(plat::DrawContext& dc, int currentDensity)
{
    const CEcDoc* doc = GetDocument();
    const float* x = doc->m_pDispX;
    const float* y = doc->m_pDispY;
    const int n = std::min(viewfields::PlotPoints(*doc), doc->GetDataLength());
    // The potential where the current changes sign, at the point of the smaller current.
    for (int i = 0; i + 1 < n; ++i) {
        if ((y[i] >= 0.0f && y[i + 1] <= 0.0f) || (y[i] <= 0.0f && y[i + 1] >= 0.0f)) {
            const float a = std::fabs(y[i]);
            const float b = std::fabs(y[i + 1]);
            const float e = b < a ? x[i + 1] : x[i];
            ResultLine(dc, plat::Format("E (V, i=0) = %.3f ", static_cast<double>(e)));
            break;
        }
    }
    // A line without a slope, or one whose inverse is no number, gives the resistance of no
    // slope.
    m_fLineSlope = std::fabs(m_fLineSlope);
    m_fLineSlope = m_fLineSlope > 0.0f && std::isfinite(1.0f / m_fLineSlope) ? 1.0f / m_fLineSlope : 1e20f;
    const std::string r = FormatValue(m_fLineSlope);
    m_szLine = r;
    ResultLine(dc, currentDensity ? plat::Format("R = %s ohm cm^2", r.c_str()) : plat::Format("Polar. R = %s ohm", r.c_str()));
    m_fLineCorrelation = std::fabs(m_fLineCorrelation);
    if (std::isfinite(m_fLineCorrelation))
        ResultLine(dc, plat::Format("Cor = %.5f", static_cast<double>(m_fLineCorrelation)), 1.5f);
}

void CEcView::DrawFitResults(plat::DrawContext& dc)
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    const plat::PenDesc pen = dc.SetPen({ plat::PS_SOLID, 1, 0 });
    const plat::FontDesc font = dc.SetFont(viewfields::ScaledFont(viewfields::ResultsFont(), m_iFontScale));

    const int kind = doc->m_iPeakParamKind;
    const bool zeroIntercept = doc->m_iPeakParamZeroIntercept && (kind == 0 || kind == 1 || kind == 3 || kind == 4);
    if (doc->m_iStdAddPlot) {
        m_fLineSlope = g_fStdAddSlope;
        m_fLineIntercept = g_fStdAddIntercept;
        m_fLineCorrelation = g_fStdAddCorrelation;
    } else {
        // The fit through the origin: 100000 points, the display points filled up with (0, 0)
        // points that pull the line through the origin.
        constexpr int kZeroFitPoints = 100000;
        const int n = std::clamp(viewfields::PlotPoints(*doc), 0, doc->GetDataLength());
        const int count = zeroIntercept ? kZeroFitPoints : n;
        CDataMath math(std::max({ count, n, 1 }));
        if (math.IsAllocated()) {
            std::copy(doc->m_pDispX, doc->m_pDispX + std::min(n, count), math.m_pX);
            std::copy(doc->m_pDispY, doc->m_pDispY + std::min(n, count), math.m_pY);
            math.LinearFit(0, count);
            m_fLineSlope = math.m_fSlope;
            m_fLineIntercept = zeroIntercept ? 0.0f : math.m_fIntercept;
            m_fLineCorrelation = math.m_fCorrelation;
        }
    }
    DrawFitLine(dc, m_fXMin, m_fXMin, m_fXMax);

    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    ResultTextSetUp(dc);
    if (doc->m_iSpecialPlot) {
        WritePolarizationResistance(dc, doc->m_setup.m_iCurrentDensity);
    } else {
        // A value the fit or the analysis could not form (points at no number, a zero slope
        // divided by) is left out with its line.
        if (std::isfinite(m_fLineSlope))
            ResultLine(dc, "Slp = " + FormatValue(m_fLineSlope));
        if (!doc->m_iStdAddPlot && std::isfinite(m_fLineIntercept))
            ResultLine(dc, "Int = " + FormatValue(m_fLineIntercept));
        if (std::isfinite(m_fLineCorrelation))
            ResultLine(dc, plat::Format("Cor = %.5f", static_cast<double>(m_fLineCorrelation)), 1.5f);
        if (((doc->m_iCalibPlot && g_fSampleConc != 0.0f) || doc->m_iStdAddPlot) && std::isfinite(g_fSampleConc))
            ResultLine(dc, "Conc. = " + FormatValue(g_fSampleConc), 1.5f);
        if (doc->m_iPeakParamSolve && (kind == 3 || kind == 4))
            DrawLevichReport(dc, kind);
    }
    dc.SetPen(pen);
    dc.SetFont(font);
}

void CEcView::DrawLevichReport(plat::DrawContext& dc, int kind)
{
    const CEcDoc* doc = GetDocument();
    const float c = doc->m_fLevichConc;
    const float cp = c / 1000.0f;
    const float r = doc->m_fLevichDiameter / 2.0f / 10.0f;
    const float area = r * r * 3.1415925f;
    const float nu = doc->m_fLevichViscosity;
    const float n = doc->m_fLevichElectrons;
    const float d = doc->m_fLevichDiffusion;
    const float f = 96485.0f;
    const float s = m_fLineSlope;
    const float e1 = 0.666666f;
    const float e2 = -0.1666666f;
    const bool kl = kind == 4;

    if (!kl) {
        m_fLineIndex += 2.5f;
    } else if (m_fLineIntercept > 0.0f && std::isfinite(1.0f / m_fLineIntercept)) {
        ResultLine(dc, plat::Format("ik (A) = %.3e ", static_cast<double>(1.0f / m_fLineIntercept)), 2.0f);
    }
    // The parameter solved from the slope: Levich s = K, Koutecky-Levich s = 1 / K, with K the
    // product 0.62 n F A D^e1 nu^e2 C', its factors multiplied left to right in the report's order.
    // A known value that makes the denominator 0 leaves the result out.
    const float nuE = std::pow(nu, e2);
    const float dE = std::pow(d, e1);
    float value = 0.0f;
    bool valid = true;
    const auto solve = [&](float denominator) {
        if (denominator == 0.0f || !std::isfinite(denominator)) {
            valid = false;
            return 0.0f;
        }
        return (kl ? 1.0f : s) / denominator;
    };
    const int target = doc->m_iPeakParamTarget;
    switch (target) {
    case 0:
        value = 1000.0f * solve(kl ? nuE * dE * 0.62f * n * f * area * s : nuE * dE * 0.62f * n * f * area);
        break;
    case 1:
        value = solve(kl ? nuE * dE * 0.62f * n * f * cp * s : nuE * dE * 0.62f * n * f * cp);
        break;
    case 2:
        if (kl) {
            value = solve(std::pow(dE * cp * 0.62f * n * f * area * s, -6.0f));
        } else {
            const float q = solve(dE * cp * 0.62f * n * f * area);
            value = std::pow(q, -6.0f);
        }
        break;
    case 3:
        value = solve(kl ? nuE * dE * cp * area * f * 0.62f * s : nuE * dE * cp * area * f * 0.62f);
        break;
    case 4:
        if (kl) {
            value = solve(std::pow(nuE * cp * 0.62f * n * f * area * s, 1.5f));
        } else {
            const float q = solve(nuE * cp * 0.62f * n * f * area);
            value = std::pow(q, 1.5f);
        }
        break;
    default:
        valid = false;
        break;
    }
    valid = valid && std::isfinite(value);

    const auto lineN = [&](bool result) {
        if (result)
            ResultLine(dc, plat::Format("Electron transfer no = %.3e ", static_cast<double>(value)));
        else
            ResultLine(dc, plat::Format("Electron transfer no = %.3f ", static_cast<double>(n)));
    };
    const auto lineA = [&](bool result) {
        ResultLine(dc, plat::Format("Electrode area (cm^2) = %.4f ", static_cast<double>(result ? value : area)));
    };
    const auto lineD = [&](bool result) {
        const std::string text = FormatValue(result ? value : d);
        m_szLine = text;
        ResultLine(dc, "Diffusion coe (cm^2/s) = " + text);
    };
    const auto lineNu = [&](bool result) {
        ResultLine(dc, plat::Format("Kinetic viscosity (cm^2/s) = %.4f ", static_cast<double>(result ? value : nu)));
    };
    const auto lineC = [&](bool result) {
        ResultLine(dc, plat::Format("Concentration (mol/L) = %.6f ", static_cast<double>(result ? value : c)));
    };
    // The known values in the order of the table, the result last (left out when invalid).
    const auto result = [&](const auto& line) {
        if (valid)
            line(true);
    };
    switch (target) {
    case 0:
        lineN(false), lineA(false), lineD(false), lineNu(false), result(lineC);
        break;
    case 1:
        lineN(false), lineD(false), lineNu(false), lineC(false), result(lineA);
        break;
    case 2:
        lineN(false), lineA(false), lineD(false), lineC(false), result(lineNu);
        break;
    case 3:
        lineA(false), lineD(false), lineNu(false), lineC(false), result(lineN);
        break;
    case 4:
        lineN(false), lineA(false), lineNu(false), lineC(false), result(lineD);
        break;
    default:
        break;
    }
}
