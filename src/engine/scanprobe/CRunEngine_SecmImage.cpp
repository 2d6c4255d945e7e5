// The image of a scanning-probe run as it is acquired: each pixel drawn as a colour cell, the
// colour range widened by the probe mode's rule when a value falls outside it, and a widening
// answered by a redraw of every pixel acquired so far (one channel, or the probe and the
// substrate in two panes).
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "platform/numtext.h"

#include <cmath>

namespace {

// Probe modes.
constexpr int kAmperometry = 0;
constexpr int kPotentiometry = 1;
constexpr int kConstantCurrent = 2;
constexpr int kImpedance = 3;
constexpr int kConstantImpedance = 4;

/// The widening of one range by the rule of a probe mode; true when it changed. Mode 0 raises
/// the top by a fifth of i0 and lowers the bottom by `down` x i0. Every widening takes the value
/// in: a reference of 0 (mode 0) or a bound of 0 (modes 3 and 4) would otherwise never reach it,
/// and the redraw it asks for would ask for another without end.
bool WidenRange(int mode, float v, float i0, float step, float& lo, float& hi, float down = 0.1f)
{
    if (!std::isfinite(v))
        return false;
    const float high = hi;
    const float low = lo;
    switch (mode) {
    case kAmperometry:
        if (v > hi)
            hi = hi + std::fabs(0.2f * i0);
        else if (v < lo)
            lo = lo - std::fabs(down * i0);
        break;
    case kPotentiometry:
        if (v > hi)
            hi = v + 0.01f;
        else if (v < lo)
            lo = v - 0.01f;
        return hi != high || lo != low;
    case kConstantCurrent:
        if (!(step > 0))
            step = 1;
        if (v > hi)
            hi += std::ceil((v - hi) / step) * step;
        else if (v < lo)
            lo -= std::ceil((lo - v) / step) * step;
        break;
    case kImpedance:
    case kConstantImpedance:
        if (v > hi)
            hi = hi * 1.1f;
        else if (v < lo)
            lo = lo * 0.9f;
        break;
    default:
        return false;
    }
    // A widening that moved the bound nowhere (a reference or bound of 0) goes to the value.
    if (v > high && hi <= high)
        hi = v;
    if (v < low && lo >= low)
        lo = v;
    return hi != high || lo != low;
}

} // namespace

void CRunEngine::PlotSecmPixel(plat::DrawContext& dc, int x, int y, float value)
{
    const int mode = m_iSecmSignal;
    float lo = m_graph.m_fZMin;
    float hi = m_graph.m_fZMax;
    if (WidenRange(mode, value, m_scan.i0, m_scan.heightStep, lo, hi)) {
        m_graph.m_fZMin = lo;
        m_graph.m_fZMax = hi;
        m_scan.rangeChanged = 1;
    }
    if (m_scan.rangeChanged) {
        // The full redraw draws this pixel too.
        m_scan.savedLow = lo;
        m_scan.savedHigh = hi;
        g_iReplotRequest = 1;
        m_scan.rangeChanged = 0;
        return;
    }
    if (m_iTechnique == tech::SECM) {
        const double px = x * static_cast<double>(m_fIncrDist);
        const double py = y * static_cast<double>(m_fIncrDist);
        std::string text;
        switch (mode) {
        case kAmperometry:
            text = plat::Format("X=%.4fum  Y=%.4fum  i=%.3eA        ", px, py, value * m_scan.signI0);
            break;
        case kPotentiometry:
            text = plat::Format("X=%.4fum  Y=%.4fum  E=%.4fV        ", px, py, static_cast<double>(value));
            break;
        case kImpedance:
            text = plat::Format("X=%.4fum  Y=%.4fum  Z=%.3e Ohm        ", px, py, static_cast<double>(value));
            break;
        case kConstantImpedance:
            text = plat::Format("X=%.4fum  Y=%.4fum  Height=%.4fum        ", px, py, static_cast<double>(value));
            break;
        default:
            break;
        }
        if (!text.empty())
            ShowStatus(dc, RunStatusField::Line1, text);
    }
    m_graph.FillColorCell(dc, x, y, value);
}

void CRunEngine::PlotSecmPixelDual(plat::DrawContext& dc, int x, int y, float vp, float vs)
{
    const int mode = m_iSecmSignal;
    bool changed = false;
    switch (mode) {
    case kAmperometry:
        // The substrate range grows by a fifth of i02 either way.
        changed = WidenRange(kAmperometry, vp, m_scan.i0, 0, m_scan.low1, m_scan.high1);
        changed = WidenRange(kAmperometry, vs, m_scan.i02, 0, m_scan.low2, m_scan.high2, 0.2f) || changed;
        break;
    case kPotentiometry:
        changed = WidenRange(kPotentiometry, vp, 0, 0, m_scan.low1, m_scan.high1);
        changed = WidenRange(kPotentiometry, vs, 0, 0, m_scan.low2, m_scan.high2) || changed;
        break;
    case kConstantCurrent:
    case kConstantImpedance: {
        // Both ends of channel 1's range at once, by the height step, until vp is inside; the
        // constant-impedance current of channel 2 widens as an amperometric substrate does.
        const float step = m_scan.heightStep > 0 ? m_scan.heightStep : 1.0f;
        while (std::isfinite(vp) && (vp > m_scan.high1 || vp < m_scan.low1)) {
            m_scan.high1 += step;
            m_scan.low1 -= step;
            changed = true;
        }
        if (mode == kConstantImpedance)
            changed = WidenRange(kAmperometry, vs, m_scan.i02, 0, m_scan.low2, m_scan.high2, 0.2f) || changed;
        break;
    }
    default:
        break;
    }
    if (changed)
        m_scan.rangeChanged = 1;
    if (m_scan.rangeChanged) {
        g_iReplotRequest = 1;
        m_scan.rangeChanged = 0;
        return;
    }
    const double px = x * static_cast<double>(m_fIncrDist);
    const double py = y * static_cast<double>(m_fIncrDist);
    std::string text;
    switch (mode) {
    case kAmperometry:
        text = plat::Format("X=%.4fum  Y=%.4fum  i1=%.3eA  i2=%.3eA      ",
                            px,
                            py,
                            static_cast<double>(vp * m_scan.signI0),
                            static_cast<double>(vs * m_scan.signI02));
        break;
    case kPotentiometry:
        text = plat::Format(
            "X=%.4fum  Y=%.4fum  E1=%.4fV  E2=%.3eA        ", px, py, static_cast<double>(vp), static_cast<double>(vs));
        break;
    case kConstantCurrent:
        text = plat::Format("X=%.4fum  Y=%.4fum  H=%.4fum        ", px, py, static_cast<double>(vp));
        break;
    case kConstantImpedance:
        text = plat::Format("X=%.4fum  Y=%.4fum  Height=%.4fum  i=%.3eA       ",
                            px,
                            py,
                            static_cast<double>(vp),
                            static_cast<double>(vs));
        break;
    default:
        break;
    }
    if (!text.empty())
        ShowStatus(dc, RunStatusField::Line1, text);
    SelectLeftPane(dc);
    m_graph.m_fZMin = m_scan.low1;
    m_graph.m_fZMax = m_scan.high1;
    m_graph.FillColorCell(dc, x, y, vp);
    SelectRightPane(dc);
    m_graph.m_fZMin = m_scan.low2;
    m_graph.m_fZMax = m_scan.high2;
    m_graph.FillColorCell(dc, x, y, vs);
    MapWholeWindow(dc);
}

namespace {

/// Calls draw(x, y) for every pixel acquired: the completed lines, then the present one up to its
/// present index; Y as the long axis goes column by column. With passedOnly the present line stops
/// before its present index and is left out beyond the raster's last line: for a pattern, whose
/// pixels hold values before the run reaches them.
template <class Draw>
void ForEachAcquiredPixel(const CRunEngine::ScanState& s, bool passedOnly, Draw draw)
{
    const int side = CRunEngine::kImageSide;
    const bool xLong = s.longAxis == 0;
    const int perLine = xLong ? s.nX : s.nY;
    const int lineCount = xLong ? s.nY : s.nX;
    const auto at = [&](int line, int k) { xLong ? draw(k, line) : draw(line, k); };
    for (int line = 0; line < s.lines && line < side; ++line)
        for (int k = 0; k < perLine && k < side; ++k)
            at(line, k);
    if (s.lines >= side || (passedOnly && s.lines >= lineCount))
        return;
    const int present = xLong ? s.column : s.row;
    const int end = passedOnly ? present : present + 1;
    for (int k = 0; k < end && k < side; ++k)
        at(s.lines, k);
}

} // namespace

void CRunEngine::RedrawSecmImage(plat::DrawContext& dc)
{
    BeginFullRedraw(dc);
    if (m_iTechnique != tech::SPC && m_iSecmSignal != kImpedance)
        DrawStatusText(
            dc, 100, m_params[kSlotStatusY2], plat::Format("i0=%.3eA          ", static_cast<double>(m_scan.i0Signed)));
    m_graph.m_fZMin = m_scan.savedLow;
    m_graph.m_fZMax = m_scan.savedHigh;
    m_graph.DrawImageFrame(dc);
    if (!m_pImage1)
        return;
    // A pattern is drawn as the run draws it: each pixel passed with its pulse, pulse 1's 0 too.
    if (m_iTechnique == tech::SPC) {
        ForEachAcquiredPixel(m_scan, true, [&](int x, int y) { DrawPatternPixel(dc, x, y); });
        return;
    }
    const bool signFlip = m_iTechnique == tech::SECM && m_scan.i0Negative;
    const bool impedance = m_iSecmSignal == kImpedance && m_pImage2;
    ForEachAcquiredPixel(m_scan, false, [&](int x, int y) {
        float v = m_pImage1[y * kImageSide + x];
        // An impedance image keeps Z' and Z'' and shows |Z|, redrawn as it was drawn.
        if (impedance)
            v = engine::probe::PixelMagnitude({ v, m_pImage2[y * kImageSide + x] });
        if (signFlip)
            v *= m_scan.signI0;
        if (v != 0.0f)
            PlotSecmPixel(dc, x, y, v);
    });
}

void CRunEngine::RedrawSecmImageDual(plat::DrawContext& dc)
{
    BeginFullRedraw(dc);
    DrawStatusText(dc,
                   100,
                   m_params[kSlotStatusY2],
                   plat::Format("i0=%.3eA  i02=%.3eA         ",
                                static_cast<double>(m_scan.i0Signed),
                                static_cast<double>(m_scan.i02Signed)));
    DrawImageFrames(dc);
    if (!m_pImage1 || !m_pImage2)
        return;
    const bool technique23 = m_iTechnique == tech::SECM;
    ForEachAcquiredPixel(m_scan, false, [&](int x, int y) {
        float vp = m_pImage1[y * kImageSide + x];
        float vs = m_pImage2[y * kImageSide + x];
        if (technique23 && m_scan.i0Negative)
            vp *= m_scan.signI0;
        if (technique23 && m_scan.i02Negative)
            vs *= m_scan.signI02;
        if (vs != 0.0f)
            PlotSecmPixelDual(dc, x, y, vp, vs);
    });
}
