// A file whose y values are a long run: read on a thread of its own while x is regenerated, the
// container holds the file's values and the same x as a file of a few points does.
#include "datafile/CExpData.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LongRunRead, YValuesOfALargeFileReadBackWhileXIsRegenerated)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // 5 M points: 20 MB of y values, past the length read on a thread.
    constexpr int kLength = 5 << 20;
    auto written = std::make_unique<CExpData>(kLength);
    CExpData& w = *written;
    w.m_iTechnique = 0;
    w.m_iPointCount = kLength;
    w.m_fInitE = 0.0f;
    w.m_fHighE = 1.0f;
    w.m_fLowE = -1.0f;
    w.m_fInitPN = 1.0f;
    w.m_fSampleInterval = 0.001f;
    for (int i = 0; i < kLength; ++i)
        w.m_pY[i] = 1e-6f * static_cast<float>(i % 2001 - 1000) + 1e-9f * static_cast<float>(i >> 12);
    const std::string path = ectest::MakeTempDir("longrun") + "/cv.bin";
    ASSERT_EQ(w.WriteDataFile(path), 1);

    auto read = std::make_unique<CExpData>(kLength);
    read->m_strPathName = path;
    ASSERT_EQ(read->ReadFile(), 1);
    EXPECT_TRUE(ui.Boxes().empty());
    ASSERT_EQ(read->m_iPointCount, kLength);
    EXPECT_EQ(std::memcmp(read->m_pY, w.m_pY, sizeof(float) * kLength), 0);

    // Read again after the first reader has gone: the arrays it leaves (kept for a read that
    // overwrites them whole) hold exactly the file's values again.
    const std::vector<float> firstX(read->m_pX, read->m_pX + kLength);
    std::fill(read->m_pX, read->m_pX + kLength, -7.0f);
    std::fill(read->m_pY, read->m_pY + kLength, -7.0f);
    read.reset();
    auto again = std::make_unique<CExpData>(kLength);
    again->m_strPathName = path;
    ASSERT_EQ(again->ReadFile(), 1);
    EXPECT_EQ(std::memcmp(again->m_pY, w.m_pY, sizeof(float) * kLength), 0);
    EXPECT_EQ(std::memcmp(again->m_pX, firstX.data(), sizeof(float) * kLength), 0);
    read = std::move(again);

    // x as a file of the same sweep with a few points regenerates it, point for point.
    w.m_iPointCount = 4096;
    ASSERT_EQ(w.WriteDataFile(path), 1);
    auto small = std::make_unique<CExpData>(kLength);
    small->m_strPathName = path;
    ASSERT_EQ(small->ReadFile(), 1);
    EXPECT_EQ(std::memcmp(read->m_pX, small->m_pX, sizeof(float) * 4096), 0);
    EXPECT_FLOAT_EQ(read->m_pX[1000], small->m_pX[1000]);
    EXPECT_NEAR(read->m_pX[2000], 0.0f, 1e-3f);
    plat::SetUi(nullptr);
}

} // namespace
