// CCvFitter, the fit display: the measured and fitted curves in the view's plot box, the marks
// and labels of the fit window, the report panel right of the plot (or its compact form inside
// the plot when the view redraws a fitted voltammogram), the elapsed time and the flashing
// return prompt. Coordinates are the view's logical units: plot box from x 2000 and y 2000 to
// 9500, panel x 9800..15000, y upwards.
#include "sim/cv/CCvFitter.h"

#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/numtext.h"
#include "platform/pump.h"
#include "platform/stopsignals.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kLine = 410;
constexpr int kBoxBottom = 2010;
constexpr int kBoxTop = 9490;
constexpr plat::COLORREF kMarkColour = plat::RGB(127, 127, 255);
constexpr plat::COLORREF kMeasuredColour = plat::RGB(255, 0, 0);
constexpr plat::COLORREF kWhite = plat::RGB(255, 255, 255);

template <class... A>
std::string Printf(const char* format, A... args)
{
    char text[256];
    plat::FormatTo(text, sizeof text, format, args...);
    return text;
}

// The 10-point Arial font of the fit's texts, selected for the lifetime of the object; the font
// that was selected comes back at the end.
class FitFont
{
public:
    explicit FitFont(plat::DrawContext& dc)
        : m_dc(dc)
    {
        plat::FontDesc f;
        const double perUnit = std::fabs(dc.ScaleY());
        const double pixels = 10.0 * dc.GetDeviceCaps(plat::LOGPIXELSY) / 72.0;
        f.height = -static_cast<int>(std::lround(perUnit > 0.0 ? pixels / perUnit : pixels));
        f.faceName = "Arial";
        m_before = dc.SetFont(f);
    }
    ~FitFont() { m_dc.SetFont(m_before); }
    FitFont(const FitFont&) = delete;
    FitFont& operator=(const FitFont&) = delete;

private:
    plat::DrawContext& m_dc;
    plat::FontDesc m_before;
};

// The equation text letter-spaced after prefix: "%s %c " for each of its first seven characters.
std::string SpacedEquation(std::string prefix, const char16_t* row)
{
    for (int c = 0; c < 7 && row[c]; ++c)
        prefix = Printf("%s %c ", prefix.c_str(), static_cast<char>(row[c]));
    return prefix;
}

bool HasElectron(const char16_t* row)
{
    for (int c = 0; c < 7 && row[c]; ++c) {
        if (row[c] == u'e' || row[c] == u'E')
            return true;
    }
    return false;
}

} // namespace

std::size_t CCvFitter::TrimTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos || text.find_first_of("eE") != std::string::npos)
        return text.size() + 1;
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.size() > 1 && text.back() == '.')
        text.pop_back();
    return text.size() + 1;
}

int CCvFitter::PlotY(double current) const
{
    return plat::ToIntChecked((current - m_yAxisStart) * static_cast<double>(m_yScale), 0) + 2000;
}

bool CCvFitter::LowEndMarked(float low) const
{
    return low > m_axisEnd + 2.0f * m_increment;
}

bool CCvFitter::HighEndMarked(float high) const
{
    return high < m_axisStart - 2.0f * m_increment;
}

void CCvFitter::DrawWindowLabels(plat::DrawContext& dc, float low, float high, plat::COLORREF colour)
{
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.SetTextColor(colour);
    const auto label = [&](float e) {
        std::string number = Printf("%.3f", static_cast<double>(e));
        TrimTrailingZeros(number);
        const int x = plat::ToIntChecked(static_cast<double>(e - m_axisStart) * m_xScale, 0) + 2000;
        dc.TextOut(x, 10050, Printf("%sV", number.c_str()));
    };
    if (low != high) {
        if (LowEndMarked(low))
            label(low);
        if (HighEndMarked(high))
            label(high);
    }
}

void CCvFitter::DrawWindowLines(plat::DrawContext& dc, float low, float high, plat::COLORREF colour)
{
    const bool lowMarked = low != high && LowEndMarked(low);
    const bool highMarked = low != high && HighEndMarked(high);
    if (!lowMarked && !highMarked)
        return;
    const plat::PenDesc before = dc.SetPen({ plat::PS_DASHDOTDOT, 4, colour });
    const auto lines = [&](float e) {
        const int x = plat::ToIntChecked(static_cast<double>(e - m_axisStart) * m_xScale, 0) + 2000;
        for (int dx : { 0, 4, 12 }) {
            dc.MoveTo(x + dx, 2000);
            dc.LineTo(x + dx, 9400);
        }
    };
    if (lowMarked)
        lines(low);
    if (highMarked)
        lines(high);
    dc.SetPen(before);
}

void CCvFitter::DrawFitWindowMarks(plat::DrawContext& dc)
{
    FitFont font(dc);
    DrawWindowLines(dc, m_shownWindowLow, m_shownWindowHigh, kMarkColour);
}

void CCvFitter::EraseWindowMarks(plat::DrawContext& dc)
{
    FitFont font(dc);
    DrawWindowLines(dc, m_markedWindowLow, m_markedWindowHigh, kWhite);
    DrawWindowLabels(dc, m_markedWindowLow, m_markedWindowHigh, kWhite);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
}

void CCvFitter::UpdateFitDisplay(plat::DrawContext& dc, int iteration)
{
    if (m_bestError > 1e20) {
        m_bestError = static_cast<double>(1e20f);
        m_shownError = m_bestError;
    }
    if (iteration < 1)
        return;
    const bool improved = m_shownError - m_bestError >= 1e-9 && m_bestError < 1e25;
    if (iteration < m_maxIterations && !improved)
        return;
    if (improved)
        m_shownError = m_bestError;
    FitFont font(dc);
    DrawWindowLabels(dc, m_shownWindowLow, m_shownWindowHigh, kMarkColour);
    DrawCurves(dc);
    DrawFitPanel(dc, 0);
}

void CCvFitter::DrawCurves(plat::DrawContext& dc)
{
    const int n = std::clamp(m_pointCount, 0, kMaxPoints);
    const int skip = std::max(m_skip, 1);
    const plat::PenDesc before = dc.GetPen();

    // A fitted curve with more than a quarter of its points outside the box stays off the
    // screen (the previous one is kept) until a better one comes.
    int above = 0;
    int below = 0;
    for (int i = skip; i < n; i += skip) {
        if (m_simulated[i] == 0.0f) {
            ++above;
            ++below;
            continue;
        }
        const int y = PlotY(m_simulated[i]);
        if (y > kBoxTop)
            ++above;
        if (y < kBoxBottom)
            ++below;
    }
    const int limit = n / 4 / skip;
    const bool drawFitted = n > 0 && above <= limit && below <= limit;

    // A segment of the fitted curve is drawn between points of one sweep direction that are not
    // both on one edge of the box.
    const auto fittedSegment = [&](int a, int b) {
        const int ya = m_plotYSimulated[a];
        const int yb = m_plotYSimulated[b];
        return m_sweepSign[a] == m_sweepSign[b] && !(ya >= kBoxTop && yb >= kBoxTop)
            && !(ya <= kBoxBottom && yb <= kBoxBottom);
    };
    if (drawFitted) {
        dc.SetPen({ plat::PS_SOLID, 2, dc.GetBkColor() });
        dc.MoveTo(m_plotX[0], m_plotYSimulated[0]);
        for (int i = skip; i < n; i += skip) {
            if (fittedSegment(i - skip, i))
                dc.LineTo(m_plotX[i], m_plotYSimulated[i]);
            else
                dc.MoveTo(m_plotX[i], m_plotYSimulated[i]);
        }
    }

    if (n > 0) {
        dc.SetPen({ plat::PS_SOLID, 2, kMeasuredColour });
        dc.MoveTo(m_plotX[0], m_plotYMeasured[0]);
        for (int i = skip; i < n; i += skip) {
            if (m_sweepSign[i - skip] == m_sweepSign[i])
                dc.LineTo(m_plotX[i], m_plotYMeasured[i]);
            else
                dc.MoveTo(m_plotX[i], m_plotYMeasured[i]);
        }
    }

    if (drawFitted) {
        dc.SetPen({ plat::PS_SOLID, 2, m_textColour });
        m_plotYSimulated[0] = std::clamp(PlotY(m_simulated[0]), kBoxBottom, kBoxTop);
        dc.MoveTo(m_plotX[0], m_plotYSimulated[0]);
        for (int i = skip; i < n; i += skip) {
            m_plotYSimulated[i] = std::clamp(PlotY(m_simulated[i]), kBoxBottom, kBoxTop);
            if (fittedSegment(i - skip, i))
                dc.LineTo(m_plotX[i], m_plotYSimulated[i]);
            else
                dc.MoveTo(m_plotX[i], m_plotYSimulated[i]);
        }
    }
    dc.SetPen(before);

    DrawFitWindowMarks(dc);
    // The labels in the font their erasing and redrawing take, whatever font the view left.
    FitFont font(dc);
    DrawWindowLabels(dc, m_shownWindowLow, m_shownWindowHigh, kMarkColour);
}

std::string CCvFitter::ErrorText() const
{
    std::string error = Printf("FitError = %6.4g   ", m_bestError);
    CompactExponent(error);
    return error;
}

void CCvFitter::DrawFitPanel(plat::DrawContext& dc, int compact)
{
    const int n = std::clamp(m_equationCount, 0, kReactionSlots - 1);
    const std::string error = ErrorText();
    dc.SetTextColor(m_textColour);

    if (compact) {
        // The compact report takes the fit's own font, as its time line does: in the view's
        // larger fonts the error would run into the time.
        FitFont font(dc);
        for (int i = n; i >= 1; --i)
            dc.TextOut(110, 1300 + (n - i) * kLine, SpacedEquation("", m_equationText[i - 1]));
        dc.TextOut(m_plotErrorX, m_plotErrorY, error);
        DrawElapsedTime(dc, 0);
        return;
    }

    const plat::PenDesc pen = dc.SetPen({ plat::PS_SOLID, 2, dc.GetBkColor() });
    dc.Rectangle(9800, 0, 15000, 10000);
    dc.SetPen(pen);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SetBkMode(plat::OPAQUE);
    dc.SetTextColor(m_textColour);
    dc.TextOut(9700, 8360, "Equation:");
    int y = 7950;
    for (int i = 1; i <= n; ++i, y -= kLine)
        dc.TextOut(9800, y, SpacedEquation(Printf("%d>", i), m_equationText[i - 1]));
    y -= kLine;
    dc.TextOut(9700, y, "Fitting Data:");
    y -= kLine;
    dc.TextOut(10100, y, "fk");
    dc.TextOut(10750, y, "fb(Eo)");
    dc.TextOut(11400, y, "alpha");

    const int listed = std::clamp(m_determinedCount, 0, kReactionSlots - 1);
    for (int i = 1; i <= n; ++i) {
        y -= kLine;
        dc.SetTextColor(m_textColour);
        dc.TextOut(9800, y, Printf("%d> %.3f", i, m_fitK[i]));
        const bool determined = std::find(m_determined + 1, m_determined + 1 + listed, i) != m_determined + 1 + listed;
        if (determined || m_fixE0OrKb[i]) {
            dc.SetTextColor(m_highlightColour);
            dc.TextOut(10700, y, "Decidek");
            dc.SetTextColor(m_textColour);
        } else {
            dc.TextOut(10700, y, Printf("%.3f", m_fitE0OrKb[i]));
        }
        if (HasElectron(m_equationText[i - 1]))
            dc.TextOut(11400, y, Printf("%.3f", m_fitAlpha[i]));
        else
            m_fitAlpha[i] = -1e20;
    }
    if (!m_dimensionless) {
        y -= kLine;
        if (m_fixCapacitance) {
            dc.SetTextColor(m_highlightColour);
            dc.TextOut(10000, y, Printf("Capacitance fix= %.3guF", m_fitCapacitance));
        } else {
            dc.SetTextColor(m_textColour);
            dc.TextOut(10000, y, Printf("Capacitance = %.3fuF", m_fitCapacitance));
        }
    }
    dc.SetTextColor(m_textColour);
    dc.TextOut(m_panelErrorX, m_panelErrorY, error);
    DrawElapsedTime(dc, 1);
}

void CCvFitter::DrawElapsedTime(plat::DrawContext& dc, int update)
{
    FitFont font(dc);
    if (update)
        m_elapsedMs = plat::TickCount() - m_startTick;
    dc.SetTextColor(m_textColour);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const unsigned s = m_elapsedMs / 1000u;
    const std::string text = Printf("Time = %2.2d:%2.2d:%2.2d              ", static_cast<int>(s / 3600),
                                    static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
    if (update) {
        dc.TextOut(m_panelErrorX, m_panelErrorY - kLine, text);
        return;
    }
    // Beside the compact report's error, past its last character when the error text is long.
    std::string error = ErrorText();
    while (!error.empty() && error.back() == ' ')
        error.pop_back();
    const int gap = dc.GetTextExtent(" ").cx;
    const int x = std::max((m_plotErrorX * 8 + 12000) / 10, m_plotErrorX + dc.GetTextExtent(error).cx + gap);
    dc.TextOut(x, m_plotErrorY, text);
}

void CCvFitter::ReturnPrompt(plat::DrawContext& dc)
{
    m_leftButtonDown = 0;
    // The arrow around each step: the prompt waits for the user, not for the program. A stop
    // signal, or the close of the fit's window, answers it as a click would.
    for (int flash = 0; flash < 100 && !plat::StopRequested() && !m_endRequested; ++flash) {
        plat::ShowCursor(plat::kCursorArrow);
        dc.SetTextColor(m_highlightColour);
        dc.TextOut(7000, 1200, "L e f t   b u t t o n   d o w n  t o   r e t u r n . ");
        (void)plat::SleepUnlessStopped(200);
        plat::ShowCursor(plat::kCursorArrow);
        PumpMessages(dc);
        plat::ShowCursor(plat::kCursorArrow);
        dc.SetTextColor(plat::RGB(0, 0, 0));
        dc.TextOut(7010, 1200, " L e f t   b u t t o n   d o w n  t o   r e t u r n .");
        (void)plat::SleepUnlessStopped(200);
        if (m_leftButtonDown || m_endRequested)
            break;
    }
}
