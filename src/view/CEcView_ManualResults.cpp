// Manual results: each release in Manual Results mode ends a marked line, and once enough lines
// are marked for the technique the peak, wave or fitted line is computed and written beside the
// graph; impedance data take three clicked points instead and report the semicircle through
// them. Marks and texts go straight onto the window; the next paint draws the graph afresh.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "view/CEcView.h"
#include "view/CPeakPicker.h"
#include "view/ViewFields.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Fixed(const char* format, float v)
{
    return plat::Format(format, static_cast<double>(v));
}

} // namespace

// Runs at the release that ends a drag. m_iMarkCount is the number of lines in the mark slots: it
// picks the slot to fill here, and EraseMarkedLines later inverts that many lines away. Every path
// that computes a result goes through ComputeManualResult, which leaves its numbers in the m_fPeak
// and m_fLine fields, and then through ManualTextSetUp before any text is written.
void CEcView::MarkManualResult(plat::DrawContext& dc, int x, int y)
{
    m_bDragging = 0;
    CEcDoc* doc = GetDocument();
    if (!doc)
        return;
    const int t = viewfields::DataTechnique(*doc);
    if (t == tech::IMP) {
        ManualSemicirclePoint(dc, x, y);
        return;
    }

    // The marked line: the rubber band goes, the line from the press to the release stays.
    const plat::Point release { x, y };
    if (m_iMarkCount == 0) {
        m_ptMark0To = release;
        // Inverting the same line twice restores the pixels, so repeating the last rubber band
        // from m_ptLast removes it. The final line is then inverted once and stays visible.
        InvertLine(dc, m_ptLast, m_ptMark0From);
        // A vertical line spans no range of x. It is dropped before the count rises, so the next
        // press fills the same slot again.
        if (x == m_ptMark0From.x)
            return;
        InvertLine(dc, release, m_ptMark0From);
    } else if (m_iMarkCount == 1) {
        m_ptMark1To = release;
        InvertLine(dc, m_ptLast, m_ptMark1From);
        // The second Tafel line is not redrawn after its rubber band goes, since its slot is given
        // up below. It is also not tested for being vertical.
        if (t != tech::TAFEL) {
            if (x == m_ptMark1From.x)
                return;
            InvertLine(dc, release, m_ptMark1From);
        }
    }
    ++m_iMarkCount;

    const auto exponent = [this](float v, int digits) {
        m_szLine = FormatExponent(v, digits);
        return m_szLine;
    };
    if (t == tech::TAFEL || t == tech::CA || t == tech::CC) {
        if (t == tech::TAFEL) {
            if (m_iMarkCount < 2)
                return;
            // Two Tafel lines were needed, but the count goes back to 1 to leave the second slot
            // for the fitted line. ComputeManualResult copies all four mark points before it sets
            // the fitted line's ends, so the second line still takes part in the fit.
            m_iMarkCount = 1;
        }
        // Set before the computation, so that a failure counts as finished too: the next press in
        // the plot box then erases the marked lines and starts again from the first one.
        m_bResultShown = 1;
        if (!ComputeManualResult())
            return;
        if (m_iMarkCount == 2)
            InvertLine(dc, m_ptMark1To, m_ptMark1From);
        if (!ManualTextSetUp(dc))
            return;
        ResultLine(dc, "Slp = " + exponent(m_fLineSlope, 4));
        ResultLine(dc, "Int = " + exponent(m_fLineIntercept, 4));
        ResultLine(dc, Fixed("Cor = %.5f", m_fLineCorrelation), 1.5f);
        return;
    }

    const bool anyOption = g_iReportPeakPotential || g_iReportPeakCurrent || g_iReportPeakArea;
    const int shape = doc->m_data.m_iPeakShape;
    if (tech::IsOneOf(t, { tech::IT, tech::DPA, tech::TPA, tech::DDPA, tech::IPAD })) {
        m_bResultShown = 1;
        // ComputeManualResult can succeed with a height of zero. In that case no peak line has
        // been set, so nothing is drawn or written.
        if (!ComputeManualResult() || m_fPeakI == 0.0f)
            return;
        if (m_iMarkCount == 2)
            InvertLine(dc, m_ptMark1To, m_ptMark1From);
        if (!ManualTextSetUp(dc) || m_iMarkCount != 2)
            return;
        // TPA with a nonzero potential increment reports its peak as a potential in volts;
        // otherwise this group reports times in seconds.
        const bool potentialAxis = t == tech::TPA && doc->m_data.m_fIncrE != 0.0f;
        if (g_iReportPeakPotential)
            ResultLine(dc, Fixed(potentialAxis ? "Ep = %.3fV" : "tp = %.3fs", m_fPeakE));
        if (g_iReportPeakCurrent)
            ResultLine(dc, "ip = " + exponent(m_fPeakI, 3) + "A");
        if (g_iReportPeakArea && shape == 0)
            ResultLine(dc, "Ap = " + exponent(m_fPeakArea, 3) + "C");
        if (g_iReportHalfPeak && shape == 0)
            ResultLine(dc, Fixed(potentialAxis ? "Hpw = %.3fV" : "Hpw = %.3fs", m_fPeakHalfWidth));
        // Half a line of space separates this block from the next result, and is added if at least
        // one of the report options is on.
        if (anyOption || g_iReportHalfPeak)
            m_fLineIndex += 0.5f;
        return;
    }

    // Peaks (one line) and waves (two plateau lines).
    if (shape == 2 && m_iMarkCount < 2)
        return;
    m_bResultShown = 1;
    if (!ComputeManualResult() || m_fPeakI == 0.0f)
        return;
    // The computed line sits in the slot after the marked ones: the second after one baseline, the
    // third after two plateau lines. The same count separates the peak texts from the wave texts
    // below.
    if (m_iMarkCount == 2)
        InvertLine(dc, m_ptMark1To, m_ptMark1From);
    else if (m_iMarkCount == 3)
        InvertLine(dc, m_ptMark2To, m_ptMark2From);
    if (!ManualTextSetUp(dc))
        return;
    if (m_iMarkCount == 2) {
        if (g_iReportPeakPotential)
            ResultLine(dc, Fixed("Ep = %.3fV", m_fPeakE));
        if (g_iReportHalfPeak)
            ResultLine(dc, Fixed("Eh = %.3fV", m_fPeakHalfE));
        if (g_iReportPeakCurrent)
            ResultLine(dc, "ip = " + exponent(m_fPeakI, 3) + (t == tech::PSA ? "s/V" : "A"));
        if (g_iReportPeakArea && shape != 2) {
            // The stored area of a sweep is current times potential, and dividing by the scan rate
            // gives charge: 1e-6 VA at 0.1 V/s is 1e-5 C.
            const float area = t == tech::CV || t == tech::LSV ? m_fPeakArea / doc->m_data.m_fScanRate : m_fPeakArea;
            const char* unit = tech::IsOneOf(t, { tech::CV, tech::LSV, tech::IT, tech::DPA, tech::DDPA, tech::STEP, tech::IPAD })
                ? "C"
                : t == tech::PSA ? "s" : "VA";
            // A scan rate of zero makes the quotient infinite or not a number, and the area line
            // is then left out.
            if (std::isfinite(area))
                ResultLine(dc, (shape == 0 ? "Ap = " : "Ah = ") + exponent(area, 3) + unit);
        }
    } else if (m_iMarkCount == 3) {
        if (g_iReportPeakPotential)
            ResultLine(dc, Fixed("Ew = %.3fV", m_fPeakE));
        if (g_iReportPeakCurrent)
            ResultLine(dc, "iw = " + exponent(m_fPeakI, 3) + "A");
    }
    if (anyOption)
        m_fLineIndex += 0.5f;
}

// Switches the context from the plot's mapping to the text's, so callers must draw their lines
// before calling it. False means that no text may be written; the computed values and the drawn
// lines stay.
bool CEcView::ManualTextSetUp(plat::DrawContext& dc)
{
    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    ResultTextSetUp(dc);
    // Three and a half line heights must still fit above 9500. With a line height of 400, index 20
    // leaves 1500 and passes since 1400 are needed, while index 20.5 leaves 1300 and is refused.
    if (static_cast<float>(m_iLineHeight) * 3.5f > 9500.0f - static_cast<float>(m_iLineHeight) * m_fLineIndex) {
        plat::Ui().Beep(plat::BeepKind::Default);
        return false;
    }
    return true;
}

// Turns the marks into data coordinates, chooses the direction or step for the technique, and lets
// the picker work on the displayed window. The result fields are written after Evaluate succeeds,
// so a return of 0 leaves the earlier values in them.
int CEcView::ComputeManualResult()
{
    CEcDoc* doc = GetDocument();
    if (!doc)
        return 0;
    const CParamBlock& d = doc->m_data;
    const int t = d.m_iTechnique;
    CPeakPicker picker;
    picker.m_bCathodicPositive = g_iCathodicPositive;
    picker.m_iTechnique = t;
    picker.m_iSegPoints = d.m_iSegmentPoints;
    picker.m_iPeakShape = d.m_iPeakShape;
    picker.m_iPeakPolarity = doc->m_setup.m_iHeader58;
    picker.m_fIncrE = d.m_fIncrE;
    picker.m_fDirection = d.m_fInitPN;
    const plat::Point marks[4] = { m_ptMark0From, m_ptMark0To, m_ptMark1From, m_ptMark1To };
    for (int k = 0; k < 4; ++k) {
        picker.m_fMarkX[k] = DeviceToDataX(marks[k].x);
        picker.m_fMarkY[k] = DeviceToDataY(marks[k].y);
    }

    switch (t) {
    case tech::CV:
    case tech::SCV:
        // Even segments run opposite to the first, so the direction flag is mirrored: 1 becomes 0
        // and 0 becomes 1.
        if (d.m_iSegmentFrom % 2 == 0)
            picker.m_fDirection = 1.0f - d.m_fInitPN;
        break;
    case tech::CA: {
        const float y1 = picker.m_fMarkY[0];
        const float y2 = picker.m_fMarkY[1];
        const int initPN = static_cast<int>(d.m_fInitPN);
        // Both ends of the marked line must lie strictly on one side of zero, because the sign
        // tells which step is meant. An end exactly at zero fails both tests and is reported as a
        // selection across zero.
        if (y1 > 0.0f && y2 > 0.0f) {
            picker.m_iStep = initPN == 0 ? 1 : 2;
        } else if (y1 < 0.0f && y2 < 0.0f) {
            if (initPN == 1) {
                picker.m_iStep = 1;
            } else if (d.m_fSegments < 1.1f) {
                ShowViewError(kViewErrNoReverseStep);
                return 0;
            } else {
                picker.m_iStep = 2;
            }
        } else {
            ShowViewError(kViewErrSelectionAcrossZero);
            return 0;
        }
        break;
    }
    case tech::CC: {
        const float y1 = picker.m_fMarkY[0];
        const float y2 = picker.m_fMarkY[1];
        const bool above = y1 > 0.0f && y2 > 0.0f;
        const bool below = y1 < 0.0f && y2 < 0.0f;
        if (!above && !below) {
            ShowViewError(kViewErrSelectionAcrossZero);
            return 0;
        }
        int step = 0;
        if (d.m_fFinalE < d.m_fInitE)
            step = above ? 1 : 2;
        else if (d.m_fFinalE > d.m_fInitE)
            step = above ? 2 : 1;
        // With the opposite sign convention the curves swap sides, and 3 - step exchanges 1 and 2.
        // For example, a final potential below the initial one with marks above zero gives 1,
        // which becomes 2 here. Step 0, from equal potentials, is left alone.
        if (!g_iCathodicPositive && step != 0)
            step = 3 - step;
        if (step == 2 && d.m_fSegments < 1.1f) {
            ShowViewError(kViewErrNoReverseStep);
            return 0;
        }
        picker.m_iStep = step;
        break;
    }
    case tech::ACV:
    case tech::SHACV:
        if (d.m_iPlotData == 0)
            picker.m_fDirection = 0.0f;
        break;
    case tech::PSA:
        picker.m_fDirection = 0.0f;
        break;
    case tech::SSF:
    case tech::SISECM: {
        const bool byDirection = t == tech::SSF || (d.m_iPlotData == 0 && doc->m_setup.m_iScanDirection == 0)
            || (d.m_iPlotData == 1 && doc->m_setup.m_iDataChannel == 0);
        const int first = std::clamp(d.m_iWindowFirst, 0, doc->GetDataLength() - 1);
        const int last = std::clamp(d.m_iWindowLast - 1, 0, doc->GetDataLength() - 1);
        // The direction is read from the data: 1 if x rises from the first to the last point of
        // the window, else 0. The window's end is exclusive, hence the - 1 above.
        if (byDirection)
            picker.m_fDirection = doc->m_pDispX[first] < doc->m_pDispX[last] ? 1.0f : 0.0f;
        break;
    }
    default:
        break;
    }

    const int first = std::clamp(d.m_iWindowFirst, 0, doc->GetDataLength());
    // The window is half open and cannot run backwards, as its end is clamped to at least first.
    // With 100 points, a window of 40 to 150 becomes 40 to 100; an empty one returns 0 below.
    const int end = std::clamp(d.m_iWindowLast, first, doc->GetDataLength());
    if (first >= end || !picker.TakeWindow(doc->m_pDispX, doc->m_pDispY, first, end))
        return 0;
    if (!picker.Evaluate()) {
        m_bCaptured = 0;
        return 0;
    }
    m_fLineSlope = picker.m_fSlope;
    m_fLineIntercept = picker.m_fIntercept;
    m_fLineCorrelation = picker.m_fCorrelation;
    const float* X = picker.m_pX;
    const float* Y = picker.m_pY;
    // The marks are found and the peak lines drawn on the x the axis shows; a sweep that "CV Time
    // Display" shows against time reports the potentials of the same points, and its area over
    // potential (the area over time times the scan rate), as with the display off.
    const float* E = doc->DisplayPotentials(first, end);
    // The same pointer means that the axis already shows the reported x, so the area needs no
    // scaling. Otherwise, 2e-6 As at 0.1 V/s becomes 2e-7 VA, and MarkManualResult's division by
    // the scan rate brings back 2e-6 C.
    const float areaScale = E == doc->m_pDispX ? 1.0f : std::fabs(d.m_fScanRate);
    if (t == tech::TAFEL) {
        SetFitLineEnds(X[picker.m_iMark4], X[picker.m_iMark1], X[picker.m_iMark2]);
        // The reported intercept is the fitted line's value at the x of m_iMark4, not at zero:
        // slope 5 and intercept -4 give -3 at x = 0.2. It is replaced after SetFitLineEnds has run
        // with the intercept at zero still stored.
        m_fLineIntercept = X[picker.m_iMark4] * m_fLineSlope + m_fLineIntercept;
    } else if (t == tech::CA || t == tech::CC) {
        SetFitLineEnds(0.0f, X[picker.m_iMark1], X[picker.m_iMark2]);
    } else if (picker.m_iPeakShape == 0 || picker.m_iPeakShape == 1) {
        // A width needs both flanks, so shape 1 leaves the old value in place; the half-width
        // texts are likewise limited to shape 0.
        if (picker.m_iPeakShape == 0)
            m_fPeakHalfWidth = std::fabs(E[picker.m_iHalfLeft] - E[picker.m_iHalfRight]);
        m_fPeakE = E[picker.m_iPeak];
        m_fPeakHalfE = E[picker.m_iHalfLeft];
        m_fPeakI = picker.m_fHeight;
        m_fPeakArea = picker.m_fArea * areaScale;
        if (picker.m_fHeight != 0.0f) {
            // The peak line runs from the baseline, one height away from the curve, to the peak
            // point itself.
            DataToDevicePoint(X[picker.m_iPeak], Y[picker.m_iPeak] - picker.m_fHeight, 0);
            DataToDevicePoint(X[picker.m_iPeak], Y[picker.m_iPeak], 1);
        }
    } else if (picker.m_iPeakShape == 2) {
        m_fPeakE = E[picker.m_iPeak];
        m_fPeakI = picker.m_fHeight;
        if (picker.m_fHeight != 0.0f) {
            DataToDevicePoint(X[picker.m_iPeak], picker.m_fWaveBase, 0);
            DataToDevicePoint(X[picker.m_iPeak], picker.m_fWaveBase + picker.m_fHeight, 1);
        }
    }
    return 1;
}

// Collects three clicks in mark slots that impedance data do not use for lines, counted by
// m_iCircleMarks rather than m_iMarkCount. The third click resets the count before fitting, so the
// next click starts a new set whether or not the fit succeeds.
void CEcView::ManualSemicirclePoint(plat::DrawContext& dc, int x, int y)
{
    const plat::Point p { x, y };
    (m_iCircleMarks == 0 ? m_ptMark1To : m_iCircleMarks == 1 ? m_ptMark2From : m_ptMark2To) = p;
    dc.SetROP2(plat::R2_COPYPEN);
    dc.SetPen({ plat::PS_SOLID, 1, 0 });
    dc.MoveTo(x - 100, y);
    dc.LineTo(x + 100, y);
    dc.MoveTo(x, y - 100);
    dc.LineTo(x, y + 100);
    if (++m_iCircleMarks < 3)
        return;
    m_iCircleMarks = 0;
    // The crosses go in inverting mode.
    for (const plat::Point c : { m_ptMark1To, m_ptMark2From, m_ptMark2To }) {
        InvertLine(dc, { c.x - 100, c.y }, { c.x + 100, c.y });
        InvertLine(dc, { c.x, c.y - 100 }, { c.x, c.y + 100 });
    }
    // Three points on one line (or two alike) have no circle: a beep, and the marking starts
    // again.
    if (!FitSemicircle()) {
        plat::Ui().Beep(plat::BeepKind::Default);
        return;
    }
    // The arc is drawn while the plot's mapping still holds; the next line changes the viewport
    // for the text.
    DrawSemicircle(dc);
    dc.SetViewportExt(m_iDevWidth, -m_iDevHeight);
    ResultTextSetUp(dc);
    ResultLine(dc, plat::Format("Xorg=%.3f  Yorg=%.3f ", static_cast<double>(m_fCircleX0), static_cast<double>(m_fCircleY0)));
    ResultLine(dc, Fixed("Diameter = %.3f  ", 2.0f * m_fCircleR));
    ResultLine(dc, Fixed("Xleft = %.3f  ", m_fCircleXLeft));
    ResultLine(dc, Fixed("Xright = %.3f  ", m_fCircleXRight));
    ResultLine(dc, Fixed("Ymax = %.3f  ", m_fCircleYMax), 2.0f);
}

// Subtracting the circle equation of point 1 from those of points 2 and 3 leaves two linear
// equations for the centre. For (0,0), (1,1) and (2,0), g = 2, d = 2, h = 4 and c = 2 give a
// denominator of -4, the centre (1,0) and radius 1.
int CEcView::FitSemicircle()
{
    const float x1 = DeviceToDataX(m_ptMark1To.x);
    const float y1 = DeviceToDataY(m_ptMark1To.y);
    const float x2 = DeviceToDataX(m_ptMark2From.x);
    const float y2 = DeviceToDataY(m_ptMark2From.y);
    const float x3 = DeviceToDataX(m_ptMark2To.x);
    const float y3 = DeviceToDataY(m_ptMark2To.y);
    const float g = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const float d = 2.0f * y2 - 2.0f * y1;
    const float h = 2.0f * x3 - 2.0f * x1;
    const float c = 2.0f * x2 - 2.0f * x1;
    if (c == 0.0f)
        return 0;
    const float denominator = (2.0f * y3 - 2.0f * y1) - d * h / c;
    // Points on one slanted line end here: (0,0), (1,1) and (2,2) give 4 - 2 * 4 / 2 = 0.
    if (denominator == 0.0f)
        return 0;
    const float yc = ((x3 * x3 - x1 * x1 + y3 * y3 - y1 * y1) - g * h / c) / denominator;
    const float xc = (g - d * yc) / c;
    const float r = std::sqrt((x1 - xc) * (x1 - xc) + (y1 - yc) * (y1 - yc));
    // Checked before any field is assigned, so a failed fit keeps the previous circle whole.
    if (!std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(r))
        return 0;
    m_fCircleX0 = xc;
    m_fCircleY0 = yc;
    m_fCircleR = r;
    m_fCircleYMax = yc + r;
    // A circle wholly above or below the real axis has no crossings, and both are reported as 0.
    if (yc + r < 0.0f || yc - r > 0.0f) {
        m_fCircleXLeft = 0.0f;
        m_fCircleXRight = 0.0f;
    } else {
        // Half the chord on the real axis: radius 5 with the centre at (10, -3) gives 4, so the
        // crossings are 6 and 14. The max keeps rounding at a tangent from putting a negative
        // number under the root.
        const float w = std::sqrt(std::max(r * r - yc * yc, 0.0f));
        m_fCircleXLeft = xc - w;
        m_fCircleXRight = xc + w;
    }
    return 1;
}

// Walks the circle in steps of one degree in inverting mode. Each drawn point overwrites m_ptLast,
// which a press outside modify mode sets afresh.
void CEcView::DrawSemicircle(plat::DrawContext& dc)
{
    dc.SetROP2(plat::R2_NOT);
    dc.SetPen({ plat::PS_SOLID, 1, 0 });
    bool penDown = false;
    for (int k = 0; k < 360; ++k) {
        const float angle = 2.0f * 3.1415926f * static_cast<float>(k) / 360.0f;
        const float x = m_fCircleR * std::cos(angle) + m_fCircleX0;
        const float y = m_fCircleR * std::sin(angle) + m_fCircleY0;
        // Only the part within the range the graph shows and above the real axis is drawn: the
        // data block's copies of that range are kept for loaded files alone, and on a spectrum
        // drawn as present data they would leave no circle at all.
        if (x < m_fXMin || x > m_fXMax || y < 0.0f || y > m_fYMax) {
            // Lifting the pen makes the next visible point start a new stroke, so no straight
            // chord is drawn across the hidden part.
            penDown = false;
            continue;
        }
        m_ptLast = { DataToDeviceX(x), DataToDeviceY(y) };
        if (penDown) {
            dc.LineTo(m_ptLast);
        } else {
            dc.MoveTo(m_ptLast);
            penDown = true;
        }
    }
}
