// The impedance between the two terminals: a work copy of the connection lists is rewritten by
// fixed rules (dangling and shorted elements, series and parallel pairs, delta to wye) until one
// equivalent element is left.
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kOpenResult = 1e37f; ///< an open circuit or a network the rules cannot reduce
constexpr float kAbsorbed = 1e20f;
constexpr int kMaxPasses = 100;
// Every rule removes an element, so the scans of a pass change the network at most once per
// element; more changes than this can only come from lists that do not agree with each other.
constexpr int kMaxChanges = 1000;

struct Complex
{
    double re;
    double im;
};

Complex Times(Complex a, Complex b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

// a b / s as a b s* / |s|^2; false when |s|^2 is 0. The squared modulus and the two parts of
// the numerator are rounded to single precision before the division (R 1.1 parallel to R 1.3
// gives 0.595833361, not the 0.595833302 of double quotients). Where that rounding overflows
// (an open part of 1e20 squared) the double values give the limiting value instead.
bool ProductOver(Complex a, Complex b, Complex s, Complex& out)
{
    const double s2 = s.re * s.re + s.im * s.im;
    const Complex num = Times(Times(a, b), { s.re, -s.im });
    const auto s2f = static_cast<float>(s2);
    const auto reF = static_cast<float>(num.re);
    const auto imF = static_cast<float>(num.im);
    if (std::isfinite(s2f) && std::isfinite(reF) && std::isfinite(imF)) {
        if (!(s2f > 0.0f))
            return false;
        out = { static_cast<double>(reF) / s2f, static_cast<double>(imF) / s2f };
        return true;
    }
    if (!(s2 > 0.0))
        return false;
    out = { num.re / s2, num.im / s2 };
    return true;
}

} // namespace

// ---- Lists of the work copy -------------------------------------------------------------------

CCircuitEditor::EndList* CCircuitEditor::NodeList(int t)
{
    const int k = std::abs(t);
    if (t == 0 || k > m_nodeCount)
        return nullptr;
    return t < 0 ? &m_nodeLists[k].left : &m_nodeLists[k].right;
}

bool CCircuitEditor::Removed(int k) const
{
    return m_nodeLists[k].left.count == 0 && m_nodeLists[k].right.count == 0;
}

namespace {

void DeleteSlot(int& count, int* slots, int pos)
{
    std::copy(slots + pos + 1, slots + count + 1, slots + pos);
    slots[count] = 0;
    --count;
}

} // namespace

void CCircuitEditor::PruneNodeLists()
{
    // An entry is invalid when it names no end or an end whose list is empty.
    auto invalid = [this](int t) {
        const EndList* l = NodeList(t);
        return l == nullptr || l->count == 0;
    };
    for (int k = 1; k <= m_nodeCount; ++k) {
        for (EndList* l : { &m_nodeLists[k].left, &m_nodeLists[k].right }) {
            bool deleted = true;
            while (deleted) {
                deleted = false;
                for (int p = 1; p < l->count && !deleted; ++p) {
                    if (invalid(l->slot[p])) {
                        DeleteSlot(l->count, l->slot, p);
                        deleted = true;
                        break;
                    }
                    for (int q = p + 1; q <= l->count; ++q) {
                        if (l->slot[q] == l->slot[p] || invalid(l->slot[q])) {
                            DeleteSlot(l->count, l->slot, q);
                            deleted = true;
                            break;
                        }
                    }
                }
            }
        }
    }
}

void CCircuitEditor::RemoveConnection(int end, int t)
{
    EndList* l = NodeList(end);
    if (l == nullptr)
        return;
    for (int p = 1; p <= l->count; ++p) {
        if (l->slot[p] == t) {
            DeleteSlot(l->count, l->slot, p);
            return;
        }
    }
}

void CCircuitEditor::RemoveLeftConnection(int k, int t)
{
    RemoveConnection(-k, t);
}

void CCircuitEditor::RemoveRightConnection(int k, int t)
{
    RemoveConnection(k, t);
}

void CCircuitEditor::ReplaceConnection(int t, int oldEnd, int newEnd)
{
    if (EndList* l = NodeList(t)) {
        for (int p = 1; p <= l->count; ++p)
            if (l->slot[p] == oldEnd)
                l->slot[p] = newEnd;
    }
}

bool CCircuitEditor::HasConnection(int t, int r)
{
    const EndList* l = NodeList(t);
    return l != nullptr && std::find(l->slot + 1, l->slot + l->count + 1, r) != l->slot + l->count + 1;
}

void CCircuitEditor::Append(int end, int r)
{
    EndList* l = NodeList(end);
    if (l == nullptr || HasConnection(end, r))
        return;
    if (l->count >= kMaxEntries) {
        m_overflow = true;
        return;
    }
    l->slot[++l->count] = r;
}

void CCircuitEditor::DisconnectElement(int k)
{
    m_nodeLists[k].left = {};
    m_nodeLists[k].right = {};
}

// Moves the other members of t's node onto end target: each is added to target's list and
// names target where it named t.
void CCircuitEditor::MoveNodeOnto(int t, int target)
{
    const EndList* l = NodeList(t);
    if (l == nullptr)
        return;
    const EndList members = *l;
    for (int p = 1; p <= members.count; ++p) {
        const int r = members.slot[p];
        if (r == target)
            continue;
        Append(target, r);
        ReplaceConnection(r, t, target);
    }
}

void CCircuitEditor::JoinLeftNode(int t, int k)
{
    MoveNodeOnto(t, -k);
}

void CCircuitEditor::JoinRightNode(int t, int k)
{
    MoveNodeOnto(t, k);
}

void CCircuitEditor::JoinEnds(const int* ends, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (ends[i] != ends[j])
                Append(ends[i], ends[j]);
}

// ---- Impedance steps ----------------------------------------------------------------------------

void CCircuitEditor::CombineParallel(int k, int f)
{
    if (k < 3 || f < 3)
        return;
    NodeRecord& a = m_nodeLists[k];
    NodeRecord& b = m_nodeLists[f];
    // An open part of 1e20 squared overflows single precision: ProductOver keeps it finite.
    if ((a.re == 0.0f && a.im == 0.0f) || (b.re == 0.0f && b.im == 0.0f)) {
        a.re = 0.0f;
        a.im = 0.0f;
    } else if (b.re >= kAbsorbed && b.im >= kAbsorbed) {
        return;
    } else if (a.re >= kAbsorbed && a.im >= kAbsorbed) {
        if (b.re < kAbsorbed)
            a.re = b.re;
        if (b.im < kAbsorbed)
            a.im = b.im;
    } else {
        const Complex z1{ a.re, a.im };
        const Complex z2{ b.re, b.im };
        const Complex sum{ z1.re + z2.re, z1.im + z2.im };
        Complex z;
        if (ProductOver(z1, z2, sum, z)) {
            a.re = static_cast<float>(z.re);
            a.im = static_cast<float>(z.im);
        } else {
            const double im = Times(Times(z1, z2), { sum.re, -sum.im }).im;
            a.re = kAbsorbed;
            a.im = im > 0.0 ? kAbsorbed : im < 0.0 ? -kAbsorbed : 0.0f;
        }
    }
    b.re = kAbsorbed;
    b.im = kAbsorbed;
}

bool CCircuitEditor::DeltaToWye(int a, int b, int c)
{
    NodeRecord& ra = m_nodeLists[a];
    NodeRecord& rb = m_nodeLists[b];
    NodeRecord& rc = m_nodeLists[c];
    const Complex za{ ra.re, ra.im };
    const Complex zb{ rb.re, rb.im };
    const Complex zc{ rc.re, rc.im };
    const Complex s{ za.re + zb.re + zc.re, za.im + zb.im + zc.im };
    Complex ya;
    Complex yb;
    Complex yc;
    if (!ProductOver(za, zb, s, ya) || !ProductOver(zb, zc, s, yb) || !ProductOver(za, zc, s, yc))
        return false;
    ra.re = static_cast<float>(ya.re);
    ra.im = static_cast<float>(ya.im);
    rb.re = static_cast<float>(yb.re);
    rb.im = static_cast<float>(yb.im);
    rc.re = static_cast<float>(yc.re);
    rc.im = static_cast<float>(yc.im);
    return true;
}

// The triangle of d (from its left node to its right node), b = |X| (from d's left node to c's
// right end, X its end on d's left node) and c = -Y (its left end on d's right node) becomes a
// star whose new inner node holds d's right end, c's left end and end X of b.
void CCircuitEditor::RewireStar(int d, int x, int y)
{
    const int c = -y;
    if (!DeltaToWye(d, std::abs(x), c)) {
        m_failed = true;
        return;
    }
    RemoveLeftConnection(d, x);
    RemoveRightConnection(d, y);
    RemoveConnection(x, -d);
    RemoveConnection(-x, c);
    RemoveLeftConnection(c, d);
    RemoveRightConnection(c, -x);

    JoinLeftNode(x, d);
    MoveNodeOnto(c, -x);
    m_nodeLists[c].right = {};
    JoinRightNode(d, c);
    JoinRightNode(y, c);

    m_nodeLists[d].right = { 2, { 0, y, x } };
    m_nodeLists[c].left = { 2, { 0, d, x } };
    *NodeList(x) = { 2, { 0, d, y } };
    PruneNodeLists();
}

// ---- Rules -----------------------------------------------------------------------------------

void CCircuitEditor::ShortElement(int d)
{
    // Its impedance counts as 0: the two nodes of d become one.
    int ends[2 * kMaxEntries];
    int n = 0;
    for (const EndList* l : { &m_nodeLists[d].left, &m_nodeLists[d].right })
        for (int p = 1; p <= l->count; ++p) {
            const int r = l->slot[p];
            if (r != 0 && std::abs(r) != d && std::find(ends, ends + n, r) == ends + n)
                ends[n++] = r;
        }
    m_nodeLists[d].re = 0.0f;
    m_nodeLists[d].im = 0.0f;
    for (int k = 1; k <= m_nodeCount; ++k)
        for (EndList* l : { &m_nodeLists[k].left, &m_nodeLists[k].right })
            for (int p = l->count; p >= 1; --p)
                if (std::abs(l->slot[p]) == d)
                    DeleteSlot(l->count, l->slot, p);
    JoinEnds(ends, n);
    DisconnectElement(d);
}

void CCircuitEditor::AbsorbSeries(int d, int e, EndList& dList, const EndList& eList, int oldRef, int newRef)
{
    m_nodeLists[d].re += m_nodeLists[e].re;
    m_nodeLists[d].im += m_nodeLists[e].im;
    dList = eList;
    for (int p = 1; p <= dList.count; ++p)
        ReplaceConnection(dList.slot[p], oldRef, newRef);
    DisconnectElement(e);
}

bool CCircuitEditor::ReduceElement(int d)
{
    EndList& left = m_nodeLists[d].left;
    EndList& right = m_nodeLists[d].right;
    auto element = [this, d](int t) {
        const int e = std::abs(t);
        return e >= 3 && e <= m_nodeCount && e != d;
    };

    // 1: dangling. The ends on its one connected node stay joined to each other.
    if ((left.count == 0) != (right.count == 0)) {
        const int end = left.count ? -d : d;
        const EndList members = left.count ? left : right;
        for (int p = 1; p <= members.count; ++p)
            RemoveConnection(members.slot[p], end);
        JoinEnds(members.slot + 1, members.count);
        DisconnectElement(d);
        return true;
    }

    // 2 to 4: both ends on one node (wired to each other, to a common end, or to two ends that
    // are wired together).
    bool shorted = HasConnection(-d, d);
    for (int i = 1; i <= left.count && !shorted; ++i) {
        const int x = left.slot[i];
        shorted = x != 0 && HasConnection(d, x);
        for (int j = 1; j <= right.count && !shorted; ++j)
            shorted = HasConnection(right.slot[j], x);
    }
    if (shorted) {
        ShortElement(d);
        return true;
    }

    // 5: in series with the one element beyond a node of two ends.
    if (right.count == 1) {
        const int t = right.slot[1];
        const int e = std::abs(t);
        if (t < 0 && e != 2 && element(t) && m_nodeLists[e].left.count == 1 && m_nodeLists[e].left.slot[1] == d) {
            AbsorbSeries(d, e, right, m_nodeLists[e].right, e, d);
            return true;
        }
        if (t > 0 && e != 1 && element(t) && m_nodeLists[e].right.count == 1 && m_nodeLists[e].right.slot[1] == d) {
            AbsorbSeries(d, e, right, m_nodeLists[e].left, -e, d);
            return true;
        }
    }
    if (left.count == 1) {
        const int t = left.slot[1];
        const int e = std::abs(t);
        if (t < 0 && e != 2 && element(t) && m_nodeLists[e].left.count == 1 && m_nodeLists[e].left.slot[1] == -d) {
            AbsorbSeries(d, e, left, m_nodeLists[e].right, e, -d);
            return true;
        }
    }

    // 6: in parallel.
    return ReduceParallel(d);
}

bool CCircuitEditor::ReduceParallel(int d)
{
    auto skip = [d](int t) { return t == 0 || t == d || t == -d; };
    auto usable = [this, d](int f) { return f >= 3 && f <= m_nodeCount && f != d; };
    const EndList& left = m_nodeLists[d].left;
    const EndList& right = m_nodeLists[d].right;
    for (int i = 1; i <= left.count; ++i) {
        const int x = left.slot[i];
        if (skip(x))
            continue;
        for (int j = 1; j <= right.count; ++j) {
            const int y = right.slot[j];
            if (skip(y))
                continue;
            // 6a: the two ends of f sit on d's two nodes.
            if (y == -x && usable(std::abs(x))) {
                const int f = std::abs(x);
                CombineParallel(d, f);
                JoinLeftNode(x, d);
                JoinRightNode(y, d);
                RemoveLeftConnection(d, x);
                RemoveRightConnection(d, y);
                DisconnectElement(f);
                return true;
            }
            const EndList* lx = NodeList(x);
            const EndList* ly = NodeList(y);
            if (lx == nullptr || ly == nullptr)
                continue;
            // 6b: one wire further on each side.
            for (int p = 1; p <= lx->count; ++p) {
                const int z = lx->slot[p];
                const int f = std::abs(z);
                if (skip(z) || !usable(f) || f == std::abs(x) || f == std::abs(y))
                    continue;
                for (int q = 1; q <= ly->count; ++q) {
                    const int v = ly->slot[q];
                    if (skip(v) || z != -v)
                        continue;
                    CombineParallel(d, f);
                    RemoveConnection(z, x);
                    RemoveConnection(v, y);
                    RemoveConnection(x, z);
                    RemoveConnection(y, v);
                    MoveNodeOnto(z, x);
                    MoveNodeOnto(v, y);
                    DisconnectElement(f);
                    return true;
                }
            }
            // 6c: one wire further on the left, f's other end on d's right end.
            for (int p = 1; p <= lx->count; ++p) {
                const int z = lx->slot[p];
                const int f = std::abs(z);
                if (skip(z) || !usable(f) || f == std::abs(x) || !HasConnection(-z, d))
                    continue;
                CombineParallel(d, f);
                RemoveConnection(z, x);
                RemoveConnection(x, z);
                RemoveConnection(-z, d);
                RemoveConnection(d, -z);
                MoveNodeOnto(z, x);
                JoinRightNode(-z, d);
                DisconnectElement(f);
                return true;
            }
            // 6d: one wire further on the right, f's left end on d's left end.
            if (x < 0 && lx->count > 0) {
                for (int q = 1; q <= ly->count; ++q) {
                    const int v = ly->slot[q];
                    if (skip(v) || v < 0 || !usable(v) || v == std::abs(y) || !HasConnection(-v, -d))
                        continue;
                    CombineParallel(d, v);
                    RemoveConnection(v, y);
                    RemoveConnection(y, v);
                    RemoveConnection(-v, -d);
                    RemoveConnection(-d, -v);
                    MoveNodeOnto(v, y);
                    JoinLeftNode(-v, d);
                    DisconnectElement(v);
                    return true;
                }
            }
        }
    }
    return false;
}

// Every end of a node learns every other end of it, so that the triangles show.
void CCircuitEditor::CompleteNodes()
{
    for (int k = 1; k <= m_nodeCount; ++k) {
        const NodeRecord& r = m_nodeLists[k];
        const bool take = k == 1 ? r.right.count > 0
            : k == 2             ? r.left.count > 0
                                 : r.left.count > 0 && r.right.count > 0;
        if (!take)
            continue;
        for (const EndList* source : { &r.left, &r.right }) {
            const EndList l = *source;
            for (int p = 1; p <= l.count; ++p) {
                for (int q = 1; q <= l.count; ++q) {
                    const int r1 = l.slot[p];
                    const int r2 = l.slot[q];
                    if (p == q || r1 == 0 || r2 == 0 || r1 == r2 || std::abs(r1) == k || std::abs(r2) == k
                        || std::abs(r1) > m_nodeCount || std::abs(r2) > m_nodeCount)
                        continue;
                    Append(r1, r2);
                }
            }
        }
    }
}

bool CCircuitEditor::FindTriangles()
{
    bool found = false;
    for (int d = 3; d <= m_nodeCount; ++d) {
        const EndList& left = m_nodeLists[d].left;
        const EndList& right = m_nodeLists[d].right;
        if (left.count == 0 || right.count == 0)
            continue;
        for (int i = 1; i <= left.count; ++i) {
            const int x = left.slot[i];
            const int b = std::abs(x);
            if (x == 0 || x == 1 || x == -2 || b == d || b < 3 || b > m_nodeCount)
                continue;
            for (int j = 1; j <= right.count; ++j) {
                const int y = right.slot[j];
                const int c = -y;
                if (y >= 0 || y == -2 || c == d || c == b || c < 3 || c > m_nodeCount)
                    continue;
                if (!HasConnection(c, -x))
                    continue;
                RewireStar(d, x, y);
                found = true;
                if (m_failed || m_overflow)
                    return true;
            }
        }
    }
    return found;
}

// ---- The reduction ---------------------------------------------------------------------------

void CCircuitEditor::ReduceNetwork()
{
    const int n = std::clamp(m_elementCount, 0, kElements - 1);
    m_nodeCount = n;
    m_overflow = false;
    m_failed = false;
    std::fill(std::begin(m_nodeLists), std::end(m_nodeLists), NodeRecord{});
    for (int k = 0; k <= n; ++k) {
        const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        NodeRecord& r = m_nodeLists[k];
        r.re = e.zRe;
        r.im = e.zIm;
        r.left.count = std::clamp(e.leftCount, 0, kMaxEntries);
        std::copy_n(e.left, r.left.count + 1, r.left.slot);
        r.right.count = std::clamp(e.rightCount, 0, kMaxEntries);
        std::copy_n(e.right, r.right.count + 1, r.right.slot);
    }
    auto result = [this](float re, float im) {
        m_zRe = re;
        m_zIm = im;
    };
    PruneNodeLists();
    if (n < 2 || m_nodeLists[1].right.count == 0 || m_nodeLists[2].left.count == 0)
        return result(kOpenResult, kOpenResult);
    if (HasConnection(1, -2))
        return result(0.0f, 0.0f);

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        PruneNodeLists();
        int changes = 0;
        for (int d = 3; d <= n;) {
            if (Removed(d) || !ReduceElement(d)) {
                ++d;
                continue;
            }
            if (m_overflow || ++changes > kMaxChanges)
                return result(kOpenResult, kOpenResult);
            PruneNodeLists();
            d = 3;
        }
        PruneNodeLists();

        int left = 0;
        int last = 0;
        for (int d = 3; d <= n; ++d) {
            if (m_nodeLists[d].left.count > 0 && m_nodeLists[d].right.count > 0) {
                ++left;
                last = d;
            }
        }
        // Nothing left between the terminals: a short only when they are wired together.
        if (left == 0)
            return HasConnection(1, -2) ? result(0.0f, 0.0f) : result(kOpenResult, kOpenResult);
        if (left == 1)
            return result(m_nodeLists[last].re, m_nodeLists[last].im);

        CompleteNodes();
        if (m_overflow)
            return result(kOpenResult, kOpenResult);
        PruneNodeLists();
        if (!FindTriangles() || m_failed || m_overflow)
            return result(kOpenResult, kOpenResult);
    }
    result(kOpenResult, kOpenResult);
}

void CCircuitEditor::ComputeImpedances()
{
    m_evaluated = false;
    // A model circuit as placed has its closed form; model 2 is reduced like a drawn circuit.
    if (m_model == 1 || (m_model >= 3 && m_model <= 10)) {
        ModelImpedances();
        return;
    }
    const int end = std::min(m_windowEnd, kMaxPoints);
    const int n = std::clamp(m_elementCount, 0, kElements - 1);
    for (int i = std::max(m_windowStart, 0); i < end; ++i) {
        const auto p = static_cast<std::size_t>(i);
        for (int k = 3; k <= n; ++k)
            ElementImpedance(k, m_omega[p], m_sqrtOmega[p]);
        ReduceNetwork();
        m_calcZre[p] = m_zRe;
        m_calcZim[p] = m_zIm;
    }
}
