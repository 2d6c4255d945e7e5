// For dialog tests: the bounds of a dialog's fields, each case typed into a freshly opened dialog
// and OK pressed; an accepted value ends the dialog without a box, a refused one keeps it open
// with the system's range message and the focus on the field.
#pragma once

#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ectest {

struct DialogBoundCase
{
    const char* dialog; ///< the name the factory knows the dialog by
    const char* field;
    const char* text;
    const char* message; ///< nullptr: accepted
};

/// Runs every case on a dialog made by make(case.dialog), the boxes going to ui.
inline void ExpectDialogBounds(std::span<const DialogBoundCase> cases,
                               const std::function<std::unique_ptr<plat::Dialog>(const std::string&)>& make,
                               plat::ScriptedUi& ui)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.field + "=" + c.text);
        ui.Reset();
        auto d = make(c.dialog);
        plat::DialogDriver driver(*d);
        driver.Open();
        ASSERT_TRUE(driver.Set(c.field, c.text)) << driver.Error();
        const int result = driver.Ok();
        if (!c.message) {
            EXPECT_EQ(result, plat::kIdOk);
            EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(driver.IsOpen());
        EXPECT_EQ(ui.Boxes().empty() ? std::string() : ui.Boxes().back().text, c.message);
        EXPECT_EQ(d->FocusId(), d->Controls()[static_cast<std::size_t>(driver.Resolve(c.field))].id);
        // Cancel after a refusal ends the dialog as cancelled.
        EXPECT_EQ(driver.Cancel(), plat::kIdCancel);
    }
}

} // namespace ectest
