// The model circuits: their tables as placed, and their closed forms against the network
// reduction of the same circuit written to a circuit file and read back as a drawn circuit.
#include "CircuitFixture.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace {

using Z = std::complex<double>;

// Copies a connection list for comparison by length and order. Entries start at slot 1, so slot 0
// is skipped.
std::vector<int> List(const std::int32_t* slots, int count)
{
    return { slots + 1, slots + 1 + count };
}

// Expected tables of one placed model. The element count includes the two terminals, records 1 and
// 2, so the parts start at 3. In the lists -k means the left end of element k and +k its right
// end: { -4, -6 } says that the right end of element 3 leads to the left ends of 4 and 6.
struct LayoutCase
{
    int model;
    int elements;
    int links;
    std::vector<int> leftTerminal;  ///< right list of the left terminal
    std::vector<int> rightTerminal; ///< left list of the right terminal
    std::vector<int> element3Right;
};

TEST(ModelCircuits, PlacedTablesAndLists)
{
    const LayoutCase cases[] = {
        { 1, 6, 6, { -3 }, { 6, 5 }, { -4, -6 } }, { 2, 5, 5, { -3 }, { 4, 5 }, { -4, -5 } },
        { 3, 6, 6, { -3 }, { 6 }, { -4, -5 } },    { 4, 6, 6, { -3 }, { 6 }, { -4, -5 } },
        { 5, 6, 7, { -4, -3 }, { 4, 5, 6 }, { -5, -6 } }, { 6, 7, 8, { -3 }, { 5, 6, 7 }, { -5, -4 } },
        { 7, 7, 8, { -3 }, { 5, 6, 7 }, { -5, -4 } }, { 8, 7, 8, { -3 }, { 5, 6, 7 }, { -5, -4 } },
        { 9, 7, 8, { -3 }, { 6, 7 }, { -4, -5 } },    { 10, 6, 7, { -4, -3 }, { 4, 5, 6 }, { -5, -6 } },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.model);
        auto ed = ectest::Model(c.model);
        EXPECT_EQ(ed->m_model, c.model);
        EXPECT_EQ(ed->m_elementCount, c.elements);
        EXPECT_EQ(ed->m_linkCount, c.links);
        // Order counts here as well as content: model 1 must list { 6, 5 } at the right terminal,
        // not { 5, 6 }.
        EXPECT_EQ(List(ed->m_elements[1].right, ed->m_elements[1].rightCount), c.leftTerminal);
        EXPECT_EQ(List(ed->m_elements[2].left, ed->m_elements[2].leftCount), c.rightTerminal);
        EXPECT_EQ(List(ed->m_elements[3].right, ed->m_elements[3].rightCount), c.element3Right);
    }

    // Model 1 element by element, and its routes as the table sets them.
    auto ed = ectest::Model(1);
    const char* names[] = { "R1", "R2", "W", "C" };
    const float values[] = { 1.0f, 1.0f, 1e-4f, 1e-6f };
    for (int k = 3; k <= 6; ++k) {
        EXPECT_STREQ(ed->m_elements[k].name, names[k - 3]);
        EXPECT_EQ(ed->m_elements[k].value[0], values[k - 3]);
        EXPECT_EQ(ed->m_elements[k].lower[0], 1e20f) << "free parameters keep a cleared record's bounds";
    }
    // The last of model 1's six links, from the right end of the Warburg element to the right
    // terminal. The final point has its own slot, kEnd, apart from the numbered ones.
    const CCircuitLink& wire = ed->m_links[6];
    EXPECT_EQ(wire.from, 5);
    EXPECT_EQ(wire.to, -2);
    EXPECT_EQ(wire.pointCount, 5);
    EXPECT_EQ(wire.points[2].x, 7650);
    EXPECT_EQ(wire.points[3].y, 5000);
    EXPECT_EQ(wire.points[CCircuitLink::kEnd].x, 9600);

    // Models 7 and 8 bring their constant phase elements with n = 0.5 held.
    auto q = ectest::Model(8);
    for (int k : { 5, 7 }) {
        const CCircuitElement& e = q->m_elements[k];
        EXPECT_EQ(e.type, CCircuitElement::kConstantPhase);
        // Holding a parameter takes the flag, both bounds on the value and a free count without
        // it: of Y0 and n only Y0 is left to fit.
        EXPECT_EQ(e.freeCount, 1);
        EXPECT_EQ(e.fixed[1], 1);
        EXPECT_EQ(e.lower[1], 0.5f);
        EXPECT_EQ(e.upper[1], 0.5f);
    }
    EXPECT_EQ(q->m_modelTitles[8], "Model  8 :  R ( Q | ( R ( Q | R ) ) )");
}

// Values away from the placement defaults, so that every branch counts.
void SetValues(CCircuitEditor& ed)
{
    // Starts at 3 because records 1 and 2 are the terminals. Scaling by k gives equal types
    // different values, such as 60 and 80 for resistors 3 and 4, so that mixing up two of them
    // changes the result.
    for (int k = 3; k <= ed.m_elementCount; ++k) {
        CCircuitElement& e = ed.m_elements[k];
        switch (e.type) {
        case CCircuitElement::kResistor:
            e.value[0] = 20.0f * static_cast<float>(k);
            break;
        case CCircuitElement::kCapacitor:
            e.value[0] = 2e-6f * static_cast<float>(k);
            break;
        case CCircuitElement::kInductor:
            e.value[0] = 0.02f;
            break;
        case CCircuitElement::kWarburg:
            e.value[0] = 2e-3f;
            break;
        case CCircuitElement::kConstantPhase:
            e.value[0] = 3e-5f * static_cast<float>(k);
            e.value[1] = 0.8f;
            break;
        default:
            e.value[0] = 1e-3f;
            e.value[1] = 0.3f;
            break;
        }
    }
}

// An empty fixture that gives the suite its own name. GoogleTest does not let TEST and TEST_F
// share a suite name, which is why the plain test below uses another one.
class ModelImpedance : public ectest::UiTest
{ };

// Each model is set, written, read back and evaluated twice at the same frequencies: once by its
// closed form, once by reducing the drawn network. All passes share one path, so the file must be
// read before the next model overwrites it.
TEST_F(ModelImpedance, ClosedFormsAgreeWithTheReductionOfTheCircuitReadBack)
{
    const std::string path = ectest::MakeTempDir("models") + "/model.imp";
    for (int m = 1; m <= 10; ++m) {
        if (m == 2)
            continue;
        SCOPED_TRACE(m);
        auto placed = ectest::Model(m);
        SetValues(*placed);
        placed->m_filePath = path;
        ASSERT_EQ(placed->WriteImpFile(), 1);
        auto drawn = std::make_unique<CCircuitEditor>();
        drawn->m_filePath = path;
        ASSERT_TRUE(drawn->ReadImpFile());
        // Model 0 marks a drawn circuit. If the number survived the file, the closed form would be
        // compared with itself.
        ASSERT_EQ(drawn->m_model, 0);

        for (CCircuitEditor* ed : { placed.get(), drawn.get() }) {
            for (int i = 0; i < 10; ++i) {
                // Omega is 2 pi f, with f falling from 1e5 Hz by 0.8 decades a step to about 0.006
                // Hz at i = 9. The root is stored beside it and has to match.
                const float omega = 6.2831855f * static_cast<float>(std::pow(10.0, 5.0 - 0.8 * i));
                ed->m_omega[i] = omega;
                ed->m_sqrtOmega[i] = std::sqrt(omega);
            }
            ed->m_windowStart = 0;
            // The end is exclusive: points 0 to 9 are computed.
            ed->m_windowEnd = 10;
            ed->ComputeImpedances();
        }
        for (int i = 0; i < 10; ++i) {
            const Z closed(placed->m_calcZre[i], placed->m_calcZim[i]);
            const Z reduced(drawn->m_calcZre[i], drawn->m_calcZim[i]);
            EXPECT_LT(std::abs(closed - reduced), 1e-5 * std::abs(reduced)) << "point " << i << ": " << closed;
        }
    }
}

TEST(ModelImpedanceLimits, OpenAndShortedBranches)
{
    // Model 1 without admittance in its Warburg element: the branch R W is open.
    auto m1 = ectest::Model(1);
    SetValues(*m1);
    // Y0 = 0 makes the element open, so no current passes through its resistor and R1 in series
    // with C remains: 60 ohms and -1 / (100 * 1.2e-5) = -833.3.
    m1->m_elements[5].value[0] = 0.0f;
    m1->m_omega[0] = 100.0f;
    m1->m_sqrtOmega[0] = 10.0f;
    m1->m_windowEnd = 1;
    m1->ComputeImpedances();
    EXPECT_FLOAT_EQ(m1->m_calcZre[0], m1->m_elements[3].value[0]);
    EXPECT_FLOAT_EQ(m1->m_calcZim[0], -1.0f / (100.0f * m1->m_elements[6].value[0]));

    // Model 9 with shorting and with open capacitors.
    auto m9 = ectest::Model(9);
    SetValues(*m9);
    m9->m_omega[0] = 100.0f;
    m9->m_sqrtOmega[0] = 10.0f;
    m9->m_windowEnd = 1;
    // The sum with both capacitors open: 60 + 80 + 120 = 260. The loop changes only capacitors, so
    // it holds for both passes.
    const float r = m9->m_elements[3].value[0] + m9->m_elements[4].value[0] + m9->m_elements[6].value[0];
    // At omega 100 a capacitor of 1e6 F has about 1e-8 ohms and shorts its parallel resistor,
    // which leaves 60. One of 1e-15 F has 1e13 ohms and is as good as absent, which leaves 260.
    // Either way the imaginary part nearly vanishes.
    for (const float c : { 1e6f, 1e-15f }) {
        m9->m_elements[5].value[0] = c;
        m9->m_elements[7].value[0] = c;
        m9->ComputeImpedances();
        EXPECT_NEAR(m9->m_calcZre[0], c > 1.0f ? m9->m_elements[3].value[0] : r, 1e-3);
        EXPECT_NEAR(m9->m_calcZim[0], 0.0, 1e-3);
    }
}

} // namespace
