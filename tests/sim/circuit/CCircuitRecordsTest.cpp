// The element and wire records byte for byte, the new editor, the upkeep of the connection
// lists and the undo snapshots.
#include "platform/files.h"
#include "sim/circuit/CCircuitEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Joins four bytes lowest first, so the expected values don't depend on the byte order of the
// machine running the test. Bytes F4 FF FF FF give 0xFFFFFFF4, which is how -12 is stored. The
// index is unchecked, so at + 3 must lie inside b.
std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

// Copies the float's representation instead of converting its value: 0.5f gives 0x3F000000, where
// a cast to an integer would give 0. The comparison with a stored word is therefore exact.
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The offsets below are the saved layout itself, so adding, resizing or reordering a field in
// either record breaks this test along with the reading of existing data.
TEST(CircuitRecords, ElementAndWireKeepTheirBytes)
{
    CCircuitElement e;
    e.Clear();
    std::strcpy(e.name, "Rs");
    // Fields get distinct or negative values so that a swapped field or a lost sign shows up at
    // its offset.
    e.type = CCircuitElement::kConstantPhase;
    e.x = -12;
    e.padding[0] = 0xAB;
    e.padding[2] = 0xCD;
    e.rightCount = 2;
    e.right[2] = -7;
    plat::BinaryWriter out;
    e.Write(out);
    const std::vector<std::uint8_t> bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 276u);
    EXPECT_EQ(bytes[0], 'R');
    EXPECT_EQ(Word(bytes, 12), 5u);
    EXPECT_EQ(Word(bytes, 16), 0xFFFFFFF4u);
    EXPECT_EQ(Word(bytes, 24), 1u);         // paramCount of a cleared record
    EXPECT_EQ(Word(bytes, 32), Bits(0.5f)); // value[1]
    EXPECT_EQ(Word(bytes, 48), 1u);         // freeCount
    EXPECT_EQ(bytes[57], 0xAB);             // padding as held
    EXPECT_EQ(bytes[59], 0xCD);
    EXPECT_EQ(Word(bytes, 60), Bits(1e20f)); // inverted bounds
    EXPECT_EQ(Word(bytes, 96), Bits(1e-20f));
    EXPECT_EQ(Word(bytes, 192), 2u);
    // The list starts at byte 196 with slot 0, so slot 2 is two 4-byte integers further on, at
    // 204; -7 is stored as 0xFFFFFFF9.
    EXPECT_EQ(Word(bytes, 196 + 8), 0xFFFFFFF9u);

    plat::BinaryReader in(bytes.data(), bytes.size());
    CCircuitElement back;
    ASSERT_TRUE(back.Read(in));
    plat::BinaryWriter again;
    back.Write(again);
    // Comparing bytes instead of fields also covers the padding and the list slots beyond the
    // counts.
    EXPECT_EQ(again.Bytes(), bytes);

    // A short record leaves the element as it was.
    plat::BinaryReader shortIn(bytes.data(), 275);
    CCircuitElement untouched;
    untouched.type = 3;
    // 275 bytes is one short of a record, so the failure comes only at the very end. Type would be
    // 5 and the name would start with 'R' if Read stored fields before knowing that the whole
    // record was there.
    EXPECT_FALSE(untouched.Read(shortIn));
    EXPECT_EQ(untouched.type, 3);
    EXPECT_EQ(untouched.name[0], 0);

    CCircuitLink link;
    EXPECT_EQ(link.from, 2); // a new record: 2, 1, then zeros
    EXPECT_EQ(link.to, 1);
    link.Clear();
    link.from = -3;
    link.pointCount = 4;
    link.points[20] = { 9600, 5000 };
    plat::BinaryWriter linkOut;
    link.Write(linkOut);
    const std::vector<std::uint8_t> linkBytes = linkOut.Bytes();
    ASSERT_EQ(linkBytes.size(), 180u);
    EXPECT_EQ(Word(linkBytes, 0), 0xFFFFFFFDu);
    EXPECT_EQ(Word(linkBytes, 8), 4u);
    // Three integers take 12 bytes and 21 points of 8 bytes follow, 180 in all. Point 20 is the
    // last and is written even though pointCount is only 4.
    EXPECT_EQ(Word(linkBytes, 12 + 20 * 8), 9600u);
    plat::BinaryReader linkIn(linkBytes.data(), linkBytes.size());
    CCircuitLink linkBack;
    ASSERT_TRUE(linkBack.Read(linkIn));
    EXPECT_EQ(linkBack.from, -3);
    EXPECT_EQ(linkBack.points[20].y, 5000);
}

TEST(CircuitEditor, StartsWithTheTerminalsAlone)
{
    auto editor = std::make_unique<CCircuitEditor>();
    EXPECT_EQ(editor->m_elementCount, 2);
    EXPECT_EQ(editor->m_linkCount, 0);
    EXPECT_EQ(editor->m_elements[1].x, 300);
    EXPECT_EQ(editor->m_elements[2].x, 9600);
    EXPECT_EQ(editor->m_elements[2].y, 5000);
    // Slot 20 is far beyond the two elements in use, so unused slots must also start out with
    // cleared bounds.
    EXPECT_EQ(editor->m_elements[20].lower[4], 1e20f);
    EXPECT_EQ(editor->m_freqLow, 0.01f);
    EXPECT_EQ(editor->m_freqHigh, 1000.0f);
    EXPECT_EQ(editor->m_pointsPerDecade, 12);
    EXPECT_EQ(editor->m_fitError, 1e20f);
    EXPECT_EQ(editor->m_dataFreq[1199], 1.0f);
    EXPECT_EQ(editor->m_modelTitles[2], "Model  2 :  R ( C | R )");
    EXPECT_EQ(editor->m_font.faceName, "Arial Narrow");
    for (int level = 0; level < CCircuitEditor::kUndoLevels; ++level)
        EXPECT_EQ(editor->m_undoElementCount[level], 2);
    EXPECT_EQ(g_fitIdle, 1);
}

TEST(CircuitEditor, ClearingKeepsTheLastNameByte)
{
    auto editor = std::make_unique<CCircuitEditor>();
    CCircuitElement& e = editor->m_elements[3];
    std::strcpy(e.name, "R1");
    // Set separately because strcpy writes only "R1" and its NUL, leaving byte 11 alone.
    e.name[11] = 'z';
    e.type = 1;
    e.leftCount = 1;
    editor->m_elementCount = 3;
    editor->m_linkCount = 1;
    editor->m_links[1].pointCount = 3;
    editor->m_model = 2;
    editor->ClearCircuit();
    EXPECT_EQ(editor->m_elementCount, 2);
    EXPECT_EQ(editor->m_model, 0);
    EXPECT_EQ(e.name[0], 0);
    EXPECT_EQ(e.name[11], 'z');
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.leftCount, 0);
    EXPECT_EQ(editor->m_links[1].pointCount, 0);
    // A cleared wire has from 0, unlike a newly constructed record, which starts with 2.
    EXPECT_EQ(editor->m_links[1].from, 0);
}

// The label is the name's first eleven bytes up to a NUL, in the code page: the twelfth byte,
// which clearing keeps, is never shown, on the canvas or in the value dialog.
TEST(CircuitRecords, NameTextIsTheLabelsElevenBytes)
{
    struct Case
    {
        // The w after \xE9 is not a hex digit, so the escape ends there and the literal still
        // supplies 12 bytes.
        const char* bytes; ///< the 12 bytes of the record
        const char* text;
    };
    for (const Case& c : { Case{ "R1\0\0\0\0\0\0\0\0\0z", "R1" },
                           Case{ "ABCDEFGHIJKz", "ABCDEFGHIJK" },
                           Case{ "N\xE9w\0\0\0\0\0\0\0\0\0", "N\u00E9w" } }) {
        SCOPED_TRACE(c.text);
        CCircuitElement e;
        // Copies all 12 bytes; a string copy would stop at the first NUL and never bring over the
        // trailing z.
        std::memcpy(e.name, c.bytes, sizeof e.name);
        EXPECT_EQ(e.NameText(), c.text);
    }
}

// Only neighbouring repeats are dropped, and the starting length matters: a list of two equal
// entries shrinks to one, while three equal entries shrink to two and stop there.
TEST(CircuitEditor, DropDuplicateConnections)
{
    struct Case
    {
        const char* what;
        std::vector<int> list;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "repeats side by side", { -4, -4, 5, 5, 6 }, { -4, 5, 6 } },
        { "repeats apart stay", { -4, 5, -4 }, { -4, 5, -4 } },
        { "two equal entries", { 7, 7 }, { 7 } },
        { "stops below three entries", { 7, 7, 7 }, { 7, 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = std::make_unique<CCircuitEditor>();
        editor->m_elementCount = 3;
        CCircuitElement& e = editor->m_elements[3];
        e.rightCount = static_cast<int>(c.list.size());
        // Connection lists count from slot 1, so the copy skips slot 0.
        std::copy(c.list.begin(), c.list.end(), e.right + 1);
        editor->DropDuplicateConnections();
        EXPECT_EQ(std::vector<int>(e.right + 1, e.right + 1 + e.rightCount), c.expected);
        // The slot after the last entry must be zero: when five entries shrink to three, right[4]
        // may not keep its old value.
        EXPECT_EQ(e.right[e.rightCount + 1], 0);
    }
}

TEST(CircuitEditor, UndoSnapshotsPushTheCircuit)
{
    auto editor = std::make_unique<CCircuitEditor>();
    editor->SaveUndo(); // the terminals alone are never pushed
    EXPECT_EQ(editor->m_undoElementCount[0], 2);
    // The first pass saves three elements and the second four, so the newest snapshot ends up at
    // level 0 and the earlier one moves to level 1.
    for (int n = 1; n <= 2; ++n) {
        editor->m_elementCount = 2 + n;
        editor->m_elements[static_cast<std::size_t>(2 + n)].type = n;
        editor->m_filePath = "c" + std::to_string(n) + ".imp";
        editor->SaveUndo();
    }
    EXPECT_EQ(editor->m_undoElementCount[0], 4);
    EXPECT_EQ(editor->m_undoElementCount[1], 3);
    EXPECT_EQ(editor->m_undoPath[1], "c1.imp");
    // Snapshots share one flat array with kElements slots per level, so this is element 3 of level
    // 1, and plain index 4 below is element 4 of level 0.
    EXPECT_EQ(editor->m_undoElements[CCircuitEditor::kElements + 3].type, 1);
    EXPECT_EQ(editor->m_undoElements[4].type, 2);
    EXPECT_EQ(editor->m_undoElementCount[2], 2);
    editor->ResetUndo();
    EXPECT_EQ(editor->m_undoElementCount[0], 2);
    // Slot 3 of level 0 held type 1 before the reset, so the reset clears the saved records as
    // well as the counts.
    EXPECT_EQ(editor->m_undoElements[3].type, 0);
}

} // namespace
