// The circuit on the view's canvas: a logical 10000 x 10000 square stretched over the window,
// the element symbols with their label boxes, the wires as orthogonal polylines, the two
// terminals, the short-circuit marks and the model title; the number texts of the labels.
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using plat::COLORREF;
using plat::PenDesc;
using plat::RGB;

const PenDesc kNormalPen{ plat::PS_SOLID, 1, RGB(0, 0, 0) };
const PenDesc kTerminalPen{ plat::PS_SOLID, 32, RGB(0, 0, 0) };
// Wider than the normal pen (1) and the selection pen (16), so retracing a shape with it covers
// what either of them drew.
const PenDesc kEraserPen{ plat::PS_SOLID, 64, RGB(255, 255, 255) };
const PenDesc kSelectionPen{ plat::PS_SOLID, 16, RGB(255, 0, 0) };

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(127, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// text into out (size bytes), cut to fit and ended.
void CopyLabelText(char* out, std::size_t size, const char* text)
{
    const std::size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

int Trunc(double v)
{
    return static_cast<int>(v);
}

int TextLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

} // namespace

void CCircuitEditor::CreateFont()
{
    plat::FontDesc f;
    f.height = -10 * Trunc(10.0 * m_aspect);
    f.weight = 400;
    f.outPrecision = 3;
    f.clipPrecision = 2;
    f.quality = 1;
    f.pitchAndFamily = 0x22;
    f.faceName = "Arial Narrow";
    m_font = f;
}

// Sets up the mapping and the measures the other drawing methods rely on (m_aspect, m_charWidth,
// m_lineHeight), so it has to run before them and again when the view rectangle changes. While
// printing, m_viewRect itself is overwritten with the page-sized rectangle and keeps that size
// after the call.
void CCircuitEditor::PrepareCanvas(plat::DrawContext& dc)
{
    plat::Rect r = m_viewRect;
    if (m_printing) {
        // The page: its width in pixels, its height by the paper's proportions.
        const double res = dc.GetDeviceCaps(plat::HORZRES);
        const double wmm = dc.GetDeviceCaps(plat::HORZSIZE);
        const double hmm = dc.GetDeviceCaps(plat::VERTSIZE);
        if (wmm > 0 && r.right != r.left && r.bottom != r.top) {
            const double page = res * hmm / wmm;
            const double sx = res / (r.right - r.left);
            const double sy = page / (r.bottom - r.top);
            r = { Trunc(r.left * sx), Trunc(r.top * sy), Trunc(r.right * sx), Trunc(r.bottom * sy) };
            m_viewRect = r;
        }
    }
    // A collapsed window still maps onto one pixel.
    const int width = std::max(r.right - r.left, 1);
    const int height = std::max(r.bottom - r.top, 1);
    // Logical units differ in width and height unless the window is square. Multiplying a vertical
    // length by m_aspect evens this out: at 1600 x 800 pixels the aspect is 2, and 64 units across
    // and 64 * 2 = 128 units up both come to 10.24 pixels.
    m_aspect = static_cast<float>(width) / static_cast<float>(height);
    m_unitsPerPixelX = 10000.0f / static_cast<float>(width);
    m_unitsPerPixelY = 10000.0f / static_cast<float>(height);
    CreateFont();

    dc.SetMapMode(plat::MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    // The origin sits at the bottom left and the negative y extent turns the axis over, so logical
    // y grows upward: y + k is above y, and y = 10000 is the top edge.
    dc.SetViewportOrg(0, height);
    dc.SetViewportExt(width, -height);
    dc.SetFont(m_font);
    dc.SetTextColor(kBlue);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    // Measured after the mapping and the font are set, because both decide the result. With a
    // height of 150 and an aspect of 1.5, m_lineHeight is 187 + 96 = 283.
    const plat::TextMetrics tm = dc.GetTextMetrics();
    m_charWidth = tm.tmMaxCharWidth;
    m_lineHeight = tm.tmHeight * 5 / 4 + Trunc(64.0 * m_aspect);

    // Slots 1 and 2 belong to the terminals and are rewritten at every call, whatever a loaded
    // circuit held there. Placed elements start at slot 3.
    m_elements[1].type = CCircuitElement::kLeftTerminal;
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].type = CCircuitElement::kRightTerminal;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
}

// Draws with the pen and text colour the caller has selected, which lets the same code show,
// highlight or erase a symbol. x, y is the left end; the axis runs right from it for about 400
// units, and heights are scaled by the aspect. A type not listed draws nothing.
void CCircuitEditor::DrawSymbol(plat::DrawContext& dc, int type, int x, int y)
{
    const double h = m_aspect;
    switch (type) {
    case CCircuitElement::kResistor: {
        const int k = Trunc(64 * h);
        dc.MoveTo(x, y);
        dc.LineTo(x + 102, y);
        const int zig[][2] = { { 120, k }, { 152, -k }, { 184, k }, { 216, -k }, { 248, k }, { 280, -k }, { 300, 0 } };
        for (const auto& p : zig)
            dc.LineTo(x + p[0], y + p[1]);
        dc.LineTo(x + 402, y);
        break;
    }
    case CCircuitElement::kCapacitor: {
        const int k = Trunc(64 * h + 1);
        dc.MoveTo(x, y);
        dc.LineTo(x + 170, y);
        dc.MoveTo(x + 230, y);
        dc.LineTo(x + 400, y);
        for (int dx : { 165, 170, 175, 225, 230, 235 }) {
            dc.MoveTo(x + dx, y - k);
            dc.LineTo(x + dx, y + k);
        }
        break;
    }
    case CCircuitElement::kInductor: {
        const int k = Trunc(48 * h);
        dc.MoveTo(x, y);
        dc.LineTo(x + 70, y);
        dc.LineTo(x + 70, y + Trunc(20 * h));
        for (int left : { 70, 166, 262 })
            dc.Arc(x + left, y + k, x + left + 96, y - k, x + left + 96, y, x + left, y);
        dc.MoveTo(x + 358, y);
        dc.LineTo(x + 422, y);
        break;
    }
    case CCircuitElement::kWarburg:
    case CCircuitElement::kConstantPhase:
    case CCircuitElement::kColeCole:
    case CCircuitElement::kColeDavidson:
    case CCircuitElement::kOpenDiffusion:
    case CCircuitElement::kFiniteDiffusion:
    case CCircuitElement::kGerischer: {
        struct Code
        {
            const char* text;
            int dx;
        };
        static constexpr Code kCodes[] = { { "W", 160 },   { "Q", 160 },   { "C C", 120 }, { "C D", 120 },
                                           { "OFD", 100 }, { "F D", 120 }, { "G I", 120 } };
        // The table is indexed by the distance from kWarburg, so its order has to follow the type
        // numbers. A new boxed type needs a row at its own position.
        const Code& code = kCodes[type - CCircuitElement::kWarburg];
        const int k = Trunc(80 * h);
        const int dy = type == CCircuitElement::kWarburg ? Trunc(10 * h) : k / 8;
        dc.MoveTo(x, y);
        dc.LineTo(x + 50, y);
        dc.Rectangle(x + 50, y + k, x + 350, y - k);
        dc.MoveTo(type <= CCircuitElement::kConstantPhase ? x + 350 : x + 360, y);
        dc.LineTo(x + 400, y);
        dc.TextOut(x + code.dx, y + k - dy, code.text);
        break;
    }
    default:
        break;
    }
}

void CCircuitEditor::DrawElements(plat::DrawContext& dc)
{
    // During a fit the marks of the last search stay in use instead of being worked out again at
    // each repaint.
    if (!g_fitRunning)
        FindShorted();
    const int r = Trunc(50 * m_aspect);
    dc.SetPen(kTerminalPen);
    dc.Ellipse(250, 5000 + r, 350, 5000 - r);
    dc.Ellipse(9600, 5000 + r, 9700, 5000 - r);
    dc.SetPen(kNormalPen);

    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        if (m_shorted[k]) {
            dc.SetTextColor(kRed);
            dc.TextOut(e.x, e.y - m_lineHeight / 4, "shorted!");
        }
        const bool selected = k == m_selectedElement;
        // Selected anew for each element, since DrawLabel returns with the eraser pen in place;
        // without this the next symbol would be drawn in white.
        dc.SetPen(selected ? kSelectionPen : kNormalPen);
        dc.SetTextColor(selected ? kRed : kBlack);
        DrawSymbol(dc, e.type, e.x, e.y);
        dc.SetTextColor(kBlue);
        DrawLabel(dc, k);
    }
    if (m_model > 0 && m_model <= 10) {
        dc.SetTextColor(kRed);
        dc.TextOut(6000, m_statusY, m_modelTitles[m_model]);
    }
    dc.SetPen(kNormalPen);
}

void CCircuitEditor::DrawLabel(plat::DrawContext& dc, int index)
{
    if (index < 0 || index >= kElements)
        return;
    const CCircuitElement& e = m_elements[static_cast<std::size_t>(index)];
    const int values = std::clamp(e.paramCount, 0, 5);
    const std::string name = e.NameText();

    const int y = e.y + m_lineHeight + Trunc(m_aspect * m_lineHeight * (m_printing ? 0.2 : 0.05));
    char texts[5][sizeof m_text];
    for (int j = 0; j < values; ++j) {
        // FormatValue returns the shared m_text, which the next call overwrites, so each value is
        // copied before the next is formatted.
        CopyLabelText(texts[j], sizeof texts[j], FormatValue(e.value[j]));
        CompactNumber(texts[j]);
    }
    // Each piece advances by the width it takes in the label font, so that no piece covers the
    // end of the one before: the name (at least the room of the font's widest letter), then each
    // value after a gap of two ninths of that room. d is a third of the widest letter.
    const int d = m_charWidth / 3;
    const int gap = d * 2 / 3;
    const int nameWidth = std::max(dc.GetTextExtent(name).cx, 3 * d);
    int valueWidths[5];
    int width = nameWidth + gap;
    // The widths are gathered in a pass of their own because the label is centred, and its left
    // edge depends on the sum. A total of 400 starts the label at e.x + 180 - 200 = e.x - 20.
    for (int j = 0; j < values; ++j) {
        valueWidths[j] = dc.GetTextExtent(texts[j]).cx;
        width += valueWidths[j] + gap;
    }
    int x = e.x + 180 - width / 2;

    // Clear the box, then write the name and the values (fixed ones in dark red).
    dc.SetPen(kEraserPen);
    dc.Rectangle(x - d, y - m_lineHeight / 2, x + width + 4 * d, y - 10);
    dc.SetTextColor(kBlue);
    dc.SetBkMode(plat::OPAQUE);
    dc.TextOut(x, y, name);
    x += nameWidth + gap;
    for (int j = 0; j < values; ++j) {
        dc.SetTextColor(e.fixed[j] ? kDarkRed : kBlue);
        dc.TextOut(x, y, texts[j]);
        x += valueWidths[j] + gap;
    }
}

// Draws the symbol of a stored element at a place the caller chooses, without its label and
// without changing its stored position. A draw of 0 paints it white, so it needs the same x and y
// as the earlier drawing to remove it. The text colour is left changed.
void CCircuitEditor::DrawElementAt(int index, int x, int y, int draw, plat::DrawContext& dc)
{
    if (index < 3 || index >= kElements)
        return;
    dc.SetPen(draw ? kNormalPen : kEraserPen);
    dc.SetTextColor(draw ? kBlack : kWhite);
    DrawSymbol(dc, m_elements[static_cast<std::size_t>(index)].type, x, y);
    dc.SetPen(kNormalPen);
}

void CCircuitEditor::DrawLinks(plat::DrawContext& dc)
{
    if (m_linkCount <= 0)
        return;
    // Pruning can lower m_linkCount and renumber wires, so the count is read after it. Painting
    // therefore also changes the stored circuit.
    PruneLinks();
    const int n = std::min(m_linkCount, kLinks - 1);
    for (int a = 1; a <= n; ++a) {
        dc.SetPen(a == m_selectedLink ? kSelectionPen : kNormalPen);
        DrawLink(a, dc);
    }
}

// points[0] is the start, points[1] to points[pointCount] the route, and points[kEnd] the far end.
// The corrections made below are written into the link, so drawing can change the stored route.
void CCircuitEditor::DrawLink(int a, plat::DrawContext& dc)
{
    if (a < 0 || a >= kLinks)
        return;
    CCircuitLink& link = m_links[static_cast<std::size_t>(a)];
    CCircuitLink::Point* p = link.points;
    const int n = link.pointCount;
    auto to = [&dc](const CCircuitLink::Point& q) { dc.LineTo(q.x, q.y); };
    dc.MoveTo(p[0].x, p[0].y);
    // A wire without a route of its own runs straight to its end.
    if (n < 2 || n > CCircuitLink::kEnd) {
        to(p[CCircuitLink::kEnd]);
        return;
    }
    if (p[1].y != p[2].y)
        to(p[1]);
    for (int d = 2; d <= n - 2; ++d) {
        // Drops a spur: with p[1], p[2], p[3] at (450, 5000), (450, 6000), (450, 3000) the line
        // would climb to 6000 just to come back down the same column.
        if (d == 2 && p[1].x == p[2].x && p[2].x == p[3].x && p[2].y > p[1].y && p[2].y > p[3].y)
            continue;
        // A point that left the grid diagonally is put back on it.
        if (p[d - 1].x != p[d].x && p[d - 1].y != p[d].y)
            p[d] = { p[d - 1].x, p[d + 1].y };
        to(p[d]);
    }
    if (p[n - 1].x != p[n].x && p[n - 1].y != p[n].y)
        p[n - 1] = { p[n - 2].x, p[n].y };
    to(p[n - 1]);
    const CCircuitLink::Point& end = p[CCircuitLink::kEnd];
    // An approach point to the left of both its neighbours at nearly the same height would make
    // the line run past the end and double back. With p[n - 1].x = 5200, p[n].x = 4850 and end.x =
    // 5000, the line goes from 5200 straight to 5000.
    const bool hook =
        std::abs(p[n].y - end.y) < 50 && std::abs(p[n].y - p[n - 1].y) < 50 && p[n].x < end.x && p[n].x < p[n - 1].x;
    if (!hook)
        to(p[n]);
    to(end);
}

// Marks elements whose two ends lie on the same node. An end is written as a signed element
// number, -k for the left end of element k and k for the right one, and the connection lists are
// filled from index 1. After the reset marks are set but not cleared, so later passes build on
// earlier ones.
void CCircuitEditor::FindShorted()
{
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 1; k <= n; ++k)
        m_shorted[k] = 0;
    // The ends wired to end t: the left list of element -t, or the right list of element t.
    struct Ends
    {
        const std::int32_t* slot = nullptr;
        int count = 0;
        bool Has(int r) const { return std::find(slot + 1, slot + count + 1, r) != slot + count + 1; }
    };
    auto ends = [this, n](int t) {
        const int k = std::abs(t);
        if (t == 0 || k > n)
            return Ends{};
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        return t < 0 ? Ends{ e.left, std::clamp(e.leftCount, 0, kMaxEntries) }
                     : Ends{ e.right, std::clamp(e.rightCount, 0, kMaxEntries) };
    };
    auto marked = [this, n](int t) {
        const int z = std::abs(t);
        return z >= 3 && z <= n && m_shorted[z];
    };

    // One pass a further element spreads the marks; a lone element gets its one pass too, so
    // that one wired end to end shows shorted.
    for (int pass = 3; pass < std::max(n, 4); ++pass) {
        for (int k = 3; k <= n; ++k) {
            if (m_shorted[k])
                continue;
            const Ends left = ends(-k);
            const Ends right = ends(k);
            bool mark = false;
            // Both ends on one node: wired to each other, to a common end, or through one wire.
            for (int i = 1; i <= left.count && !mark; ++i) {
                // Element 3 with -4 in both its left and right list is caught by right.Has; if its
                // left list holds 4 and its right list -5, it is caught because the left list of
                // element 5 holds 4.
                const int l = left.slot[i];
                mark = l == k || right.Has(l);
                for (int j = 1; j <= right.count && !mark; ++j)
                    mark = ends(right.slot[j]).Has(l);
            }
            // A shorted element bridges k's two sides.
            for (int i = 1; i <= left.count && !mark; ++i) {
                const int l = left.slot[i];
                const Ends viaLeft = ends(l);
                for (int j = 1; j <= right.count && !mark; ++j) {
                    const int r = right.slot[j];
                    // l and r are the two ends of one marked element, so k lies parallel to it:
                    // lists holding -4 and 4 mark element 3 once element 4 is marked. The loops
                    // below look for the same one wire further away.
                    mark = marked(l) && l == -r;
                    const Ends viaRight = ends(r);
                    for (int p = 1; p <= viaLeft.count && !mark; ++p) {
                        const int a = viaLeft.slot[p];
                        if (!marked(a))
                            continue;
                        for (int q = 1; q <= viaRight.count && !mark; ++q)
                            mark = viaRight.slot[q] == -a;
                    }
                }
                for (int p = 1; p <= viaLeft.count && !mark; ++p) {
                    const int a = viaLeft.slot[p];
                    mark = marked(a) && ends(-a).Has(k);
                }
            }
            if (mark)
                m_shorted[k] = 1;
        }
    }
}

const char* CCircuitEditor::FormatValue(float v)
{
    // The magnitude against the floats of the limits: a value typed at a limit lies on it, so 9e-21
    // is written as a number and 9e21 is not "Great".
    const float a = std::fabs(v);
    // Both limits look at the magnitude, so the sign is lost: -1e22 also reads "Great". A NaN
    // fails both comparisons and goes to the number format.
    if (a < 9e-21f) {
        std::snprintf(m_text, sizeof m_text, "0");
    } else if (a > 9e21f) {
        std::snprintf(m_text, sizeof m_text, "Great");
    } else {
        char text[sizeof m_text];
        plat::FormatTo(text, sizeof text, "%10.4g", static_cast<double>(v));
        const char* s = text;
        while (*s == ' ')
            ++s;
        CopyLabelText(m_text, sizeof m_text, s);
    }
    return m_text;
}

// Shortens exponents in place: "1e+06" loses the plus, then the zero, and ends as "1e6"; "1e-06"
// ends as "1e-6", while "1e-10" stays as it is.
void CCircuitEditor::CompactNumber(char* text)
{
    int length = TextLength(text);
    for (int i = 2; i < length && i < 30;) {
        const char c = text[i];
        const bool drop = (c == '+' && text[i - 1] == 'e') || (c == '0' && text[i - 1] == 'e')
            || (c == '0' && text[i - 1] == '-' && text[i - 2] == 'e');
        if (!drop) {
            ++i;
            continue;
        }
        // The length - i bytes take the terminator along. Stepping back afterwards makes the loop
        // look again at the character that moved into the gap, such as the zero behind a dropped
        // plus.
        std::memmove(text + i, text + i + 1, static_cast<std::size_t>(length - i));
        --length;
        i = std::max(i - 2, 2);
    }
}

void CCircuitEditor::Refuse()
{
    plat::Ui().Beep(plat::BeepKind::Default);
    if (m_rearrangeMode)
        plat::SleepMs(1000);
}

void CCircuitEditor::PruneLinks()
{
    auto stale = [this](const CCircuitLink& l) {
        return std::abs(l.from) > m_elementCount || std::abs(l.to) > m_elementCount;
    };
    auto same = [](const CCircuitLink& a, const CCircuitLink& b) {
        return (a.from == b.from && a.to == b.to) || (a.from == b.to && a.to == b.from);
    };
    auto remove = [this](int a) {
        // Later wires move down one place, and the freed last slot is cleared while m_linkCount
        // still names it.
        std::copy(m_links.begin() + a + 1, m_links.begin() + m_linkCount + 1, m_links.begin() + a);
        m_links[static_cast<std::size_t>(m_linkCount)].from = 0;
        m_links[static_cast<std::size_t>(m_linkCount)].to = 0;
        --m_linkCount;
    };
    m_linkCount = std::clamp(m_linkCount, 0, kLinks - 1);
    // A removal shifts the numbers of the wires behind it, so the search starts over after each
    // one. Of two equal wires the one with the lower number stays.
    for (bool found = true; found;) {
        found = false;
        for (int a = 1; a < m_linkCount && !found; ++a) {
            const CCircuitLink& la = m_links[static_cast<std::size_t>(a)];
            if (stale(la)) {
                remove(a);
                found = true;
                break;
            }
            for (int b = a + 1; b <= m_linkCount; ++b) {
                const CCircuitLink& lb = m_links[static_cast<std::size_t>(b)];
                if (stale(lb) || same(la, lb)) {
                    remove(b);
                    found = true;
                    break;
                }
            }
        }
    }
    // A last wire whose ends do not list each other was never completed.
    auto listed = [this](int end, int other) {
        const int k = std::abs(end);
        if (end == 0 || k >= kElements)
            return false;
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        const std::int32_t* slot = end < 0 ? e.left : e.right;
        const int count = std::clamp(end < 0 ? e.leftCount : e.rightCount, 0, kMaxEntries);
        return std::find(slot + 1, slot + count + 1, other) != slot + count + 1;
    };
    // Works from the end and stops at the first wire that either end lists; wires before that one
    // are not tested.
    while (m_linkCount > 0) {
        CCircuitLink& last = m_links[static_cast<std::size_t>(m_linkCount)];
        if (listed(last.from, last.to) || listed(last.to, last.from))
            break;
        last.from = 0;
        last.to = 0;
        --m_linkCount;
    }
}

void CCircuitEditor::DrawStatus(plat::DrawContext& dc, int x, int y, const std::string& text)
{
    dc.TextOut(x, y, text);
    plat::RecordStatusText(text);
}
