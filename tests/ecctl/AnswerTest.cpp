// ecctl --answer: the button words in any letter case, a word that is no answer refused before
// anything is done, an answer that no box took named on stderr, and an overwrite question answered
// "No" that overwrites nothing.
#include "ecctl/EcctlJson.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Passes lists of answers to ecctl and checks its exit status, its messages and the files it
// leaves. The first test pairs them with a command that raises no box, so accepted answers must
// come back as unused. The second starts a repetitive run on a virtual instrument over existing
// files and compares their bytes afterwards through this helper. A file that is gone reads as an
// empty string and so fails that comparison.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EcctlAnswer, ButtonWordsInAnyCaseAndPathsAreTakenOtherWordsRefused)
{
    struct Case
    {
        const char* answers;
        int status;
    };
    // One bad word refuses the whole list, as in "ok,Yess".
    constexpr Case kCases[] = {
        { "No", 0 },   { "YES,Cancel,ok", 0 }, { "Warning=Cancel", 0 }, { "run.bin,/data/x", 0 },
        { "Nope", 2 }, { "ok,Yess", 2 },       { "nein", 2 },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answers);
        const auto run = ectest::RunEcctl(std::string("--answer '") + c.answers + "' ini decode AA");
        EXPECT_EQ(run.status, c.status) << run.out;
        if (c.status == 2) {
            // A single line leaves no room for the decode command's own output beside the refusal.
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
            EXPECT_NE(run.out.find("is no answer"), std::string::npos) << run.out;
            continue;
        }
        // No box comes: every answer given is named, in order.
        std::string untaken;
        for (std::string answers = c.answers; !answers.empty();) {
            // For the last answer find returns npos, so the remaining length is used:
            // "YES,Cancel,ok" is cut at 3, then 6, then at its end, 2.
            const std::size_t comma = std::min(answers.find(','), answers.size());
            untaken +=
                "ecctl: --answer '" + answers.substr(0, comma) + "' was not used: no box or file dialog took it\n";
            answers.erase(0, std::min(comma + 1, answers.size()));
        }
        // Compares from the first such message to the end, so anything printed after the list also
        // fails.
        EXPECT_EQ(run.out.substr(run.out.find("ecctl: --answer")), untaken);
    }
}

TEST(EcctlAnswer, NoToTheOverwriteQuestionOverwritesNothing)
{
    ectest::TempHome home;
    ectest::VirtualInstrument vi({ "--cell", "redox", "--speed", "10" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    const std::string base = home.Path() + "/B";
    for (int k = 1; k <= 3; ++k)
        std::ofstream(base + std::to_string(k) + ".bin") << "earlier run " << k;
    const std::string series = "repetitive --port 1 --tech cv --set InitE=0,HighE=0.4,LowE=0,InitPolarity=1,"
                               "ScanRate=1,SampleInterval=0.001,Segments=2,QuietTime=0 --runs 3 --base '"
        + base + "'";
    // The files are not rewritten between passes, so the second pass also needs the first to have
    // left them alone.
    for (const char* answer : { "No", "Nope" }) {
        SCOPED_TRACE(answer);
        const auto run = ectest::RunEcctl(std::string("--answer ") + answer + " " + series);
        if (std::string(answer) == "No") {
            ASSERT_EQ(run.status, 0) << run.out;
            const auto out = ectest::Parse(run);
            // Declining is a normal end: exit 0 with no run made.
            EXPECT_EQ(out["runs"], 0);
            ASSERT_FALSE(out["messages"].empty()) << run.out;
            EXPECT_EQ(out["messages"].back()["text"], "3 files will be overridden. Do you still want to continue?");
        } else {
            EXPECT_EQ(run.status, 2) << run.out;
        }
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(FileText(base + std::to_string(k) + ".bin"), "earlier run " + std::to_string(k));
    }
}

} // namespace
