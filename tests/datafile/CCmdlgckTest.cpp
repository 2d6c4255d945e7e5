// The data-file open dialog with its "Override" box: the box starts in the caller's state and
// the caller reads back what the user left, also after Cancel.
#include "datafile/CCmdlgck.h"

#include "platform/Dialog.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

namespace {

TEST(CCmdlgck, OverrideBoxGoesInAndComesBack)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    plat::FileDialogResult chosen;
    chosen.ok = true;
    chosen.paths = { "/data/background.bin" };
    chosen.checked = false;
    ui.AnswerFile(chosen);
    plat::FileDialogResult cancelled;
    cancelled.checked = true;
    ui.AnswerFile(cancelled);

    CCmdlgck dlg;
    dlg.m_ofn.filter = "Data Files (*.bin) |*.bin||";
    dlg.m_ofn.title = "Background File";
    dlg.m_iOverride = 1;
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    EXPECT_EQ(dlg.GetPathName(), "/data/background.bin");
    EXPECT_EQ(dlg.m_iOverride, 0);
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    EXPECT_EQ(dlg.m_iOverride, 1);
    EXPECT_EQ(dlg.GetPathName(), "/data/background.bin");

    ASSERT_EQ(ui.FileRequests().size(), 2u);
    const plat::FileDialogRequest& asked = ui.FileRequests()[0];
    EXPECT_EQ(asked.checkLabel, "Override");
    EXPECT_TRUE(asked.checked);
    EXPECT_FALSE(ui.FileRequests()[1].checked);
    EXPECT_EQ(asked.title, "Background File");
    EXPECT_FALSE(asked.save);
    EXPECT_FALSE(asked.multiSelect);
    plat::SetUi(nullptr);
}

} // namespace
