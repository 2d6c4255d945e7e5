// The record's factory defaults and member table, and sensitivity snapping on both layouts.
#include "technique/CParam19F.h"

#include "technique/CParam22D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins what the default constructor leaves in the record. Code elsewhere that starts from a fresh
// record inherits these numbers, so a changed default has to be changed here as well.
TEST(CParam19F, FreshRecordHoldsTheFactoryDefaults)
{
    CParam19F p;
    EXPECT_EQ(p.m_iModel, 2200);
    EXPECT_EQ(p.m_iTechnique, 0);
    // Index and value are independent members here. The first row of kSnapCases shows that
    // snapping index 4 with 1e-6 moves the index to 5.
    EXPECT_EQ(p.m_iSensIndex, 4);
    EXPECT_EQ(p.m_iSensIndex2, 4);
    EXPECT_FLOAT_EQ(p.m_fSens, 1e-6f);
    EXPECT_FLOAT_EQ(p.m_fSens2, 1e-6f);
    EXPECT_FLOAT_EQ(p.m_fScanRate, 0.1f);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.001f);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval2, 0.001f);
    EXPECT_FLOAT_EQ(p.m_fQuietTime, 2.f);
    EXPECT_FLOAT_EQ(p.m_fSegments, 2.f);
    EXPECT_FLOAT_EQ(p.m_fCycles, 2.f);
    EXPECT_EQ(p.m_bSimulation, 1);
    EXPECT_EQ(p.m_iItScales, 3);
    EXPECT_EQ(p.m_iSmplPoints, 4096);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(p.m_afStepTime[i], 100.f);
    // Entries 6 to 9 descend 10, 5, 2, 1; the others are 1.
    const float cycles[12] = { 1, 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1 };
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(p.m_afImpCycles[i], cycles[i]);
        EXPECT_EQ(p.m_aiImpPoints[i], 1);
    }
    EXPECT_FLOAT_EQ(p.m_fMaxIncr, 0.5f);
    EXPECT_FLOAT_EQ(p.m_fWithdraw, 50.f);
    EXPECT_FLOAT_EQ(p.m_fTolerance, 5.f);
    EXPECT_FLOAT_EQ(p.m_fImpedance, 100000.f);
    EXPECT_FLOAT_EQ(p.m_fImpCarried1, 10.f);
}

TEST(CParam19F, MemberTableFollowsTheDeclarationOrder)
{
    const auto& fields = RecordFields();
    // A member added, removed or moved shifts the count or the positions checked below.
    ASSERT_EQ(fields.size(), 106u);
    EXPECT_STREQ(fields.front().name, "m_bSecondElectrode");
    EXPECT_STREQ(fields[20].name, "m_aiImpSensScale");
    // An array member takes one table entry, whose count gives its number of elements.
    EXPECT_EQ(fields[20].count, 12);
    EXPECT_STREQ(fields[37].name, "m_iTechnique");
    EXPECT_STREQ(fields[70].name, "m_afImpCycles");
    EXPECT_STREQ(fields.back().name, "m_iSwitchPriority");

    // Each entry addresses its own member.
    CParam19F p;
    // Lookup accepts the full member name as well as the name without its prefix. Floats and Ints
    // return writable pointers into the record passed in.
    FindRecordField("m_fScanRate")->Floats(p)[0] = 2.5f;
    FindRecordField("StepTime")->Floats(p)[5] = 7.f;
    FindRecordField("Model")->Ints(p)[0] = 2210;
    EXPECT_FLOAT_EQ(p.m_fScanRate, 2.5f);
    EXPECT_FLOAT_EQ(p.m_afStepTime[5], 7.f);
    EXPECT_EQ(p.m_iModel, 2210);
    EXPECT_EQ(FindRecordField("SampleInterval")->address(p), &p.m_fSampleInterval);
    // An unknown name gives null, so a caller must test the result before using it.
    EXPECT_EQ(FindRecordField("NoSuchMember"), nullptr);
}

struct SnapCase
{
    const char* what;
    int technique;
    int index;
    float value;
    int expectedIndex;
    float expectedValue;
};
// On the decade ranges index i stands for 10^-(i+1): 0 is 0.1 and 11 is 1e-12. So 2e-6 goes up to
// 1e-5 at index 4, and 0.5 stops at the top. Index 14 counts as a charge range for technique 5
// only, where it sets 1e-8 whatever the value was.
constexpr SnapCase kSnapCases[] = {
    { "a decade stays", 0, 4, 1e-6f, 5, 1e-6f },
    { "rounding noise keeps the decade", 0, 4, 1.0005e-6f, 5, 1e-6f },
    { "just above a decade goes up", 0, 4, 1.002e-6f, 4, 1e-5f },
    { "between decades goes up", 0, 4, 2e-6f, 4, 1e-5f },
    { "above the top decade", 0, 4, 0.5f, 0, 0.1f },
    { "0.01 itself", 0, 4, 0.01f, 1, 0.01f },
    { "0.05", 0, 4, 0.05f, 0, 0.1f },
    { "zero is left", 0, 7, 0.f, 7, 0.f },
    { "negative is left", 0, 7, -1e-3f, 7, -1e-3f },
    { "below the last threshold is left", 0, 7, 1e-14f, 7, 1e-14f },
    { "smallest decade", 0, 0, 1e-12f, 11, 1e-12f },
    { "chronocoulometry charge range", 5, 14, 3e-3f, 14, 1e-8f },
    { "charge range index on another technique", 0, 14, 3e-3f, 1, 0.01f },
};

TEST(CParam19F, SnapSensitivityRaisesToTheDecadeAtOrAbove)
{
    for (const auto& c : kSnapCases) {
        SCOPED_TRACE(c.what);
        CParam19F p;
        p.m_iTechnique = c.technique;
        p.m_iSensIndex = c.index;
        p.m_fSens = c.value;
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensIndex, c.expectedIndex);
        EXPECT_FLOAT_EQ(p.m_fSens, c.expectedValue);

        // The older layout snaps the same way.
        CParam22D old;
        // This layout names the pair m_iSensitivity and m_fSensitivity but has to give the same
        // results.
        old.m_iTechnique = c.technique;
        old.m_iSensitivity = c.index;
        old.m_fSensitivity = c.value;
        old.SnapSensitivity();
        EXPECT_EQ(old.m_iSensitivity, c.expectedIndex);
        EXPECT_FLOAT_EQ(old.m_fSensitivity, c.expectedValue);
    }
}

} // namespace
