// The results of the techniques that report more than peaks: corrosion values of Tafel data,
// noise statistics, the polarization resistance and solar-cell values of linear sweeps, the
// Cottrell and Anson fits of potential steps, the charge of bulk electrolysis, the Mott-Schottky
// flat-band potential and the parameters of a CV fit.
#include "datafile/techniqueids.h"
#include "dataproc/CDataMath.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/numtext.h"
#include "sim/cv/CCvFitter.h"
#include "view/CEcView.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Fixed(const char* format, float v)
{
    return plat::Format(format, static_cast<double>(v));
}

} // namespace

void CEcView::WriteCorrosionResults(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    if (!doc->m_iCorrosionPlot)
        return;
    // The lines continue the parameter block as it leaves the column: its viewport, text colour
    // and line height; they are drawn in the results font.
    const plat::FontDesc results =
        dc.SetFont(viewfields::ScaledFont(viewfields::ParameterFont(), m_iFontScale));
    dc.SetViewportOrg(m_iParamOrgX, m_iParamOrgY);
    dc.SetViewportExt(m_iParamExtX, -m_iParamExtY);
    dc.SetTextColor(viewfields::ParameterColor());
    dc.SetBkMode(plat::TRANSPARENT);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_iLineHeight = tm.tmHeight + tm.tmExternalLeading;
    dc.SetFont(results);
    m_fLineIndex += 1.0f;
    const struct
    {
        float value;
        const char* format;
    } kLines[] = {
        { doc->m_fCorrCatSlope, "Cat Slp (1/V)=%.3f" },       { doc->m_fCorrAnoSlope, "Ano Slp (1/V)=%.3f" },
        { doc->m_fCorrCatIntercept, "Cat Int (log i)=%.3f" }, { doc->m_fCorrAnoIntercept, "Ano Int (log i)=%.3f" },
        { doc->m_fCorrLinPolR, "Lin Pol R (ohm)=%.0f" },      { doc->m_fCorrCurrent, "Corr i (A)=%.3e" },
        { doc->m_fCorrRateMilYear, "Rate (mil/year)=%.3e" },  { doc->m_fCorrRateAngsMin, "Rate (Angs/min)=%.3e" },
        { doc->m_fCorrRateGramHr, "Rate (gram/hr)=%.3e" },
    };
    // A value the analysis could not form (a zero slope divided by) is left out with its line.
    for (const auto& line : kLines)
        if (line.value != 0.0f && std::isfinite(line.value))
            ResultLine(dc, Fixed(line.format, line.value));
}

void CEcView::WriteNoiseStatistics(plat::DrawContext& dc)
{
    CEcDoc* doc = GetDocument();
    // The raw points of the data shown: the present data's, or the printed file's.
    const CParamBlock& s = doc->ShownSetup();
    const int raw = std::clamp(s.m_iPointCount, 0, std::min(doc->GetDataLength(), doc->ShownRawLength()));
    doc->m_data.m_iPointCount = raw;
    // The window of the statistics: the X Freeze range in points, kept within the points
    // acquired; fewer than 3 points fall back to all of them.
    int a = 0;
    int b = raw;
    if (s.m_iOption64 && s.m_fSampleInterval != 0.0f) {
        a = std::clamp(plat::ToIntChecked(static_cast<double>(s.m_fXMin / s.m_fSampleInterval), 0), 0, raw);
        b = std::clamp(plat::ToIntChecked(static_cast<double>(s.m_fXMax / s.m_fSampleInterval), 0), 0, raw);
    }
    if (b - a < 3) {
        a = 0;
        b = raw;
    }
    const int n = b - a;
    const float* y = doc->ShownRawY();
    const auto stats = [&](int offset, float& mean, float& sd) {
        float sum = 0.0f;
        for (int i = a; i < b; ++i)
            sum += y[offset + i];
        mean = sum / static_cast<float>(n);
        float squares = 0.0f;
        for (int i = a; i < b; ++i)
            squares += (y[offset + i] - mean) * (y[offset + i] - mean);
        sd = std::sqrt(squares / static_cast<float>(n - 1));
    };
    const int mode = doc->m_data.m_iEcnMode;
    if (n < 3 || (mode == 2 && 2LL * raw > doc->ShownRawLength()))
        return;
    float mean1 = 0.0f;
    float sd1 = 0.0f;
    float mean2 = 0.0f;
    float sd2 = 0.0f;
    stats(0, mean1, sd1);
    if (mode == 2)
        stats(raw, mean2, sd2);
    ResultTextSetUp(dc);
    m_fLineIndex += 1.0f;
    switch (mode) {
    case 0:
        ResultLine(dc, Fixed("i mean (A) =%.3e", mean1));
        ResultLine(dc, Fixed("i Deviation (A) =%.3e", sd1));
        break;
    case 1:
        ResultLine(dc, Fixed("E mean (V) =%.3e", mean1));
        ResultLine(dc, Fixed("E Deviation (V) =%.3e", sd1));
        break;
    case 2:
        ResultLine(dc, Fixed("i mean (A) =%.3e", mean1));
        ResultLine(dc, Fixed("i Deviation (A) =%.3e", sd1));
        m_fLineIndex += 1.0f;
        ResultLine(dc, Fixed("E mean (V) =%.3e", mean2));
        ResultLine(dc, Fixed("E Deviation (V) =%.3e", sd2));
        // A current that does not vary leaves nothing to divide by: no resistance line.
        if (sd1 > 0.0f && std::isfinite(sd2 / sd1)) {
            m_fLineIndex += 1.0f;
            ResultLine(dc, Fixed("SD Resistance (ohm) =%.3e", sd2 / sd1));
        }
        break;
    default:
        break;
    }
}

bool CEcView::LinearSweepBlocks(plat::DrawContext& dc, int first, int end)
{
    CEcDoc* doc = GetDocument();
    // The choice and the channel words of the data shown, a printed file's its own.
    const CParamBlock& s = doc->ShownSetup();
    const int sel = s.m_iDataChannel;
    ResultTextSetUp(dc);
    if (sel == 1) {
        if (s.m_iSecondChannel)
            return false;
        const int n = std::clamp(viewfields::PlotPoints(*doc), 0, doc->GetDataLength());
        CDataMath math(std::max(n, 1));
        if (!math.IsAllocated())
            return false;
        std::copy(doc->m_pDispX, doc->m_pDispX + n, math.m_pX);
        std::copy(doc->m_pDispY, doc->m_pDispY + n, math.m_pY);
        math.LinearFit(0, n);
        m_fLineSlope = math.m_fSlope;
        m_fLineIntercept = math.m_fIntercept;
        m_fLineCorrelation = math.m_fCorrelation;
        dc.SetViewportOrg(m_iPlotOrgX, m_iPlotOrgY);
        dc.SetViewportExt(m_iPlotExtX, -m_iPlotExtY);
        DrawFitLine(dc, m_fXMin, m_fXMin, m_fXMax);
        dc.SetViewportOrg(0, m_iDevHeight);
        dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
        WritePolarizationResistance(dc, s.m_iCurrentDensity);
        return false;
    }
    if (sel != 2 && sel != 3)
        return false;

    // Solar Plot (y the current) and Power - E (y the power, the current in the raw data), at
    // the potentials also where "CV Time Display" shows the sweep against time.
    const bool power = sel == 3;
    const float* x = doc->DisplayPotentials(first, end);
    const float* y = doc->m_pDispY;
    const float* c = power ? doc->ShownRawY() : y;
    if (end - first < 2 || (power && end > doc->ShownRawLength()))
        return false;
    float isc = 0.0f;
    float voc = 0.0f;
    bool iscFound = false;
    bool vocFound = false;
    for (int i = first; i + 1 < end; ++i) {
        if (!iscFound && ((x[i] <= 0.0f && x[i + 1] >= 0.0f) || (x[i] >= 0.0f && x[i + 1] <= 0.0f))) {
            isc = std::fabs(c[i]);
            iscFound = true;
        }
        if (!vocFound && ((y[i] <= 0.0f && y[i + 1] >= 0.0f) || (y[i] >= 0.0f && y[i + 1] <= 0.0f)) && x[i] > 0.0f) {
            voc = x[i];
            vocFound = true;
        }
    }
    if (!iscFound) {
        const float d = x[first + 1] - x[first];
        const auto take = [&](int i) {
            isc = std::fabs(c[i]);
            iscFound = true;
        };
        if (x[first] == 0.0f)
            take(first);
        if (d > 0.0f && x[first] > 0.0f && x[first] < 2.0f * d)
            take(first);
        if (x[end - 1] == 0.0f)
            take(end - 1);
        if (d < 0.0f && x[end - 1] > 0.0f && x[end - 1] < -2.0f * d)
            take(end - 1);
    }
    float pmax = 0.0f;
    float epmax = 0.0f;
    float ipmax = 0.0f;
    if (iscFound && vocFound) {
        for (int i = first; i + 1 < end; ++i) {
            if (x[i] < 0.0f || x[i] > voc)
                continue;
            const float p = power ? std::fabs(y[i]) : std::fabs(x[i] * y[i]);
            if (p > pmax) {
                pmax = p;
                epmax = x[i];
                ipmax = power ? std::fabs(y[i] / x[i]) : std::fabs(y[i]);
            }
        }
    }
    if (s.m_iSecondChannel)
        return false;
    const CParamBlock& d = doc->m_data;
    const bool density = d.m_iCurrentDensity != 0;
    const float area = d.m_fElectrodeArea;
    // Power - E data shown per area report the current per area.
    const float iscShown = density && power ? isc / area : isc;
    // A value that divided by nothing (no electrode area, a power at 0 V) is left out.
    if (iscFound && std::isfinite(iscShown))
        ResultLine(dc, Fixed(density ? "Jsc (A) = %.3e" : "Isc (A) = %.3e", iscShown));
    if (vocFound)
        ResultLine(dc, Fixed("Voc (V) = %.3f", voc));
    if (std::isfinite(ipmax))
        ResultLine(dc, Fixed("Pwr Max i (A) = %.3e", ipmax));
    ResultLine(dc, Fixed("Pwr Max E (V) = %.3f", epmax));
    ResultLine(dc, Fixed("Pwr Max (W) = %.3e", pmax));
    if (iscFound && vocFound && voc != 0.0f && isc != 0.0f && std::isfinite(iscShown) && iscShown != 0.0f) {
        ResultLine(dc, Fixed("FF = PM/Voc/Isc = %.4f", pmax / voc / iscShown));
        // A data file may hold no sun intensity (0): one sun then, as Graph Options takes it.
        const float sun = doc->m_fSunIntensity != 0.0f ? doc->m_fSunIntensity : 1.0f;
        if (density)
            ResultLine(dc, plat::Format("Efficiency = %.4f%s", static_cast<double>(pmax * 1000.0f / sun), "%"));
    }
    return true;
}

void CEcView::PrepareStepPlot()
{
    CEcDoc* doc = GetDocument();
    if (!doc->m_iPrintingMultiple) {
        const int dsp = doc->m_setup.m_iPlotData;
        doc->m_setup.m_iPlotData = 1;
        doc->PrepareDisplayData();
        doc->m_setup.m_iPlotData = dsp;
        return;
    }
    // A printed file is in the data block and the display arrays: the same plot in place.
    doc->PrepareOverlayStepPlot();
}

void CEcView::DrawStepFitLines(plat::DrawContext& dc, CDataMath& math, float slope[2], float intercept[2], float correlation[2])
{
    const CEcDoc* doc = GetDocument();
    const int n = std::min(viewfields::PlotPoints(*doc), math.DataLength());
    const int s = std::max(doc->m_data.m_iSegmentPoints, 0);
    const int steps = doc->m_data.m_fSegments >= 1.1f ? 2 : 1;
    // The lines are drawn on the plot the shown data ask for: a printed file's own, not the
    // present data's.
    const int plot = doc->m_iPrintingMultiple ? doc->m_data.m_iPlotData : doc->m_setup.m_iPlotData;
    for (int k = 0; k < steps; ++k) {
        const int from = 2 * s / 10 + k * s;
        const int to = std::min((k + 1) * s, n);
        math.LinearFit(from, to);
        m_fLineSlope = slope[k] = math.m_fSlope;
        m_fLineIntercept = intercept[k] = math.m_fIntercept;
        m_fLineCorrelation = correlation[k] = math.m_fCorrelation;
        if (plot == 1 && m_bShowBaseline && from >= 0 && to > from)
            DrawFitLine(dc, 0.0f, math.m_pX[from], math.m_pX[to - 1]);
    }
}

void CEcView::WriteStepFits(plat::DrawContext& dc, const float slope[2], const float intercept[2], const float correlation[2])
{
    const CEcDoc* doc = GetDocument();
    const int steps = doc->m_data.m_fSegments >= 1.1f ? 2 : 1;
    for (int k = 0; k < steps; ++k) {
        ResultLine(dc, k == 0 ? "Forward:" : "Reverse:");
        // A fit over times the plot cannot take (a reverse step that does not follow the first)
        // gives no line: its values are left out.
        if (!std::isfinite(slope[k]) || !std::isfinite(intercept[k]) || !std::isfinite(correlation[k])) {
            m_fLineIndex += 0.5f;
            continue;
        }
        m_szLine = FormatExponent(slope[k], 3);
        ResultLine(dc, "Slp = " + m_szLine);
        m_szLine = FormatExponent(intercept[k], 3);
        ResultLine(dc, "Int = " + m_szLine);
        ResultLine(dc, Fixed("Cor = %.5f", correlation[k]), 1.5f);
    }
}

void CEcView::WriteCoulometry(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    // The charges and currents as measured: the present data's, or the printed file's.
    const int raw = doc->ShownSetup().m_iPointCount;
    if (raw < 1 || 2LL * raw > doc->ShownRawLength())
        return;
    const float* y = doc->ShownRawY();
    m_szLine = FormatExponent(y[raw - 1], 4);
    ResultLine(dc, "Total Q = " + m_szLine + "C");
    // The preelectrolysis time and the residual current it measured.
    if (doc->m_data.m_fHoldTime >= 1e-5f) {
        m_szLine = FormatExponent(doc->m_data.m_fParam36, 4);
        ResultLine(dc, "Residue i = " + m_szLine + "A");
    } else {
        m_szLine = FormatExponent(y[2 * raw - 1], 4);
        ResultLine(dc, "End i = " + m_szLine + "A");
    }
}

void CEcView::DrawMottSchottkyFit(plat::DrawContext& dc, CDataMath& math)
{
    const CEcDoc* doc = GetDocument();
    const int n = std::min(viewfields::PlotPoints(*doc), math.DataLength());
    if (n < 1)
        return;
    math.LinearFit(0, n);
    m_fLineSlope = math.m_fSlope;
    m_fLineIntercept = math.m_fIntercept;
    m_fLineCorrelation = math.m_fCorrelation;
    const float x0 = math.m_pX[0];
    const float x1 = math.m_pX[n - 1];
    DrawFitLine(dc, x0, x0, x1);
    // The flat-band potential: where the fitted line reaches zero. A horizontal line has none,
    // and its line is left out of the text.
    const float y0 = m_fLineSlope * x0 + m_fLineIntercept;
    const float y1 = m_fLineSlope * x1 + m_fLineIntercept;
    const float flatBand = x0 - (x1 - x0) / (y1 - y0) * y0;
    m_fLineIntercept = flatBand;
}

void CEcView::WriteMottSchottky(plat::DrawContext& dc)
{
    if (!std::isfinite(m_fLineSlope) || !std::isfinite(m_fLineCorrelation))
        return;
    m_szLine = FormatExponent(m_fLineSlope, 3);
    ResultLine(dc, "Slp = " + m_szLine);
    if (std::isfinite(m_fLineIntercept))
        ResultLine(dc, Fixed("Ufb = %.3f", m_fLineIntercept));
    ResultLine(dc, Fixed("Cor = %.5f", m_fLineCorrelation), 1.5f);
}

void CEcView::WriteCvFitParameters(plat::DrawContext& dc)
{
    const CEcDoc* doc = GetDocument();
    float row = m_fLineIndex;
    int column = 8000;
    const auto write = [&](std::string text, bool held, bool compact) {
        if (compact)
            CCvFitter::CompactExponent(text);
        dc.SetTextColor(held ? doc->m_crCvFitFixed : doc->m_crCvFitFree);
        const int y = 9500 - plat::ToIntChecked(static_cast<double>(static_cast<float>(m_iLineHeight) * row), 0);
        dc.TextOut(column, y, text);
        m_columnTexts.push_back({ { column, y }, text });
        row += 1.0f;
    };
    // A column that reaches below 9000 units continues in a new one to its right.
    const auto nextColumn = [&] {
        if (plat::ToIntChecked(static_cast<double>(static_cast<float>(m_iLineHeight) * row), 0) > 9000) {
            row = m_fLineIndex;
            column += 1000;
        }
    };
    const int reactions = std::clamp(doc->m_iReactions, 0, CEcDoc::kMaxReactions);
    for (int r = 1; r <= reactions; ++r) {
        const bool transfer = doc->m_iReactionType[r] < 3;
        const double k = doc->m_fCvFitK[r];
        if (doc->m_iFixK[r])
            write(plat::Format(transfer ? "Ko%d fix= %.3g    " : "Kf%d fix= %.3g    ", r, k), true, false);
        else
            write(plat::Format(transfer ? "Ko%d = %.3g    " : "Kf%d = %.3g    ", r, k), false, false);
        nextColumn();
        const float e0 = doc->m_fCvFitE0[r];
        if (e0 == 1e-8f)
            write("DecideK    ", true, false);
        else if (doc->m_iFixE0[r])
            write(plat::Format(transfer ? "Eo%d fix= %.3g    " : "Kb%d fix= %.3g    ", r, static_cast<double>(e0)),
                  true,
                  true);
        else
            write(plat::Format(transfer ? "Eo%d = %.3g    " : "Kb%d = %.3g    ", r, static_cast<double>(e0)),
                  false,
                  true);
        nextColumn();
        if (transfer) {
            const double alpha = doc->m_fCvFitAlpha[r];
            if (doc->m_iFixAlpha[r])
                write(plat::Format("Alpha%d fix= %.3g    ", r, alpha), true, true);
            else
                write(plat::Format("Alpha%d = %.3g    ", r, alpha), false, true);
            nextColumn();
        }
    }
    if (!doc->m_iHideCdl) {
        const double cdl = doc->m_fCvFitCdl;
        if (doc->m_iFixCdl)
            write(plat::Format("C fix= %.3guF  ", cdl), true, true);
        else
            write(plat::Format("C = %.3guF  ", cdl), false, true);
    }
    nextColumn();
}
