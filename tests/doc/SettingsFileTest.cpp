// The settings file: the layout a new document writes, a round trip of every value, the read
// rules, other versions, short and damaged files (named, kept aside and replaced), face names,
// a file that another program changes meanwhile, and a file that cannot be written.
#include "doc/SettingsFile.h"

#include "doc/CEcDoc.h"
#include "doc/CSimSettings.h"
#include "doc/Globals.h"
#include "platform/DialogDriver.h"
#include "platform/basepath.h"
#include "platform/codepage.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(plat::ReadFileBytes(path, bytes)) << path;
    return bytes;
}

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// A snapshot of every value the layout holds, as text, to compare two states.
std::vector<std::string> Snapshot(const settingsfile::DocValues& doc)
{
    std::vector<std::string> values;
    settingsfile::ForEachItem(doc, [&](const settingsfile::Item& item) {
        std::string v = item.name;
        v += "=";
        for (int i = 0; i < item.count; ++i) {
            switch (item.kind) {
            case settingsfile::ItemKind::Int:
                v += std::to_string(static_cast<const int*>(item.values)[i]) + ",";
                break;
            case settingsfile::ItemKind::Float:
                v += std::to_string(static_cast<const float*>(item.values)[i]) + ",";
                break;
            case settingsfile::ItemKind::Color:
                v += std::to_string(static_cast<const ColorRef*>(item.values)[i]) + ",";
                break;
            case settingsfile::ItemKind::Font: {
                const LogFont& f = static_cast<const LogFont*>(item.values)[i];
                v += std::to_string(f.m_iHeight) + "/" + std::to_string(f.m_iWidth) + "/"
                    + std::to_string(f.m_iEscapement) + "/" + std::to_string(f.m_iOrientation) + "/"
                    + std::to_string(f.m_iWeight) + "/" + f.m_strFaceName + ",";
                break;
            }
            case settingsfile::ItemKind::Utf16:
                if (i % 2 == 0)
                    v += std::to_string(static_cast<const char16_t*>(item.values)[i / 2]) + ",";
                break;
            case settingsfile::ItemKind::String:
                v += *static_cast<const std::string*>(item.values);
                i = item.count;
                break;
            }
        }
        values.push_back(v);
    });
    return values;
}

// Gives every value of the layout a value of its own.
void Scramble(const settingsfile::DocValues& doc)
{
    int n = 3;
    settingsfile::ForEachItem(doc, [&](const settingsfile::Item& item) {
        for (int i = 0; i < item.count; ++i, ++n) {
            switch (item.kind) {
            case settingsfile::ItemKind::Int:
                static_cast<int*>(item.values)[i] = n;
                break;
            case settingsfile::ItemKind::Float:
                static_cast<float*>(item.values)[i] = static_cast<float>(n) / 8;
                break;
            case settingsfile::ItemKind::Color:
                static_cast<ColorRef*>(item.values)[i] = RgbColor(n, n + 1, n + 2);
                break;
            case settingsfile::ItemKind::Font: {
                LogFont& f = static_cast<LogFont*>(item.values)[i];
                f.m_iHeight = -n;
                f.m_iWidth = n + 1;
                f.m_iEscapement = 900;
                f.m_iOrientation = n + 3;
                f.m_iWeight = 700;
                f.m_strFaceName = "Face " + std::to_string(n) + " Ünïcode";
                break;
            }
            case settingsfile::ItemKind::Utf16:
                if (i % 2 == 0)
                    static_cast<char16_t*>(item.values)[i / 2] = static_cast<char16_t>(u'A' + (n % 26));
                break;
            case settingsfile::ItemKind::String:
                *static_cast<std::string*>(item.values) = "text " + std::to_string(n) + " µA";
                i = item.count;
                break;
            }
        }
    });
    // Keep the values the reader corrects, and those it holds to their fields' bounds, in their
    // valid range: each its own, so that one read into another's place still shows.
    g_iFourElectrode = 0;
    g_iDataPointInterval = 17;
    g_iBaud = 1;
    g_iRecordChoice = 2;
    g_fXScale = 0.25f;
    g_fYScale = 0.375f;
    for (int k = 0; k < 10; ++k) {
        g_iCurveStyle[k] = k + 1;
        g_iCurveSize[k] = k + 11;
    }
    g_iGridStyle = 4;
    g_iAxisThickness = 7;
    g_iColorBar = 5;
    g_iAxisLabelExpr[0] = 1;
    g_iAxisLabelExpr[1] = 0;
    g_iTextSeparator = 2;
    g_iTextSigFigures = 9;
    g_iTextCompare = 123;
    g_iTextSegFrom = 5;
    g_iTextSegTo = 77;
    g_iDataLength = 6;
    g_iComPort = 8;
    g_iLineFrequency = 50;
    g_iQuietCurrentDisplay = 1;
    g_iTriggerMode = 1;
    g_iStirActiveHigh = 0;
    g_iStaticDischarge = 1;
    g_iCursorLock = 1;
    g_iYTitleRotation = 0;
    CSimSettings& sim = *doc.simSetup;
    sim.m_temperature = 37.5f;
    for (int r = 1; r < CSimSettings::kEquationSlots; ++r)
        sim.m_alpha[r] = static_cast<float>(r) / 16;
    for (int i = 1; i < CSimSettings::kSpeciesSlots; ++i) {
        sim.m_conc[i] = static_cast<float>(i) / 4;
        sim.m_diffusion[i] = static_cast<float>(i) * 1e-5f;
    }
}

class SettingsFile : public ::testing::Test
{
protected:
    // Every test leaves the process-wide settings as it found them.
    void SetUp() override
    {
        plat::SetUi(&ui);
        m_saved = WriteBytes();
    }
    void TearDown() override
    {
        ReadBytes(m_saved, 0);
        plat::SetUi(nullptr);
    }

    settingsfile::DocValues Values() { return { &sim, &setup, &mechanism }; }

    std::vector<std::uint8_t> WriteBytes()
    {
        plat::BinaryWriter out;
        settingsfile::Write(out, Values());
        return out.Take();
    }

    static std::vector<std::uint8_t> WriteBytesOf(CEcDoc& doc)
    {
        plat::BinaryWriter out;
        settingsfile::Write(out, { &doc.m_simSetup, &doc.m_setup, &doc.m_strMechanism });
        return out.Take();
    }

    int ReadBytes(const std::vector<std::uint8_t>& bytes, int rules = 1)
    {
        plat::BinaryReader in(bytes.data(), bytes.size());
        return settingsfile::Read(in, Values(), rules);
    }

    ectest::TempHome home;
    plat::ScriptedUi ui;
    CSimSettings sim;
    CParamBlock setup;
    std::string mechanism;
    std::vector<std::uint8_t> m_saved;
};

} // namespace

TEST_F(SettingsFile, NewDocumentWritesTheLayout)
{
    const std::string path = plat::BasePath() + ".cfg";
    {
        CEcDoc doc;
        EXPECT_EQ(doc.m_strCfgFound, path);
    }
    const std::vector<std::uint8_t> b = FileBytes(path);
    ASSERT_GT(b.size(), 1208u + 8 * 22);
    EXPECT_EQ(I32At(b, 0), 62080);
    EXPECT_EQ(I32At(b, 4), 41);
    EXPECT_EQ(I32At(b, 8), 1);           // printer baseline shown
    EXPECT_EQ(I32At(b, 540), 60);        // line frequency
    EXPECT_EQ(I32At(b, 1104), 0xFFFFFF); // white background
    // Font 0 at 1208: height -15, then "Arial Narrow" as 12 characters in 12 bytes.
    EXPECT_EQ(I32At(b, 1208), -15);
    EXPECT_EQ(b[1224] | (b[1225] << 8), 400);
    EXPECT_EQ(I32At(b, 1226), 12);
    EXPECT_EQ(std::string(b.begin() + 1230, b.begin() + 1242), std::string("A\0r\0i\0a\0l\0 \0", 12));
    // Font 1 follows at 1208 + 22 + 12.
    EXPECT_EQ(I32At(b, 1242), -21);
}

TEST_F(SettingsFile, EveryValueSurvivesWriteAndRead)
{
    Scramble(Values());
    const std::vector<std::string> written = Snapshot(Values());
    const std::vector<std::uint8_t> bytes = WriteBytes();

    Scramble(Values());
    g_iDataPointInterval = 3;
    ASSERT_NE(Snapshot(Values()), written);
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(Snapshot(Values()), written);
}

TEST_F(SettingsFile, ReadRulesCorrectTheirValues)
{
    g_iFourElectrode = 1;
    g_iDataPointInterval = 1500;
    g_iBaud = 2;
    g_iRecordChoice = 0; // as earlier versions could keep it
    const std::vector<std::uint8_t> bytes = WriteBytes();
    EXPECT_EQ(I32At(bytes, 224), 1);
    EXPECT_EQ(I32At(bytes, 556), 1500);
    EXPECT_EQ(I32At(bytes, 708), 2);
    EXPECT_EQ(I32At(bytes, 696), 0);

    ASSERT_EQ(ReadBytes(bytes, 0), 1);
    EXPECT_EQ(g_iDataPointInterval, 1500); // as stored, for dumps
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(g_iFourElectrode, 0);
    EXPECT_EQ(g_iDataPointInterval, 1);
    EXPECT_EQ(g_iBaud, 0);
    EXPECT_EQ(g_iRecordChoice, 3);
}

// What the read rules corrected is written back at the next write, not the file's own value.
TEST_F(SettingsFile, ValuesTheReadRulesCorrectAreWrittenBack)
{
    {
        CEcDoc first;
        g_iDataPointInterval = 1500;
        g_iBaud = 2;
        ASSERT_TRUE(first.WriteSettingsFile(1));
    }
    const std::string path = plat::BasePath() + ".cfg";
    ASSERT_EQ(I32At(FileBytes(path), 556), 1500);
    {
        CEcDoc next;
        EXPECT_EQ(g_iDataPointInterval, 1);
        ASSERT_TRUE(next.WriteSettingsFile(1));
    }
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    EXPECT_EQ(I32At(bytes, 556), 1);
    EXPECT_EQ(I32At(bytes, 708), 0);
}

// A number that the dialog of its field would refuse keeps the value in force before the reading;
// the other values are taken, and the first refused one is said.
TEST_F(SettingsFile, ValuesOutsideTheirFieldsKeepTheValuesInForce)
{
    struct Case
    {
        std::size_t at;
        std::int32_t word;
        const int* intValue;
        const float* floatValue;
        const char* damage;
    };
    const Case cases[] = {
        { 748,
          0,
          nullptr,
          &g_fXScale,
          "holds 0 for the X Scale of Graph Options, which it refuses (Enter a number between 0.1 and 1.)" },
        { 600,
          1000000000,
          &g_iCurveSize[0],
          nullptr,
          "holds 1000000000 for a curve size of Color and Legend, which it refuses (Enter an integer between 1 and "
          "32.)" },
        { 552,
          0,
          &g_iTextSigFigures,
          nullptr,
          "holds 0 for the significant figures of Text File Format, which it refuses (Enter an integer between 3 and "
          "10.)" },
        { 544,
          40,
          &g_iDataLength,
          nullptr,
          "holds 40 for the data length of System, which it refuses (Enter an integer between 0 and 7.)" },
        { 540,
          55,
          &g_iLineFrequency,
          nullptr,
          "holds 55 for the Line Frequency of System, which it refuses (Choose 50 Hz or 60 Hz.)" },
        { 188,
          5,
          &g_iStirActiveHigh,
          nullptr,
          "holds 5 for the stir line's Active High or Low of Cell, which it refuses (Enter an integer between 0 and "
          "1.)" },
        { 676,
          -1,
          &g_iYTitleRotation,
          nullptr,
          "holds -1 for the Y title rotation of Font, which it refuses (Enter an integer between 0 and 1.)" },
    };
    g_iComPort = 4;
    std::vector<std::uint8_t> good = WriteBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::vector<std::uint8_t> bytes = good;
        PutI32(bytes, c.at, c.word);
        const float before = c.floatValue ? *c.floatValue : static_cast<float>(*c.intValue);
        g_iComPort = 1;
        std::string damage;
        plat::BinaryReader in(bytes.data(), bytes.size());
        EXPECT_EQ(settingsfile::Read(in, Values(), 1, &damage), settingsfile::kValuesHeld);
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(c.floatValue ? *c.floatValue : static_cast<float>(*c.intValue), before);
        EXPECT_EQ(g_iComPort, 4);
    }

    // The port: 1..9 of the dialog's buttons and 10..12 that the automatic scan stores are taken;
    // a port 0 or 13 keeps the one in force.
    const struct
    {
        std::int32_t stored;
        int read;
        const char* damage;
    } ports[] = {
        { 12, 12, "" },
        { 10, 10, "" },
        { 0, 2, "holds 0 for the Com Port of System, which it refuses (Enter an integer between 1 and 12.)" },
        { 13, 2, "holds 13 for the Com Port of System, which it refuses (Enter an integer between 1 and 12.)" },
    };
    for (const auto& p : ports) {
        SCOPED_TRACE(p.stored);
        std::vector<std::uint8_t> bytes = good;
        PutI32(bytes, 536, p.stored);
        g_iComPort = 2;
        std::string damage;
        plat::BinaryReader in(bytes.data(), bytes.size());
        EXPECT_EQ(settingsfile::Read(in, Values(), 1, &damage), *p.damage ? settingsfile::kValuesHeld : 1);
        EXPECT_EQ(damage, p.damage);
        EXPECT_EQ(g_iComPort, p.read);
    }
}

TEST_F(SettingsFile, OtherVersionReadsNothingAndIsRewrittenAs41)
{
    g_iComPort = 4;
    std::vector<std::uint8_t> bytes = WriteBytes();
    PutI32(bytes, 4, 40);
    const std::string path = plat::BasePath() + ".cfg";
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));

    g_iComPort = 2;
    {
        CEcDoc doc;
        EXPECT_EQ(g_iComPort, 2);
    }
    const std::vector<std::uint8_t> rewritten = FileBytes(path);
    EXPECT_EQ(I32At(rewritten, 4), 41);
    EXPECT_EQ(I32At(rewritten, 536), 2);

    PutI32(bytes, 4, 41);
    PutI32(bytes, 0, 62081);
    EXPECT_EQ(ReadBytes(bytes), 0);
    EXPECT_EQ(g_iComPort, 2);
}

TEST_F(SettingsFile, ShortFileKeepsTheValuesPastItsEnd)
{
    g_iComPort = 5;
    g_iLineFrequency = 50;
    std::vector<std::uint8_t> bytes = WriteBytes();
    bytes.resize(540); // ends after the COM port word
    g_iComPort = 1;
    g_iLineFrequency = 60;
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(g_iComPort, 5);
    EXPECT_EQ(g_iLineFrequency, 60);
}

TEST_F(SettingsFile, DamagedLengthsStopTheReading)
{
    g_strDataFolder = "/data";
    g_fontItem[1].m_iHeight = -21;
    std::vector<std::uint8_t> bytes = WriteBytes();
    // Font 0's face-name count of 64 exceeds the reader's buffer.
    PutI32(bytes, 1208 + 18, 64);
    g_fontItem[1].m_iHeight = -99;
    g_strDataFolder = "/kept";
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(g_fontItem[1].m_iHeight, -99);
    EXPECT_EQ(g_strDataFolder, "/kept");
}

TEST_F(SettingsFile, EmptyStringKeepsTheValue)
{
    g_strDataFolder.clear();
    g_strMacroText = "run";
    const std::vector<std::uint8_t> bytes = WriteBytes();
    g_strDataFolder = "/home/user/data";
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(g_strDataFolder, "/home/user/data");
    EXPECT_EQ(g_strMacroText, "run");
}

// The font record keeps n bytes of an n-character name; readers of version 41 lay them over the
// name they hold. Files written here carry the whole names too, so any face name comes back.
TEST_F(SettingsFile, FaceNamesSurviveWholeAndOldFilesReadAsBefore)
{
    g_fontItem[0].m_strFaceName = "Verdana";
    g_fontItem[2].m_strFaceName = "Arial";
    const std::vector<std::uint8_t> bytes = WriteBytes();
    // "Verdana": n = 7, then the first 7 bytes of its UTF-16 form.
    EXPECT_EQ(I32At(bytes, 1208 + 18), 7);
    EXPECT_EQ(std::string(bytes.begin() + 1230, bytes.begin() + 1237), std::string("V\0e\0r\0d", 7));

    g_fontItem[0].m_strFaceName = "Arial Narrow";
    g_fontItem[2].m_strFaceName = "Arial";
    ASSERT_EQ(ReadBytes(bytes), 1);
    EXPECT_EQ(g_fontItem[0].m_strFaceName, "Verdana");
    EXPECT_EQ(g_fontItem[2].m_strFaceName, "Arial");

    // A file as version-41 writers leave it: no whole names after the strings.
    std::vector<std::uint8_t> old = bytes;
    plat::BinaryReader walk(old.data(), old.size());
    ASSERT_EQ(settingsfile::Read(walk, Values()), 1);
    std::size_t end = old.size();
    for (const LogFont& f : g_fontItem)
        end -= 4 + plat::Utf8ToUtf16Le(f.m_strFaceName).size();
    old.resize(end - 4);
    g_fontItem[0].m_strFaceName = "Arial Narrow";
    g_fontItem[2].m_strFaceName = "Arial";
    ASSERT_EQ(ReadBytes(old), 1);
    EXPECT_EQ(g_fontItem[0].m_strFaceName, "Verdl N"); // 7 bytes over "Arial Narrow"
    EXPECT_EQ(g_fontItem[2].m_strFaceName, "Arial");   // 5 bytes over "Arial" give it back
}

// A file there that cannot be read whole is named once with what is used instead; a document
// that writes the settings keeps it beside as "<file>.bad" and puts a whole file in its place,
// one that does not (a tool's) leaves it. A missing file is no damage and says nothing.
TEST_F(SettingsFile, DamagedFileIsNamedKeptAsBadAndReplaced)
{
    const std::string path = plat::BasePath() + ".cfg";
    g_iComPort = 5;
    const std::vector<std::uint8_t> whole = WriteBytes();
    std::vector<std::uint8_t> version40 = whole;
    PutI32(version40, 4, 40);
    std::vector<std::uint8_t> badLength = whole;
    PutI32(badLength, 1208 + 18, 64); // font 0's face-name count
    std::vector<std::uint8_t> huge = whole;
    huge.resize(settingsfile::kMaxFileBytes + 1);
    std::vector<std::uint8_t> noise(3000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    const std::string defaults = "the default settings are used";
    const std::string partly = "the settings before that byte are used, the defaults after it";
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string why;
        const std::string& instead;
        int port;
    };
    const Case cases[] = {
        { "empty", {}, "is empty", defaults, 1 },
        { "random bytes", noise, "is not a settings file", defaults, 1 },
        { "all zeros", std::vector<std::uint8_t>(2000), "is not a settings file", defaults, 1 },
        { "version 40", version40, "is a settings file of version 40, not 41", defaults, 1 },
        { "cut after the port", { whole.begin(), whole.begin() + 540 }, "is cut short at byte 540", partly, 5 },
        { "a damaged length", badLength, "holds a damaged length at byte 1230", partly, 5 },
        { "huge", huge, "is too large for a settings file (4194305 bytes)", defaults, 1 },
    };
    (void)plat::TakeFileNotices();
    // Every damaged file is kept: the first as FILE.bad, each later one as FILE.bad.1, .2 ...
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plat::WriteFileAtomic(path, c.bytes.data(), c.bytes.size()));
        g_iComPort = 1;
        {
            CEcDoc doc;
            EXPECT_EQ(g_iComPort, c.port);
        }
        const std::string bad = path + ".bad" + (kept.empty() ? "" : "." + std::to_string(kept.size()));
        EXPECT_EQ(plat::TakeFileNotices(),
                  std::vector<std::string>{ path + " " + c.why + "; " + c.instead + ", and the file is kept as " + bad
                                            + "." });
        kept.push_back(bad);
        EXPECT_EQ(I32At(FileBytes(path), 4), 41);
        EXPECT_TRUE(ui.Boxes().empty());
    }
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(FileBytes(kept[k]), cases[k].bytes) << kept[k];

    // A folder in the file's place goes aside too, beside the older files kept; so does a link to
    // nothing.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    {
        CEcDoc doc;
    }
    const std::string folderKept = path + ".bad." + std::to_string(kept.size());
    EXPECT_EQ(plat::TakeFileNotices(),
              std::vector<std::string>{ path + " is a folder, not a settings file; " + defaults
                                        + ", and the file is kept as " + folderKept + "." });
    EXPECT_TRUE(std::filesystem::is_directory(folderKept));
    EXPECT_EQ(I32At(FileBytes(path), 0), 62080);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(path + ".nowhere", path);
    {
        CEcDoc doc;
    }
    const std::string linkKept = path + ".bad." + std::to_string(kept.size() + 1);
    EXPECT_EQ(plat::TakeFileNotices(),
              std::vector<std::string>{ path + " is a link to nothing; " + defaults + ", and the file is kept as "
                                        + linkKept + "." });
    EXPECT_TRUE(std::filesystem::is_symlink(linkKept));
    EXPECT_EQ(I32At(FileBytes(path), 0), 62080);

    // A document that does not write the settings names the file and leaves it.
    std::filesystem::remove_all(folderKept);
    std::filesystem::remove(linkKept);
    for (const std::string& bad : kept)
        std::filesystem::remove(bad);
    ASSERT_TRUE(plat::WriteFileAtomic(path, noise.data(), noise.size()));
    CEcDoc::KeepSettingsFile(true);
    {
        CEcDoc doc;
        CEcDoc second;
    }
    CEcDoc::KeepSettingsFile(false);
    EXPECT_EQ(plat::TakeFileNotices(), std::vector<std::string>{ path + " is not a settings file; " + defaults + "." });
    EXPECT_EQ(FileBytes(path), noise);
    EXPECT_FALSE(plat::PathTaken(path + ".bad"));

    // Missing: a new file, nothing said.
    std::filesystem::remove(path);
    {
        CEcDoc doc;
    }
    EXPECT_TRUE(plat::TakeFileNotices().empty());
    EXPECT_EQ(I32At(FileBytes(path), 0), 62080);
}

// Programs that share the file keep what each changed: a document's write takes, of every setting
// it has not changed since it read or wrote the file, what another program wrote there meanwhile.
// What both changed is the last writer's; a file that is no settings file is written over whole.
TEST_F(SettingsFile, WriteKeepsWhatAnotherProgramChanged)
{
    const std::string path = plat::BasePath() + ".cfg";
    CEcDoc doc;
    const std::int32_t lineFrequency = g_iLineFrequency;
    std::vector<std::uint8_t> theirs = FileBytes(path);
    PutI32(theirs, 540, lineFrequency == 50 ? 60 : 50);
    PutI32(theirs, 536, 7);
    ASSERT_TRUE(plat::WriteFileAtomic(path, theirs.data(), theirs.size()));

    g_iComPort = 3;
    g_crBackground = 0x123456;
    ASSERT_EQ(doc.WriteSettingsFile(0), 1);
    std::vector<std::uint8_t> merged = FileBytes(path);
    EXPECT_EQ(I32At(merged, 540), I32At(theirs, 540));
    EXPECT_EQ(I32At(merged, 536), 3);
    EXPECT_EQ(I32At(merged, 1104), 0x123456);
    EXPECT_EQ(merged.size(), theirs.size());
    EXPECT_EQ(g_iLineFrequency, lineFrequency);

    // Written again without a change of its own, the document still leaves the other's value.
    PutI32(merged, 540, 55);
    ASSERT_TRUE(plat::WriteFileAtomic(path, merged.data(), merged.size()));
    ASSERT_EQ(doc.WriteSettingsFile(0), 1);
    EXPECT_EQ(I32At(FileBytes(path), 540), 55);

    const std::string noise = "no settings file";
    ASSERT_TRUE(plat::WriteFileAtomic(path, noise.data(), noise.size()));
    ASSERT_EQ(doc.WriteSettingsFile(0), 1);
    EXPECT_EQ(FileBytes(path), WriteBytesOf(doc));
}

TEST_F(SettingsFile, UnwritableFileIsReportedAndSkipped)
{
    CEcDoc doc;
    ui.Reset();
    doc.m_strCfgFound = home.Path() + "/missing/folder/ecstudio.cfg";
    EXPECT_EQ(doc.WriteSettingsFile(0), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    // The box names the file and why it was not written.
    EXPECT_EQ(ui.Boxes()[0].text,
              "Can not open file for write.\n" + doc.m_strCfgFound + ": its lock file " + doc.m_strCfgFound
                  + ".lock cannot be made (No such file or directory)");
    doc.m_strCfgFound.clear();
    ui.Reset();
}

// The macro text that Control > Macro Command leaves (OK, without a run) is the next start's: a
// document made after it, which reads the settings file, keeps it in force, and so does every
// document's write at the end.
TEST_F(SettingsFile, MacroTextOfTheEditorOutlivesALaterDocument)
{
    g_strMacroText = "# welcome\n";
    auto first = std::make_unique<CEcDoc>();
    ui.OnDialog([](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        EXPECT_TRUE(driver.Run("set Macro Command Editor=\"beep\"; ok")) << driver.Error();
        return driver.Result();
    });
    first->OnMacroCommand();
    ui.OnDialog({});
    ASSERT_EQ(g_strMacroText, "beep\n");

    auto later = std::make_unique<CEcDoc>();
    EXPECT_EQ(g_strMacroText, "beep\n");
    first.reset();
    later.reset();
    g_strMacroText = "# welcome\n";
    CEcDoc next;
    EXPECT_EQ(g_strMacroText, "beep\n");
}
