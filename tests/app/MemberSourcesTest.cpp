// Where the application object's values come from at start-up: each case writes one key of the
// profile with a value other than its default, sets the profile up as the start does and reads
// the member or setting it fills.
#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "macro/CMacro.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/KeepValues.h"
#include "support/TempHome.h"
#include "technique/CM1960.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

class AppSources : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    ectest::TempHome m_home;
    plat::ScriptedUi m_ui;
};

TEST_F(AppSources, StartUpTakesTheProfile)
{
    struct Case
    {
        const char* what;
        const char* section;
        const char* key;
        int value;
        std::function<int(CEcApp&)> member;
        int expected;
    };
    const Case cases[] = {
        { "new version", "CEcApp", "ProgramVersion", 2405, [](CEcApp& a) { return a.m_bNewVersion; }, 1 },
        // The old help takes effect where its file is there.
        { "old help", "CEcApp", "UseOldHelp", 1, [](CEcApp& a) { return a.GetUseOldHelp(); }, 1 },
        { "auto-scan off at start-up", "CEcApp", "AutoscanDisabledOnStartup", 1,
          [](CEcApp& a) {
              a.ExchangeAutoscanSetting(0);
              return a.IsAutoscanOnStartup();
          },
          0 },
        { "configuration changed", "CEcApp", "InstrumentModelExt", 5,
          [](CEcApp& a) {
              a.ExchangeConfigSignature(0);
              return a.IsConfigChanged();
          },
          1 },
        { "technique selector at start-up", "CM1960", "ShowOnStartup", 1, [](CEcApp&) { return CM1960::GetShowOnStartup(); }, 1 },
        { "macro runs on OK", "CMacro", "RunOnOK", 1, [](CEcApp&) { return CMacro::RunOnOK; }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ectest::KeepValues keep;
        keep(CM1960::s_bShowOnStartup);
        keep(CMacro::RunOnOK);
        keep(g_iInstrumentModelExt) = 6;
        CEcApp app;
        const std::string ini = app.GetBasePath() + ".ini";
        std::ofstream(app.GetBasePath() + ".hlp") << "help";
        ASSERT_TRUE(plat::WriteProfileInt(ini, "CEcApp", "InstrumentModel", 1900));
        ASSERT_TRUE(plat::WriteProfileInt(ini, "CEcApp", "InstrumentModelExt", 6));
        ASSERT_TRUE(plat::WriteProfileInt(ini, c.section, c.key, c.value));
        app.SetUpProfile();
        EXPECT_EQ(c.member(app), c.expected);
        EXPECT_TRUE(plat::RemoveFile(ini));
    }
}

} // namespace
