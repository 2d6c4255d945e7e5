// Tables of where a dialog's members take their values from: each case gives one source (a field
// of the document or its parameter blocks, a process-wide setting, the stored calibration) a
// value other than its default, runs the document's command that opens the dialog and reads the
// member once the dialog has opened.
//
//   const std::vector<ectest::SourceCase<CCell>> cases = {
//       { "stir time", [](CEcDoc& doc, ectest::KeepValues&) { doc.m_iStirTime = 17; },
//         [](CCell& d) { return d.m_iStirTime; }, 17 },
//   };
//   ectest::OpenThroughCommand(ui, cases, &CEcDoc::OnCell);
#pragma once

#include "doc/CEcDoc.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"
#include "support/KeepValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ectest {

/// One member and its source: give sets the source, member reads what the object took.
template <class D>
struct SourceCase
{
    const char* what;
    std::function<void(CEcDoc&, KeepValues&)> give;
    std::function<double(D&)> member;
    double expected;
};

/// For each case: a new document, the source given, the command run; the member is read once the
/// dialog of class D has opened, and the dialog is cancelled. Values compare as floats.
template <class D>
void OpenThroughCommand(plat::ScriptedUi& ui, const std::vector<SourceCase<D>>& cases, void (CEcDoc::*command)())
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepValues keep;
        CEcDoc doc;
        c.give(doc, keep);
        double seen = NAN;
        ui.OnDialog([&](plat::Dialog& d) {
            auto* dialog = dynamic_cast<D*>(&d);
            if (!dialog)
                return plat::kIdCancel;
            plat::DialogDriver driver(d);
            driver.Open();
            seen = c.member(*dialog);
            return driver.Cancel();
        });
        (doc.*command)();
        EXPECT_FLOAT_EQ(static_cast<float>(seen), static_cast<float>(c.expected));
    }
}

} // namespace ectest
