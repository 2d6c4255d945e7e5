// x values that reading regenerates from the parameters, by technique.
#include "DataFileBuilder.h"
#include "datafile/CExpData.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dftest;

namespace {

class RegeneratedX : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    // Reads a file of n points (no stored values) with the fields set.
    void Read(int technique, int n, const std::function<void(DataFileBuilder&)>& set, int version = 29)
    {
        DataFileBuilder b(version);
        b.I(i::kTechnique, technique).I(i::kPointCount, n).W(w::kE1On, 0);
        set(b);
        ASSERT_EQ(ReadInto(m_data, b.Build()), 1);
        EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    }

    void ExpectX(std::initializer_list<std::pair<int, float>> expected)
    {
        for (const auto& [i, x] : expected)
            EXPECT_NEAR(m_data.m_pX[i], x, 2e-5) << "point " << i;
    }

    plat::ScriptedUi m_ui;
    CExpData m_data{ 4096 };
};

TEST_F(RegeneratedX, CyclicVoltammogramStartsAtInitialPotentialBelow2mV)
{
    Read(0, 1500, [](auto& b) {
        b.F(f::kInitE, 0.0f).F(f::kHighE, 0.5f).F(f::kLowE, -0.5f).F(f::kInitPN, 1.0f).F(f::kSampleInterval, 0.001f);
    });
    ExpectX({ { 0, 0.0f }, { 1, 0.001f }, { 499, 0.499f }, { 500, 0.5f }, { 501, 0.499f }, { 1499, -0.499f } });
}

TEST_F(RegeneratedX, CyclicVoltammogramStartsHalfAnIntervalOnThe1mVGrid)
{
    // Rounded half away from zero: negative starts land on the grid too.
    struct Case
    {
        float initE, initPN, first, second;
    };
    for (const Case c : { Case{ 0.0f, 0.0f, -0.002f, -0.006f },
                          Case{ -0.3f, 0.0f, -0.302f, -0.306f },
                          Case{ -0.3f, 1.0f, -0.298f, -0.294f },
                          Case{ 0.1f, 1.0f, 0.102f, 0.106f } }) {
        SCOPED_TRACE(c.initE);
        Read(0, 2, [&](auto& b) {
            b.F(f::kInitE, c.initE).F(f::kHighE, 1.0f).F(f::kLowE, -1.0f).F(f::kInitPN, c.initPN);
            b.F(f::kSampleInterval, 0.004f);
        });
        ExpectX({ { 0, c.first }, { 1, c.second } });
    }
}

TEST_F(RegeneratedX, CurrentFilesKeepASweepIntervalOffTheGrid)
{
    // A 1 mV sweep interpolated four times: 0.25 mV per point, turning at 0.5 V after 2000 points.
    const auto sweep = [](auto& b) {
        b.F(f::kInitE, 0.0f).F(f::kHighE, 0.5f).F(f::kLowE, -0.5f).F(f::kInitPN, 1.0f).F(f::kSampleInterval, 0.00025f);
    };
    Read(0, 4000, sweep);
    ExpectX({ { 1, 0.00025f }, { 1999, 0.49975f }, { 2000, 0.5f }, { 2001, 0.49975f }, { 3999, 0.00025f } });
    // Older files keep the 0.1 mV step grid.
    Read(0, 4, sweep, 28);
    ExpectX({ { 1, 0.0003f }, { 3, 0.0009f } });
}

TEST_F(RegeneratedX, TimesAndPotentialsByTechnique)
{
    // The sampling scheme starts at 0.
    Read(38, 1000, [](auto& b) { b.F(f::kSampleInterval, 0.001f); });
    ExpectX({ { 0, 0.0f }, { 1, 0.001f }, { 999, 0.999f } });

    Read(6, 250, [](auto& b) { b.F(f::kInitE, -0.5f).F(f::kFinalE, 0.5f).F(f::kIncrE, 0.004f); });
    ExpectX({ { 0, -0.496f }, { 249, 0.5f } });

    // Surface interrogation sweeps between its segment limits and sets them.
    Read(39, 5, [](auto& b) { b.F(f::kSegInitE0, 0.0f).F(f::kSegFinalE0, 0.2f).F(f::kSampleInterval2, 0.1f); });
    ExpectX({ { 0, 0.0f }, { 1, 0.1f }, { 2, 0.2f }, { 3, 0.1f }, { 4, 0.0f } });
    EXPECT_FLOAT_EQ(m_data.m_fLowE, 0.0f);
    EXPECT_FLOAT_EQ(m_data.m_fHighE, 0.2f);
}

TEST_F(RegeneratedX, TimeBasedRunsStartOneIntervalIn)
{
    // As their runs store them: each point at the end of its interval.
    for (const int technique : { 4, 5, 11, 15, 16, 19, 21, 26, 29, 32, 33, 37, 44, 45, 46 }) {
        SCOPED_TRACE(technique);
        Read(technique, 1000, [&](auto& b) {
            b.F(f::kSampleInterval, 0.001f);
            // Noise and titration files store their currents (and potentials) whatever E1On says.
            b.Floats(std::vector<float>(technique == 37 ? 1000 : technique == 46 ? 2000 : 0));
        });
        ExpectX({ { 0, 0.001f }, { 1, 0.002f }, { 999, 1.0f } });
    }
    // Triple pulses with an increment step from the third potential towards Final E.
    Read(19, 50, [](auto& b) { b.F(f::kIncrE, 0.004f).F(f::kStepEEntry2, 0.1f).F(f::kFinalE, 0.3f); });
    ExpectX({ { 0, 0.104f }, { 49, 0.3f } });
    Read(19, 50, [](auto& b) { b.F(f::kIncrE, 0.004f).F(f::kStepEEntry2, 0.3f).F(f::kFinalE, 0.1f); });
    ExpectX({ { 0, 0.296f }, { 49, 0.1f } });
}

TEST_F(RegeneratedX, SweepStepFunctionsWalkTheirSegments)
{
    // Sweeps on even segment indices, time steps on odd ones.
    Read(27, 8, [](auto& b) {
        b.F(f::kSegInitE0, 0.0f).F(f::kSegFinalE0, 0.1f).F(f::kSegInitE0 + 1, 0.5f).F(f::kSegFinalE0 + 1, 0.4f);
        b.F(f::kSampleInterval, 0.01f).F(f::kRunTime, 2.0f);
        b.I(i::kSegEnd0, 3).I(i::kSegEnd0 + 1, 5).I(i::kSegEnd0 + 2, 7).I(i::kSegEnd0 + 3, 100);
    });
    ExpectX({ { 0, 0.01f }, { 2, 0.03f }, { 3, 2.0f }, { 4, 4.0f }, { 5, 0.49f }, { 6, 0.48f }, { 7, 2.0f } });

    // A sweep the instrument sent after the run starts at its Init E. The run records which ones
    // it sent so; a file without that record (written before, or by another writer) is read by
    // the run's rule where the link speed does not decide: faster than 12.51 V/s.
    struct Kept
    {
        const char* what;
        float rate;
        int record; // the header integer after the segment ends; -1: not written
        float first;
    };
    const int recorded = CExpData::kSegKeptRecorded;
    for (const Kept& c : std::initializer_list<Kept>{ { "no record, 20 V/s", 20.0f, -1, 0.0f },
                                                      { "no record, 8 V/s", 8.0f, -1, 0.01f },
                                                      { "no record, aux signal", 20.0f, -2, 0.01f },
                                                      { "recorded live at 20 V/s", 20.0f, recorded, 0.01f },
                                                      { "recorded kept at 8 V/s", 8.0f, recorded | 1, 0.0f } }) {
        SCOPED_TRACE(c.what);
        Read(27, 4, [&](auto& b) {
            b.F(f::kSegInitE0, 0.0f).F(f::kSegFinalE0, 0.1f).F(f::kSegScanRate0, c.rate).F(f::kSampleInterval, 0.01f);
            b.I(i::kSegEnd0, 100);
            if (c.record >= 0)
                b.I(i::kSegEnd0 + 13, c.record);
            if (c.record == -2)
                b.W(w::kAux, 1);
        });
        ExpectX({ { 0, c.first }, { 3, c.first + 0.03f } });
    }

    // End points that never increase keep the index within the twelve entries.
    Read(27, 20, [](auto& b) { b.F(f::kSampleInterval, 0.01f).F(f::kRunTime, 2.0f); });
    EXPECT_NEAR(m_data.m_pX[19], 2.0f * 20, 1e-4);
}

TEST_F(RegeneratedX, StoredXValuesAreKept)
{
    DataFileBuilder b(29);
    b.I(i::kTechnique, 4).I(i::kPointCount, 2).W(w::kProcXMath, 1).F(f::kSampleInterval, 0.5f);
    b.Floats({ 7, 1, 8, 2 });
    ASSERT_EQ(ReadInto(m_data, b.Build()), 1);
    ExpectX({ { 0, 7.0f }, { 1, 8.0f } });
}

} // namespace
