// ecctl irtest against the virtual instrument: the iR compensation test sets its test potential
// through the DAC offset factor stored in the instrument, and a run sends the same offset word.
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

struct DacFactorCase
{
    const char* what;
    const char* factor; ///< --dac-factor, empty for none stored
    int offsetWord;     ///< offset DAC word of 1 V
};

class IrTestDacFactor : public ::testing::TestWithParam<DacFactorCase>
{
};

// The offset words of the frames with code 4 logged from frame `from` on.
std::vector<int> OffsetWords(const VirtualInstrument& vi, std::size_t from)
{
    std::vector<int> words;
    const auto frames = vi.Events("frame");
    for (std::size_t i = from; i < frames.size(); ++i) {
        if (ectest::EventInt(frames[i], "code") == 4)
            words.push_back(frames[i]["words"][0].get<int>());
    }
    return words;
}

} // namespace

TEST_P(IrTestDacFactor, TestAndRunSendTheSameOffsetWord)
{
    const DacFactorCase& c = GetParam();
    ectest::TempHome home;
    std::vector<std::string> options = { "--cell", "rc", "--rs", "100", "--r", "1e6", "--c", "1e-6" };
    if (*c.factor) {
        options.push_back("--dac-factor");
        options.push_back(c.factor);
    }
    VirtualInstrument vi(options);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();

    const auto test = ectest::RunEcctl("irtest --port 1 --set m_fTestE=1");
    ASSERT_EQ(test.status, 0) << test.out;
    EXPECT_EQ(ectest::Parse(test)["testDone"], 1) << test.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi));
    const std::vector<int> testWords = OffsetWords(vi, 0);
    ASSERT_FALSE(testWords.empty());
    for (int w : testWords)
        EXPECT_EQ(w, c.offsetWord);

    // A run whose offset DAC holds its Init E of 1 V: the set-up command (the last one returns
    // the DAC to 0 V) and the start frame.
    const std::size_t before = vi.Events("frame").size();
    const auto run = ectest::RunEcctl("run --port 1 --tech actb --set InitE=1,SampleInterval=0.1,RunTime=1,QuietTime=0");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(ectest::WaitForLinkClosed(vi, 2));
    const std::vector<int> runWords = OffsetWords(vi, before);
    ASSERT_FALSE(runWords.empty());
    EXPECT_EQ(runWords.front(), c.offsetWord);
    const auto start = ectest::FrameWords(vi, 26);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0][1], c.offsetWord);
}

INSTANTIATE_TEST_SUITE_P(StoredFactor,
                         IrTestDacFactor,
                         ::testing::Values(DacFactorCase{ "none_stored", "", 35962 },
                                           DacFactorCase{ "factor_1_02", "1.02", 35900 },
                                           DacFactorCase{ "out_of_limits_is_1", "1.03", 35962 }),
                         [](const auto& info) { return std::string(info.param.what); });
