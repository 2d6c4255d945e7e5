// What placing elements and wires starts from: the defaults of each element type and the route
// a new wire takes between its two ends.
#include "sim/circuit/CCircuitEditor.h"

#include <cstdlib>
#include <cstring>

namespace {

// One row per element type, found by type - 1, so the rows have to stay in the order of the type
// numbers. freeCount has to match the zeros among the first paramCount entries of fixed: the "Q"
// row has two parameters, the second one fixed, and so one free.
struct ElementDefaults
{
    const char* name;
    int paramCount;
    float value[3];
    int freeCount;
    std::uint8_t fixed[3];
};

// By type 1..10.
constexpr ElementDefaults kDefaults[] = {
    { "R", 1, { 1.0f }, 1, { 0 } },                         // resistor
    { "C", 1, { 1e-6f }, 1, { 0 } },                        // capacitor
    { "L", 1, { 0.001f }, 1, { 0 } },                       // inductor
    { "W", 1, { 1e-4f }, 1, { 0 } },                        // Warburg
    { "Q", 2, { 1e-4f, 0.5f }, 1, { 0, 1 } },               // constant phase element
    { "CC", 3, { 1000.0f, 0.5f, 0.5f }, 2, { 0, 1, 0 } },   // Cole-Cole
    { "CD", 3, { 1000.0f, 0.5f, 0.5f }, 2, { 0, 1, 0 } },   // Cole-Davidson
    { "OFD", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },             // open finite length diffusion
    { "FD", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },              // finite length diffusion
    { "GI", 2, { 1e-4f, 0.5f }, 2, { 0, 0 } },              // Gerischer
};

int Trunc(double v)
{
    return static_cast<int>(v);
}

} // namespace

// Fills the slot that m_elementCount names, so the count must already include the new element when
// this is called. Position, connection lists and the bounds of free parameters are not set here.
// An unknown type or a count out of range returns without a change.
void CCircuitEditor::InitElement(int type)
{
    if (type < CCircuitElement::kResistor || type > CCircuitElement::kGerischer || m_elementCount < 0
        || m_elementCount >= kElements)
        return;
    const ElementDefaults& d = kDefaults[type - 1];
    const int k = m_elementCount;
    CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    std::memset(e.name, 0, sizeof e.name - 1);
    std::memcpy(e.name, d.name, std::strlen(d.name));
    e.type = type;
    e.paramCount = d.paramCount;
    e.freeCount = d.freeCount;
    for (int j = 0; j < d.paramCount; ++j) {
        e.value[j] = d.value[j];
        e.fixed[j] = d.fixed[j];
        // A fixed parameter is held at its value.
        if (d.fixed[j]) {
            m_startValues[k][j] = d.value[j];
            e.lower[j] = d.value[j];
            e.upper[j] = d.value[j];
        }
    }
}

void CCircuitEditor::InitResistor()
{
    InitElement(CCircuitElement::kResistor);
}

void CCircuitEditor::InitCapacitor()
{
    InitElement(CCircuitElement::kCapacitor);
}

void CCircuitEditor::InitInductor()
{
    InitElement(CCircuitElement::kInductor);
}

void CCircuitEditor::InitWarburg()
{
    InitElement(CCircuitElement::kWarburg);
}

void CCircuitEditor::InitConstantPhase()
{
    InitElement(CCircuitElement::kConstantPhase);
}

void CCircuitEditor::InitOpenDiffusion()
{
    InitElement(CCircuitElement::kOpenDiffusion);
}

// A positive number is the right end, 400 units from the element's origin; a negative one is the
// left end. Element 3 at (2000, 5000) gives (2400, 5000) for 3 and (2000, 5000) for -3. The
// terminals have one point for both signs.
CCircuitLink::Point CCircuitEditor::WireEnd(int t) const
{
    const int k = std::abs(t);
    if (k >= kElements)
        return {};
    const CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
    return { k >= 3 && t > 0 ? e.x + 400 : e.x, e.y };
}

// Whether the route of the given shape runs through an element other than its two ends. A
// shape-2 route stops being tried (and stands) where it first turns back before the next bend.
bool CCircuitEditor::RouteCollides(const CCircuitLink& link, int shape, int from, int to) const
{
    const int h = Trunc(400.0 * m_aspect);
    const int n = link.pointCount;
    // Starts at point 1 and ends at the approach point, so the short pieces at the two ends are
    // not tested.
    for (int i = 1; i < n; ++i) {
        const CCircuitLink::Point a = link.points[i];
        const CCircuitLink::Point b = link.points[i + 1];
        // The point after the segment's end, when the route has one.
        const bool turnsBack = shape == 2 && i + 2 <= n && a.x <= link.points[i + 2].x;
        for (int j = 3; j <= m_elementCount && j < kElements; ++j) {
            if (j == std::abs(from) || j == std::abs(to))
                continue;
            const CCircuitElement& e = m_elements[static_cast<std::size_t>(j)];
            // With an aspect of 1.5, an element at (2000, 5000) blocks x from 1950 to 2450 and y
            // from 4400 to 5600.
            const int left = e.x - 50;
            const int right = e.x + 450;
            const int bottom = e.y - h;
            const int top = e.y + h;
            if (a.x == b.x && a.x > left && a.x < right) {
                if (turnsBack)
                    return false;
                const bool crosses = (a.y < b.y && a.y < top && b.y > bottom) || (a.y > b.y && b.y < top && a.y > bottom);
                if (crosses)
                    return true;
            } else if (a.y == b.y && a.y > bottom && a.y < top) {
                const bool crosses = (a.x <= left && b.x >= right) || (a.x >= right && b.x <= left);
                if (crosses)
                    return !turnsBack;
            }
        }
    }
    return false;
}

// Picks a starting shape from how the ends face each other, then moves to the next shape number
// while the route collides. Needs m_aspect and the positions of both elements to be current.
void CCircuitEditor::RouteLink(int n)
{
    if (n < 1 || n > m_linkCount || n >= kLinks)
        return;
    CCircuitLink& link = m_links[static_cast<std::size_t>(n)];
    const int from = link.from;
    const int to = link.to;
    const double a = m_aspect;
    CCircuitLink::Point* p = link.points;
    p[0] = WireEnd(from);
    p[CCircuitLink::kEnd] = WireEnd(to);
    link.pointCount = 0;

    // Stubs out of both ends; (d, e) is the approach point in front of the `to` end.
    p[1] = { p[0].x + (from > 0 ? 150 : -150), p[0].y };
    const int b = p[1].x;
    const int c = p[1].y;
    const int d = p[CCircuitLink::kEnd].x + (to > 0 ? 150 : -150);
    const int e = p[CCircuitLink::kEnd].y;
    const int delta = e - c;

    int shape = 0;
    // Nearly level ends take shape 1 if their stubs point at each other with room between, and
    // otherwise the detour of shape 3.
    if (std::abs(delta) < Trunc(256 * a))
        shape = (from > 0 && to < 0 && b < d) || (from < 0 && to > 0 && b > d) ? 1 : 3;
    else if ((from > 0 && b <= d) || (from < 0 && b >= d))
        shape = 1;
    else
        shape = (from > 0) == (to > 0) ? 2 : 3;

    for (;;) {
        switch (shape) {
        case 1:
            p[2] = std::abs(from) == 1 ? CCircuitLink::Point{ b, e } : CCircuitLink::Point{ d, c };
            link.pointCount = 3;
            break;
        case 2:
            p[2] = { b, e };
            link.pointCount = 3;
            break;
        case 3: {
            const int h = Trunc(400 * a);
            // The run heads toward a far target but away from a near one: at aspect 1.5 a target
            // 1500 higher gives c + 600, and one 200 higher gives c - 600.
            const bool below = delta <= -Trunc(800 * a) || (delta >= 0 && delta < Trunc(800 * a));
            p[2] = { b, below ? c - h : c + h };
            p[3] = { d, p[2].y };
            link.pointCount = 4;
            break;
        }
        default: {
            const int g = Trunc(150 * a);
            // The level run is measured from the target here. At aspect 1.5 a target 1000 lower
            // gives e + 225, between both heights.
            const bool above = delta <= -Trunc(382 * a) || (delta >= 0 && delta < Trunc(800 * a));
            p[2] = { b, above ? e + g : e - g };
            p[3] = { d, p[2].y };
            link.pointCount = 4;
            break;
        }
        }
        // Has to be stored before the test, which reads the points up to pointCount. Shape 4
        // stands untested, so the loop ends after four tries at most.
        p[link.pointCount] = { d, e };
        if (shape >= 4 || !RouteCollides(link, shape, from, to))
            break;
        ++shape;
    }

    // A route ends with its approach point twice.
    const int last = link.pointCount;
    // Exactly level ends joined by shape 1 from an element other than terminal 1 already have it
    // twice, because p[2] = (d, c) equals (d, e); nothing is added then.
    if (p[last].x != p[last - 1].x || p[last].y != p[last - 1].y) {
        p[last + 1] = p[last];
        ++link.pointCount;
    }
}
