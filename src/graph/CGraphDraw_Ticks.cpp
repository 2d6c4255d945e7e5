// The axes: frame, major and minor ticks, numbers, the completed axis titles and the grid.
// Both operations replace the range by the rounded axis ends, so that the curves drawn
// afterwards agree with the ticks.
#include "datafile/techniqueids.h"
#include "graph/CGraphDraw.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Tick lengths and text offsets are in the logical units of the plot box, not pixels; the box
// edges m_iPlotX1 to m_iPlotY2 use the same units.
constexpr int kXMajorTick = 150;
constexpr int kXMinorTick = 80;
constexpr int kYMajorTick = 80;
constexpr int kYMinorTick = 50;

/// Walks the ticks 0..T: tick 0 and every per-major-th tick after it are major.
template <class Fn>
void ForEachTick(int ticks, int perMajor, Fn&& fn)
{
    // Starting one short of perMajor makes tick 0 major: with perMajor 5 the counter reaches 5 at
    // ticks 0, 5 and 10. A perMajor of 0 marks tick 0 alone, and no division takes place. A
    // negative tick count calls fn for nothing.
    int phase = perMajor - 1;
    for (int i = 0; i <= ticks; ++i) {
        ++phase;
        const bool major = phase == perMajor;
        if (major)
            phase = 0;
        fn(i, major);
    }
}

int Trunc(float v)
{
    return plat::ToIntChecked(v);
}

/// Characters of a UTF-8 text.
int CharCount(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "µA" counts 2 although
    // it takes 3 bytes.
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

} // namespace

// Gives one entry per major tick, in tick order, including numbers that are not to be drawn. The
// drawing loops pair the entries with the majors by counting, so dropping an entry here would
// shift the numbers after it.
std::vector<CAxisLabel> CGraphDraw::AxisLabels(const CAxisScale& scale, bool bYAxis, int* maxLength)
{
    std::vector<CAxisLabel> labels;
    int longest = bYAxis ? 1 : 0;
    int counter = 0;
    const bool reverse = bYAxis ? m_bYReverse != 0 : m_bXReverse != 0;
    ForEachTick(scale.m_iTicks, scale.m_iTicksPerMajor, [&](int i, bool major) {
        if (!major)
            return;
        // Multiplying from the tick index, instead of adding the step each time, keeps rounding
        // errors from growing along the axis.
        const float offset = static_cast<float>(i) * scale.m_fStep;
        // X runs from the low end unless reversed; Y labels are counted from the top.
        const bool fromHigh = bYAxis ? !reverse : reverse;
        // With a range of 0 to 10 and a step of 1, tick 3 reads 3 on a normal X axis and 7 on a
        // normal Y axis; reversing swaps the two. DrawYAxis must therefore place tick 0 at the
        // top.
        const float value = fromHigh ? scale.m_fHigh - offset : scale.m_fLow + offset;
        CAxisLabel label;
        label.m_iTick = i;
        label.m_strText = FormatAxisNumber(value, scale.m_iDecimals);
        // The length is taken before the zero is cut off below, so an eight-character number
        // starts the thinning even if it is drawn with seven.
        longest = std::max(longest, static_cast<int>(label.m_strText.size()));
        if (!bYAxis) {
            // Long numbers lose a last zero, and from the first long one on only every other
            // number is drawn.
            if (label.m_strText.size() > 7 && label.m_strText.back() == '0')
                label.m_strText.pop_back();
            ++counter;
            // counter is 1 at the first label, which is therefore drawn in every case. If the
            // third number is the first long one, numbers 1 to 3 stay, 4 is dropped and 5 is
            // drawn.
            label.m_bDrawn = !(longest > 7 && counter % 2 == 0);
        }
        labels.push_back(std::move(label));
    });
    if (maxLength)
        *maxLength = longest;
    return labels;
}

// Builds title, separator, then scale suffix and unit without a gap: title "Current", prefix "m"
// and unit "A" end in "mA". With neither suffix nor unit the title stays bare, without a dangling
// separator.
std::string CGraphDraw::CompleteTitle(const std::string& title, const std::string& unit, const CAxisScale& scale)
{
    std::string suffix;
    if (scale.m_iEngUnits == 0) {
        // A factor within a thousandth of 1 counts as 1, so float rounding does not put a needless
        // factor into the title.
        if (scale.m_fFactor < 0.999 || scale.m_fFactor > 1.001)
            suffix = FormatScaleFactor(scale.m_fFactor, 0);
    } else {
        suffix = scale.m_strPrefix;
    }
    std::string text = title;
    if (!suffix.empty() || !unit.empty())
        text += m_strSeparator;
    return text + suffix + unit;
}

// The completed text replaces the title member. The default titles must be set anew by
// SetAxisTitles before the next drawing, or the suffix and unit would be appended a second time. A
// user title does not build up this way, since it is copied in afresh first.
void CGraphDraw::FinishTitle(bool bYAxis, const CAxisScale& scale)
{
    std::string& title = bYAxis ? m_strYTitle : m_strXTitle;
    std::string& unit = bYAxis ? m_strYUnit : m_strXUnit;
    if (bYAxis ? m_bUserYTitle : m_bUserXTitle) {
        title = bYAxis ? m_strUserYTitle : m_strUserXTitle;
        unit = bYAxis ? m_strUserYUnit : m_strUserXUnit;
    }
    title = CompleteTitle(title, unit, scale);
}

// Measures whatever font is selected in dc, so the number font must be selected before the call.
// Height and width fall back independently of each other.
void CGraphDraw::MeasureNumberFont(plat::DrawContext& dc, int& height, int& width)
{
    const plat::TextMetrics tm = dc.GetTextMetrics();
    height = tm.tmHeight + tm.tmExternalLeading;
    width = tm.tmAveCharWidth;
    // Some printer and preview contexts report tiny fonts: keep the last usable measures.
    if (height <= 10)
        height = m_iNumHeight;
    else
        m_iNumHeight = height;
    if (width <= 10)
        width = m_iNumWidth;
    else
        m_iNumWidth = width;
}

// Must run before DrawYAxis: the tick count, ticks per major and tick distance stored here are
// what DrawGrid uses for the vertical lines and for the points along the horizontal ones.
void CGraphDraw::DrawXAxis(plat::DrawContext& dc)
{
    if (m_bDrawAxes) {
        SelectGdiObject(dc, m_pPenFrame);
        const plat::Point frame[] = { { m_iPlotX1, m_iPlotY1 },
                                      { m_iPlotX1, m_iPlotY2 },
                                      { m_iPlotX2, m_iPlotY2 },
                                      { m_iPlotX2, m_iPlotY1 },
                                      { m_iPlotX1, m_iPlotY1 } };
        // The first corner is repeated as the fifth point because a polyline does not close
        // itself.
        dc.Polyline(frame);
    }

    const CAxisScale scale = ComputeAxisScale(false);
    // The rounded range is stored before the test for hidden axes, since the curves need it even
    // when no axis is drawn. m_strPrefix and m_fTickStep are shared with the Y axis, and DrawYAxis
    // overwrites them.
    m_fXMin = scale.m_fDataMin;
    m_fXMax = scale.m_fDataMax;
    m_strPrefix = scale.m_strPrefix;
    m_fTickStep = scale.m_fStep;
    if (!m_bDrawAxes)
        return;

    const int ticks = scale.m_iTicks;
    m_iXTicks = ticks;
    m_iXTicksPerMajor = scale.m_iTicksPerMajor;
    // Kept as a float and multiplied by the tick index before the conversion to int. In a box 1005
    // wide with 10 ticks the distance is 100.5, and tick 4 stands 402 from the left edge.
    m_fXTickDist = static_cast<float>(m_iPlotX2 - m_iPlotX1) / static_cast<float>(ticks);
    const float p = m_fXTickDist;

    SelectGdiObject(dc, m_pPenTick);
    // Ticks on the upper edge point out of the box. The lower edge follows in a second pass,
    // together with the numbers, once the thinning is known.
    ForEachTick(ticks, m_iXTicksPerMajor, [&](int i, bool major) {
        const int x = m_iPlotX1 + Trunc(static_cast<float>(i) * p);
        dc.MoveTo(x, m_iPlotY2);
        dc.LineTo(x, m_iPlotY2 + (major ? kXMajorTick : kXMinorTick));
    });

    ReloadFont(m_lfNumber, m_pFontNumber);
    SelectFontObject(dc, m_pFontNumber);
    dc.SetTextColor(m_crNumber);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    const std::vector<CAxisLabel> labels = AxisLabels(scale, false);
    // Numbers that would run into their neighbours (a large number font) are thinned evenly: every
    // k-th one from the first is drawn, k the smallest stride at which none touches the one
    // drawn before it.
    const int gap = dc.GetTextExtent("0").cx / 2;
    const int perMajor = m_iXTicksPerMajor;
    // Label j belongs to tick j * perMajor. The formula has to match the x of the drawing loop
    // below, or the overlap test would judge other positions than those drawn.
    const auto labelX = [&](std::size_t j) {
        return m_iPlotX1 + Trunc(static_cast<float>(static_cast<int>(j) * perMajor) * p);
    };
    std::vector<int> halves(labels.size());
    for (std::size_t j = 0; j < labels.size(); ++j)
        halves[j] = dc.GetTextExtent(labels[j].m_strText).cx / 2;
    const auto fits = [&](std::size_t stride) {
        bool anyDrawn = false;
        int lastRight = 0;
        for (std::size_t j = 0; j < labels.size(); j += stride) {
            if (!labels[j].m_bDrawn)
                continue;
            const int x = labelX(j);
            // Numbers are centred on their ticks, so each reaches half its width to either side.
            // With ticks at 0, 100 and 200, half widths of 60 and a gap of 10, stride 1 fails
            // because 40 < 70, while stride 2 passes because 140 >= 70.
            if (anyDrawn && x - halves[j] < lastRight + gap)
                return false;
            anyDrawn = true;
            lastRight = x + halves[j];
        }
        return true;
    };
    std::size_t stride = 1;
    // The search ends at the number of labels at the latest, where only the first one is left.
    // With no labels stride stays 1, so the remainder taken below is defined.
    while (stride < labels.size() && !fits(stride))
        ++stride;
    std::size_t next = 0;
    ForEachTick(ticks, m_iXTicksPerMajor, [&](int i, bool major) {
        const int x = m_iPlotX1 + Trunc(static_cast<float>(i) * p);
        dc.MoveTo(x, m_iPlotY1);
        dc.LineTo(x, m_iPlotY1 - (major ? kXMajorTick : kXMinorTick));
        if (major && next < labels.size()) {
            // next advances at each major tick, also when its number is skipped, which keeps
            // labels and ticks in step.
            const std::size_t j = next++;
            if (labels[j].m_bDrawn && j % stride == 0)
                dc.TextOut(x, m_iPlotY1 - 200, labels[j].m_strText);
        }
    });

    SelectGdiObject(dc, m_pPenTitle);
    FinishTitle(false, scale);
    SelectFontObject(dc, m_pFontTitle);
    dc.SetTextColor(m_crTitle);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.TextOut((m_iPlotX2 - m_iPlotX1) / 2 + m_iPlotX1, m_iPlotY1 - 1000, m_strXTitle);
}

// Relies on DrawXAxis having stored its tick layout, which the grid needs. The range is set even
// with hidden axes, and ReadyForText runs on every path, for SWG too.
void CGraphDraw::DrawYAxis(plat::DrawContext& dc)
{
    // The square-wave generator has no Y axis.
    if (m_iTechnique != tech::SWG) {
        const CAxisScale scale = ComputeAxisScale(true);
        m_fYMin = scale.m_fDataMin;
        m_fYMax = scale.m_fDataMax;
        m_strPrefix = scale.m_strPrefix;
        m_fTickStep = scale.m_fStep;

        if (m_bDrawAxes) {
            const int ticks = scale.m_iTicks;
            const int perMajor = scale.m_iTicksPerMajor;
            const float q = static_cast<float>(m_iPlotY2 - m_iPlotY1) / static_cast<float>(ticks);

            SelectGdiObject(dc, m_pPenTick);
            // Ticks on the right edge are counted up from m_iPlotY1, while those on the left, with
            // the numbers, are counted down from m_iPlotY2.
            ForEachTick(ticks, perMajor, [&](int i, bool major) {
                const int y = m_iPlotY1 + Trunc(static_cast<float>(i) * q);
                dc.MoveTo(m_iPlotX2, y);
                dc.LineTo(m_iPlotX2 + (major ? kYMajorTick : kYMinorTick), y);
            });

            SelectFontObject(dc, m_pFontNumber);
            int numHeight = 0;
            int numWidth = 0;
            // Comes after the number font is selected, because it measures the current font. The
            // width is needed later to keep the title clear of the numbers.
            MeasureNumberFont(dc, numHeight, numWidth);
            dc.SetTextColor(m_crNumber);
            dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
            int longest = 1;
            const std::vector<CAxisLabel> labels = AxisLabels(scale, true, &longest);
            std::size_t next = 0;
            // A number that would run into the one drawn above it (a large number font) is left
            // out; heights are logical units of the y scale, whatever its sign.
            const int textHeight = std::abs(dc.GetTextExtent("0").cy);
            bool anyDrawn = false;
            int lastTop = 0;
            ForEachTick(ticks, perMajor, [&](int i, bool major) {
                // Counting down from the upper edge matches AxisLabels, whose first Y value is the
                // high end unless the axis is reversed.
                const int y = m_iPlotY2 - Trunc(static_cast<float>(i) * q);
                dc.MoveTo(m_iPlotX1, y);
                dc.LineTo(m_iPlotX1 - (major ? kYMajorTick : kYMinorTick), y);
                if (major && next < labels.size()) {
                    const std::string& text = labels[next++].m_strText;
                    // The distance is taken to the last number drawn, not to the last major tick.
                    // With a text height of 300 and majors 200 apart, the number at 0 is drawn,
                    // the one at 200 is left out and the one at 400 is drawn.
                    if (!anyDrawn || std::abs(lastTop - y) >= textHeight) {
                        // The text hangs down from its y, so raising it by half the font height
                        // centres it on the tick. Right alignment ends every number 150 units left
                        // of the frame.
                        dc.TextOut(m_iPlotX1 - 150, y + numHeight / 2, text);
                        anyDrawn = true;
                        lastTop = y;
                    }
                }
            });

            SelectGdiObject(dc, m_pPenTitle);
            FinishTitle(true, scale);

            // Drawn after the labels are made, because their longest length decides how far left
            // the title has to stand.
            DrawRotatedTitle(dc, m_iPlotX1, m_iPlotY1, m_iPlotY2, longest, numWidth, m_strYTitle);

            DrawGrid(dc, ticks, perMajor, q);
        }
        SelectMarker(dc);
    }

    ReadyForText(dc);
}

void CGraphDraw::DrawRotatedTitle(plat::DrawContext& dc, int x1, int y1, int y2, int chars, int numWidth, const std::string& text)
{
    // The title runs upwards, centred on the box, left of the numbers; its measures are
    // turned into the other axis's units for the output's aspect.
    SelectFontObject(dc, m_pFontYTitle);
    dc.SetTextColor(m_crTitle);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    const plat::TextMetrics tm = dc.GetTextMetrics();
    int w = tm.tmAveCharWidth;
    int h = tm.tmHeight + tm.tmExternalLeading;
    if (w <= 10)
        w = m_iTitleWidth;
    else
        m_iTitleWidth = w;
    if (h <= 10)
        h = m_iTitleHeight;
    else
        m_iTitleHeight = h;
    const double extX = m_iExtX;
    const double extY = m_iExtY;
    // For extents of 2000 by 1000, a character width of 50 becomes 100 along the y axis and a
    // height of 120 becomes 60 along the x axis.
    const int wTurned = plat::ToIntChecked(w * extX / extY);
    const int hTurned = plat::ToIntChecked(h * extY / extX);
    // Leaves 600 units, the turned text height and room for the longest number at 0.9 of the
    // average width per character: 6 characters of width 100 take 540.
    const int x = x1 - 600 - hTurned - plat::ToIntChecked(chars * 0.9 * numWidth);
    // Starts half the text length, and 200 units more, below the middle of the box. Characters are
    // counted instead of bytes, or a unit such as "µA" would push the title too far down.
    const int y = y1 + (y2 - y1) / 2 - 200 - (CharCount(text) * wTurned) / 2;
    dc.TextOut(x, y, text);
}

// Leaves dc with a known background mode, colour, alignment and font, so later text does not
// inherit the settings of the axis numbers or titles.
void CGraphDraw::ReadyForText(plat::DrawContext& dc)
{
    dc.SetBkMode(plat::OPAQUE);
    dc.SetTextColor(plat::RGB(0, 0, 0));
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    SelectFontObject(dc, m_pFontText);
}

// The Y layout comes in as arguments, the X layout from the members DrawXAxis stored. The
// ticks-per-major tests below also guard the divisions in the loop limits.
void CGraphDraw::DrawGrid(plat::DrawContext& dc, int yTicks, int yTicksPerMajor, float q)
{
    SelectGdiObject(dc, m_pPenGrid);
    const bool points = m_iGridStyle == 0;

    // Vertical lines at the interior X majors, drawn up and down in turn.
    if (m_bXGrid && m_iXTicksPerMajor > 0) {
        for (int a = 1; a < m_iXTicks / m_iXTicksPerMajor; ++a) {
            const int x = m_iPlotX1 + Trunc(static_cast<float>(a) * m_fXTickDist) * m_iXTicksPerMajor;
            const bool up = a % 2 == 1;
            if (points) {
                // In the point style a dot is set at each interior tick of the other axis, major
                // or minor, so the dots follow the tick spacing.
                for (int d = 1; d < yTicks; ++d) {
                    const int offset = Trunc(static_cast<float>(d) * q);
                    dc.SetPixel(x, up ? m_iPlotY1 + offset : m_iPlotY2 - offset, m_crGrid);
                }
            } else {
                dc.MoveTo(x, up ? m_iPlotY1 : m_iPlotY2);
                dc.LineTo(x, up ? m_iPlotY2 : m_iPlotY1);
            }
        }
    }

    // Horizontal lines at the interior Y majors, drawn right and left in turn.
    if (m_bYGrid && yTicksPerMajor > 0) {
        for (int a = 1; a < yTicks / yTicksPerMajor; ++a) {
            const int y = m_iPlotY1 + Trunc(static_cast<float>(a) * q) * yTicksPerMajor;
            const bool right = a % 2 == 1;
            if (points) {
                for (int d = 1; d < m_iXTicks; ++d) {
                    const int offset = Trunc(static_cast<float>(d) * m_fXTickDist);
                    dc.SetPixel(right ? m_iPlotX1 + offset : m_iPlotX2 - offset, y, m_crGrid);
                }
            } else {
                dc.MoveTo(right ? m_iPlotX1 : m_iPlotX2, y);
                dc.LineTo(right ? m_iPlotX2 : m_iPlotX1, y);
            }
        }
    }
}
