// The application object's profile: the new UTF-16 INI file, the version and configuration
// signature read with two defaults, exit writing the section "CEcApp", binary values, the help
// mode, the default macro text.
#include "app/CEcApp.h"
#include "doc/Globals.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"
#include "technique/CM1960.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class EcApp : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    std::string Ini() const { return app.GetBasePath() + ".ini"; }
    int IniInt(const std::string& key, int def = -1) const { return plat::GetProfileInt(Ini(), "CEcApp", key, def); }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CEcApp app;
};

} // namespace

TEST_F(EcApp, FirstStartCreatesUtf16ProfileAndExitWritesTheSection)
{
    app.SetUpProfile();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(Ini(), bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{ 0x20, 0x00, 0x20, 0x00 }));
    EXPECT_EQ(app.IsNewVersion(), 1);
    EXPECT_EQ(app.KeepsSavedLayout(), 0);
    app.ExchangeConfigSignature(0);
    EXPECT_EQ(app.IsConfigChanged(), 1);

    g_iInstrumentModelExt = 6;
    app.ExitInstance();
    EXPECT_EQ(IniInt("ProgramVersion"), 2406);
    EXPECT_EQ(IniInt("InstrumentModel"), 1900);
    EXPECT_EQ(IniInt("InstrumentModelExt"), 6);
    EXPECT_EQ(IniInt("UseOldHelp"), 0);
    EXPECT_EQ(IniInt("HideWin8PinTipOnStartup"), 0);
    EXPECT_EQ(IniInt("AutoscanDisabledOnStartup"), 0);
    ASSERT_TRUE(plat::ReadFileBytes(Ini(), bytes));
    EXPECT_EQ(bytes[1], 0x00); // still UTF-16LE

    // The next start finds this build's profile and keeps the saved layout.
    CEcApp next;
    next.SetUpProfile();
    EXPECT_EQ(next.IsNewVersion(), 0);
    EXPECT_EQ(next.KeepsSavedLayout(), 1);
    next.ExchangeConfigSignature(0);
    EXPECT_EQ(next.IsConfigChanged(), 0);
}

TEST_F(EcApp, OlderProgramVersionsResetTheLayout)
{
    for (int version : { 2405, 1000 }) {
        ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CEcApp", "ProgramVersion", version));
        app.SetUpProfile();
        EXPECT_EQ(app.m_bNewVersion, 1) << version;
        EXPECT_EQ(app.m_bResetLayout, 1) << version;
    }
}

TEST_F(EcApp, SignatureReadWithTwoDefaults)
{
    struct Case
    {
        const char* what;
        const char* model; ///< nullptr: missing
        const char* revision;
        int programRevision; ///< the revision the program runs with
        int changed;
    };
    // The two defaults that tell a missing entry are values too: stored, they are present, and a
    // revision equal to the program's is no change (read as missing it would be one).
    const Case cases[] = {
        { "both present and equal", "1900", "6", 6, 0 },
        { "revision missing", "1900", nullptr, 6, 1 },
        { "model missing", nullptr, "6", 6, 1 },
        { "other revision", "1900", "5", 6, 1 },
        { "a stored 30359 is present (and equal)", "1900", "30359", 30359, 0 },
        { "a stored 30360 is present (and equal)", "1900", "30360", 30360, 0 },
        { "a missing revision is no 30359", "1900", nullptr, 30359, 1 },
    };
    g_iInstrumentModelExt = 6;
    app.SetUpProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_iInstrumentModelExt = c.programRevision;
        EXPECT_TRUE(plat::DeleteProfileSection(Ini(), "CEcApp"));
        if (c.model) {
            EXPECT_TRUE(plat::WriteProfileString(Ini(), "CEcApp", "InstrumentModel", c.model));
        }
        if (c.revision) {
            EXPECT_TRUE(plat::WriteProfileString(Ini(), "CEcApp", "InstrumentModelExt", c.revision));
        }
        app.ExchangeConfigSignature(0);
        EXPECT_EQ(app.IsConfigChanged(), c.changed);
    }
    g_iInstrumentModelExt = 6;
}

TEST_F(EcApp, AutoscanSettingIsWrittenAtOnce)
{
    app.SetUpProfile();
    app.SetAutoscanOnStartup(0);
    EXPECT_EQ(app.IsAutoscanOnStartup(), 0);
    EXPECT_EQ(IniInt("AutoscanDisabledOnStartup"), 1);
    app.SetAutoscanOnStartup(1);
    EXPECT_EQ(IniInt("AutoscanDisabledOnStartup"), 0);
}

TEST_F(EcApp, SelectorAndMacroSettingsLoadAndSave)
{
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CM1960", "ShowOnStartup", 1));
    ASSERT_TRUE(plat::WriteProfileString(Ini(), "CM1960", "Categories", "PotentialSweep|Other|"));
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CM1960", "ExpandCategoryPotentialSweep", 1));
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CMacro", "RunOnOK", 1));
    app.SetUpProfile();
    EXPECT_EQ(CM1960::GetShowOnStartup(), 1);
    EXPECT_EQ(CM1960::s_expanded["PotentialSweep"], 1);
    EXPECT_EQ(CM1960::s_expanded["Other"], 0);
    app.ExitInstance();
    EXPECT_EQ(plat::GetProfileString(Ini(), "CM1960", "Categories", ""), "Other|PotentialSweep|");
    EXPECT_EQ(plat::GetProfileInt(Ini(), "CMacro", "RunOnOK", 0), 1);
    CM1960::s_bShowOnStartup = 0;
    CM1960::s_expanded.clear();
}

// Two writers of one profile: another program (ecctl here, as a second instance would) changes
// keys while the application runs. At exit the application writes the keys it changed, leaves the
// others' changes, and a key changed by both takes its value; a key nobody changed stays.
TEST_F(EcApp, ExitWritesOnlyTheKeysThisSessionChanged)
{
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CM1960", "AlwaysShowParams", 0));
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CM1960", "ShowOnStartup", 0));
    ASSERT_TRUE(plat::WriteProfileInt(Ini(), "CM1960", "DefaultTechnique", 5));
    app.SetUpProfile();
    app.LoadStdProfileSettings(8);

    const auto set = [&](const char* key, const char* value) {
        return ectest::RunEcctl("ini set '" + Ini() + "' CM1960 " + key + " " + value).status;
    };
    ASSERT_EQ(set("ShowOnStartup", "1"), 0);
    ASSERT_EQ(set("DefaultTechnique", "7"), 0);
    ASSERT_EQ(set("ViewAsTree", "1"), 0);
    ASSERT_EQ(ectest::RunEcctl("ini set '" + Ini() + "' 'Recent File List' File1 /x/other.bin").status, 0);
    CM1960::s_bAlwaysShowParams = 1;
    CM1960::s_iDefaultTechnique = 9;
    app.ExitInstance();

    const auto get = [&](const char* key) { return plat::GetProfileInt(Ini(), "CM1960", key, -1); };
    EXPECT_EQ(get("AlwaysShowParams"), 1); // this session's change
    EXPECT_EQ(get("ShowOnStartup"), 1);    // the other program's change stands
    EXPECT_EQ(get("DefaultTechnique"), 9); // changed by both: this session's value
    EXPECT_EQ(get("ViewAsTree"), 1);       // added by the other program while missing here
    EXPECT_EQ(get("RunNow"), 0);           // missing and changed by no one: written as before
    EXPECT_EQ(plat::GetProfileString(Ini(), "Recent File List", "File1", ""), "/x/other.bin");
    CM1960::s_bAlwaysShowParams = 0;
    CM1960::s_iDefaultTechnique = 0;
}

// Toolbar states are long letter strings: far longer than a fixed profile buffer, two letters
// "A".."P" per byte, low nibble first.
TEST_F(EcApp, LongAndBinaryProfileValues)
{
    app.SetUpProfile();
    const std::string longValue(100000, 'A');
    EXPECT_TRUE(app.WriteProfileString("MFCToolBar_1", "Buttons", longValue));
    EXPECT_EQ(app.GetProfileString("MFCToolBar_1", "Buttons"), longValue);

    std::vector<std::uint8_t> data;
    EXPECT_TRUE(app.WriteProfileString("MFCToolBar_1", "Buttons", std::string("BAPP")));
    EXPECT_EQ(app.GetProfileBinary("MFCToolBar_1", "Buttons", data), 1);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{ 0x01, 0xFF }));

    for (const char* bad : { "", "BAP", "BZ" }) {
        EXPECT_TRUE(app.WriteProfileString("MFCToolBar_1", "Buttons", std::string(bad)));
        EXPECT_EQ(app.GetProfileBinary("MFCToolBar_1", "Buttons", data), 0) << bad;
        EXPECT_TRUE(data.empty());
    }
}

TEST_F(EcApp, OldHelpWithoutItsFileStaysOff)
{
    app.SetUpProfile();
    app.OnOldHelp();
    EXPECT_EQ(app.GetUseOldHelp(), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error: File Not Found");
    EXPECT_EQ(ui.Boxes()[0].text, app.GetBasePath() + ".hlp");
    EXPECT_EQ(app.GetHelpFilePath(), app.GetBasePath() + ".chm");
}

TEST_F(EcApp, DefaultMacroText)
{
    const std::string text = CEcApp::GetDefaultMacroText();
    EXPECT_EQ(text.rfind("# Welcome to Macro Command!\r\n#\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\nfor: 3       ; comments following ';' are also ignored\r\n  beep\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n# Run a CV"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 15), "run\r\ndummyoff\r\n");
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n", 0) + 1);
}
