// The countdown prompts on the roads that open them, against the virtual instrument: Control >
// Cell's Cell On, Purge, Stir and Collect, Control > Step Functions' Run, the macro language's
// delay, purge and stir, and the interval between repetitive runs. Each prompt counts on a clock
// the test moves (a tick each timer period, one stall where the row asks): the count shows
// the whole first, goes down, and ends at zero, or below it where a stall took the end's seconds
// at once.
#include "control/CCell.h"
#include "control/CStep.h"
#include "control/CStepPrm.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm1.h"
#include "engine/RunFixture.h"
#include "engine/TimedPrompt.h"
#include "platform/DialogDriver.h"
#include "support/ShortCv.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

struct CountdownRoad
{
    const char* what;
    /// Opens the prompt: the command, its own dialog answered with `script`.
    std::function<void(CEcDoc&)> command;
    std::string script;
    /// The prompt's field that counts, and the texts it shows from the opening to the end.
    int field;
    std::vector<std::string> shown;
    /// The clock stalls this long once the count has passed `stallAfterMs` (0: never).
    int stallAfterMs = 0;
    int stallMs = 0;
};

class CountdownPrompts
    : public runtest::DocumentRunTest
    , public ::testing::WithParamInterface<CountdownRoad>
{ };

const CountdownRoad kCountdownRoads[] = {
    { "cell_on", [](CEcDoc& d) { d.OnCell(); }, "set #351=3; click #352; cancel", 350, { "3", "2", "1", "0" } },
    { "cell_on_after_a_stall",
      [](CEcDoc& d) { d.OnCell(); },
      "set #351=3; click #352; cancel",
      350,
      { "3", "2", "-1" },
      1000,
      3000 },
    { "purge", [](CEcDoc& d) { d.OnCell(); }, "set #324=2; click #325; cancel", 350, { "2", "1", "0" } },
    { "stir", [](CEcDoc& d) { d.OnCell(); }, "set #327=2; click #328; cancel", 350, { "2", "1", "0" } },
    // Three drops: one at once, then one an interval, counted down to none.
    { "drop_collection", [](CEcDoc& d) { d.OnCell(); }, "set #335=3; set #278=1; click #337; cancel", 350, { "2", "1", "0" } },
    // Two steps of 0.2 s after 0.2 s: 0.6 s, shown each 0.2 s; a stall past the end shows the
    // time left below zero.
    { "step_functions",
      [](CEcDoc& d) { d.OnStepFunctions(); },
      "set #536=0.2; set #524=0.2; set #525=0.2; set #465=2; click Run; cancel",
      CStepPrm::kIdRemainingTime,
      { "0.6", "0.4", "-0.8" },
      300,
      1000 },
    { "macro_delay",
      [](CEcDoc& d) {
          g_strMacroText = "delay:2\n";
          d.RunMacro();
      },
      "",
      350,
      { "2", "1", "0" } },
    { "macro_purge",
      [](CEcDoc& d) {
          g_strMacroText = "purge:2\n";
          d.RunMacro();
      },
      "",
      350,
      { "2", "1", "0" } },
    // The interval before the second of two repetitive runs.
    { "repetitive_run_interval",
      [](CEcDoc& d) {
          ectest::SetShortCv(d, 0.1f);
          d.OnRepetitiveRuns();
      },
      "set Number of Runs=2; set Time Interval Between Runs (sec)=2; check None; "
      "set Base Filename=FOLDER/rep.bin; click Repetitive Run",
      CMrunPrm1::kIdRemaining,
      { "2", "1", "0" } },
    { "macro_stir",
      [](CEcDoc& d) {
          g_strMacroText = "stir:2\n";
          d.RunMacro();
      },
      "",
      350,
      { "2", "1", "0" } },
};

} // namespace

TEST_P(CountdownPrompts, CountDownFromTheWholeToZero)
{
    const CountdownRoad& c = GetParam();
    VirtualInstrument vi;
    Connect(vi);
    CEcDoc doc;
    std::string script = c.script;
    if (const auto at = script.find("FOLDER"); at != std::string::npos)
        script.replace(at, 6, ectest::MakeTempDir("countdown"));
    std::vector<std::string> shown;
    int prompts = 0;
    m_ui.OnDialog([&](plat::Dialog& d) {
        plat::DialogDriver driver(d);
        auto* prompt = dynamic_cast<TimedPrompt*>(&d);
        if (!prompt) {
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            return driver.Ended() ? driver.Result() : driver.Cancel();
        }
        ++prompts;
        std::uint32_t now = 5000;
        prompt->m_tick = [&now] { return now; };
        driver.Open();
        const int period = d.Timers().at(TimedPrompt::kTimerId);
        shown.push_back(driver.Text(c.field));
        bool stalled = false;
        for (int tick = 0; tick < 200 && !driver.Ended(); ++tick) {
            now += static_cast<std::uint32_t>(period);
            if (c.stallAfterMs > 0 && !stalled && now - 5000 > static_cast<std::uint32_t>(c.stallAfterMs)) {
                now += c.stallMs;
                stalled = true;
            }
            driver.FireTimer(TimedPrompt::kTimerId);
            const std::string text = driver.Text(c.field);
            if (text != shown.back())
                shown.push_back(text);
        }
        EXPECT_TRUE(driver.Ended());
        return driver.Result();
    });
    c.command(doc);
    EXPECT_TRUE(m_ui.Boxes().empty()) << m_ui.Boxes().front().text;
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Roads,
                         CountdownPrompts,
                         ::testing::ValuesIn(kCountdownRoads),
                         [](const auto& info) { return std::string(info.param.what); });
