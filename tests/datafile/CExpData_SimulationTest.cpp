// The blocks after the data of simulated and fitted files: simulation settings and circuit
// tables, with the older element records converted.
#include "DataFileBuilder.h"
#include "LayoutCases.h"
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

using namespace dftest;

namespace {

// Checks the blocks that follow the data points in simulated and fitted files: the settings of a
// simulated voltammogram and the link and element tables of an impedance circuit. Files are built
// in memory, read into a container and compared field by field; for current layouts the container
// is also written out again and must give the same bytes. Other cases cover older element records,
// files cut short and counts too large for the tables. A scripted UI collects the boxes, which
// tell a clean read from a warning or a refusal.
class ExpDataBlocks : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }
    plat::ScriptedUi m_ui;
};

TEST_F(ExpDataBlocks, SimulatedVoltammogramKeepsItsSettings)
{
    // Building the file with and without the block isolates the block's size: 24 + 32 + 344 + 10 +
    // 112 + 4 + 9 = 535 bytes. The final 4 + 9 are the length and characters of "A + e = B".
    const std::size_t before = SimulatedVoltammogram(false).Build().size();
    const auto bytes = SimulatedVoltammogram(true).Build();
    // 14 reactions and 10 species are stored, used or not.
    EXPECT_EQ(bytes.size() - before, 6u * 4 + 8 * 4 + (4 + 42 + 20 + 19 + 1) * 4 + 10 + 112 + 4 + 9);

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, bytes), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_iSimWord2, 3);
    EXPECT_EQ(d.m_iSimWord6, 1);
    EXPECT_FLOAT_EQ(d.m_fSimValue3, 0.25f);
    // Index 13 is the last of 14 reactions, and index 9 below the last of 10 species, so a table
    // read short would show here.
    EXPECT_FLOAT_EQ(d.m_fSimK[13], 14.0f);
    EXPECT_FLOAT_EQ(d.m_fSimE0[2], -0.02f);
    EXPECT_FLOAT_EQ(d.m_fSimConc[9], 9e-3f);
    EXPECT_FLOAT_EQ(d.m_fSimValue0, 7.5f);
    // The length is given explicitly because the ten species letters fill their ten stored bytes
    // and leave no room for a terminating zero.
    EXPECT_EQ(std::string(d.m_strSimSpecies, 10), "ABCDEFGHIJ");
    EXPECT_EQ(std::string(d.m_strSimEquations, 5), "A+e=B");
    EXPECT_EQ(d.m_strSimMechanism, "A + e = B");
    // Writing back identical bytes also covers the fields not checked one by one.
    EXPECT_EQ(WriteOut(d), bytes);

    // A file that ends inside the equation table: the reader takes what is there and warns.
    auto cut = bytes;
    // The last 13 bytes are the mechanism text with its length, so cutting 20 also takes 7 bytes
    // of the 112-byte equation table. The partly present table is left empty rather than half
    // filled.
    cut.resize(cut.size() - 20);
    CExpData c(1024);
    ASSERT_EQ(ReadInto(c, cut), 1);
    EXPECT_EQ(c.m_strSimMechanism, "");
    EXPECT_EQ(c.m_strSimEquations[0], '\0');
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].caption, "Warning");

    // The block's copy of the area is taken as it is, without the correction of the parameter.
    DataFileBuilder negative(29);
    negative.I(i::kTechnique, 1).W(w::kSourceFit, 1);
    AppendSimulation(negative, -1.0f, "");
    CExpData n(1024);
    ASSERT_EQ(ReadInto(n, negative.Build()), 1);
    EXPECT_FLOAT_EQ(n.m_fElectrodeArea, -1.0f);
}

TEST_F(ExpDataBlocks, FittedImpedanceEndsWithItsCircuit)
{
    // The circuit adds a link count, 180 bytes per link, an element word and 276 bytes per
    // element: 4 + 360 + 4 + 828 = 1196.
    const std::size_t data = FittedImpedance(false).Build().size();
    const auto bytes = FittedImpedance(true).Build();
    EXPECT_EQ(bytes.size() - data, 4u + 2 * 180 + 4 + 3 * 276);

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, bytes), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_FLOAT_EQ(d.m_pY[3], 11.0f); // Y1 of point 1
    EXPECT_FLOAT_EQ(d.m_pY[7], 15.0f); // Y3 of point 1
    // Both tables are used from index 1, so links[2] and elements[3] below are the last entries.
    // The lists inside an entry, such as points and right, start at 0.
    EXPECT_EQ(d.m_iLinkCount, 2);
    EXPECT_EQ(d.m_iElementCount, 3);
    EXPECT_EQ(d.m_iElementFormat, 1);
    EXPECT_EQ(d.m_links[2].points[0].x, 3);
    const CCircuitElement& w = d.m_elements[3];
    EXPECT_STREQ(w.name, "W");
    EXPECT_EQ(w.type, 5);
    EXPECT_EQ(w.x, 500);
    EXPECT_FLOAT_EQ(w.value[0], 50.0f);
    EXPECT_EQ(w.fixed[1], 1);
    EXPECT_FLOAT_EQ(w.upper[0], 1000.0f);
    EXPECT_FLOAT_EQ(w.zIm, -1.5f);
    EXPECT_EQ(w.rightCount, 3);
    EXPECT_EQ(w.right[2], 4);
    EXPECT_EQ(WriteOut(d), bytes);
}

TEST_F(ExpDataBlocks, OlderElementRecordsAreConvertedAndCompleted)
{
    DataFileBuilder b(20);
    // The circuit is read only for simulated or fitted impedance, so both the technique and the
    // source word are needed.
    b.I(i::kTechnique, 14).W(w::kSourceSimulation, 1);
    // No links, then the element word, which holds form times 1000 plus count: 4 means form 0 with
    // four elements.
    b.Int32(0).Int32(4);
    AppendOldElement(b, "R1", 1);
    AppendOldElement(b, "Q1", 6);
    // Padding the name with zeros to ten bytes puts the 'T' at offset 10, behind the name's end,
    // so the name still reads as "Rs".
    std::string fixedName = "Rs";
    fixedName.resize(10, '\0');
    fixedName += 'T';
    AppendOldElement(b, fixedName, 2);
    AppendOldElement(b, "C1", 3);

    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
    EXPECT_EQ(d.m_iElementCount, 4);
    EXPECT_EQ(d.m_iElementFormat, 0);
    const CCircuitElement& r = d.m_elements[1];
    EXPECT_STREQ(r.name, "R1");
    EXPECT_EQ(r.x, 300);
    EXPECT_FLOAT_EQ(r.value[0], 47.0f);
    EXPECT_FLOAT_EQ(r.value[1], 0.8f);
    EXPECT_FLOAT_EQ(r.zRe, 3.0f);
    EXPECT_FLOAT_EQ(r.zIm, -4.0f);
    EXPECT_FLOAT_EQ(r.lower[0], 1.0f);
    EXPECT_FLOAT_EQ(r.upper[0], 1e6f);
    EXPECT_EQ(r.leftCount, 1);
    EXPECT_EQ(r.left[0], 9);
    // The parameter counts are filled in from the element type: one for type 1, two for type 6.
    // Slot 4, past R1's single parameter, is marked fixed.
    EXPECT_EQ(r.paramCount, 1);
    EXPECT_EQ(r.freeCount, 1);
    EXPECT_EQ(r.fixed[0], 0);
    EXPECT_EQ(r.fixed[4], 1);
    const CCircuitElement& q = d.m_elements[2];
    EXPECT_EQ(q.paramCount, 2);
    EXPECT_FLOAT_EQ(q.lower[1], 0.5f);
    EXPECT_FLOAT_EQ(q.upper[1], 0.5f);
    EXPECT_EQ(d.m_elements[3].freeCount, 0); // 'T' in byte 10: fixed
    EXPECT_EQ(d.m_elements[3].fixed[0], 1);
    EXPECT_EQ(d.m_elements[4].paramCount, 1);

    // From version 21 older records are only copied.
    DataFileBuilder b21(21);
    b21.I(i::kTechnique, 14).W(w::kSourceSimulation, 1).Int32(0).Int32(1);
    AppendOldElement(b21, "Q1", 6);
    CExpData d21(1024);
    ASSERT_EQ(ReadInto(d21, b21.Build()), 1);
    // The same kind of record got two parameters when read from version 20. Here the count stays
    // 0, while the value still reaches its new place.
    EXPECT_EQ(d21.m_elements[1].paramCount, 0);
    EXPECT_FLOAT_EQ(d21.m_elements[1].value[0], 47.0f);
}

TEST_F(ExpDataBlocks, MeasuredImpedanceHasNoCircuit)
{
    DataFileBuilder b(29);
    // The trailing 5 stands where a fitted file has its link count. A measured file must not read
    // it, so the links and elements checked below are the container's own defaults.
    b.I(i::kTechnique, 14).I(i::kPointCount, 1).Floats({ 1, 2, 3, 4 }).Int32(5);
    CExpData d(1024);
    ASSERT_EQ(ReadInto(d, b.Build()), 1);
    EXPECT_EQ(d.m_iElementCount, 2);
    EXPECT_EQ(d.m_iLinkCount, 0);
    EXPECT_EQ(d.m_elements[2].x, 9600);
    EXPECT_EQ(d.m_links[1].from, 2);

    // An unknown element form reads no records; the count is the word's remainder.
    DataFileBuilder other(29);
    // 2003 splits into form 2 and count 3. The count is taken over although no record follows, and
    // element 1 keeps its default x of 300.
    other.I(i::kTechnique, 14).W(w::kSourceFit, 1).Int32(0).Int32(2003);
    CExpData o(1024);
    ASSERT_EQ(ReadInto(o, other.Build()), 1);
    EXPECT_EQ(o.m_iElementCount, 3);
    EXPECT_EQ(o.m_iElementFormat, 2);
    EXPECT_EQ(o.m_elements[1].x, 300);
}

TEST_F(ExpDataBlocks, CircuitCountsBeyondTheTablesAreRefused)
{
    struct Case
    {
        const char* what;
        int links, word, left;
    };
    // Each case puts one value out of range and keeps the others valid, so the refusal can be
    // traced to that value. The word 1021 means form 1 with 21 elements.
    for (const Case c : { Case{ "41 links", 41, 1001, 0 },
                          Case{ "negative links", -1, 1001, 0 },
                          Case{ "21 elements", 0, 1021, 0 },
                          Case{ "element word below zero", 0, -3, 0 },
                          Case{ "21 terminals", 0, 1001, 21 } }) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        DataFileBuilder b(29);
        b.I(i::kTechnique, 14).I(i::kPointCount, 1).W(w::kSourceFit, 1);
        // A point of a fitted file takes eight floats, against four in the measured file above;
        // with fewer, the link count would be read from the wrong place.
        for (int k = 0; k < 8; ++k)
            b.Float(1.0f);
        b.Int32(c.links);
        // All 41 links are really written, so that file is refused for its count and not for being
        // short. The max keeps -1 from being used as a loop bound.
        for (int k = 0; k < std::max(c.links, 0); ++k)
            AppendLink(b, 1, 2);
        b.Int32(c.word);
        AppendElement(b, "R1", 1, c.left, 0);
        CExpData d(1024);
        EXPECT_EQ(ReadInto(d, b.Build()), 0);
        // A refused file leaves no points behind, although its header announced one.
        EXPECT_EQ(d.m_iPointCount, 0);
        ASSERT_EQ(m_ui.Boxes().size(), 1u);
        EXPECT_EQ(m_ui.Boxes()[0].text, "Not a proper data file.");
    }

    m_ui.Reset();
    DataFileBuilder b(29);
    b.I(i::kTechnique, 0).W(w::kSourceSimulation, 1);
    // A text of 8193 characters makes the whole file refused, whereas the file cut short in the
    // first test is accepted with a warning.
    AppendSimulation(b, 1.0f, std::string(8193, 'k'));
    CExpData d(1024);
    EXPECT_EQ(ReadInto(d, b.Build()), 0);
}

} // namespace
