// The undo history's steps back and forward, the saved user layout, and the automatic
// rearrangement: columns from the left terminal to the right one, rows within a column, element
// positions on that grid and wires routed through the lanes between the columns.
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Point = CCircuitLink::Point;

// The connection list of one end: the left list of element k for -k, the right list for +k.
struct ConnList
{
    // Entries sit in slot[1] to slot[count]; begin() steps over slot[0]. The pointer leads into
    // the element itself, so a list has to be read before its element changes.
    const std::int32_t* slot = nullptr;
    int count = 0;
    const std::int32_t* begin() const { return slot + 1; }
    const std::int32_t* end() const { return slot + 1 + count; }
    bool Has(int e) const { return std::find(begin(), end(), e) != end(); }
    int First() const { return count > 0 ? slot[1] : 0; }
};

// End 0 and numbers past the element array give an empty list, so callers can loop over the result
// or test it with Has without checking the end first.
ConnList Ends(const CCircuitEditor& ed, int end)
{
    const int k = std::abs(end);
    if (end == 0 || k >= CCircuitEditor::kElements)
        return {};
    const CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(k)];
    // Clamping the stored count to the list's capacity keeps every loop over the result inside the
    // array.
    return end < 0 ? ConnList{ e.left, std::clamp(e.leftCount, 0, CCircuitEditor::kMaxEntries) }
                   : ConnList{ e.right, std::clamp(e.rightCount, 0, CCircuitEditor::kMaxEntries) };
}

// Two ends lie on one node: one lists the other, or they list a common end.
bool Joined(const CCircuitEditor& ed, int a, int b)
{
    // The test looks one wire deep. Two ends linked through a longer chain of wires, with no
    // common entry in their lists, count as separate.
    const ConnList la = Ends(ed, a);
    const ConnList lb = Ends(ed, b);
    if (la.Has(b) || lb.Has(a))
        return true;
    return std::any_of(la.begin(), la.end(), [&lb](int e) { return lb.Has(e); });
}

// The lists of the elements of each column, in element order; index 0 unused.
struct Columns
{
    int members[CCircuitEditor::kElements][CCircuitEditor::kElements] = {};
    int size[CCircuitEditor::kElements] = {};
};

Columns ColumnLists(const CCircuitEditor& ed)
{
    Columns c;
    // Column 0 marks an element that has no place yet, and such elements enter no list. Because k
    // rises, the first member of a column has the lowest number, which the row order and the
    // bridge test build on.
    const int n = std::min(ed.m_elementCount, CCircuitEditor::kElements - 1);
    for (int k = 1; k <= n; ++k) {
        const int col = ed.m_column[k];
        if (col >= 1 && col < CCircuitEditor::kElements && c.size[col] < CCircuitEditor::kElements)
            c.members[col][c.size[col]++] = k;
    }
    return c;
}

// The bridge: two neighbouring columns of two elements each, a and b joined at their left ends,
// c and d at their right ends, and three of the six cross connections between them.
int FindBridge(const CCircuitEditor& ed)
{
    // The columns come from m_column as it stands at the call, so the result is 0 while they are
    // all zero.
    const Columns cols = ColumnLists(ed);
    // Column 1 belongs to the left terminal, so the pairs start at column 2; the bound keeps col +
    // 1 inside the arrays.
    for (int col = 2; col + 1 < CCircuitEditor::kElements; ++col) {
        if (cols.size[col] != 2 || cols.size[col + 1] != 2)
            continue;
        const int a = cols.members[col][0];
        const int b = cols.members[col][1];
        const int c = cols.members[col + 1][0];
        const int d = cols.members[col + 1][1];
        // Numbers 1 and 2 are the terminals, so all four members must be 3 or higher to be
        // elements.
        if (a < 3 || b < 3 || c < 3 || d < 3 || !Joined(ed, -a, -b) || !Joined(ed, c, d))
            continue;
        // Indices 1 to 6 match the numbers used in the triples, with 0 as filler. In order they
        // are a to c, a to b, b to d, c to d, a to d and b to c, taken between the right ends of a
        // and b and the left ends of c and d.
        const bool link[7] = {
            false,
            Ends(ed, a).Has(-c) || Ends(ed, -c).Has(a),
            Joined(ed, a, b),
            Ends(ed, b).Has(-d) || Ends(ed, -d).Has(b),
            Joined(ed, -c, -d),
            Ends(ed, a).Has(-d) || Ends(ed, -d).Has(a),
            Ends(ed, b).Has(-c) || Ends(ed, -c).Has(b),
        };
        // Each triple ties all four inner ends into one node. With 1, 3 and 6, for example, c
        // joins a and b, and b joins d.
        static constexpr int kTriples[][3] = { { 1, 3, 6 }, { 1, 3, 5 }, { 1, 2, 3 }, { 2, 3, 4 }, { 3, 4, 5 },
                                               { 4, 5, 6 }, { 1, 2, 5 }, { 2, 3, 6 }, { 1, 4, 6 } };
        for (const auto& t : kTriples) {
            if (link[t[0]] && link[t[1]] && link[t[2]])
                return 1;
        }
    }
    return 0;
}

} // namespace

// A nonzero argument goes one level back to an older state, zero one level forward. The whole
// circuit of that level replaces the current one: path, model, elements and links. At either end
// of the history the step is refused and nothing changes.
void CCircuitEditor::UndoRedo(int undo)
{
    int step = 0;
    if (undo) {
        // Level 49 is the oldest that can be reached, since a step from 48 is still allowed.
        if (m_undoLevel > 48) {
            Refuse();
            return;
        }
        step = 1;
    } else {
        if (m_undoLevel <= 0) {
            Refuse();
            return;
        }
        step = -1;
    }
    m_undoLevel += step;
    const int level = m_undoLevel;
    m_filePath = m_undoPath[level];
    // The terminals are elements 1 and 2, so a circuit has at least two elements. The counts are
    // clamped before they set the length of the copies below.
    m_elementCount = std::clamp(m_undoElementCount[level], 2, kElements - 1);
    m_linkCount = std::clamp(m_undoLinkCount[level], 0, kLinks - 1);
    m_model = m_undoModel[level];
    // All levels share one flat array, level L starting at L * kElements. The count plus one is
    // copied because slot 0 goes along with the numbered elements.
    std::copy_n(m_undoElements.begin() + static_cast<std::ptrdiff_t>(level) * kElements, m_elementCount + 1,
                m_elements.begin());
    std::copy_n(m_undoLinks.begin() + static_cast<std::ptrdiff_t>(level) * kLinks, m_linkCount + 1, m_links.begin());
}

// With 0 the present positions and links are stored, otherwise the stored ones are put back.
// Saving also clears the columns and rows and sets the mode to 0, so the layout starts as an
// unarranged one.
void CCircuitEditor::SaveLayout(int restore)
{
    const int n = std::clamp(m_elementCount, 0, kElements - 1);
    if (!restore) {
        // A layout already stored stays as it is; saving again after a rearrangement would replace
        // the user's positions with computed ones.
        if (m_layoutSaved)
            return;
        m_rearrangeMode = 0;
        std::fill(std::begin(m_column), std::end(m_column), 0);
        std::fill(std::begin(m_row), std::end(m_row), 0);
        m_columnCount = 0;
        m_rowCount = 0;
        for (int k = 0; k <= n; ++k)
            m_savedPositions[k] = { m_elements[static_cast<std::size_t>(k)].x, m_elements[static_cast<std::size_t>(k)].y };
        m_savedLinkCount = std::clamp(m_linkCount, 0, kLinks - 1);
        std::copy_n(m_links.begin(), m_savedLinkCount + 1, m_savedLinks.begin());
        m_bridge = FindBridge(*this);
        m_layoutSaved = 1;
        return;
    }
    if (!m_layoutSaved)
        return;
    // The links and their points are about to be exchanged, so a selection made in the rearranged
    // picture no longer applies.
    m_selectedElement = 0;
    m_selectedPoint = 0;
    m_selectedLink = 0;
    for (int k = 0; k <= n; ++k) {
        m_elements[static_cast<std::size_t>(k)].x = m_savedPositions[k].x;
        m_elements[static_cast<std::size_t>(k)].y = m_savedPositions[k].y;
    }
    // Links come back whole, points included, because LaneRoute overwrites the routes that the
    // user drew.
    m_linkCount = m_savedLinkCount;
    std::copy_n(m_savedLinks.begin(), m_linkCount + 1, m_links.begin());
    m_bridge = FindBridge(*this);
}

// The steps build on each other: columns from the wires, rows from the columns, positions from
// both, then corrections to the positions, and last the routes, which read the final positions and
// lanes. Mode 2 gives the same arrangement mirrored top to bottom.
void CCircuitEditor::Rearrange()
{
    m_selectedElement = 0;
    m_selectedPoint = 0;
    m_selectedLink = 0;
    // Mode 0 stands for the user's own layout: it is put back if stored, or else stored now, and
    // nothing is arranged.
    if (m_rearrangeMode == 0) {
        if (m_layoutSaved)
            SaveLayout(1);
        else
            SaveLayout(0);
        return;
    }
    // A rearrangement always starts from the user's own layout.
    if (m_layoutSaved)
        SaveLayout(1);
    m_bridge = FindBridge(*this);
    const int n = std::min(m_elementCount, kElements - 1);
    auto& el = m_elements;
    auto X = [&el](int k) -> std::int32_t& { return el[static_cast<std::size_t>(k)].x; };
    auto Y = [&el](int k) -> std::int32_t& { return el[static_cast<std::size_t>(k)].y; };

    // Columns: a walk from the left terminal along the wires.
    if (n >= 3) {
        std::fill(std::begin(m_column), std::begin(m_column) + 20, 0);
        std::fill(std::begin(m_row), std::begin(m_row) + 20, 0);
        m_column[1] = 1;
        m_row[1] = 1;
        // A single element needs no walk: terminal, element and terminal take columns 1, 2 and 3.
        if (n == 3) {
            m_column[3] = 2;
            m_row[3] = 1;
            m_column[2] = 3;
        } else {
            // Each element goes on the stack once at most, which bounds the walk even when the
            // wires form loops.
            bool pushed[kElements] = {};
            std::vector<int> stack{ 1 };
            pushed[1] = true;
            for (int steps = 0; !stack.empty() && steps < 1000; ++steps) {
                const int h = stack.back();
                stack.pop_back();
                // The column is written on every visit, also for an element already stacked, so
                // the latest visit decides. The passes after the walk settle the order.
                auto visit = [&](int x, int column) {
                    if (x < 1 || x > n)
                        return;
                    m_column[x] = column;
                    if (!pushed[x]) {
                        pushed[x] = true;
                        stack.push_back(x);
                    }
                };
                // Another left end on this node belongs to an element in the same column, a right
                // end to one a column earlier. The left terminal is left out so that it keeps
                // column 1.
                for (int e : Ends(*this, -h)) {
                    if (e != 1)
                        visit(std::abs(e), e < 0 ? m_column[h] : m_column[h] - 1);
                }
                // On the right side a left end lies one column further and a right end in the same
                // column. If element 3 is in column 2 and its right end lists -4, element 4 gets
                // column 3.
                for (int e : Ends(*this, h)) {
                    if (e != -2)
                        visit(std::abs(e), e < 0 ? m_column[h] + 1 : m_column[h]);
                }
            }
            // Elements that share a left node move to the larger of their columns, and an element
            // fed from k's right end stands at least one column after k. The fixed number of
            // passes ends this even when a loop in the wiring would push the columns on for ever.
            for (int pass = 0; pass < 4; ++pass) {
                for (int k = 3; k <= n; ++k) {
                    for (int e : Ends(*this, -k)) {
                        if (e < -2 && m_column[-e] > m_column[k])
                            m_column[k] = m_column[-e];
                    }
                    for (int e : Ends(*this, k)) {
                        if (e < -2)
                            m_column[-e] = std::max(m_column[-e], m_column[k] + 1);
                    }
                }
            }
            // The lowest element column becomes 2; empty columns close up.
            int lowest = 1 << 30;
            int highest = -(1 << 30);
            for (int k = 3; k <= n; ++k)
                lowest = std::min(lowest, m_column[k]);
            // The walk can lead left of the start: a lowest column of 0 shifts all elements by 2.
            // A lowest column above 2 is handled by the closing loop, which finds column 2 empty.
            if (lowest < 2) {
                for (int k = 3; k <= n; ++k)
                    m_column[k] += 2 - lowest;
            }
            for (int k = 3; k <= n; ++k)
                highest = std::max(highest, m_column[k]);
            // With elements in columns 2 and 4, column 3 is found empty, 4 becomes 3 and the right
            // terminal gets column 4. After a shift c stays where it is, since the column that
            // moved in may be empty too.
            for (int c = 2; c < highest;) {
                const bool used = std::any_of(m_column + 3, m_column + n + 1, [c](int v) { return v == c; });
                if (used) {
                    ++c;
                    continue;
                }
                for (int k = 3; k <= n; ++k) {
                    if (m_column[k] > c)
                        --m_column[k];
                }
                --highest;
            }
            m_column[2] = highest + 1;
        }
        // The count includes the columns of both terminals.
        m_columnCount = m_column[2];
    }
    const int columns = m_columnCount;

    // Rows.
    if (n == 3) {
        m_row[1] = m_row[2] = m_row[3] = 1;
        m_rowCount = 1;
    } else if (n > 3) {
        Columns cols = ColumnLists(*this);
        m_rowCount = 0;
        for (int c = 1; c < kElements; ++c) {
            // Rows first follow the element numbers; the fullest column sets the number of rows.
            for (int i = 0; i < cols.size[c]; ++i)
                m_row[cols.members[c][i]] = i + 1;
            m_rowCount = std::max(m_rowCount, cols.size[c]);
        }
        auto columnOf = [this](int e) { return m_column[std::clamp(std::abs(e), 0, kElements - 1)]; };
        // In a column of two, the element that bridges the shorter distance takes row 1 and the
        // longer one row 2, which lies at the larger y.
        for (int c = 2; c < kElements; ++c) {
            if (cols.size[c] != 2)
                continue;
            const int p = cols.members[c][0];
            const int q = cols.members[c][1];
            int pl = Ends(*this, -p).First();
            int pr = Ends(*this, p).First();
            int ql = Ends(*this, -q).First();
            int qr = Ends(*this, q).First();
            // The length is counted between nodes, not elements. A right end lies behind its
            // column and a left end in front of it, hence the two corrections. From a right end in
            // column 2 to a left end in column 4 gives 2; from a left end in column 3 to the same
            // end gives 4 - 3 + 1, also 2.
            auto span = [&columnOf](int l, int r) {
                return columnOf(r) + (r > 0 ? 1 : 0) - columnOf(l) + (l < 0 ? 1 : 0);
            };
            const int sp = span(pl, pr);
            const int sq = span(ql, qr);
            bool swap = false;
            if (sp != sq) {
                swap = sp > sq;
            } else {
                // Equal lengths are compared one element further out on each side. An end whose
                // element has no list on that side, such as a terminal, stays as it is.
                auto further = [this](int& l, int& r) {
                    if (Ends(*this, -std::abs(l)).count > 0)
                        l = Ends(*this, -std::abs(l)).First();
                    if (Ends(*this, std::abs(r)).count > 0)
                        r = Ends(*this, std::abs(r)).First();
                };
                further(pl, pr);
                further(ql, qr);
                const int h = columnOf(pr) - columnOf(pl) + (pr > 0) + (qr > 0) + (pl < 0) + (ql < 0);
                const int l = columnOf(qr) - columnOf(ql);
                swap = h > l;
            }
            if (swap)
                std::swap(m_row[p], m_row[q]);
        }
        // An element alone in front of the right terminal takes row 1.
        const ConnList rt = Ends(*this, -2);
        if (rt.count == 1 && rt.First() > 2) {
            // Both lists must hold just the other end; any further wire on the node means that the
            // element does not stand alone there.
            const ConnList r = Ends(*this, rt.First());
            if (r.count == 1 && r.First() == -2)
                m_row[rt.First()] = 1;
        }
    }
    if (n < 3)
        return;

    // Placement on the grid.
    const int rows = m_rowCount;
    // More columns get a narrower margin on the field of 10000. Three columns give margin 2000 and
    // step 3000, so x is 2000, 5000 and 8000; seven give margin 500 and step 1500.
    const int margin = columns > 6 ? 500 : columns > 4 ? 1200 : 2000;
    const int step = columns > 1 ? (10000 - 2 * margin) / (columns - 1) : 2500;
    m_columnStep = step;
    m_rowStep = 1200;
    // Indexed by the number of rows, then by row less one. Each set lies evenly about 5000, the
    // height of the terminals' line.
    static constexpr int kRowY[6][5] = { {},
                                         { 5000 },
                                         { 3500, 6500 },
                                         { 3000, 5000, 7000 },
                                         { 2300, 4100, 5900, 7700 },
                                         { 2000, 3500, 5000, 6500, 8000 } };
    static constexpr int kRowStep[6] = { 1200, 1200, 3000, 2000, 1800, 1500 };
    static constexpr int kRowGap[6] = { 0, 0, 2000, 1800, 1500, 1000 };
    if (rows >= 1 && rows <= 5) {
        m_rowStep = kRowStep[rows];
        if (rows >= 2)
            m_rowGap = kRowGap[rows];
    }
    // Beyond five rows the table ends and the rows follow each other every 1200, starting at the
    // margin.
    auto rowY = [rows, margin](int row) {
        if (rows >= 1 && rows <= 5)
            return kRowY[rows][std::clamp(row, 1, rows) - 1];
        return margin + (row - 1) * 1200;
    };
    std::fill(std::begin(m_lanes), std::end(m_lanes), 0);
    for (int c = 1; c <= std::min(columns, 9); ++c) {
        // An element's x is its left end and it is 400 wide, so the extra 200 centres the lane in
        // the free space. With margin 2000 and step 3000, lane 1 is 3700, midway between 2400 and
        // 5000.
        const int lane = margin + (c - 1) * step + step / 2 + 200;
        // Zero means no lane. For three columns the third value would be 9700, past the right
        // margin, and is dropped.
        m_lanes[c] = lane < margin - 100 || lane > 10000 - margin + 100 ? 0 : lane;
    }
    for (int k = 3; k <= n; ++k) {
        X(k) = margin + (m_column[k] - 1) * step;
        Y(k) = rowY(m_row[k]);
    }

    const Columns cols = ColumnLists(*this);
    const int gap = m_rowGap;
    for (int sweep = 0; sweep < 2; ++sweep) {
        bool marker = false;
        for (int i = 3; i <= n; ++i) {
            const int col = m_column[i];
            // An element alone in its column keeps its grid position.
            if (col < 1 || col >= kElements || cols.size[col] <= 1)
                continue;
            int farColumn = col + 1;
            int farX = X(i);
            int nearX = X(i);
            for (int e : Ends(*this, i)) {
                const int x = std::abs(e);
                if (x < 1 || x > n)
                    continue;
                // A left end is reached at its own column, a right end only behind its column,
                // hence one more.
                farColumn = std::max(farColumn, e < 0 ? m_column[x] : m_column[x] + 1);
                if (x != 2)
                    farX = std::max(farX, X(x));
            }
            for (int e : Ends(*this, -i)) {
                const int x = std::abs(e);
                if (x >= 2 && x <= n)
                    nearX = std::min(nearX, X(x));
            }
            int g = X(i);
            // The right end reaches past the next column, so the element needs a free row of its
            // own instead of its grid row.
            if (farColumn > col + 1) {
                int top = -(1 << 30);
                for (int k = 3; k <= n; ++k) {
                    if (k != i)
                        top = std::max(top, Y(k));
                }
                // The element goes one gap beyond the largest y of the others, then everything
                // moves back by half a gap to keep the picture centred. With gap 2000 and both it
                // and another element at 6500, it goes to 8500 and ends at 7500, the other at
                // 5500.
                if (Y(i) < top + gap) {
                    Y(i) = top + gap;
                    for (int k = 3; k <= n; ++k)
                        Y(k) -= gap / 2;
                }
                g = step * (col + farColumn - 1) / 2 - step / 2;
                marker = true;
            }
            int a = X(i);
            if (farX - nearX > 2 * step) {
                a = (farX + nearX) / 2 - step / 2;
                marker = true;
            }
            if (marker)
                X(i) = (g + a) / 2 + 200;
        }
    }

    // A bridge keeps its grid heights, because averaging would pull its pairs together.
    if (!m_bridge) {
        for (int k = 3; k <= n; ++k)
            Y(k) = std::clamp(Y(k), 1000, 9000);
        // Each element moves to the mean height of what its right end, then its left end, feeds.
        for (int i = 3; i <= n; ++i) {
            long sum = 0;
            int count = 0;
            // Neighbours that list each other are counted more than once, which weights the mean.
            // Heights change in place, so later elements already see the moved ones.
            for (int e : Ends(*this, i)) {
                if (e >= 0 || -e > n)
                    continue;
                sum += Y(-e);
                ++count;
                for (int f : Ends(*this, e)) {
                    if (f < 0 && -f <= n) {
                        sum += Y(-f);
                        ++count;
                    }
                }
            }
            // One neighbour alone does not move the element. Two at 3500 and 6500 bring it to
            // 5000.
            if (count > 1 && sum > 0)
                Y(i) = static_cast<int>(sum / count);
        }
        for (int i = 3; i <= n; ++i) {
            long sum = 0;
            int count = 0;
            for (int e : Ends(*this, -i)) {
                if (e <= 0 || e > n)
                    continue;
                sum += Y(e);
                ++count;
                // This side looks further than the right one: it also counts the right ends that
                // share the node with e, and those listed by them in turn.
                for (int f : Ends(*this, e)) {
                    if (f <= 0 || f > n)
                        continue;
                    sum += Y(f);
                    ++count;
                    for (int g : Ends(*this, f)) {
                        if (g > 0 && g <= n) {
                            sum += Y(g);
                            ++count;
                        }
                    }
                }
            }
            if (count > 1 && sum > 0)
                Y(i) = static_cast<int>(sum / count);
        }
    }

    // Elements closer than 600 in both directions move apart.
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (int i = 3; i <= n; ++i) {
            for (int j = i + 1; j <= n; ++j) {
                if (std::abs(X(i) - X(j)) >= 600 || std::abs(Y(i) - Y(j)) >= 600)
                    continue;
                // The element with the larger y gets 600 more and the other 600 less, so the two
                // end at least 1200 apart.
                int up = Y(i) > Y(j) ? i : j;
                // At equal height mode 2 picks the other element, because the mirroring further
                // down turns the order round; both modes thus end with the same one at the larger
                // y.
                if (Y(i) == Y(j))
                    up = m_rearrangeMode == 2 ? j : i;
                const int down = up == i ? j : i;
                Y(up) += 600;
                Y(down) -= 600;
                moved = true;
            }
        }
        if (!moved)
            break;
    }

    // An element wired alone to a terminal stands on the terminals' line.
    const ConnList lt = Ends(*this, 1);
    if (lt.count == 1 && lt.First() < -2) {
        const ConnList l = Ends(*this, lt.First());
        if (l.count == 1 && l.First() == 1)
            Y(-lt.First()) = 5000;
    }
    const ConnList rt = Ends(*this, -2);
    if (rt.count == 1 && rt.First() > 2) {
        const ConnList r = Ends(*this, rt.First());
        if (r.count == 1 && r.First() == -2)
            Y(rt.First()) = 5000;
    }

    // With its width of 400 the single element is centred on 5000.
    if (n == 3)
        X(3) = 4800;
    // All elements stand in one column. The first two lanes shift with it so that one still runs
    // on each side: lanes 3700 and 6700 become 2700 and 5700, and x becomes 4000.
    if (n == rows + 2 && n > 3) {
        m_lanes[1] -= 1000;
        m_lanes[2] -= 1000;
        for (int k = 3; k <= n; ++k)
            X(k) = (m_lanes[1] + m_lanes[2]) / 2 - 200;
    }
    // A single row is put back on the terminals' line, whatever the steps above did to the
    // heights.
    if (rows == 1) {
        for (int k = 3; k <= n; ++k)
            Y(k) = 5000;
    }
    if (m_rearrangeMode == 2) {
        for (int k = 3; k <= n; ++k)
            Y(k) = 10000 - Y(k);
    }

    if (m_linkCount >= 2) {
        for (int a = 1; a <= std::min(m_linkCount, kLinks - 1); ++a)
            LaneRoute(a);
    }
}

// The route leaves each end by a short level stub and crosses between the two heights on one
// vertical run, placed in a lane where there is one. Points 0 and kEnd are the ends themselves,
// and point 19 holds the far stub until the number of points is known.
void CCircuitEditor::LaneRoute(int n)
{
    if (n < 1 || n > m_linkCount || n >= kLinks)
        return;
    CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
    Point* p = link.points;
    const int from = link.from;
    const int to = link.to;
    auto position = [this](int end) {
        const int k = std::clamp(std::abs(end), 0, kElements - 1);
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        return Point{ e.x, e.y };
    };
    if (from < 0) {
        p[0] = position(from);
        p[1] = { p[0].x - 150, p[0].y };
    } else {
        // A right end lies 400 after the element's x, at the left terminal 50, and its stub points
        // right; a left end lies at x and its stub points left.
        p[0] = position(from);
        p[0].x += from == 1 ? 50 : 400;
        p[1] = { p[0].x + 150, p[0].y };
    }
    if (to < 0) {
        p[CCircuitLink::kEnd] = position(to);
        p[19] = { p[CCircuitLink::kEnd].x - 150, p[CCircuitLink::kEnd].y };
    } else {
        p[CCircuitLink::kEnd] = position(to);
        p[CCircuitLink::kEnd].x += 400;
        p[19] = { p[CCircuitLink::kEnd].x + 150, p[CCircuitLink::kEnd].y };
    }
    const Point end = p[CCircuitLink::kEnd];
    const bool bothRight = from >= 3 && to >= 3;
    const bool bothLeft = from <= -3 && to <= -3;
    const bool across = (from > 0 && to < -1) || (from < -1 && to > 0);
    // End pairs that fit none of the three cases, such as an element's left end to the right
    // terminal, keep this short form of two stubs.
    link.pointCount = 2;
    if (bothRight || bothLeft || across) {
        // Both points take the height of their stub and one common x, which makes the run between
        // them vertical.
        p[2] = p[1];
        p[3] = p[19];
        bool outside = true;
        if (bothRight) {
            // Two right ends are joined beyond the one further right, two left ends beyond the one
            // further left, so the run passes outside both.
            p[2].x = p[1].x + m_columnStep / 2;
            p[3].x = end.x + m_columnStep / 2;
            p[2].x = p[3].x = std::max(p[2].x, p[3].x);
        } else if (bothLeft) {
            p[2].x = p[1].x - m_columnStep / 2;
            p[3].x = end.x - m_columnStep / 2;
            p[2].x = p[3].x = std::min(p[2].x, p[3].x);
        } else {
            p[2].x = p[3].x = (p[1].x + end.x) / 2;
            outside = false;
        }
        // The nearest lane on the right side of the two ends takes both points.
        const int lo = std::min(p[0].x, end.x);
        const int hi = std::max(p[0].x, end.x);
        auto nearest = [this, lo, hi, outside](int x, int& distance) {
            int best = x;
            // A lane at this distance or more is not considered; with no suitable lane the wanted
            // x is returned unchanged.
            distance = 6666;
            for (int c = 1; c <= 9; ++c) {
                const int lane = m_lanes[c];
                if (lane == 0)
                    continue;
                const bool counts = outside ? (lane < lo || lane > hi) : (lane > lo && lane < hi);
                if (counts && std::abs(lane - x) < distance) {
                    distance = std::abs(lane - x);
                    best = lane;
                }
            }
            return best;
        };
        int d2 = 0;
        int d3 = 0;
        const int x2 = nearest(p[2].x, d2);
        const int x3 = nearest(p[3].x, d3);
        if (d2 <= d3)
            p[2].x = p[3].x = x2;
        else
            p[2].x = p[3].x = x3;
        link.pointCount = 4;
    }
    // The far stub closes up behind the last point, since ClearRoute walks the points without a
    // gap.
    p[link.pointCount] = p[19];
    if (link.pointCount > 2)
        ClearRoute(n);

    if (p[link.pointCount].y != end.y && link.pointCount + 1 < CCircuitLink::kEnd) {
        p[link.pointCount + 1] = { p[link.pointCount].x, end.y };
        ++link.pointCount;
    }
    // Points at a zero coordinate are dropped.
    for (int i = 1; i <= link.pointCount;) {
        if (p[i].x != 0 && p[i].y != 0) {
            ++i;
            continue;
        }
        // The point that moves into the gap takes the height of the one before it, which keeps
        // that piece level. The index stays, because the new point has to be tested as well.
        for (int j = i; j < link.pointCount; ++j)
            p[j] = p[j + 1];
        if (i > 0)
            p[i].y = p[i - 1].y;
        --link.pointCount;
        p[link.pointCount + 1] = p[link.pointCount];
    }
    const int last = link.pointCount;
    // The last point is stored twice unless the final two are equal already.
    if (last >= 1 && last + 1 < CCircuitLink::kEnd && (p[last].x != p[last - 1].x || p[last].y != p[last - 1].y)) {
        p[last + 1] = p[last];
        ++link.pointCount;
    }
}

// Walks the pieces of the route and bends it where a piece starts at the height of an element and
// runs over it. Returns the number of hits, or -1 when the route is too short, too long or has a
// slanting piece; bends made before that stay. A positive number does not tell whether the new
// route is free.
int CCircuitEditor::ClearRoute(int n)
{
    if (n < 1 || n >= kLinks)
        return -1;
    CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
    Point* p = link.points;
    const int count = link.pointCount;
    if (count <= 2 || count + 1 >= CCircuitLink::kEnd)
        return -1;
    // The end goes behind the last point so that the final piece is tested like the others.
    p[count + 1] = p[CCircuitLink::kEnd];
    int met = 0;
    const int elements = std::min(m_elementCount, kElements - 1);
    for (int i = 1; i <= count; ++i) {
        const Point a = p[i];
        const Point b = p[i + 1];
        if (a.x != b.x && a.y != b.y)
            return -1;
        const int lo = std::min(a.x, b.x);
        const int hi = std::max(a.x, b.x);
        for (int k = 3; k <= elements; ++k) {
            const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
            // An element counts as hit when its height is within 200 of the start of the piece and
            // its whole width lies inside the piece or the start lies over it.
            const bool onAxis = std::abs(e.y - a.y) < 200;
            const bool within = e.x >= lo && e.x + 400 <= hi;
            const bool atStart = e.x <= a.x && a.x <= e.x + 400;
            if (!onAxis || !(within || atStart))
                continue;
            ++met;
            // Point 1 is the stub and must stay, so the first piece bends at point 2: (4550,
            // 3500), (5200, 3500), (5200, 6500) turns the middle point into (4550, 6500). On later
            // pieces the start moves to the opposite corner between its neighbours. Another hit on
            // the same piece writes the same corner again.
            if (i == 1)
                p[2] = { p[1].x, p[3].y };
            else
                p[i] = { p[i - 1].x, p[i + 1].y };
        }
    }
    return met;
}
