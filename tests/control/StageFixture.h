// What the tests of the stepper stage's dialogs share: the positioner state at its start values
// around each test, a dialog opened and cancelled around the test's actions, the texts of the
// boxes shown, and a handshake that returns once the instrument has logged what came before.
#pragma once

#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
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

} // namespace stagetest
