// The ten model circuits of the Model Circuit drop-down: each replaces the circuit by its fixed
// layout, its elements with their type defaults at fixed places and its wires in a fixed order
// with fixed routes, and the connection lists that go with them.
#include "sim/circuit/CCircuitEditor.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using P = CCircuitLink::Point;

// Short names keep the layout tables readable. They are constexpr so that Build can use them as
// case labels.
constexpr int R = CCircuitElement::kResistor;
constexpr int C = CCircuitElement::kCapacitor;
constexpr int L = CCircuitElement::kInductor;
constexpr int W = CCircuitElement::kWarburg;
constexpr int Q = CCircuitElement::kConstantPhase;
constexpr int O = CCircuitElement::kOpenDiffusion;

// One model circuit as plain data. The builders below fill it and Build copies it into the editor,
// so the slots, the wire order and the routes of a model are all decided here.
struct Layout
{
    struct Element
    {
        // Slot in m_elements. The layouts start at 3, because 1 and 2 stand for the left and right
        // terminals in the wires. ModelImpedances reads values by these slots, so renumbering an
        // element here means changing the closed form too.
        int index;
        const char* name;
        int type;
        // Left end of the element; the right end lies 400 further on. R1 at x 3400 takes its
        // incoming wire at 3400 and starts its outgoing ones at 3800.
        int x;
        int y;
    };
    struct Wire
    {
        // Positive slot of the element whose right end the wire leaves; 1 is the left terminal.
        int from;
        // Negated slot of the element whose left end the wire enters, so -3 is the left end of
        // element 3 and -2 the right terminal.
        int to;
        std::vector<P> points; ///< route points 0..pointCount
        // The point on the target itself. The route stops 150 short of it, for example at 5100 for
        // an element at 5250.
        P end;
    };
    std::vector<Element> elements;
    // The order matters: the first wire becomes link 1, and the connection lists are filled in the
    // same order.
    std::vector<Wire> wires;
};

// Works in two passes over the wires: the first makes the connections and lets RouteLink run, the
// second writes the layout's own routes over the result. Whatever circuit was there is cleared
// first.
void Build(CCircuitEditor& ed, const Layout& layout)
{
    ed.ClearCircuit();
    for (const Layout::Element& m : layout.elements) {
        // The Init calls take no slot number, so the count is set to the wanted slot before each
        // of them. With slots listed in rising order, the last one set is the highest: 5 for model
        // 2, though it has three elements.
        ed.m_elementCount = m.index;
        switch (m.type) {
        case R:
            ed.InitResistor();
            break;
        case C:
            ed.InitCapacitor();
            break;
        case L:
            ed.InitInductor();
            break;
        case W:
            ed.InitWarburg();
            break;
        case Q:
            ed.InitConstantPhase();
            break;
        // O is the one type in the layouts that lands here. A layout with a further type needs its
        // own case, or it would be placed as an open diffusion element.
        default:
            ed.InitOpenDiffusion();
            break;
        }
        CCircuitElement& e = ed.m_elements[static_cast<std::size_t>(m.index)];
        // The copy below brings no terminator, so the zeros written here end the name. The last
        // byte is not cleared, so a name has to be shorter than the cleared part; the longest in
        // use is OFD.
        std::memset(e.name, 0, sizeof e.name - 1);
        std::memcpy(e.name, m.name, std::strlen(m.name));
        e.x = m.x;
        e.y = m.y;
    }

    // Every model wire starts at a right end (or the left terminal) and ends at a left end (or
    // the right terminal).
    ed.m_linkCount = 0;
    for (const Layout::Wire& w : layout.wires) {
        CCircuitElement& a = ed.m_elements[static_cast<std::size_t>(w.from)];
        // The sign is undone to get the slot: to = -3 gives element 3.
        CCircuitElement& b = ed.m_elements[static_cast<std::size_t>(-w.to)];
        // The count is raised before it is used, so the lists run from 1 to the count. A right
        // list holds negative ends and a left list positive ones.
        a.right[++a.rightCount] = w.to;
        b.left[++b.leftCount] = w.from;
        CCircuitLink& link = ed.m_links[static_cast<std::size_t>(++ed.m_linkCount)];
        link.from = w.from;
        link.to = w.to;
        // Called once the link's ends and both connection lists are in place, with the link's
        // number, which also counts from 1.
        ed.RouteLink(ed.m_linkCount);
    }

    // The final routes replace what the routing produced.
    std::size_t n = 0;
    // Walks the wires in the same order as the first pass, so that ++n meets the link made for the
    // same wire.
    for (const Layout::Wire& w : layout.wires) {
        CCircuitLink& link = ed.m_links[++n];
        // pointCount is the index of the last route point, not their number: five points give 4.
        // An empty route would give -1, so a wire needs at least one point; the layouts here have
        // four or more.
        link.pointCount = static_cast<int>(w.points.size()) - 1;
        // Nothing checks the length. The longest routes here have seven points, 0 to 6, and a
        // route must stay below the kEnd slot, which the next line overwrites.
        std::copy(w.points.begin(), w.points.end(), link.points);
        // The end has a fixed slot, so it is found without knowing the length of the route.
        link.points[CCircuitLink::kEnd] = w.end;
    }
}

// R ( C | R ) with an open finite length diffusion element (model 3) or a Warburg element
// (model 4) in series.
Layout SeriesDiffusion(const char* name, int type)
{
    // Runs from the right end of element 6, 7000 + 400 = 7400, to 150 before the right terminal.
    // The repeated 9450 leaves the line's shape alone but counts as a point: pointCount is 3 for
    // model 3 and 4 for model 4.
    std::vector<P> last = { { 7400, 5000 }, { 7550, 5000 }, { 9450, 5000 }, { 9450, 5000 } };
    if (type == W)
        last.push_back({ 9450, 5000 });
    // Element 3 feeds both 4 and 5, the wires parting at x 4700. They meet again at x 6100 and
    // enter element 6, whose name and type are all that differ between the elements of the two
    // models.
    return {
        { { 3, "R1", R, 3400, 5000 }, { 4, "R2", R, 5250, 3000 }, { 5, "C", C, 5250, 6800 }, { 6, name, type, 7000, 5000 } },
        {
            { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 3250, 5000 }, { 3250, 5000 } }, { 3400, 5000 } },
            { 3,
              -4,
              { { 3800, 5000 }, { 3950, 5000 }, { 4700, 5000 }, { 4700, 3000 }, { 5100, 3000 }, { 5100, 3000 } },
              { 5250, 3000 } },
            { 3,
              -5,
              { { 3800, 5000 }, { 3950, 5000 }, { 4700, 5000 }, { 4700, 6800 }, { 5100, 6800 }, { 5100, 6800 } },
              { 5250, 6800 } },
            { 4,
              -6,
              { { 5650, 3000 }, { 5800, 3000 }, { 6100, 3000 }, { 6100, 5000 }, { 6850, 5000 }, { 6850, 5000 } },
              { 7000, 5000 } },
            { 5,
              -6,
              { { 5650, 6800 }, { 5800, 6800 }, { 6100, 6800 }, { 6100, 5000 }, { 6850, 5000 }, { 6850, 5000 } },
              { 7000, 5000 } },
            { 6, -2, last, { 9600, 5000 } },
        },
    };
}

// C | ( R ( C | R ) ) (model 5) and C | ( R ( L | R ) ) (model 10).
Layout ParallelBranch(const char* name4, const char* name5, int type5)
{
    // The capacitor in slot 4 spans the terminals, while slot 3 leads to 5 and 6 in parallel. The
    // wires from 5 and 6 meet at (7300, 4000) and join the capacitor's at (7900, 5000), so the
    // right terminal ends up with three connections.
    return {
        { { 3, "R1", R, 4000, 4000 }, { 4, name4, C, 5000, 6500 }, { 5, name5, type5, 6000, 5000 }, { 6, "R2", R, 6000, 3000 } },
        {
            { 1, -4, { { 300, 5000 }, { 450, 5000 }, { 3458, 5000 }, { 3458, 6500 }, { 4850, 6500 } }, { 5000, 6500 } },
            { 4, -2, { { 5400, 6500 }, { 5550, 6500 }, { 7900, 6500 }, { 7900, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
            { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 3458, 5000 }, { 3458, 4000 }, { 3850, 4000 } }, { 4000, 4000 } },
            { 3, -5, { { 4400, 4000 }, { 4550, 4000 }, { 5300, 4000 }, { 5300, 5000 }, { 5850, 5000 } }, { 6000, 5000 } },
            { 3, -6, { { 4400, 4000 }, { 4550, 4000 }, { 5300, 4000 }, { 5300, 3000 }, { 5850, 3000 } }, { 6000, 3000 } },
            { 5,
              -2,
              { { 6400, 5000 }, { 6550, 5000 }, { 7300, 5000 }, { 7300, 4000 }, { 7900, 4000 }, { 7900, 5000 }, { 9450, 5000 } },
              { 9600, 5000 } },
            { 6,
              -2,
              { { 6400, 3000 }, { 6550, 3000 }, { 7300, 3000 }, { 7300, 4000 }, { 7900, 4000 }, { 7900, 5000 }, { 9450, 5000 } },
              { 9600, 5000 } },
        },
    };
}

// R ( C | ( R ( C | R ) ) ) (model 6) and its forms with constant phase elements (models 7, 8):
// elements 6 and 7 stand at y6 and y7, and their wires join at height m.
Layout NestedBranch(const char* name5, int type5, const char* name7, int type7, int y6, int y7, int m)
{
    // The names do not follow the slots: R3 is element 6, and ModelImpedances takes the inner
    // resistor from there. The height m lies between y6 and y7, so the two wires reach it from
    // opposite sides at x 7000; it need not be the middle, as model 6 uses 3050 between 2350 and
    // 4050.
    return {
        { { 3, "R1", R, 2800, 5000 },
          { 4, "R2", R, 4800, 3000 },
          { 5, name5, type5, 5400, 6800 },
          { 6, "R3", R, 6200, y6 },
          { 7, name7, type7, 6200, y7 } },
        {
            { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 2650, 5000 } }, { 2800, 5000 } },
            { 3, -5, { { 3200, 5000 }, { 3350, 5000 }, { 4000, 5000 }, { 4000, 6800 }, { 5250, 6800 } }, { 5400, 6800 } },
            { 3, -4, { { 3200, 5000 }, { 3350, 5000 }, { 4000, 5000 }, { 4000, 3000 }, { 4650, 3000 } }, { 4800, 3000 } },
            { 5, -2, { { 5800, 6800 }, { 5950, 6800 }, { 7300, 6800 }, { 7300, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
            { 4, -7, { { 5200, 3000 }, { 5350, 3000 }, { 5750, 3000 }, { 5750, y7 }, { 6050, y7 } }, { 6200, y7 } },
            { 4, -6, { { 5200, 3000 }, { 5350, 3000 }, { 5750, 3000 }, { 5750, y6 }, { 6050, y6 } }, { 6200, y6 } },
            { 6,
              -2,
              { { 6600, y6 }, { 6750, y6 }, { 7000, y6 }, { 7000, m }, { 7300, m }, { 7300, 5000 }, { 9450, 5000 } },
              { 9600, 5000 } },
            { 7,
              -2,
              { { 6600, y7 }, { 6750, y7 }, { 7000, y7 }, { 7000, m }, { 7300, m }, { 7300, 5000 }, { 9450, 5000 } },
              { 9600, 5000 } },
        },
    };
}

} // namespace

// Turns the chosen action into a model number and runs the matching builder through a table of
// member pointers, whose order must therefore follow the model numbers.
void CCircuitEditor::PlaceModel()
{
    // Done before the action is checked, so an action outside the models still leaves an empty
    // circuit.
    ClearCircuit();
    m_rearrangeMode = 0;
    void (CCircuitEditor::*const builders[])() = {
        &CCircuitEditor::BuildModel1, &CCircuitEditor::BuildModel2, &CCircuitEditor::BuildModel3,
        &CCircuitEditor::BuildModel4, &CCircuitEditor::BuildModel5, &CCircuitEditor::BuildModel6,
        &CCircuitEditor::BuildModel7, &CCircuitEditor::BuildModel8, &CCircuitEditor::BuildModel9,
        &CCircuitEditor::BuildModel10,
    };
    // Actions 51 to 60 stand for models 1 to 10; 55 gives model 5, which is builders[4].
    const int m = m_action - 50;
    if (m < 1 || m > 10)
        return;
    (this->*builders[m - 1])();
    // Set after the builder, because Build clears the circuit again. ModelImpedances picks its
    // closed form by this number, so it has to match the layout just placed.
    m_model = m;
}

// R ( C | ( R W ) )
void CCircuitEditor::BuildModel1()
{
    // The wire from element 6 to the right terminal is listed before the one from 5, so the
    // terminal's left list holds 6 first.
    Build(*this,
          {
              { { 3, "R1", R, 3100, 5000 }, { 4, "R2", R, 5400, 3000 }, { 5, "W", W, 6800, 3000 }, { 6, "C", C, 6000, 6800 } },
              {
                  { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 2950, 5000 }, { 2950, 5000 } }, { 3100, 5000 } },
                  { 3,
                    -4,
                    { { 3500, 5000 }, { 3650, 5000 }, { 5050, 5000 }, { 5050, 3000 }, { 5250, 3000 }, { 5250, 3000 } },
                    { 5400, 3000 } },
                  { 3,
                    -6,
                    { { 3500, 5000 }, { 3650, 5000 }, { 5050, 5000 }, { 5050, 6800 }, { 5850, 6800 }, { 5850, 6800 } },
                    { 6000, 6800 } },
                  { 4, -5, { { 5800, 3000 }, { 5950, 3000 }, { 6650, 3000 }, { 6650, 3000 } }, { 6800, 3000 } },
                  { 6,
                    -2,
                    { { 6400, 6800 }, { 6550, 6800 }, { 7650, 6800 }, { 7650, 5000 }, { 9450, 5000 }, { 9450, 5000 } },
                    { 9600, 5000 } },
                  { 5,
                    -2,
                    { { 7200, 3000 }, { 7350, 3000 }, { 7650, 3000 }, { 7650, 5000 }, { 9450, 5000 }, { 9450, 5000 } },
                    { 9600, 5000 } },
              },
          });
}

// R ( C | R )
void CCircuitEditor::BuildModel2()
{
    // FitModel2 writes its series resistance, parallel resistance and capacitance to elements 3, 4
    // and 5, so these slots must keep their types.
    Build(*this,
          {
              { { 3, "R1", R, 3500, 5000 }, { 4, "R2", R, 5500, 3200 }, { 5, "C", C, 5500, 6800 } },
              {
                  { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 3350, 5000 }, { 3350, 5000 } }, { 3500, 5000 } },
                  { 3, -4, { { 3900, 5000 }, { 4050, 5000 }, { 4800, 5000 }, { 4800, 3200 }, { 5350, 3200 } }, { 5500, 3200 } },
                  { 3, -5, { { 3900, 5000 }, { 4050, 5000 }, { 4800, 5000 }, { 4800, 6800 }, { 5350, 6800 } }, { 5500, 6800 } },
                  { 4, -2, { { 5900, 3200 }, { 6050, 3200 }, { 6600, 3200 }, { 6600, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
                  { 5, -2, { { 5900, 6800 }, { 6050, 6800 }, { 6600, 6800 }, { 6600, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
              },
          });
}

// R ( C | R ) OFD
void CCircuitEditor::BuildModel3()
{
    // The closed form reads two values from element 6 here, but one in model 4.
    Build(*this, SeriesDiffusion("OFD", O));
}

// R ( C | R ) W
void CCircuitEditor::BuildModel4()
{
    Build(*this, SeriesDiffusion("W", W));
}

// C | ( R ( C | R ) )
void CCircuitEditor::BuildModel5()
{
    Build(*this, ParallelBranch("C1", "C2", C));
}

// R ( C | ( R ( C | R ) ) )
void CCircuitEditor::BuildModel6()
{
    // Both capacitive elements are plain capacitors, so the closed form needs one value from each.
    Build(*this, NestedBranch("C1", C, "C2", C, 2350, 4050, 3050));
}

// R ( Q | ( R ( C | R ) ) )
void CCircuitEditor::BuildModel7()
{
    // Only the outer element, slot 5, is a constant phase element; ModelImpedances shares one case
    // between models 7 and 8 and tells slot 7 apart by the model number.
    Build(*this, NestedBranch("Q1", Q, "C2", C, 2000, 4000, 3000));
}

// R ( Q | ( R ( Q | R ) ) )
void CCircuitEditor::BuildModel8()
{
    Build(*this, NestedBranch("Q1", Q, "Q2", Q, 2000, 4000, 3000));
}

// R ( C R ) ( C R ): two parallel R C pairs in series, joined through three wires that share the
// segment at y 5000 between x 5000 and 6000.
void CCircuitEditor::BuildModel9()
{
    // Three wires are enough to make one node of four ends: 4 to 6, 5 to 6 and 5 to 7 already tie
    // both right ends to both left ends, so there is no wire from 4 to 7.
    Build(*this,
          {
              { { 3, "R1", R, 2500, 5000 },
                { 4, "R2", R, 4300, 3700 },
                { 5, "C1", C, 4300, 6300 },
                { 6, "R3", R, 6300, 3700 },
                { 7, "C2", C, 6300, 6300 } },
              {
                  { 1, -3, { { 300, 5000 }, { 450, 5000 }, { 450, 5000 }, { 2350, 5000 } }, { 2500, 5000 } },
                  { 3, -4, { { 2900, 5000 }, { 3050, 5000 }, { 4000, 5000 }, { 4000, 3700 }, { 4150, 3700 } }, { 4300, 3700 } },
                  { 3, -5, { { 2900, 5000 }, { 3050, 5000 }, { 4000, 5000 }, { 4000, 6300 }, { 4150, 6300 } }, { 4300, 6300 } },
                  { 4,
                    -6,
                    { { 4700, 3700 }, { 4850, 3700 }, { 5000, 3700 }, { 5000, 5000 }, { 6000, 5000 }, { 6000, 3700 }, { 6150, 3700 } },
                    { 6300, 3700 } },
                  { 5,
                    -6,
                    { { 4700, 6300 }, { 4850, 6300 }, { 5000, 6300 }, { 5000, 5000 }, { 6000, 5000 }, { 6000, 3700 }, { 6150, 3700 } },
                    { 6300, 3700 } },
                  { 5,
                    -7,
                    { { 4700, 6300 }, { 4850, 6300 }, { 5000, 6300 }, { 5000, 5000 }, { 6000, 5000 }, { 6000, 6300 }, { 6150, 6300 } },
                    { 6300, 6300 } },
                  { 6, -2, { { 6700, 3700 }, { 6850, 3700 }, { 7000, 3700 }, { 7000, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
                  { 7, -2, { { 6700, 6300 }, { 6850, 6300 }, { 7000, 6300 }, { 7000, 5000 }, { 9450, 5000 } }, { 9600, 5000 } },
              },
          });
}

// C | ( R ( L | R ) )
void CCircuitEditor::BuildModel10()
{
    // The inductor takes slot 5, where model 5 has its second capacitor, and the closed form reads
    // the inductance from there.
    Build(*this, ParallelBranch("C", "L", L));
}
