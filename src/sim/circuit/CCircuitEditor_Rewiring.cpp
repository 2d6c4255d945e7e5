// CCircuitEditor: three rewiring variants of the reduction's triangle-to-star step that take a
// fourth end, a further connection of the node between the triangle's third element and the
// second. Each turns the triangle of a, |b| and e = -c into a star and rewires the lists so that
// the three elements meet in one new node. The reduction itself uses RewireStar.
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

int CCircuitEditor::RewireStarWithFourth(int a, int b, int c, int d)
{
    const int e = -c;
    if (!DeltaToWye(a, std::abs(b), e)) {
        m_failed = true;
        return 0;
    }
    RemoveLeftConnection(a, b);
    RemoveRightConnection(a, c);
    if (b >= 0)
        RemoveRightConnection(b, -a);
    else
        RemoveLeftConnection(-b, -a);
    RemoveLeftConnection(e, a);
    RemoveRightConnection(e, d);
    RemoveLeftConnection(-d, e);

    JoinLeftNode(b, a);
    if (b >= 0)
        JoinLeftNode(e, b);
    else
        JoinRightNode(e, -b);
    m_nodeLists[e].right = {};
    JoinRightNode(a, e);
    JoinRightNode(c, e);

    m_nodeLists[a].right = { 2, { 0, c, b } };
    m_nodeLists[e].left = { 2, { 0, a, b } };
    if (b >= 0)
        m_nodeLists[b].right = { 2, { 0, a, c } };
    else
        m_nodeLists[-b].left = { 2, { 0, a, c } };
    PruneNodeLists();
    return 1;
}

int CCircuitEditor::RewireStarReversed(int a, int b, int c, int d)
{
    return RewireReversed(a, b, c, d, false);
}

int CCircuitEditor::RewireStarReversedLeft(int a, int b, int c, int d)
{
    return RewireReversed(a, b, c, d, true);
}

int CCircuitEditor::RewireReversed(int a, int b, int c, int d, bool leftOfFourth)
{
    // b names the left end of the second element.
    const int e = -c;
    const int second = -b;
    if (!DeltaToWye(a, second, e)) {
        m_failed = true;
        return 0;
    }
    RemoveRightConnection(a, c);
    if (leftOfFourth)
        RemoveLeftConnection(-d, b);
    else
        RemoveRightConnection(d, b);
    RemoveLeftConnection(e, a);
    RemoveRightConnection(e, second);
    RemoveLeftConnection(second, d);
    RemoveRightConnection(second, e);

    JoinRightNode(e, second);
    JoinLeftNode(b, a);
    m_nodeLists[e].right = {};
    JoinRightNode(a, e);
    JoinRightNode(c, e);

    m_nodeLists[a].right = { 2, { 0, c, b } };
    m_nodeLists[e].left = { 2, { 0, a, b } };
    m_nodeLists[second].left = { 2, { 0, a, c } };
    PruneNodeLists();
    return 1;
}

void CCircuitEditor::SetReductionElement(int k, float re, float im, const std::vector<int>& left,
                                         const std::vector<int>& right)
{
    if (k < 1 || k >= kElements)
        return;
    NodeRecord& r = m_nodeLists[k];
    r.re = re;
    r.im = im;
    for (auto [list, refs] : { std::pair{ &r.left, &left }, std::pair{ &r.right, &right } }) {
        *list = {};
        for (const int ref : *refs) {
            if (list->count < kMaxEntries)
                list->slot[++list->count] = ref;
        }
    }
    m_nodeCount = std::max(m_nodeCount, k);
}

std::vector<int> CCircuitEditor::ReductionList(int t) const
{
    const int k = std::abs(t);
    if (t == 0 || k > m_nodeCount)
        return {};
    const EndList& l = t < 0 ? m_nodeLists[k].left : m_nodeLists[k].right;
    return std::vector<int>(l.slot + 1, l.slot + 1 + l.count);
}

std::pair<float, float> CCircuitEditor::ReductionImpedance(int k) const
{
    if (k < 1 || k > m_nodeCount)
        return { 0.0f, 0.0f };
    return { m_nodeLists[k].re, m_nodeLists[k].im };
}
