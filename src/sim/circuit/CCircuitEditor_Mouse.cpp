// Editing the circuit with the mouse: hit tests in logical canvas units, placing an element,
// grabbing and moving it (dropping an unwired one onto wires puts it in series), wiring one end
// to another, dragging a wire segment sideways, and deleting with the connection lists kept in
// step with the wires.
#include "platform/clock.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Point = CCircuitLink::Point;
using plat::RGB;

// Widths are in logical units. The eraser is white and wider than the black line and the red
// selection line, so drawing over either of them covers it fully.
const plat::PenDesc kNormalPen{ plat::PS_SOLID, 1, RGB(0, 0, 0) };
const plat::PenDesc kTerminalPen{ plat::PS_SOLID, 32, RGB(0, 0, 0) };
const plat::PenDesc kEraserPen{ plat::PS_SOLID, 64, RGB(255, 255, 255) };
const plat::PenDesc kSelectionPen{ plat::PS_SOLID, 16, RGB(255, 0, 0) };

constexpr const char* kTooManyWires = "The on-line is too many!";

// Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// Both bounds are excluded: 4800 is not inside 4800 to 5200, but 4801 is. CheckPlacement relies on
// this, because an element pushed by exactly 750 units no longer counts as overlapping.
bool Inside(int v, int lo, int hi)
{
    return lo < v && v < hi;
}

} // namespace

// ---- Coordinates and hit tests -----------------------------------------------------------------

plat::Point CCircuitEditor::ToLogical(plat::Point client) const
{
    // Client y grows downwards and logical y upwards, hence the subtraction from 10000. At 12.5
    // units per pixel, client (100, 100) becomes (1250, 8750).
    const float x = static_cast<float>(client.x) * m_unitsPerPixelX;
    const float y = 10000.0f - static_cast<float>(client.y) * m_unitsPerPixelY;
    return { Trunc(x), Trunc(y) };
}

// Returns an element number for a left end, the number plus 100 for a right end, and 0 for no hit.
// Element 4 thus gives 4 or 104. Terminal 1 can only be hit at its right end (101) and terminal 2
// only at its left end (2).
int CCircuitEditor::HitTest(plat::Point client) const
{
    const plat::Point p = ToLogical(client);
    if (Inside(p.y, 4800, 5200)) {
        if (Inside(p.x, 0, 500))
            return 101;
        if (Inside(p.x, 9400, 10000))
            return 2;
    }
    // Slots 1 and 2 are the fixed terminals tested above, so the search starts at 3. The count is
    // capped at the last valid index, which keeps the loop inside the array whatever the counter
    // holds.
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        if (!Inside(p.y, e.y - 100, e.y + 100))
            continue;
        if (Inside(p.x, e.x - 200, e.x + 100))
            return k;
        // The band from 100 to 300 units right of e.x belongs to neither end, so a pointer there
        // gives no hit on this element.
        if (Inside(p.x, e.x + 300, e.x + 600))
            return k + 100;
    }
    return 0;
}

// Writes an output only on a hit, so callers must zero both first. Both can come back set, because
// a terminal hit does not stop the search through the elements; callers then let the right end
// win.
void CCircuitEditor::FindLinkEnd(int X, int Y, int& right, int& left) const
{
    if (Inside(Y, 4800, 5200)) {
        if (Inside(X, 0, 700))
            right = 1;
        if (Inside(X, 9300, 10000))
            left = 2;
    }
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        if (!Inside(Y, e.y - 200, e.y + 200))
            continue;
        // The right end takes x from 200 to 600 past the origin and the left end from -200 to 200.
        // The two boxes meet without overlapping, so one element cannot claim both ends.
        if (Inside(X, e.x + 200, e.x + 600)) {
            right = k;
            return;
        }
        if (Inside(X, e.x - 200, e.x + 200)) {
            left = k;
            return;
        }
    }
}

// Finds the element whose body is under the point, and on a hit also prepares the drag by setting
// the old position and the offset. It is therefore more than a query: calling it for another
// purpose would disturb a drag in progress.
int CCircuitEditor::ElementAt(int X, int Y)
{
    const int h = Trunc(100.0 * m_aspect);
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        // The body runs from 50 to 350 units right of the origin. For an element at x 1000 that is
        // 1051 to 1349.
        if (!Inside(X, e.x + 50, e.x + 350) || !Inside(Y, e.y - h, e.y + h))
            continue;
        m_dragOldPos = { e.x, e.y };
        // The offset leads from the pointer to the element's origin, so the element does not jump
        // when grabbed. A wired element at (1000, 5000) grabbed at (1200, 5050) gets (-200, -50);
        // a release at (1700, 5050) then puts it at (1500, 5000).
        m_dragOffset = { e.x - X, e.y - Y };
        // An unwired element hangs eight pixels below the pointer.
        if (e.leftCount == 0 && e.rightCount == 0)
            m_dragOffset.y -= Trunc(8.0 * m_unitsPerPixelY);
        if (!PlacementPending())
            m_action = 0;
        return k;
    }
    return 0;
}

// Packs the wire and the higher point index of the segment into one number: 304 is wire 3, the
// piece from point 3 to point 4. The index stays below 100, so the caller can split it again with
// / and %. The result 0 means no hit.
int CCircuitEditor::LinkSegmentAt(int X, int Y) const
{
    // A slanted segment leaves the box unchanged and is tested against the box before it. The zero
    // box at the start matches no point, because the bounds are excluded.
    int box[4] = {}; // left, right, bottom, top of the last straight segment
    const int links = std::min(m_linkCount, kLinks - 1);
    for (int i = 1; i <= links; ++i) {
        const CCircuitLink& link = m_links[static_cast<std::size_t>(i)];
        const int count = std::min(link.pointCount, CCircuitLink::kEnd - 1);
        for (int j = 2; j <= count; ++j) {
            const Point a = link.points[j - 1];
            const Point b = link.points[j];
            if (a.x == b.x) {
                box[0] = a.x - 50;
                box[1] = a.x + 50;
                box[2] = std::min(a.y, b.y) - 50;
                box[3] = std::max(a.y, b.y) + 50;
            } else if (a.y == b.y) {
                box[0] = std::min(a.x, b.x) - 50;
                box[1] = std::max(a.x, b.x) + 50;
                box[2] = a.y - 50;
                box[3] = a.y + 50;
            }
            if (Inside(X, box[0], box[1]) && Inside(Y, box[2], box[3]))
                return i * 100 + j;
        }
    }
    return 0;
}

// Fills m_crossedLinks with the wires that have a horizontal piece near the point: slot 0 is the
// count, the entries follow from slot 1. Returns false only when a tenth wire is met; the list
// then holds the first nine, and the caller has to undo the drop.
bool CCircuitEditor::FindCrossedLinks(int X, int Y)
{
    std::fill(std::begin(m_crossedLinks), std::end(m_crossedLinks), 0);
    int box[4] = {};
    const int links = std::min(m_linkCount, kLinks - 1);
    for (int i = 0; i <= links; ++i) {
        const CCircuitLink& link = m_links[static_cast<std::size_t>(i)];
        const int count = std::min(link.pointCount, CCircuitLink::kEnd - 1);
        for (int j = 2; j <= count; ++j) {
            const Point a = link.points[j - 1];
            const Point b = link.points[j];
            // Upright pieces are passed over, so an element can only be dropped into a horizontal
            // piece of wire.
            if (a.x == b.x)
                continue;
            if (a.y == b.y) {
                // The margin of 200 on each side is wider than the 50 used for clicking, so a drop
                // need not be exact.
                box[0] = std::min(a.x, b.x) - 200;
                box[1] = std::max(a.x, b.x) + 200;
                box[2] = a.y - 200;
                box[3] = a.y + 200;
            }
            if (!Inside(X, box[0], box[1]) || !Inside(Y, box[2], box[3]))
                continue;
            // The list holds nine wires; a tenth refuses the drop.
            if (m_crossedLinks[0] >= 9)
                return false;
            // Snaps the dragged element to the height of the wire. X and Y are copies, so the
            // search goes on with the drop point; with several wires, the last one found sets the
            // height.
            if (m_dragElement >= 3 && m_dragElement <= m_elementCount && m_dragElement < kElements)
                m_elements[static_cast<std::size_t>(m_dragElement)].y = a.y;
            // The sign records the direction of the piece: plus when the wire runs left to right
            // from its from end, minus when it runs right to left. InsertIntoLinks needs it to
            // choose the side for each end of the element.
            m_crossedLinks[++m_crossedLinks[0]] = b.x > a.x ? i : -i;
            // One entry per wire is enough, even if several of its pieces pass near the point.
            break;
        }
    }
    return true;
}

// ---- Connection lists ------------------------------------------------------------------------

bool CCircuitEditor::HasRoom(int end, int more) const
{
    // An end is a signed element number: 5 is the right end of element 5 and -5 its left end. Zero
    // names no end and is refused, as is a number beyond the array.
    const int k = std::abs(end);
    if (end == 0 || k >= kElements)
        return false;
    const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    return (end < 0 ? e.leftCount : e.rightCount) + more <= kMaxEntries;
}

// Lists one side only. A wire from a to b needs two calls, (a, b) and (b, a), because
// DeleteElement and the repeat check in AddLink read the lists from either end.
bool CCircuitEditor::AppendConnection(int end, int entry)
{
    if (!HasRoom(end, 1))
        return false;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(std::abs(end))];
    std::int32_t& count = end < 0 ? e.leftCount : e.rightCount;
    std::int32_t* slot = end < 0 ? e.left : e.right;
    count = std::max(count, 0);
    // Entries sit in slots 1 to count, so the counter goes up before the write and slot 0 stays
    // unused.
    slot[++count] = entry;
    return true;
}

void CCircuitEditor::SaveNewLayout()
{
    m_layoutSaved = 0;
    SaveLayout(0);
}

void CCircuitEditor::CanvasMessage(plat::DrawContext& dc, int x, int y, const char* text)
{
    dc.TextOut(x, y, text);
    m_canvasMessage = text;
}

// Draws two rings with half widths 2r and r, so 40 and 20 for r = 20. Heights are scaled by
// m_aspect. The normal pen is put back at the end, so callers that need another pen must set it
// after this call.
void CCircuitEditor::DrawEndMarker(int x, int y, int r, plat::DrawContext& dc)
{
    dc.SetPen(kTerminalPen);
    const int h2 = Trunc(2.0 * r * m_aspect);
    const int h1 = Trunc(static_cast<double>(r) * m_aspect);
    dc.Ellipse(x - 2 * r, y + h2, x + 2 * r, y - h2);
    dc.Ellipse(x - r, y + h1, x + r, y - h1);
    dc.SetPen(kNormalPen);
}

// ---- Elements ----------------------------------------------------------------------------------

int CCircuitEditor::AddElement()
{
    if (!PlacementPending()) {
        m_action = 0;
        return 0;
    }
    // The counter includes the two terminals, so 19 means 17 placed elements, the number given in
    // the message.
    if (m_elementCount >= 19) {
        Refuse();
        plat::ShowMessage("Number of Elements can't over 17 个", "Inform");
        return 0;
    }
    ++m_elementCount;
    m_model = 0;
    // Up to 10 the type is the action less 5, above that the action less 25, so 8 gives 3 and 32
    // gives 7. TrackMouse uses the same rule for the preview; change both together or the preview
    // will show another symbol.
    const int type = m_action <= 10 ? m_action - 5 : m_action - 25;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(m_elementCount)];
    InitElement(type);
    // The slot may still hold lists from an earlier use, for example after a refused placement
    // that only lowered the counter. Without this reset the new element would start with
    // connections to wires it does not have.
    e.leftCount = 0;
    e.rightCount = 0;
    std::fill(std::begin(e.left), std::end(e.left), 0);
    std::fill(std::begin(e.right), std::end(e.right), 0);
    return 1;
}

// Tests a position for element k and may move p beside a neighbour; callers must store p again
// after a result of 1. Element k itself is skipped, so it does not matter whether its own position
// was already changed.
int CCircuitEditor::CheckPlacement(CCircuitLink::Point& p, int k)
{
    const int n = std::min(m_elementCount, kElements - 1);
    bool overlap = false;
    bool pushed = false;
    for (int i = 1; i <= n; ++i) {
        if (i == k)
            continue;
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(i)];
        if (!Inside(p.x, e.x - 750, e.x + 750) || !Inside(p.y, e.y - 700, e.y + 700))
            continue;
        Refuse();
        overlap = true;
        if (std::abs(p.y - e.y) < 300) {
            // Nearly level with the neighbour, p is pushed sideways. With a neighbour at (5000,
            // 5000), p (5300, 5100) is right of 5200 and goes to x 5750, with y kept. The loop
            // continues with the pushed p, so a later neighbour can push it again.
            p.x = p.x < e.x + 200 ? e.x - 750 : e.x + 750;
            pushed = true;
        } else if (std::abs(p.x - e.x) < 200) {
            p.y = p.y < e.y ? e.y - 700 : e.y + 700;
            pushed = true;
        }
    }
    if (!overlap)
        return 1;
    // An overlap too diagonal for either push leaves p where it was, so the position is refused.
    if (!pushed)
        return 0;
    // A push can land p on an element that was already passed in the first loop, so all of them
    // are tested once more, this time without pushing.
    for (int i = 1; i <= n; ++i) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(i)];
        if (i != k && Inside(p.x, e.x - 750, e.x + 750) && Inside(p.y, e.y - 700, e.y + 700))
            return 0;
    }
    // The canvas limits are applied here only to a pushed position; one without overlap has
    // already been accepted above.
    return p.x > 9400 || p.x < 300 || p.y < 300 || p.y > 9400 ? 0 : 1;
}

// Removes element k in a fixed order: first its wires, while the numbers in wires and lists still
// match, then the slot, then the renumbering of what pointed past it. Terminals 1 and 2 are
// refused.
void CCircuitEditor::DeleteElement(int k)
{
    if (k < 3 || k > m_elementCount || k >= kElements) {
        Refuse();
        return;
    }
    // The wires at either end of k, one at a time.
    for (bool found = true; found;) {
        // DeleteLink moves the later wires down by one, so the search starts again from wire 1
        // after each removal. Every round removes one wire, which ends the loop.
        found = false;
        for (int n = 1; n <= m_linkCount && !found; ++n) {
            const CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
            // Looks at the wire from both ends, so that mine is the end on k whichever way the
            // wire was drawn. Its sign picks the left or right list.
            for (const auto& [mine, other] : { std::pair{ link.from, link.to }, std::pair{ link.to, link.from } }) {
                if (std::abs(mine) != k)
                    continue;
                const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
                const std::int32_t* slot = mine < 0 ? e.left : e.right;
                const int count = std::clamp(mine < 0 ? e.leftCount : e.rightCount, 0, kMaxEntries);
                if (std::find(slot + 1, slot + count + 1, other) != slot + count + 1) {
                    DeleteLink(n);
                    found = true;
                    break;
                }
            }
        }
    }
    const int last = m_elementCount;
    for (int i = k; i < last; ++i)
        m_elements[static_cast<std::size_t>(i)] = m_elements[static_cast<std::size_t>(i + 1)];
    m_elements[static_cast<std::size_t>(last)].Clear();
    m_shorted[last] = 0;
    std::fill(std::begin(m_startValues[last]), std::end(m_startValues[last]), 0.0f);
    --m_elementCount;

    // Closes the gap in the numbering and keeps the sign that tells left from right. After
    // deleting element 4, 5 becomes 4 and -6 becomes -5, while 3 and -3 stay.
    auto renumber = [k](std::int32_t& c) {
        if (c >= k)
            --c;
        else if (c <= -k)
            ++c;
    };
    for (int n = 1; n <= m_linkCount && n < kLinks; ++n) {
        CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
        for (std::int32_t* c : { &link.from, &link.to }) {
            // Element 3 is the lowest that can be deleted, so the wire ends up to 3 in size keep
            // their numbers.
            if (*c >= 4 || *c <= -4)
                renumber(*c);
        }
    }
    for (int i = 1; i <= m_elementCount; ++i) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(i)];
        for (int s = 1; s <= std::clamp(e.leftCount, 0, kMaxEntries); ++s)
            renumber(e.left[s]);
        for (int s = 1; s <= std::clamp(e.rightCount, 0, kMaxEntries); ++s)
            renumber(e.right[s]);
    }
    // No selection or grab outlives the element: a later Delete would remove another one.
    m_selectedElement = 0;
    m_dragElement = 0;
    SaveNewLayout();
    m_model = 0;
}

// Removes wire n together with its entry in the lists at both ends. All later wires get a number
// one lower, so a wire number held by the caller may be stale afterwards. A number out of range is
// ignored.
void CCircuitEditor::DeleteLink(int n)
{
    if (n < 1 || n > m_linkCount || n >= kLinks)
        return;
    const CCircuitLink link = m_links[static_cast<std::size_t>(n)];
    auto removeEntry = [this](int end, int entry) {
        const int k = std::abs(end);
        if (end == 0 || k >= kElements)
            return;
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        std::int32_t& count = end <= 0 ? e.leftCount : e.rightCount;
        std::int32_t* slot = end <= 0 ? e.left : e.right;
        const int used = std::clamp(count, 0, kMaxEntries);
        std::int32_t* at = std::find(slot + 1, slot + used + 1, entry);
        if (at == slot + used + 1)
            return;
        // Closes the gap so that the entries stay packed in slots 1 to count. Removing -3 from 5,
        // -3, 7 leaves 5, 7, 0 and a count of 2. Only the first match goes, one entry for one
        // wire.
        std::copy(at + 1, slot + used + 1, at);
        slot[used] = 0;
        count = used - 1;
    };
    removeEntry(link.from, link.to);
    removeEntry(link.to, link.from);
    for (int i = n; i < m_linkCount; ++i)
        m_links[static_cast<std::size_t>(i)] = m_links[static_cast<std::size_t>(i + 1)];
    m_links[static_cast<std::size_t>(m_linkCount)].from = 0;
    m_links[static_cast<std::size_t>(m_linkCount)].to = 0;
    --m_linkCount;
    m_model = 0;
}

void CCircuitEditor::DeleteSelection()
{
    if (m_selectedLink || m_selectedElement) {
        // The undo state is taken before anything is removed, so it still holds the selected
        // parts.
        SaveUndo();
        m_filePath.clear();
        if (m_selectedElement) {
            DeleteElement(m_selectedElement);
            m_selectedElement = 0;
        }
        if (m_selectedLink) {
            DeleteLink(m_selectedLink);
            m_selectedLink = 0;
        }
        SaveNewLayout();
    } else {
        Refuse();
    }
    m_action = 0;
    m_lastKey = 0;
}

// ---- Wires ---------------------------------------------------------------------------------------

int CCircuitEditor::AddLink(int a, int b, plat::DrawContext& dc)
{
    // Adds wire a to b if the ends may be joined and returns 1, otherwise 0 with the wires
    // unchanged. It does not touch the connection lists: after a 1 the caller must append both
    // entries.
    const CCircuitElement& at = m_elements[static_cast<std::size_t>(std::clamp(std::abs(a), 0, kElements - 1))];
    const int mx = a >= 0 ? at.x + 500 : at.x - 300;
    const int my = at.y - 200;
    // Terminal 1 has only a right end and terminal 2 only a left end, so -1 and 2 do not exist.
    // Terminal 1 accepts left ends only, terminal 2 right ends only, and the two cannot be wired
    // directly to each other.
    const bool forbidden = a == -1 || a == 2 || b == -1 || b == 2 || (a == -2 && b < 0) || (a < 0 && b == -2)
        || (a == 1 && b > 0) || (a > 0 && b == 1) || (a == 1 && b == -2) || (a == -2 && b == 1);
    if (forbidden) {
        CanvasMessage(dc, mx, my, "Can not Allow!");
        Refuse();
        return 0;
    }
    for (int n = 1; n <= m_linkCount && n < kLinks; ++n) {
        const CCircuitLink& l = m_links[static_cast<std::size_t>(n)];
        // The order of the ends does not matter: 3 to -4 is the same wire as -4 to 3.
        if ((l.from == a && l.to == b) || (l.from == b && l.to == a)) {
            DrawElements(dc);
            DrawLinks(dc);
            CanvasMessage(dc, mx, my, "Repeat link!");
            return 0;
        }
    }
    // b on a's node through one wire.
    const CCircuitElement& ea = m_elements[static_cast<std::size_t>(std::clamp(std::abs(a), 0, kElements - 1))];
    const std::int32_t* slot = a < 0 ? ea.left : ea.right;
    const int count = std::clamp(a < 0 ? ea.leftCount : ea.rightCount, 0, kMaxEntries);
    // Takes each end that a is wired to and looks for b in that end's list. If 3 is wired to -4
    // and -4 to -5, a wire from 3 to -5 is refused, as the two are already joined. Longer chains
    // are not followed.
    for (int i = 1; i <= count; ++i) {
        const int e = slot[i];
        const int k = std::abs(e);
        if (e == 0 || k >= kElements)
            continue;
        const CCircuitElement& ee = m_elements[static_cast<std::size_t>(k)];
        const std::int32_t* s2 = e < 0 ? ee.left : ee.right;
        const int c2 = std::clamp(e < 0 ? ee.leftCount : ee.rightCount, 0, kMaxEntries);
        if (std::find(s2 + 1, s2 + c2 + 1, b) != s2 + c2 + 1) {
            DrawElements(dc);
            DrawLinks(dc);
            CanvasMessage(dc, mx, my, "Repeat link!");
            Refuse();
            return 0;
        }
    }
    if (m_linkCount >= kLinks - 1) {
        CanvasMessage(dc, mx, my, kTooManyWires);
        Refuse();
        return 0;
    }
    ++m_linkCount;
    CCircuitLink& link = m_links[static_cast<std::size_t>(m_linkCount)];
    // RouteLink receives only the wire number, so both ends must be in the slot before the call.
    link.from = a;
    link.to = b;
    RouteLink(m_linkCount);
    m_selectedLink = m_linkCount;
    m_model = 0;
    m_filePath.clear();
    return 1;
}

// Puts the unwired element k in series with every wire listed in m_crossedLinks, replacing each by
// two. Returns false only when room is lacking, and then nothing has been changed; with nothing to
// insert it returns true.
bool CCircuitEditor::InsertIntoLinks(int k, plat::DrawContext& dc)
{
    const int found = std::clamp(m_crossedLinks[0], 0, 9);
    if (found == 0 || k < 3 || k >= kElements)
        return true;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    if (e.leftCount != 0 || e.rightCount != 0)
        return true;

    struct Split
    {
        int entry;
        int a;
        int b;
    };
    Split splits[9];
    for (int i = 0; i < found; ++i) {
        const int entry = m_crossedLinks[i + 1];
        const CCircuitLink& link = m_links[static_cast<std::size_t>(std::clamp(std::abs(entry), 0, kLinks - 1))];
        splits[i] = { entry, link.from, link.to };
    }
    // Room first: every new wire and list entry must fit before anything changes.
    if (m_linkCount + 2 * found > kLinks - 1)
        return false;
    for (int i = 0; i < found; ++i) {
        // Several crossed wires can share an end, and that end then needs one list entry for each
        // of them. The old entries are still listed at this point, so this is the room needed at
        // worst.
        int more[2] = {};
        for (int j = 0; j < found; ++j) {
            more[0] += (splits[j].a == splits[i].a) + (splits[j].b == splits[i].a);
            more[1] += (splits[j].a == splits[i].b) + (splits[j].b == splits[i].b);
        }
        if (!HasRoom(splits[i].a, more[0]) || !HasRoom(splits[i].b, more[1]))
            return false;
    }

    // Point 1 set to (0, 0) marks an old wire for deletion. The mark moves with the wire when
    // DeleteLink shifts the rest down, where a remembered number would go wrong.
    for (int i = 0; i < found; ++i)
        m_links[static_cast<std::size_t>(std::abs(splits[i].entry))].points[1] = { 0, 0 };
    // k goes in with its left end towards the part of the wire on the left; the lists take an
    // end only when its wire was added.
    for (int i = 0; i < found; ++i) {
        // The sign gives the side. For wire 1 to -4 drawn left to right and k = 5, left is 1 and
        // right is -4, giving the wires 1 to -5 and 5 to -4. For a negative entry the two ends
        // change places.
        const int left = splits[i].entry > 0 ? splits[i].a : splits[i].b;
        const int right = splits[i].entry > 0 ? splits[i].b : splits[i].a;
        if (AddLink(left, -k, dc)) {
            AppendConnection(-k, left);
            AppendConnection(left, -k);
        }
        if (AddLink(k, right, dc)) {
            AppendConnection(k, right);
            AppendConnection(right, k);
        }
    }
    for (bool marked = true; marked;) {
        marked = false;
        for (int n = 1; n <= m_linkCount; ++n) {
            const Point p = m_links[static_cast<std::size_t>(n)].points[1];
            if (p.x == 0 && p.y == 0) {
                DeleteLink(n);
                marked = true;
                break;
            }
        }
    }
    PruneLinks();
    PruneLinks();
    DropDuplicateConnections();
    DropDuplicateConnections();
    m_model = 0;
    return true;
}

// Fits wire n to element k after a move away from (oldX, oldY). It tries a lane route, then the
// old route with its ends moved, and last a new route. Returns 1 for either of the first two, -1
// for a new route and 0 if nothing was done. The caller must already have stored the new position.
int CCircuitEditor::RerouteLink(int n, int k, int oldX, int oldY)
{
    if (n < 1 || n > m_linkCount || n >= kLinks || k < 3 || k > m_elementCount || k >= kElements)
        return 0;
    const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    if (e.x == oldX && e.y == oldY)
        return 0;
    CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
    const CCircuitLink kept = link;
    const int dy = e.y - oldY;

    // A zero from ClearRoute means the route can stay. Otherwise the copy is put back, because the
    // next attempt builds on the old points.
    if (m_lanes[1] > 0 && m_lanes[2] > 0) {
        LaneRoute(n);
        if (ClearRoute(n) == 0)
            return 1;
        link = kept;
    }
    const int count = std::min(link.pointCount, CCircuitLink::kEnd - 1);
    for (int i = 2; i <= count - 1; ++i) {
        // Bends at the element's old height move with it, so the horizontal piece leading to its
        // end stays horizontal. After a move from 5000 to 5400, the bend (3000, 5000) becomes
        // (3000, 5400).
        if (link.points[i].y == oldY)
            link.points[i].y += dy;
    }
    Point* p = link.points;
    // Point 0 is the from end, points 1 to pointCount are the route and the kEnd slot is the to
    // end. The first and last route points lie 150 units outside their ends, to the right of a
    // right end and to the left of a left end.
    p[0] = WireEnd(link.from);
    p[1] = { p[0].x + (link.from > 0 ? 150 : -150), p[0].y };
    p[CCircuitLink::kEnd] = WireEnd(link.to);
    if (count >= 1)
        p[count] = { p[CCircuitLink::kEnd].x + (link.to > 0 ? 150 : -150), p[CCircuitLink::kEnd].y };
    if (ClearRoute(n) != 0) {
        link = kept;
        RouteLink(n);
        return -1;
    }
    return 1;
}

// Removes bends that a segment drag has brought within 100 units of a neighbour in both x and y.
// The loop needs m_segmentAxis from TrackMouse: 1 after moving a horizontal piece, 2 after an
// upright one. With 0 no bend is removed.
void CCircuitEditor::SimplifyLink(int n)
{
    if (n < 1 || n >= kLinks)
        return;
    CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
    Point* p = link.points;
    auto near = [](Point a, Point b) { return std::abs(a.x - b.x) < 100 && std::abs(a.y - b.y) < 100; };
    for (int pass = 0; pass < 100 && m_segmentAxis > 0; ++pass) {
        bool removed = false;
        // Route points 1..19 (points[20] is the end): the last of them moves down too.
        const int count = std::min(link.pointCount, CCircuitLink::kEnd - 1);
        for (int j = 2; j <= count - 2; ++j) {
            if (!near(p[j], p[j - 1]) && !near(p[j], p[j + 1]))
                continue;
            for (int i = j; i < count; ++i)
                p[i] = p[i + 1];
            // After the shift, slot j holds the next corner, which is rebuilt so that the pieces
            // on both sides stay straight. With axis 1, (2000, 3000) before it and (2600, 4000)
            // after it, the corner becomes (2600, 3000).
            p[j] = m_segmentAxis == 1 ? Point{ p[j + 1].x, p[j - 1].y } : Point{ p[j - 1].x, p[j + 1].y };
            link.pointCount = count - 1;
            p[count] = p[count - 1];
            removed = true;
            break;
        }
        if (!removed)
            break;
    }
    // With three points left, a slanted last piece is made upright by moving the middle point to
    // the x of the last one.
    if (link.pointCount == 3 && std::abs(p[2].x - p[3].x) > 100 && std::abs(p[2].y - p[3].y) > 100)
        p[2].x = p[3].x;
}

// ---- The button and the moves ----------------------------------------------------------------

bool CCircuitEditor::OnLButtonDown()
{
    // A press is tried in turn as a pending placement, an element body, the start of a wire and a
    // wire segment. Old selections are dropped first, so at most one of these is active
    // afterwards.
    m_selectedPoint = 0;
    m_selectedLink = 0;
    m_dragElement = 0;
    m_selectedElement = 0;
    m_dragging = 0;
    const plat::Point down = ToLogical(m_downPoint);

    if (PlacementPending()) {
        if (!AddElement()) {
            m_action = 0;
            m_redrawLinkSegment = 0;
            return false;
        }
        m_wireFromRight = m_wireFromLeft = 0;
        m_hoverRightEnd = m_hoverLeftEnd = 0;
        const int k = m_elementCount;
        m_dragElement = k;
        m_selectedElement = k;
        m_dragging = 1;
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        // While a placement is pending, TrackMouse sets the same offset for its preview, so the
        // element lands where the preview was drawn.
        Point p{ down.x + m_dragOffset.x, down.y + m_dragOffset.y };
        e.x = p.x;
        e.y = p.y;
        if (CheckPlacement(p, k)) {
            // CheckPlacement may have pushed p beside a neighbour, so it is stored again. The
            // element stays grabbed, and moving on before the release drags it further.
            e.x = p.x;
            e.y = p.y;
            SaveUndo();
            m_action = 0;
            m_redrawLinkSegment = 0;
            return false;
        }
        // Refused: the element goes again, the placement stays pending for the next click.
        --m_elementCount;
        m_dragElement = 0;
        m_selectedElement = 0;
        m_dragging = 0;
        return true;
    }

    // ElementAt sets the offset on a hit. Without one it must be zero, because OnLButtonUp adds it
    // to the release point when it looks for the end of a wire.
    m_dragOffset = { 0, 0 };
    const int e = ElementAt(down.x, down.y);
    m_dragElement = e;
    m_selectedElement = e;
    if (e > 2) {
        m_wireFromRight = m_wireFromLeft = 0;
        m_hoverRightEnd = m_hoverLeftEnd = 0;
        return true;
    }
    m_wireFromRight = 0;
    m_wireFromLeft = 0;
    // The wire starts at the end that the last mouse move found, not at one looked up from the
    // press point. This is why TrackMouse has to run before the press.
    if (m_hoverRightEnd >= 1 && m_hoverRightEnd <= m_elementCount) {
        m_wireFromRight = m_hoverRightEnd;
        m_hoverRightEnd = 0;
    }
    if (m_hoverLeftEnd >= 1 && m_hoverLeftEnd <= m_elementCount) {
        m_wireFromLeft = m_hoverLeftEnd;
        m_hoverLeftEnd = 0;
    }
    if (m_wireFromRight || m_wireFromLeft)
        return true;
    const int v = LinkSegmentAt(down.x, down.y);
    // The smallest hit is 102, wire 1 with the piece from point 1 to 2. The undo state is saved
    // here because the drag changes the points directly.
    if (v > 100) {
        SaveUndo();
        m_wireFromRight = m_wireFromLeft = 0;
        m_hoverRightEnd = m_hoverLeftEnd = 0;
        m_selectedPoint = v % 100;
        m_selectedLink = v / 100;
        m_segmentDrag = 1;
        return true;
    }
    m_redrawLinkSegment = 0;
    return false;
}

// Handles each mouse move according to what the press has set: placement preview, element drag,
// search for a wire end, rubber band or segment drag.
void CCircuitEditor::TrackMouse(plat::DrawContext& dc)
{
    const plat::Point pointer = ToLogical(m_movePoint);
    if (PlacementPending()) {
        // Puts the pointer 200 units right of the origin, in the middle of the body that ElementAt
        // tests.
        m_dragOffset = { -200, -100 };
        m_mousePos = { pointer.x, pointer.y };
        const int type = m_action <= 10 ? m_action - 5 : m_action - 25;
        DrawSymbol(dc, type, m_mousePos.x + m_dragOffset.x, m_mousePos.y + m_dragOffset.y);
    }
    auto marker = [this, &dc](int end) {
        if (end == 1) {
            DrawEndMarker(408, 5000, 20, dc);
        } else if (end == -2) {
            DrawEndMarker(9400, 5000, 20, dc);
        } else if (std::abs(end) >= 3 && std::abs(end) <= m_elementCount && std::abs(end) < kElements) {
            const CCircuitElement& e = m_elements[static_cast<std::size_t>(std::abs(end))];
            DrawEndMarker(end > 0 ? e.x + 408 : e.x - 8, e.y, 20, dc);
        }
    };
    // These points must match the centres used by marker, so that the rubber band ends in the
    // middle of the rings.
    auto markerPoint = [this](int end) {
        if (end == 1)
            return Point{ 408, 5000 };
        if (end == -2)
            return Point{ 9400, 5000 };
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(std::clamp(std::abs(end), 0, kElements - 1))];
        return Point{ end > 0 ? e.x + 408 : e.x - 8, e.y };
    };

    const int k = m_dragElement;
    if (k >= 3 && k <= m_elementCount && k < kElements) {
        m_dragging = 1;
        if (m_selectedLink >= 1 && m_selectedLink <= m_linkCount) {
            dc.SetPen(kEraserPen);
            DrawLink(m_selectedLink, dc);
            dc.SetPen(kNormalPen);
            DrawLink(m_selectedLink, dc);
            m_selectedPoint = 0;
            m_selectedLink = 0;
        }
        // The last argument is 0 for the places the element leaves and 1 for its new place. The
        // order matters: the new place is drawn last so that it lies on top.
        DrawElementAt(k, m_dragOldPos.x, m_dragOldPos.y, 0, dc);
        m_dragOldPos = m_dragNewPos;
        m_dragNewPos = { pointer.x + m_dragOffset.x, pointer.y + m_dragOffset.y };
        DrawElementAt(k, m_dragOldPos.x, m_dragOldPos.y, 0, dc);
        // The limits apply to the element's origin, not to the pointer.
        if (m_dragNewPos.x < 100 || m_dragNewPos.y < 200 || m_dragNewPos.x > 9600 || m_dragNewPos.y > 9800) {
            // Dragged off the canvas: the element goes with its wires.
            SaveUndo();
            DeleteElement(k);
            m_wireFromRight = m_wireFromLeft = 0;
            m_dragElement = 0;
        } else {
            DrawElementAt(k, m_dragNewPos.x, m_dragNewPos.y, 1, dc);
        }
    } else {
        m_mousePos = { pointer.x, pointer.y };
        // FindLinkEnd writes only on a hit, so without this reset the target of the previous move
        // would stay set after the pointer has left it.
        m_wireToRight = 0;
        m_wireToLeft = 0;
        if (!m_wireFromRight && !m_wireFromLeft) {
            m_hoverRightEnd = 0;
            m_hoverLeftEnd = 0;
            FindLinkEnd(pointer.x, pointer.y, m_hoverRightEnd, m_hoverLeftEnd);
            if (m_hoverRightEnd)
                marker(m_hoverRightEnd);
            else if (m_hoverLeftEnd)
                marker(-m_hoverLeftEnd);
        } else {
            FindLinkEnd(pointer.x, pointer.y, m_wireToRight, m_wireToLeft);
            // Back to signed form: a right end is positive, a left end negative, and the right end
            // wins if both were found.
            const int target = m_wireToRight ? m_wireToRight : m_wireToLeft ? -m_wireToLeft : 0;
            if (target)
                marker(target);
            m_selectedPoint = 0;
            m_selectedLink = 0;
            const int start = m_wireFromRight ? m_wireFromRight : -m_wireFromLeft;
            marker(start);
            dc.SetPen(kSelectionPen);
            const Point from = markerPoint(start);
            dc.MoveTo(from.x, from.y);
            if (target) {
                const Point to = markerPoint(target);
                dc.LineTo(to.x, to.y);
                marker(target);
            } else {
                dc.LineTo(pointer.x, pointer.y);
                m_rubberEnd = { pointer.x, pointer.y };
            }
            dc.SetPen(kNormalPen);
        }
    }

    // m_segmentDrag is 1 after the press, 2 while moving and 3 once the pointer has left the
    // canvas. At 3 the segment stays put until the release sets it back to 0.
    if (m_selectedPoint && m_segmentDrag < 3 && m_selectedLink >= 1 && m_selectedLink <= m_linkCount) {
        CCircuitLink& link = m_links[static_cast<std::size_t>(m_selectedLink)];
        Point* p = link.points;
        int j = m_selectedPoint;
        if (m_segmentDrag == 1 && (j == 2 || j == link.pointCount)) {
            // The stub next to an end stays put: the wire gets an extra bend first.
            if (link.pointCount > 18) {
                const Point a = p[std::clamp(j - 1, 0, CCircuitLink::kEnd)];
                const Point b = p[std::clamp(j, 0, CCircuitLink::kEnd)];
                CanvasMessage(dc, (a.x + b.x) / 2, (a.y + b.y) / 2, "The twist is too many!");
                Refuse();
                m_redrawPending = 0;
                m_selectedPoint = 0;
                m_segmentDrag = 0;
                return;
            }
            dc.SetPen(kEraserPen);
            dc.MoveTo(p[j - 1].x, p[j - 1].y);
            dc.LineTo(p[j].x, p[j].y);
            dc.SetPen(kNormalPen);
            if (j == 2) {
                // Makes room from the back so that no point is overwritten. Points (500, 5000) and
                // (2000, 5000) become (500, 5000) twice and (2000, 5000). The drag then moves
                // points 2 and 3, while point 1 stays at the end of the stub.
                for (int i = link.pointCount; i >= 2; --i)
                    p[i + 1] = p[i];
                ++link.pointCount;
                p[j + 1] = p[j];
                p[j] = p[j - 1];
                m_selectedPoint = ++j;
            } else {
                ++link.pointCount;
                // At the far end the last point is doubled: the dragged piece takes the old one
                // along and the copy stays beside the end.
                p[link.pointCount] = p[link.pointCount - 1];
            }
        }
        m_segmentDrag = 2;
        if (pointer.x < 350 || pointer.x > 9650 || pointer.y < 200 || pointer.y > 9800) {
            m_segmentDrag = 3;
        } else if (j >= 1 && j < CCircuitLink::kEnd) {
            m_segmentAxis = 0;
            // An upright piece moves only in x and a horizontal one only in y, so the neighbouring
            // pieces stretch. The axis is kept for SimplifyLink at the release; a slanted piece
            // leaves it at 0 and does not move.
            if (p[j - 1].x == p[j].x) {
                p[j - 1].x = p[j].x = pointer.x;
                m_segmentAxis = 2;
            } else if (p[j - 1].y == p[j].y) {
                p[j - 1].y = p[j].y = pointer.y;
                m_segmentAxis = 1;
            }
        }
        if (j >= 1 && j < CCircuitLink::kEnd) {
            dc.SetPen(kSelectionPen);
            dc.MoveTo(p[j - 1].x, p[j - 1].y);
            dc.LineTo(p[j].x, p[j].y);
            dc.SetPen(kNormalPen);
        }
    }
    m_redrawPending = 0;
}

// Finishes what the press began, in this order: a click without a real move, a segment drag, an
// element drop, a wire. The first three return early, so the wire part runs only when none of them
// applied.
void CCircuitEditor::OnLButtonUp(plat::DrawContext& dc)
{
    m_redrawLinkSegment = 0;
    const plat::Point up = ToLogical(m_upPoint);
    Point p{ up.x + m_dragOffset.x, up.y + m_dragOffset.y };

    const int k = m_dragElement;
    if (k > 2 && k <= m_elementCount && k < kElements) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        // Less than five pixels on both axes counts as a click. At 12.5 units per pixel the limit
        // is 62 units. The element stays selected but is not moved.
        if (std::abs(e.x - p.x) < Trunc(5.0 * m_unitsPerPixelX) && std::abs(e.y - p.y) < Trunc(5.0 * m_unitsPerPixelY)) {
            m_dragElement = 0;
            return;
        }
    }
    if (m_selectedPoint > 0) {
        SimplifyLink(m_selectedLink);
        SaveUndo();
        m_selectedPoint = 0;
        m_segmentDrag = 0;
        SaveNewLayout();
        return;
    }
    if (m_dragging && k >= 3 && k <= m_elementCount && k < kElements) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        DrawElementAt(k, m_dragOldPos.x, m_dragOldPos.y, 0, dc);
        DrawElementAt(k, m_dragNewPos.x, m_dragNewPos.y, 0, dc);
        const Point old{ e.x, e.y };
        e.x = p.x;
        e.y = p.y;
        // On refusal the old position comes back and the wires are left as they were. The message
        // then holds up the program for half a second.
        if (!CheckPlacement(p, k)) {
            e.x = old.x;
            e.y = old.y;
            m_dragElement = 0;
            DrawElements(dc);
            DrawLinks(dc);
            dc.SetTextColor(RGB(190, 0, 0));
            CanvasMessage(dc, old.x, old.y - 150, "The target is not appropriate...");
            plat::SleepMs(500);
            return;
        }
        e.x = p.x;
        e.y = p.y;
        m_dragging = 0;
        if (e.leftCount == 0 && e.rightCount == 0) {
            // m_dragElement must still be k here, because FindCrossedLinks uses it to snap the
            // element to the wire's height. It is cleared only after this.
            const bool listed = FindCrossedLinks(e.x, e.y);
            // Both ways of failing leave the wires and lists untouched, so putting back the
            // position is all that needs undoing.
            if (!listed || (m_crossedLinks[0] > 0 && !InsertIntoLinks(k, dc))) {
                // More wires than the lists hold: the drop is refused, the element goes back.
                e.x = old.x;
                e.y = old.y;
                m_dragElement = 0;
                CanvasMessage(dc, old.x, old.y - 150, kTooManyWires);
                Refuse();
                return;
            }
            if (m_crossedLinks[0] > 0)
                SaveNewLayout();
        } else {
            for (int n = 1; n <= m_linkCount && n < kLinks; ++n) {
                const CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
                // The old position is passed because RerouteLink finds the bends to move by their
                // old height. Rerouting does not renumber wires, so a plain forward loop is
                // enough.
                if (std::abs(link.from) == k || std::abs(link.to) == k)
                    RerouteLink(n, k, old.x, old.y);
            }
            SaveUndo();
        }
        SaveNewLayout();
        SaveUndo();
        if (m_wireFromRight == k || m_wireFromLeft == k)
            m_wireFromRight = m_wireFromLeft = 0;
        m_dragElement = 0;
        return;
    }
    if (!m_wireFromRight && !m_wireFromLeft)
        return;

    // A wire ends here: the rubber band goes, the end under the pointer takes the wire.
    dc.SetPen(kEraserPen);
    const int s = m_wireFromRight ? m_wireFromRight : m_wireFromLeft;
    const CCircuitElement& start = m_elements[static_cast<std::size_t>(std::clamp(s, 0, kElements - 1))];
    const int sx = m_wireFromRight ? (s == 1 ? start.x + 50 : start.x + 400) : start.x;
    dc.MoveTo(sx, start.y);
    dc.LineTo(sx + (m_wireFromRight ? 150 : -150), start.y);
    dc.LineTo(m_rubberEnd.x, m_rubberEnd.y);
    dc.SetPen(kNormalPen);
    m_wireToRight = 0;
    m_wireToLeft = 0;
    FindLinkEnd(p.x, p.y, m_wireToRight, m_wireToLeft);

    // The wire from a to b, listed at both ends; refused when a list is full.
    auto wire = [this, &dc](int a, int b) {
        // Room is checked at both ends before AddLink, so a wire is not added that one of the
        // lists could not record.
        if (!HasRoom(a, 1) || !HasRoom(b, 1)) {
            const CCircuitElement& at = m_elements[static_cast<std::size_t>(std::clamp(std::abs(a), 0, kElements - 1))];
            CanvasMessage(dc, a >= 0 ? at.x + 500 : at.x - 300, at.y - 200, kTooManyWires);
            Refuse();
            m_linkResult = 0;
            return;
        }
        m_linkResult = AddLink(a, b, dc);
        if (m_linkResult) {
            AppendConnection(a, b);
            AppendConnection(b, a);
            SaveUndo();
        }
    };
    if (const int t = m_wireToRight) {
        // A right end goes in positive and a left end negative. From the right of 3 to the left of
        // 4 gives wire(3, -4). Releasing on the end where the wire began adds nothing.
        if (m_wireFromRight && m_wireFromRight != t)
            wire(t, m_wireFromRight);
        else if (m_wireFromLeft)
            wire(t, -m_wireFromLeft);
        SaveNewLayout();
    } else if (const int t2 = m_wireToLeft) {
        if (m_wireFromRight)
            wire(m_wireFromRight, -t2);
        else if (m_wireFromLeft && m_wireFromLeft != t2)
            wire(-m_wireFromLeft, -t2);
        SaveNewLayout();
    }
    // Without this the next mouse move would go on drawing a rubber band from the old start.
    m_wireFromRight = m_wireFromLeft = 0;
    m_wireToRight = m_wireToLeft = 0;
}
