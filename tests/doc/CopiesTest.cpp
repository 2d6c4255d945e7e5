// Parameter-block copies: the field set each copy moves, the fields each block keeps, the
// data-only words mapped to their setup-side homes, and array copies between owners of
// different lengths.
#include "doc/CEcDoc.h"
#include "doc/CParamBlock.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"
#include "support/ParamBlockUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using ectest::FieldEqual;
using ectest::FillBlock;

namespace {

// The fields neither copy moves (the data-only words are mapped by the document itself).
const std::set<std::string> kKept = {
    "m_iOption63", "m_iOption86",   "m_iOption87", "m_iInstrumentModel", "m_iFileVersion", "m_iHeader53", "m_iHeader56",
    "m_iHeader59", "m_iSequential", "m_iHeader82", "m_iHeader83",        "m_fParam16",     "m_fParam57",
};

// Adds up array elements, not table entries: a field with a count of 12 adds 12. The bounds are
// positions in the ParamBlockFields() table, both inclusive, and index advances for skipped fields
// too, so it stays in step with IndexOf. Excluding DataOnly gives what the setup block holds;
// excluding SetupOnly gives what the data block holds.
int CountSlots(ParamKind kind, ParamPresence excluded, int first, int last)
{
    int n = 0;
    int index = 0;
    for (const ParamField& f : ParamBlockFields()) {
        if (index >= first && index <= last && f.kind == kind && f.presence != excluded)
            n += f.count;
        ++index;
    }
    return n;
}

// Gives the position of a field in table order, the same numbering CountSlots uses for its bounds.
// An unknown name yields -1, which as an upper bound makes CountSlots return 0.
int IndexOf(const char* name)
{
    int index = 0;
    for (const ParamField& f : ParamBlockFields()) {
        if (std::strcmp(f.name, name) == 0)
            return index;
        ++index;
    }
    return -1;
}

} // namespace

// Each range is named by its first and last field, so these counts depend on the order of the
// field table as well as on its contents. Moving a field across a boundary changes a count even
// when no field is added.
TEST(ParamBlock, SlotCountsOfBothInstances)
{
    const int options = IndexOf("m_iPolarographic");
    const int optionsEnd = IndexOf("m_iOption87");
    const int headers = IndexOf("m_iTechnique");
    const int headersEnd = IndexOf("m_iHeader84");
    const int floats = IndexOf("m_fInitE");
    const int floatsEnd = IndexOf("m_fQcmParam");
    EXPECT_EQ(CountSlots(ParamKind::Int, ParamPresence::DataOnly, options, optionsEnd), 88);
    EXPECT_EQ(CountSlots(ParamKind::Int, ParamPresence::SetupOnly, options, optionsEnd), 88);
    // In the setup block m_iHeader84 is kept apart from the header words.
    EXPECT_EQ(CountSlots(ParamKind::Int, ParamPresence::DataOnly, headers, headersEnd) - 1, 84);
    EXPECT_EQ(CountSlots(ParamKind::Int, ParamPresence::SetupOnly, headers, headersEnd), 78);
    EXPECT_EQ(CountSlots(ParamKind::Float, ParamPresence::DataOnly, floats, floatsEnd), 109);
    EXPECT_EQ(CountSlots(ParamKind::Float, ParamPresence::SetupOnly, floats, floatsEnd), 107);
    // The upper bound is an Int field, so including it adds nothing to the string count.
    EXPECT_EQ(CountSlots(ParamKind::String, ParamPresence::SetupOnly, 0, options), 10);
}

// GoogleTest builds a new fixture for each test, so no block carries over. The globals behind some
// data-only words do outlive it, so a test that checks one after a copy first sets the value that
// copy reads.
class Copies : public ::testing::Test
{
protected:
    CEcDoc doc;
};

TEST_F(Copies, SetupToDataMovesEveryTwinAndKeepsTheRest)
{
    // Different seeds keep the two blocks apart, so a copied field can be told from a kept one.
    FillBlock(doc.m_setup, 1000);
    FillBlock(doc.m_data, 5000);
    // Must be taken after the fill and before the copy: it is the reference for the fields in
    // kKept.
    const CParamBlock dataBefore = doc.m_data;
    g_strText10 = "Ag/AgCl";
    doc.m_iIrCompOff = 77;
    g_iOption18 = 1;

    doc.CopySetupToData();

    for (const ParamField& f : ParamBlockFields()) {
        SCOPED_TRACE(f.name);
        // Data-only fields have no twin in the setup block to compare with; the mapped ones are
        // checked by name below.
        if (f.presence != ParamPresence::DataOnly) {
            EXPECT_TRUE(FieldEqual(f, doc.m_data, kKept.count(f.name) ? dataBefore : doc.m_setup));
        }
    }
    EXPECT_EQ(doc.m_data.m_strText10, "Ag/AgCl");
    EXPECT_EQ(doc.m_data.m_iIrCompOff, 77);
    EXPECT_EQ(doc.m_data.m_iOption18, 1);
    // Compared directly, so these two are checked whatever presence the field table gives them.
    EXPECT_EQ(doc.m_data.m_fHighEHoldTime, doc.m_setup.m_fHighEHoldTime);
    EXPECT_EQ(doc.m_data.m_iSourceDummy, doc.m_setup.m_iSourceDummy);
}

TEST_F(Copies, DataToSetupIsTheReverse)
{
    FillBlock(doc.m_data, 100);
    FillBlock(doc.m_setup, 9000);
    const CParamBlock setupBefore = doc.m_setup;
    // Set after the fill so that it cannot replace them. The copy has to carry these to two
    // globals and a document member, not to the setup block.
    doc.m_data.m_strText10 = "SCE";
    doc.m_data.m_iIrCompOff = 0;
    doc.m_data.m_iOption18 = 3;

    doc.CopyDataToSetup();

    for (const ParamField& f : ParamBlockFields()) {
        SCOPED_TRACE(f.name);
        if (f.presence != ParamPresence::DataOnly) {
            EXPECT_TRUE(FieldEqual(f, doc.m_setup, kKept.count(f.name) ? setupBefore : doc.m_data));
        }
    }
    EXPECT_EQ(g_strText10, "SCE");
    EXPECT_EQ(doc.m_iIrCompOff, 0);
    EXPECT_EQ(g_iOption18, 3);
}

TEST_F(Copies, RoundTripLeavesCopiedFieldsAndMovesWholeArrays)
{
    FillBlock(doc.m_setup, 42);
    // A count of 3 puts elements 7 and n - 1 outside the counted points, so the checks on them
    // fail if a copy stops at the point count.
    doc.m_setup.m_iPointCount = 3;
    const int n = doc.GetDataLength();
    ASSERT_GT(n, 10);
    for (int i = 0; i < n; ++i) {
        doc.m_pRawX[i] = static_cast<float>(i);
        doc.m_pRawY[i] = static_cast<float>(-i);
    }
    const CParamBlock before = doc.m_setup;
    doc.CopySetupToData();
    // Values beyond the point count travel too.
    EXPECT_EQ(doc.m_pDispX[n - 1], static_cast<float>(n - 1));
    EXPECT_EQ(doc.m_pDispY[7], -7.0f);
    // Changed on the display side only, so finding 123 in the raw array shows that the copy back
    // wrote the last element.
    doc.m_pDispY[n - 1] = 123.0f;
    doc.CopyDataToSetup();
    EXPECT_EQ(doc.m_pRawY[n - 1], 123.0f);
    // Fields in kKept need no exception here: neither copy touches them in the setup block, and
    // the others come back with the value they left with.
    for (const ParamField& f : ParamBlockFields()) {
        SCOPED_TRACE(f.name);
        if (f.presence != ParamPresence::DataOnly) {
            EXPECT_TRUE(FieldEqual(f, doc.m_setup, before));
        }
    }
}

// Arrays of owners constructed at different data lengths: the copy takes the shorter length
// and never writes past the target.
TEST(DataArray, CopyBetweenDifferentLengths)
{
    const std::vector<float> source = { 1, 2, 3, 4, 5, 6 };

    std::vector<float> shorter(4 + 2, -9.0f); // two guard elements past the array
    EXPECT_EQ(CopyDataArray(shorter.data(), 4, source.data(), 6), 4);
    EXPECT_EQ(shorter, (std::vector<float>{ 1, 2, 3, 4, -9, -9 }));

    // The target is longer than the source: 6 elements are copied, and the remaining 2 become 0
    // instead of keeping the old -9. The result counts copied elements only, not the zeroed ones.
    std::vector<float> longer(8, -9.0f);
    EXPECT_EQ(CopyDataArray(longer.data(), 8, source.data(), 6), 6);
    EXPECT_EQ(longer, (std::vector<float>{ 1, 2, 3, 4, 5, 6, 0, 0 }));

    // A null source counts as empty even with a stated length of 6: nothing is copied, the result
    // is 0 and the whole target is cleared.
    std::vector<float> none(3, -9.0f);
    EXPECT_EQ(CopyDataArray<float>(none.data(), 3, nullptr, 6), 0);
    EXPECT_EQ(none, (std::vector<float>{ 0, 0, 0 }));
}
