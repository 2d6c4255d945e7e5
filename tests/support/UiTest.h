// For tests that watch the boxes the code shows: a ScriptedUi installed for each test, and the
// texts of the boxes shown so far; answering a file dialog.
#pragma once

#include "platform/ui.h"

#include <gtest/gtest.h>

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
