// For dialog tests: a ScriptedUi that answers every modal dialog by opening it in
// the headless driver, letting a check look at it and running the script given for its resource
// id ("ok" when none; its pick statements answer the colour and font choosers), letting a second
// check look at it after the script; a dialog the script leaves open counts as cancelled.
#pragma once

#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ectest {

class DialogScript : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ui.OnDialog([this](plat::Dialog& d) {
            opened.push_back(d.ResourceId());
            plat::DialogDriver driver(d);
            driver.SetPickHandler(
                [this](const std::string& answer, std::string& error) { return ui.QueuePick(answer, error); });
            driver.Open();
            if (const auto check = inspect.find(d.ResourceId()); check != inspect.end() && check->second)
                check->second(driver);
            const std::string& script = scripts.count(d.ResourceId()) ? scripts[d.ResourceId()] : "ok";
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            if (const auto check = after.find(d.ResourceId()); check != after.end() && check->second)
                check->second(driver);
            return driver.Ended() ? driver.Result() : plat::kIdCancel;
        });
    }

    std::map<int, std::string> scripts;
    std::map<int, std::function<void(plat::DialogDriver&)>> inspect;
    std::map<int, std::function<void(plat::DialogDriver&)>> after;
    std::vector<int> opened;
};

} // namespace ectest
