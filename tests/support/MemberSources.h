// Tables of where a dialog's members take their values from: each case gives one source (a field
// of the document or its parameter blocks, a process-wide setting, the stored calibration) a
// value other than the one the member starts with, runs the document's command that opens the
// dialog and reads the member once the dialog has opened. A case whose value a new object holds
// already would pass without the copy it checks: the harness refuses it.
//
//   const std::vector<ectest::SourceCase<CCell>> cases = {
//       { "stir time", [](CEcDoc& doc, ectest::KeepValues&) { doc.m_iStirTime = 17; },
//         [](CCell& d) { return d.m_iStirTime; }, 17 },
//   };
//   ectest::OpenThroughCommand(ui, cases, &CEcDoc::OnCell);
#pragma once

#include "doc/CEcDoc.h"
#include "platform/DialogDriver.h"
#include "platform/basepath.h"
#include "platform/ui.h"
#include "support/KeepValues.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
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

/// The object a case's member is compared with before any source is given: a default-constructed
/// D. A class built with arguments only gives its own.
template <class D>
struct NewObject
{
    static std::unique_ptr<D> Make() { return std::make_unique<D>(); }
};

/// Refuses a case whose expected value is what a new object holds already: such a case passes
/// without the copy it checks, and its source needs another value.
template <class D>
void ExpectUnlikeNew(const std::vector<SourceCase<D>>& cases)
{
    const std::unique_ptr<D> fresh = NewObject<D>::Make();
    for (const auto& c : cases) {
        EXPECT_NE(static_cast<float>(c.member(*fresh)), static_cast<float>(c.expected))
            << c.what << ": a new object holds this value already; give the source another";
    }
}

/// Until the next OnDialog: a dialog of class D that opens is read by read once it has opened
/// and is cancelled; any other dialog is cancelled.
template <class D, class Read>
void ReadWhenOpened(plat::ScriptedUi& ui, Read read)
{
    ui.OnDialog([read](plat::Dialog& d) {
        auto* dialog = dynamic_cast<D*>(&d);
        if (!dialog)
            return plat::kIdCancel;
        plat::DialogDriver driver(d);
        driver.Open();
        read(*dialog);
        return driver.Cancel();
    });
}

/// For each case: a new document, the source given, the command run (a member function of the
/// document or anything invocable with it); the member is read once the dialog of class D has
/// opened, and the dialog is cancelled. Values compare as floats. Cases whose value a new object
/// holds already are refused.
template <class D, class Command>
void OpenThroughCommand(plat::ScriptedUi& ui, const std::vector<SourceCase<D>>& cases, Command command)
{
    ExpectUnlikeNew(cases);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepValues keep;
        CEcDoc doc;
        c.give(doc, keep);
        double seen = NAN;
        ReadWhenOpened<D>(ui, [&](D& dialog) { seen = c.member(dialog); });
        std::invoke(command, doc);
        EXPECT_FLOAT_EQ(static_cast<float>(seen), static_cast<float>(c.expected));
    }
}

/// Documents and their dialogs on a scripted UI in a home of their own, without a settings file
/// left behind.
class DocumentDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(plat::BasePath() + ".cfg", ec);
        plat::SetUi(nullptr);
    }

    TempHome m_home;
    plat::ScriptedUi m_ui;
};

} // namespace ectest
