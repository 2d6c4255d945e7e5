// The editor's paint: the circuit drawn, then the deferred mouse edit, the last key and the
// pending action performed (undo, redo, rearrange, moves, files, simulation, fit, clear, model
// circuits), and the status line; the move of the whole circuit.
#include "platform/numtext.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstdio>

namespace {

using plat::RGB;

constexpr int kKeyEsc = 1;
constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;
constexpr int kKeyDelete = 83;

const plat::PenDesc kNormalPen{ plat::PS_SOLID, 1, RGB(0, 0, 0) };
const plat::PenDesc kWhitePen{ plat::PS_SOLID, 1, RGB(255, 255, 255) };
// Wide white pen that paints over a link before it is redrawn. It is four times the width of the
// selection pen, so it also covers a red segment left by an earlier selection.
const plat::PenDesc kEraserPen{ plat::PS_SOLID, 64, RGB(255, 255, 255) };
const plat::PenDesc kSelectionPen{ plat::PS_SOLID, 16, RGB(255, 0, 0) };

// Inserts a point after index i of the route (the later points move up one place).
void InsertPoint(CCircuitLink& link, int i, CCircuitLink::Point p)
{
    // pointCount is the index of the last point, not the number of points: a count of 3 means
    // points 0 to 3. Slot kEnd lies outside this run, so a route already ending at kEnd - 1 is
    // left unchanged.
    const int n = link.pointCount;
    if (n + 1 >= CCircuitLink::kEnd)
        return;
    // Runs from the end down so that no point is overwritten before it is copied. With n = 3 and i
    // = 0, points 3, 2 and 1 go to 4, 3 and 2, which frees slot 1.
    for (int j = n; j > i; --j)
        link.points[j + 1] = link.points[j];
    link.points[i + 1] = p;
    ++link.pointCount;
}

} // namespace

// Elements 1 and 2 are the terminals, so three elements means at least one real one. Each terminal
// must also have a connection on its inner side.
bool CCircuitEditor::IsComplete() const
{
    return m_elementCount >= 3 && m_linkCount >= 2 && m_elements[1].rightCount > 0 && m_elements[2].leftCount > 0;
}

bool CCircuitEditor::PlacementPending() const
{
    return (m_action >= 6 && m_action <= 10) || (m_action >= 31 && m_action <= 35);
}

int CCircuitEditor::OnDraw(plat::DrawContext& dc)
{
    // A requested fit is armed by this paint and runs in the next one.
    if (m_action == 15 && g_fitRunning == 0) {
        // m_action stays 15 here, so the next call finds g_fitRunning set, skips this branch and
        // reaches PerformFit through DoAction. The 0 returned tells the caller that nothing was
        // drawn.
        g_fitRunning = 1;
        return 0;
    }
    m_canvasMessage.clear();
    PrepareCanvas(dc);
    DoAction(dc);
    return 1;
}

void CCircuitEditor::RepaintCanvas(plat::DrawContext& dc)
{
    dc.SetPen(kWhitePen);
    dc.Rectangle(0, 0, 10000, 10000);
    dc.SetPen(kNormalPen);
    DrawElements(dc);
    DrawLinks(dc);
}

// Runs in a fixed order: draw, at most one mouse edit, key translated into an action, action,
// status line. An action that cannot finish yet keeps m_action set and is tried again at the next
// paint.
void CCircuitEditor::DoAction(plat::DrawContext& dc)
{
    // Elements a fit cannot change: every parameter fixed, or short-circuited.
    int heldCount = 2;
    // The count starts at 2 for the terminals, so it can be compared directly with m_elementCount
    // below. With 5 elements, holding 3, 4 and 5 gives 5, and the all-fixed message appears.
    for (int k = 3; k <= m_elementCount && k < kElements; ++k) {
        if (m_elements[static_cast<std::size_t>(k)].freeCount < 1 || m_shorted[k])
            ++heldCount;
    }
    DrawElements(dc);
    DrawLinks(dc);

    // The deferred mouse edit, the first that applies.
    if (m_editPending) {
        EditElement(dc);
        m_editPending = 0;
    } else if (m_action == 5 || m_lastKey == kKeyDelete) {
        m_showFitResult = 0;
        DeleteSelection();
        RepaintCanvas(dc);
        m_lastKey = 0;
        m_action = 0;
    } else if (m_redrawAfterEdit) {
        m_redrawAfterEdit = 0;
        TrackMouse(dc);
        OnLButtonUp(dc);
        RepaintCanvas(dc);
    } else if (m_redrawLinkSegment) {
        m_redrawLinkSegment = 0;
        if (m_selectedLink >= 1 && m_selectedLink <= m_linkCount) {
            // The old line is wiped with the wide pen before the thin one is drawn. Wiping can cut
            // through neighbouring drawing, which is why all elements and links are drawn again at
            // the end of this branch.
            dc.SetPen(kEraserPen);
            DrawLink(m_selectedLink, dc);
            dc.SetPen(kNormalPen);
            DrawLink(m_selectedLink, dc);
            const CCircuitLink& link = m_links[static_cast<std::size_t>(m_selectedLink)];
            // Segment s joins points s - 1 and s, so 0 is not a valid segment and kEnd is the
            // highest index that can be read.
            if (m_selectedPoint >= 1 && m_selectedPoint <= CCircuitLink::kEnd) {
                dc.SetPen(kSelectionPen);
                const CCircuitLink::Point& a = link.points[m_selectedPoint - 1];
                const CCircuitLink::Point& b = link.points[m_selectedPoint];
                dc.MoveTo(a.x, a.y);
                dc.LineTo(b.x, b.y);
                dc.SetPen(kNormalPen);
            }
        }
        DrawElements(dc);
        DrawLinks(dc);
    } else if (m_redrawPending) {
        TrackMouse(dc);
        m_redrawPending = 0;
    }

    // Keys: the arrows move the circuit, Esc stops a fit.
    switch (m_lastKey) {
    case kKeyUp:
        m_moveDirection = 3;
        m_action = 28;
        break;
    case kKeyLeft:
        m_moveDirection = 2;
        m_action = 27;
        break;
    case kKeyRight:
        m_moveDirection = 1;
        m_action = 26;
        break;
    case kKeyDown:
        m_moveDirection = 4;
        m_action = 29;
        break;
    case kKeyEsc:
        m_action = 16;
        break;
    default:
        break;
    }

    switch (m_action) {
    case 1:
        m_action = 0;
        UndoRedo(1);
        m_showFitResult = 0;
        RepaintCanvas(dc);
        break;
    case 2:
        UndoRedo(0);
        m_action = 0;
        m_showFitResult = 0;
        // Cleared before SaveLayout, so that the layout saved is the one the redo has just brought
        // back.
        m_layoutSaved = 0;
        SaveLayout(0);
        RepaintCanvas(dc);
        break;
    case 3:
        // A model circuit keeps its own layout.
        if (m_model == 0) {
            // The undo state has to be taken before Rearrange changes the positions.
            SaveUndo();
            Rearrange();
            RepaintCanvas(dc);
        }
        m_action = 0;
        break;
    case 4:
    case 26:
    case 27:
    case 28:
    case 29:
        MoveCircuit();
        m_action = 0;
        RepaintCanvas(dc);
        break;
    case 11:
        // Until a file has been chosen, m_action stays 11 and each paint comes back here. Once one
        // is chosen the action is cleared before reading, so a failed read is not repeated.
        if (m_fileChosen) {
            m_showFitResult = 0;
            m_action = 0;
            if (ReadImpFile()) {
                m_layoutSaved = 0;
                SaveLayout(0);
                m_model = 0;
                // Saved after the read, unlike the other actions, so this state holds the loaded
                // circuit.
                SaveUndo();
            }
        }
        RepaintCanvas(dc);
        break;
    case 12:
        DrawElements(dc);
        DrawLinks(dc);
        if (m_fileChosen) {
            WriteImpFile();
            m_action = 0;
        }
        break;
    case 14:
        m_action = 0;
        m_showFitResult = 0;
        DrawElements(dc);
        DrawLinks(dc);
        if (Simulate(dc)) {
            StoreResult(1);
            // The document leaves the editor to show the simulated spectrum.
            m_exitRequest = 1;
            // Leaves before the status line and before m_lastKey is reset.
            return;
        }
        break;
    case 15:
        m_action = 0;
        PerformFit(dc);
        break;
    case 16:
        m_lastKey = 0;
        g_fitIdle = 1;
        Refuse();
        m_action = 0;
        m_showFitResult = 1;
        for (int k = 3; k <= m_elementCount && k < kElements; ++k)
            DrawLabel(dc, k);
        break;
    case 17:
        // While a fit is running the circuit is kept, but the request is still used up.
        if (!g_fitRunning) {
            SaveUndo();
            ClearCircuit();
            m_filePath.clear();
            m_fileTitle.clear();
            dc.SetPen(kWhitePen);
            dc.Rectangle(0, 0, 10000, 10000);
            dc.SetPen(kNormalPen);
        }
        m_showFitResult = 0;
        m_action = 0;
        break;
    default:
        if (m_action >= 51 && m_action <= 60) {
            m_rearrangeMode = 0;
            // Saved on both sides of PlaceModel, so the previous circuit and the placed model are
            // each recorded.
            SaveUndo();
            PlaceModel();
            SaveUndo();
            m_filePath.clear();
            m_showFitResult = 0;
            m_action = 0;
            RepaintCanvas(dc);
        }
        break;
    }
    // The key is used once; left set, an arrow would move the circuit again at every paint.
    m_lastKey = 0;

    // The status line.
    char text[80];
    if (m_rearrangeMode > 0) {
        std::snprintf(text, sizeof text, "ReArr = %d", m_rearrangeMode);
        dc.SetTextColor(RGB(255, 0, 0));
        DrawStatus(dc, 500, 10000, text);
    }
    if (m_showFitResult) {
        plat::FormatTo(text, sizeof text, "%10.4g", static_cast<double>(m_fitError));
        CompactNumber(text);
        char line[100];
        std::snprintf(line, sizeof line, "Error = %s     ", text);
        dc.SetTextColor(RGB(255, 0, 0));
        DrawStatus(dc, 1000, m_statusY, line);
        // m_fitTime is in milliseconds: 2500 is shown as 2.5 sec.
        plat::FormatTo(line, sizeof line, "Time = %.1f sec    ", m_fitTime / 1000.0);
        DrawStatus(dc, 3500, m_statusY, line);
        if (heldCount >= m_elementCount) {
            dc.SetTextColor(RGB(190, 0, 0));
            DrawStatus(dc, 3000, m_statusY, "All parameter be fixed .....");
        }
    }
    dc.SetTextColor(RGB(0, 0, 255));
}

// Moves by one step of 1000 along a single axis, so dx and dy are never both nonzero. Elements go
// first, and links are touched only if every element stays in bounds. Terminals 1 and 2 do not
// move, so links attached to them are stretched or bent instead of shifted whole.
void CCircuitEditor::MoveCircuit()
{
    int dx = 0;
    int dy = 0;
    switch (m_moveDirection) {
    case 1:
        dx = 1000;
        break;
    case 2:
        dx = -1000;
        break;
    case 3:
        dy = 1000;
        break;
    case 4:
        dy = -1000;
        break;
    default:
        break;
    }
    for (int& lane : m_lanes) {
        if (lane > 0)
            lane += dx;
    }

    // Every element clamped into the bounds and moved; one that leaves them undoes the move.
    CCircuitLink::Point kept[kElements];
    bool outside = false;
    const int n = std::min(m_elementCount, kElements - 1);
    for (int k = 3; k <= n; ++k) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        e.x = std::clamp(e.x, 1000, 8500);
        e.y = std::clamp(e.y, 1000, 9500);
        // The position is kept after clamping, so a refused move still leaves a stray element at
        // the bound: x = 700 ends at 1000. For an element at x = 8000, a step right gives 9000,
        // beyond 8500, and the move is refused.
        kept[k] = { e.x, e.y };
        e.x += dx;
        e.y += dy;
        if (e.x < 1000 || e.x > 8500 || e.y < 1000 || e.y > 9500)
            outside = true;
    }
    if (outside) {
        Refuse();
        m_moveDirection = 0;
        for (int k = 3; k <= n; ++k) {
            m_elements[static_cast<std::size_t>(k)].x = kept[k].x;
            m_elements[static_cast<std::size_t>(k)].y = kept[k].y;
        }
        return;
    }

    const int links = std::min(m_linkCount, kLinks - 1);
    for (int a = 1; a <= links; ++a) {
        CCircuitLink& link = m_links[static_cast<std::size_t>(a)];
        CCircuitLink::Point* p = link.points;
        // The code below reads points 0 and 1, so a route without a segment is skipped.
        if (link.pointCount < 1 || link.pointCount >= CCircuitLink::kEnd)
            continue;
        if (link.from == 1) {
            // The stub out of the left terminal stays; the wire bends after it.
            if (!(p[1].x == p[0].x + 150 && p[1].y == p[0].y))
                InsertPoint(link, 0, { p[0].x + 150, p[0].y });
            // Adds a corner straight above or below the stub's end, at the height of the next
            // point. A vertical move then only lengthens the piece between stub and corner, and
            // the rest keeps its shape.
            if (link.pointCount >= 2 && p[1].y != p[2].y)
                InsertPoint(link, 1, { p[1].x, p[2].y });
            // Read after the insertions, which may have raised pointCount.
            const int last = link.pointCount;
            if (dy != 0) {
                for (int i = 2; i <= last; ++i)
                    p[i].y += dy;
                p[CCircuitLink::kEnd].y += dy;
            } else if (dx != 0) {
                for (int i = 3; i <= last; ++i) {
                    // A point that would land left of the stub's end stays put. With the stub
                    // ending at 1150, a point at 2000 does not take a step of -1000.
                    if (p[i].x + dx >= p[1].x)
                        p[i].x += dx;
                }
                p[CCircuitLink::kEnd].x += dx;
            }
        } else if (link.to != -2) {
            // Neither end is on a terminal, so the whole route shifts rigidly, including the
            // separate point in slot kEnd.
            for (int i = 0; i <= link.pointCount; ++i) {
                p[i].x += dx;
                p[i].y += dy;
            }
            p[CCircuitLink::kEnd].x += dx;
            p[CCircuitLink::kEnd].y += dy;
        } else if (dy != 0) {
            // Into the right terminal: the last point stays at the terminal's height.
            int last = link.pointCount;
            // The last point is doubled unless it already is, so one copy can move while the other
            // stays. Moving (4000,5000), (9000,5000) up by 1000 gives (4000,6000), (9000,6000),
            // (9000,5000).
            if (p[last].x != p[last - 1].x || p[last].y != p[last - 1].y) {
                p[last + 1] = p[last];
                last = ++link.pointCount;
            }
            for (int i = 0; i < last; ++i)
                p[i].y += dy;
            if (p[last].x == p[last - 1].x && p[last].y == p[last - 1].y)
                last = --link.pointCount;
            if (last >= 2) {
                const CCircuitLink::Point& b = p[last - 2];
                const CCircuitLink::Point& m = p[last - 1];
                const CCircuitLink::Point& c = p[last];
                // Repeated moves would pile up points on the final vertical. A second step up
                // gives heights 7000, 6000, 5000 at x = 9000; the middle point is dropped and the
                // route runs straight from 7000 to 5000.
                if (b.x == m.x && m.x == c.x && m.y != b.y && m.y != c.y) {
                    p[last - 1] = p[last];
                    --link.pointCount;
                }
            }
        } else if (dx != 0) {
            const int last = link.pointCount;
            const int endX = p[last].x;
            for (int i = 0; i < last; ++i) {
                const int moved = p[i].x + dx;
                // Points may reach the terminal's x but not cross it. With endX = 9000 and a step
                // of 1000, a point at 8000 moves to 9000, while one at 8500 stays. Points already
                // at endX stay too, which keeps the final vertical upright.
                const bool passes = (p[i].x < endX && moved > endX) || (p[i].x > endX && moved < endX);
                if (p[i].x != endX && !passes)
                    p[i].x = moved;
            }
        }
    }
}
