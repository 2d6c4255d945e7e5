// What the tests of the stepper stage's dialogs share: the positioner state at its start values
// around each test, a dialog opened and cancelled around the test's actions, the texts of the
// boxes shown, and a handshake that returns once the instrument has logged what came before.
#pragma once

#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/pump.h"
#include "secm/positionerstate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace stagetest {

class StageTest : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        positioner::ResetPositionerState();
    }
    void TearDown() override
    {
        positioner::ResetPositionerState();
        RunTest::TearDown();
    }

    /// Opens a dialog of class D, runs act on it and cancels it.
    template <class D>
    void Run(const std::function<void(plat::DialogDriver&, D&)>& act)
    {
        D dialog;
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver, dialog);
            driver.Cancel();
            return plat::kIdCancel;
        });
        (void)dialog.DoModal();
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }
};

/// The texts a control of the dialog shows while act runs, each once where it changes: the control
/// is read at every drain of the message queue that finds a millisecond gone.
inline std::vector<std::string> TextsShownWhile(const plat::Dialog& d, int id, const std::function<void()>& act)
{
    std::vector<std::string> texts;
    std::function<void()> sample = [&] {
        const std::string t = d.GetText(id);
        if (texts.empty() || texts.back() != t)
            texts.push_back(t);
        plat::ScheduleAction(1, sample);
    };
    plat::ScheduleAction(1, sample);
    act();
    plat::ClearScheduledActions();
    const std::string last = d.GetText(id);
    if (texts.empty() || texts.back() != last)
        texts.push_back(last);
    return texts;
}

} // namespace stagetest
