// For tests that watch the boxes the code shows: a ScriptedUi installed for each test, and the
// texts of the boxes shown so far; answering a file dialog.
#pragma once

#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ectest {

/// Queues the answer OK with these paths for the next file dialog ui shows.
inline void AnswerFiles(plat::ScriptedUi& ui, std::vector<std::string> paths)
{
    plat::FileDialogResult chosen;
    chosen.ok = true;
    chosen.paths = std::move(paths);
    ui.AnswerFile(std::move(chosen));
}

/// A host that hands boxes, beeps and dialogs on to another scripted host, and tells each box's text to a
/// check first, while the box would stand.
class WatchedUi : public plat::ScriptedUi
{
public:
    WatchedUi(plat::ScriptedUi& inner, std::function<void(const std::string& text)> check)
        : m_inner(inner)
        , m_check(std::move(check))
    { }
    plat::Answer MessageBox(const plat::MessageBoxRequest& request) override
    {
        m_check(request.text);
        return m_inner.MessageBox(request);
    }
    void Beep(plat::BeepKind kind) override { m_inner.Beep(kind); }
    int RunDialog(plat::Dialog& dialog) override { return m_inner.RunDialog(dialog); }

private:
    plat::ScriptedUi& m_inner;
    std::function<void(const std::string&)> m_check;
};

class UiTest : public testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    plat::ScriptedUi ui;
};

} // namespace ectest
