// INI profile: the exact bytes of a new profile, round trips, names ignoring case, the
// two-defaults test for missing entries, deletes, enumeration, binary values, hand-edited
// files and damaged ones; lock files that cannot serve and one wait for a lock held meanwhile.
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/filenotices.h"
#include "platform/files.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A failed read gives a marker text rather than an empty string, so a missing file and an empty
// one compare differently.
std::string FileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes))
        return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

// Puts raw bytes in place without going through the profile functions, so a test chooses the
// encoding and the damage itself. The assertion returns from this helper only: after a failure the
// calling test is marked failed but goes on.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(plat::WriteFileAtomic(path, bytes.data(), bytes.size()));
}

// Adds no byte-order mark. Tests that want one put it in front themselves.
std::string Utf16(const std::string& utf8)
{
    return plat::Utf8ToUtf16Le(utf8);
}

class Profile : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this initializer gives each one its own
    // folder. The folder exists but the profile does not, until a test writes it.
    std::string m_file = ectest::MakeTempDir("profile") + "/ecstudio.ini";
};

TEST_F(Profile, FirstStartBytesAndFirstWrite)
{
    ASSERT_TRUE(plat::CreateProfileFile(m_file));
    // Two blanks in UTF-16LE, without a byte-order mark. The length 4 must be given, since the
    // literal holds zero bytes and would otherwise end after the first blank.
    EXPECT_EQ(FileBytes(m_file), std::string("\x20\x00\x20\x00", 4));
    EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "ProgramVersion", 0), 0);

    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "ProgramVersion", 2406));
    ASSERT_TRUE(plat::WriteProfileString(m_file, "CEcApp", "UseOldHelp", "0"));
    ASSERT_TRUE(plat::WriteProfileString(m_file, "CMacro", "RunOnOK", "1"));
    // The two blanks stay as the first line and now get a line end. Sections follow in the order
    // of their first write, and UseOldHelp joins the section that ProgramVersion opened.
    EXPECT_EQ(FileBytes(m_file),
              Utf16("  \r\n[CEcApp]\r\nProgramVersion=2406\r\nUseOldHelp=0\r\n[CMacro]\r\nRunOnOK=1\r\n"));

    // An existing profile is left alone.
    ASSERT_TRUE(plat::CreateProfileFile(m_file));
    // CreateProfileFile reports success for a file that is already there, so the stored number,
    // not the result, shows that nothing was reset.
    EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "ProgramVersion", 0), 2406);
}

TEST_F(Profile, ValuesReadBackAsWritten)
{
    // Reading a line drops the blanks around a value and a pair of quotes around it, as the test
    // of hand-edited files shows, so values that have these themselves must be protected when
    // written. The literal before "A" is split because A is a hex digit and would be read as part
    // of the escape \xB5.
    const std::vector<std::string> values = {
        "plain",
        "",
        "  leading and trailing  ",
        "\"quoted\"",
        "'single'",
        "\"half",
        "a=b;c [d]",
        "R = 5 k\xCE\xA9, 1 \xC2\xB5"
        "A",
        "/home/user/data/run 1.bin",
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(plat::WriteProfileString(m_file, "Values", "v" + std::to_string(i), values[i]));
    // The default differs from every stored value, so v1, stored empty, must come back empty and
    // not as the default.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(plat::GetProfileString(m_file, "Values", "v" + std::to_string(i), "default"), values[i]);

    // Rewriting a key changes its line in place.
    ASSERT_TRUE(plat::WriteProfileString(m_file, "Values", "v0", "changed"));
    EXPECT_EQ(plat::GetProfileString(m_file, "Values", "v0", ""), "changed");
    EXPECT_EQ(plat::ProfileKeys(m_file, "Values").front(), "v0");
    // Nine keys before and nine after: the write replaced the line of v0 instead of adding a
    // second one.
    EXPECT_EQ(plat::ProfileKeys(m_file, "Values").size(), values.size());
}

TEST_F(Profile, LongValueSurvives)
{
    // Every seventh letter is changed to one of A to P, so that a piece lost or moved does not
    // look like its neighbours: index 7 becomes H, 14 becomes O, and 21 becomes F, since 21 % 16
    // is 5.
    std::string value(409600, 'A');
    for (std::size_t i = 0; i < value.size(); i += 7)
        value[i] = static_cast<char>('A' + i % 16);
    ASSERT_TRUE(plat::WriteProfileString(m_file, "MFCToolBar_MFCToolBar-59392", "Buttons", value));
    // A second write to the same section must carry the long line over unharmed, which the reads
    // below check.
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "MFCToolBar_MFCToolBar-59392", "ID", 59392));
    EXPECT_EQ(plat::GetProfileString(m_file, "MFCToolBar_MFCToolBar-59392", "Buttons", ""), value);
    EXPECT_EQ(plat::GetProfileInt(m_file, "MFCToolBar_MFCToolBar-59392", "ID", 0), 59392);
}

TEST_F(Profile, NamesIgnoreCase)
{
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "InstrumentModel", 1900));
    EXPECT_EQ(plat::GetProfileInt(m_file, "cecapp", "INSTRUMENTMODEL", 0), 1900);
    // The other spelling finds the existing entry: its value goes from 1900 to 1960, while section
    // and key keep the spelling of the first write and no second entry appears.
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CECAPP", "instrumentmodel", 1960));
    EXPECT_EQ(plat::ProfileSections(m_file), std::vector<std::string>{ "CEcApp" });
    EXPECT_EQ(plat::ProfileKeys(m_file, "CEcApp"), std::vector<std::string>{ "InstrumentModel" });
    EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "InstrumentModel", 0), 1960);
    // Values keep their case.
    ASSERT_TRUE(plat::WriteProfileString(m_file, "CM1960", "Categories", "MixedCase"));
    EXPECT_EQ(plat::GetProfileString(m_file, "cm1960", "categories", ""), "MixedCase");
}

// Reading twice with two defaults tells a missing entry from any stored value.
bool IsMissing(const std::string& file, const char* key, int first, int second)
{
    // A stored number can equal only one of two different defaults. With 30359 stored, the first
    // read matches 30359 but the second also returns 30359, not 30360, so the entry counts as
    // present. The two defaults must therefore differ.
    return plat::GetProfileInt(file, "CEcApp", key, first) == first
        && plat::GetProfileInt(file, "CEcApp", key, second) == second;
}

TEST_F(Profile, TwoDefaultsTellMissingFromStored)
{
    EXPECT_TRUE(IsMissing(m_file, "InstrumentModel", 30359, 30360)); // no file at all
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "Zero", 0));
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "Magic", 30359));
    ASSERT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "NegMagic", -30359));
    ASSERT_TRUE(plat::WriteProfileString(m_file, "CEcApp", "Empty", ""));
    ASSERT_TRUE(plat::WriteProfileString(m_file, "CEcApp", "Text", "abc"));
    EXPECT_TRUE(IsMissing(m_file, "InstrumentModel", 30359, 30360));
    EXPECT_FALSE(IsMissing(m_file, "Zero", 30359, 30360));
    EXPECT_FALSE(IsMissing(m_file, "Magic", 30359, 30360));
    // The defaults are negative here so that the stored -30359 meets its own value as the first
    // default, the one case that a single read would get wrong.
    EXPECT_FALSE(IsMissing(m_file, "NegMagic", -30359, -30360));
    // For a number, an entry with an empty value counts as missing and gives the default. Text
    // without digits, below, does not: it reads as 0, even though the default is 7.
    EXPECT_TRUE(IsMissing(m_file, "Empty", 30359, 30360));
    EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "Text", 7), 0);
    EXPECT_EQ(plat::GetProfileInt(m_file, "Other", "Zero", 7), 7);
}

TEST_F(Profile, IntegerReading)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    // Reading takes an optional sign and the decimal digits up to the first other character: 3.9
    // stops at the point and gives 3, and 0x10 stops at the x and gives 0. A number too large for
    // an int is held at 2147483647 instead of wrapping round.
    const Case cases[] = {
        { "-5", -5 }, { "+12", 12 }, { "12abc", 12 }, { "3.9", 3 }, { "0x10", 0 }, { "99999999999", 2147483647 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(plat::WriteProfileString(m_file, "S", "k", c.stored));
        // No expected value is 77, so falling back to the default would show as a failure.
        EXPECT_EQ(plat::GetProfileInt(m_file, "S", "k", 77), c.expected);
    }
}

TEST_F(Profile, DeletesAndEnumeration)
{
    // Deleting what is not there counts as success, for a section as for an entry.
    EXPECT_TRUE(plat::DeleteProfileSection(m_file, "None"));
    EXPECT_TRUE(plat::DeleteProfileEntry(m_file, "None", "k"));
    EXPECT_FALSE(std::filesystem::exists(m_file)); // nothing to delete writes no file

    for (const char* s : { "A", "B", "C" }) {
        for (const char* k : { "x", "y", "z" })
            ASSERT_TRUE(plat::WriteProfileString(m_file, s, k, std::string(s) + k));
    }
    EXPECT_EQ(plat::ProfileSections(m_file), (std::vector<std::string>{ "A", "B", "C" }));
    // Deletes match names without regard to case too: b and Y remove the entry y of section B, and
    // the delete of section a below removes A.
    ASSERT_TRUE(plat::DeleteProfileEntry(m_file, "b", "Y"));
    EXPECT_EQ(plat::ProfileKeys(m_file, "B"), (std::vector<std::string>{ "x", "z" }));
    EXPECT_EQ(plat::GetProfileString(m_file, "B", "y", "gone"), "gone");
    ASSERT_TRUE(plat::DeleteProfileSection(m_file, "a"));
    EXPECT_EQ(plat::ProfileSections(m_file), (std::vector<std::string>{ "B", "C" }));
    EXPECT_EQ(plat::GetProfileString(m_file, "C", "z", ""), "Cz");
    EXPECT_TRUE(plat::ProfileKeys(m_file, "A").empty());

    // A new key of an existing section joins that section, not the end of the file.
    ASSERT_TRUE(plat::WriteProfileString(m_file, "B", "w", "Bw"));
    EXPECT_EQ(plat::ProfileKeys(m_file, "B"), (std::vector<std::string>{ "x", "z", "w" }));
    // The new key w stands after z and before the header of C. Nothing is left of section A,
    // neither its header nor its keys, and the deleted y of B leaves no blank line.
    EXPECT_EQ(FileBytes(m_file), Utf16("[B]\r\nx=Bx\r\nz=Bz\r\nw=Bw\r\n[C]\r\nx=Cx\r\ny=Cy\r\nz=Cz\r\n"));
}

TEST_F(Profile, RefusedWritesLeaveTheFile)
{
    ASSERT_TRUE(plat::WriteProfileString(m_file, "S", "k", "v"));
    const std::string before = FileBytes(m_file);
    // Each of these would not read back as the same entry or puts control characters in the file:
    // a line break would start a new line, an equals sign in a key would end the key early, and
    // brackets could pass for a section header. The zero byte needs the explicit length 3, or the
    // string would end after the a.
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "k", "two\r\nlines"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "a=b", "v"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "", "v"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "[k]", "v"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S]", "k", "v"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "k", std::string("a\0b", 3)));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "k", "an escape \x1B[2J sequence"));
    EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "k", "a C1 control \xC2\x9B"));
    // One comparison after all eight refusals is enough, since a change by any of them would still
    // show here.
    EXPECT_EQ(FileBytes(m_file), before);

    // A profile that cannot be read is never replaced.
    const std::string folder = ectest::MakeTempDir("notafile");
    // A folder stands at the profile's path, so there is nothing that can be read and merged with
    // the change. The write must fail and leave the folder in place.
    EXPECT_FALSE(plat::WriteProfileString(folder, "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(plat::CreateProfileFile(ectest::MakeTempDir("p") + "/missing/folder.ini"));
}

// A lock file that cannot serve refuses every change at once, names itself and why, and leaves the
// profile as it was; nothing waits on a pipe in its place.
TEST_F(Profile, ALockFileThatCannotServeRefusesTheChange)
{
    // The lock is a separate file next to the profile, so each case can put something else at its
    // path without touching the profile.
    const std::string lock = m_file + ".lock";
    struct Case
    {
        const char* what;
        // Puts the obstacle at the lock path, which must be free when this runs. The text in why
        // is the end of the reason expected, after the name of the lock file.
        std::function<void()> make;
        std::string why;
    };
    std::vector<Case> cases = {
        { "a folder", [&] { std::filesystem::create_directory(lock); }, "is a folder" },
        { "a link to nothing", [&] { std::filesystem::create_symlink("nowhere", lock); }, "is a link to nothing" },
        { "a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "is a pipe" },
        { "a socket",
          [&] {
              // Binding a Unix socket creates an entry in the file system that stays after the
              // descriptor is closed, so the lock path is still a socket when the profile is
              // written.
              const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un address{};
              address.sun_family = AF_UNIX;
              // The address holds the path in a small fixed array. The length must be strictly
              // less than its size, so that strcpy has room for the ending zero.
              ASSERT_LT(lock.size(), sizeof address.sun_path);
              std::strcpy(address.sun_path, lock.c_str());
              ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
              ::close(fd);
          },
          "is a socket" },
    };
    // Mode 000 keeps out all but the superuser, whom nothing keeps out.
    if (::geteuid() != 0)
        cases.push_back({ "a file of mode 000",
                          [&] {
                              WriteBytes(lock, "");
                              std::filesystem::permissions(lock, std::filesystem::perms::none);
                          },
                          "cannot be opened (Permission denied)" });
    std::vector<plat::ProfileRefusal> refused;
    // The tap is called for each refused change and gathers them in refused, which it holds by
    // reference.
    plat::SetProfileRefusalTap([&](const plat::ProfileRefusal& r) { refused.push_back(r); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the obstacle of the previous case, which would otherwise refuse the write that
        // sets the starting value.
        std::filesystem::remove_all(lock);
        ASSERT_TRUE(plat::WriteProfileString(m_file, "S", "k", "v"));
        const std::string before = FileBytes(m_file);
        // The write above may have left a lock file of its own, and making a folder, link, pipe or
        // socket fails when the path is taken.
        std::filesystem::remove_all(lock);
        c.make();
        // Only the refusals of this case are to be counted below.
        refused.clear();
        EXPECT_FALSE(plat::WriteProfileString(m_file, "S", "k", "changed"));
        EXPECT_EQ(plat::LastFileErrorReason(), "its lock file " + lock + " " + c.why);
        // Tells this refusal from that of a lock another holder keeps, where waiting could help.
        EXPECT_FALSE(plat::LastFileErrorIsLockHeld());
        EXPECT_FALSE(plat::DeleteProfileEntry(m_file, "S", "k"));
        EXPECT_FALSE(plat::DeleteProfileSection(m_file, "S"));
        EXPECT_EQ(FileBytes(m_file), before);
        // One refusal each for the write, the entry delete and the section delete, in that order.
        // The last one concerns a whole section, so its key is empty.
        ASSERT_EQ(refused.size(), 3u);
        EXPECT_EQ(refused[0].file, m_file);
        EXPECT_EQ(refused[0].section, "S");
        EXPECT_EQ(refused[0].key, "k");
        EXPECT_EQ(refused[0].why, "its lock file " + lock + " " + c.why);
        EXPECT_EQ(refused[2].key, "");
    }
    // The tap refers to a local vector, so it is taken off before that vector goes away.
    plat::SetProfileRefusalTap({});
    std::filesystem::remove_all(lock);
    // Once the path is free the same write goes through: an earlier refusal leaves no lasting
    // state.
    EXPECT_TRUE(plat::WriteProfileString(m_file, "S", "k", "changed"));
}

// Writes inside a wait scope share one wait for a lock that another holder keeps: the first waits
// until the scope's end, the rest fail at once; each says the lock is held.
TEST_F(Profile, WritesInAWaitScopeWaitOnceForAHeldLock)
{
    ASSERT_TRUE(plat::WriteProfileString(m_file, "S", "k", "v"));
    // The lock is held by the test itself, so a holder in the same process also keeps the writes
    // out. It lives to the end of the test, past the scope below.
    const plat::FileLock other(m_file);
    ASSERT_TRUE(other.Held());
    const auto start = std::chrono::steady_clock::now();
    {
        const plat::FileLockWaitScope scope(200);
        for (const char* key : { "a", "b", "c", "d", "e" }) {
            EXPECT_FALSE(plat::WriteProfileString(m_file, "S", key, "1"));
            EXPECT_TRUE(plat::LastFileErrorIsLockHeld());
        }
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the first write really waited out the 200 ms. The upper one, the
    // full wait of a single lock, shows that the five did not each wait on their own.
    EXPECT_GE(took, std::chrono::milliseconds(200));
    // Five writes without the scope would wait 50 s.
    EXPECT_LT(took, std::chrono::milliseconds(plat::FileLock::kFileLockWaitMs));
    // The other lock is still held here, so reading does not have to wait for it. The default
    // shows that the refused write stored nothing.
    EXPECT_EQ(plat::GetProfileString(m_file, "S", "a", "none"), "none");
}

TEST_F(Profile, HandEditedFilesAreRead)
{
    // Code page bytes, LF line ends, blanks around '=', a comment, quotes, a line before any
    // section and a key without '='.
    WriteBytes(m_file,
               "stray=1\n; comment\n[Ports]\n  COM1 = /dev/ttyUSB0  \nUnit=\xB5"
               "A\nQuoted=\"  x  \"\nbare\n\n[Next]\r\nk=v");
    EXPECT_EQ(plat::GetProfileString(m_file, "Ports", "COM1", ""), "/dev/ttyUSB0");
    // A lone byte B5 is not valid UTF-8, so the file is read in the code page, where it is the
    // micro sign. Values are handed out as UTF-8, which makes it C2 B5.
    EXPECT_EQ(plat::GetProfileString(m_file, "Ports", "Unit", ""),
              "\xC2\xB5"
              "A");
    EXPECT_EQ(plat::GetProfileString(m_file, "Ports", "Quoted", ""), "  x  ");
    // A key without an equals sign exists with an empty value, so the default d is not used, and
    // the key is listed below.
    EXPECT_EQ(plat::GetProfileString(m_file, "Ports", "bare", "d"), "");
    EXPECT_EQ(plat::GetProfileString(m_file, "Next", "k", ""), "v");
    // A line before the first header belongs to no section, and an empty section name does not
    // reach it either.
    EXPECT_EQ(plat::GetProfileString(m_file, "", "stray", "none"), "none");
    EXPECT_EQ(plat::ProfileKeys(m_file, "Ports"), (std::vector<std::string>{ "COM1", "Unit", "Quoted", "bare" }));

    // The first change writes UTF-16LE and keeps the rest of the file.
    ASSERT_TRUE(plat::WriteProfileString(m_file, "Ports", "COM2", "/dev/ttyACM0"));
    // COM2 goes after the last key of its section, before the blank line that separates it from
    // the next. Lines that were not changed keep their blanks and quotes, even the stray line and
    // the comment that no read returns, but every line end becomes CR LF and the last line gains
    // one.
    EXPECT_EQ(FileBytes(m_file),
              Utf16("stray=1\r\n; comment\r\n[Ports]\r\n  COM1 = /dev/ttyUSB0  \r\nUnit=\xC2\xB5"
                    "A\r\nQuoted=\"  x  \"\r\n"
                    "bare\r\nCOM2=/dev/ttyACM0\r\n\r\n[Next]\r\nk=v\r\n"));

    // UTF-8, and UTF-16 with a byte-order mark in either order.
    WriteBytes(m_file, "[S]\nk=\xCE\xA9\n");
    // The same bytes would also be legal in a code page. Text that is valid UTF-8 is taken as
    // UTF-8, so they read as one character, not two.
    EXPECT_EQ(plat::GetProfileString(m_file, "S", "k", ""), "\xCE\xA9");
    WriteBytes(m_file, "\xFF\xFE" + Utf16("[S]\r\nk=\xCE\xA9\r\n"));
    EXPECT_EQ(plat::GetProfileString(m_file, "S", "k", ""), "\xCE\xA9");
    std::string be = Utf16("[S]\r\nk=\xCE\xA9\r\n");
    // Swapping the bytes of each pair turns the little-endian text into big-endian, which the mark
    // FE FF written below announces.
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    WriteBytes(m_file, "\xFE\xFF" + be);
    EXPECT_EQ(plat::GetProfileString(m_file, "S", "k", ""), "\xCE\xA9");
}

// A file that is no profile (the damage of a crash, a disk or another program) reads as holding
// nothing, is never written over, and is named once in the file notices with the reason.
TEST_F(Profile, DamagedFilesReadAsNothingAreLeftAndNamed)
{
    const std::string whole = Utf16("[CEcApp]\r\nProgramVersion=2406\r\n");
    std::string utf32;
    // Each letter is followed by three zero bytes, as in little-endian UTF-32. Read as UTF-16,
    // that is the letter and then a zero character, which no text holds.
    for (const char c : std::string("[CEcApp]\r\nProgramVersion=2406\r\n"))
        utf32 += std::string(1, c) + std::string(3, '\0');
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    const std::string noText = "is not a profile: it holds bytes that are no text";
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string why;
    };
    // Dropping one byte leaves an odd count, half of a UTF-16 unit. The half surrogate is D800
    // followed directly by the line end instead of its second half. The huge file is one byte over
    // 16 MiB: 16 * 1048576 + 1 = 16777217.
    const Case cases[] = {
        { "cut within a character", whole.substr(0, whole.size() - 1), "is cut short" },
        { "UTF-32", utf32, noText },
        { "all zeros", std::string(1024, '\0'), noText },
        { "random bytes", noise, noText },
        { "a half surrogate", Utf16("[S]\r\nk=") + std::string("\x00\xD8\r\x00\n\x00", 6), noText },
        { "text of another kind", "Dear reader,\nthis is a letter.\n", "is not a profile: it holds no section" },
        { "huge", std::string((std::size_t(16) << 20) + 1, ' '), "is too large for a profile (16777217 bytes)" },
    };
    (void)plat::TakeFileNotices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(m_file, c.bytes);
        EXPECT_EQ(plat::ProfileDamage(m_file), c.why);
        // In the file that is cut short the entry could still be made out, yet the default comes
        // back: a damaged file is ignored as a whole, not read as far as it goes.
        EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "ProgramVersion", -1), -1);
        EXPECT_TRUE(plat::ProfileSections(m_file).empty());
        EXPECT_FALSE(plat::WriteProfileInt(m_file, "CEcApp", "ProgramVersion", 2406));
        EXPECT_EQ(FileBytes(m_file), c.bytes);
        // Four calls have met the damaged file by now, but there is one notice. Taking the notices
        // empties the list, so the next case starts without this one, and new damage at the same
        // path is named again.
        EXPECT_EQ(plat::TakeFileNotices(),
                  (std::vector<std::string>{ m_file + " " + c.why + "; the default values are used." }));
    }
    const std::string folder = ectest::MakeTempDir("folder") + "/ecstudio.ini";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(plat::ProfileDamage(folder), "is a folder, not a profile");

    // Whole profiles, an empty one and a missing one are no damage; nor is a last line without its
    // line end, in UTF-16 as in other text. An empty one takes writes.
    const std::string unended = Utf16("[CEcApp]\r\nProgramVersion=2406");
    // The empty file must stay last, because the write after the loop is meant to go into it.
    for (const std::string& bytes :
         { whole, std::string("\x20\x00\x20\x00", 4), std::string("[S]\nk=v"), unended, std::string() }) {
        WriteBytes(m_file, bytes);
        EXPECT_EQ(plat::ProfileDamage(m_file), "");
    }
    EXPECT_TRUE(plat::WriteProfileInt(m_file, "CEcApp", "ProgramVersion", 2406));
    EXPECT_EQ(plat::GetProfileInt(m_file, "CEcApp", "ProgramVersion", -1), 2406);
    EXPECT_EQ(plat::ProfileDamage(m_file + ".missing"), "");
    EXPECT_TRUE(plat::TakeFileNotices().empty());
}

TEST(ProfileBinary, LetterCodec)
{
    // A rectangle (10, 20, 110, 220) as four little-endian 32-bit values.
    const std::vector<std::uint8_t> rect = { 0x0A, 0, 0, 0, 0x14, 0, 0, 0, 0x6E, 0, 0, 0, 0xDC, 0, 0, 0 };
    // Each byte becomes two letters from A for 0 to P for 15, the low half first: 0x0A gives KA,
    // 0x14 gives EB, 0x6E gives OG and 0xDC gives MN. Sixteen bytes thus make 32 letters.
    EXPECT_EQ(plat::EncodeProfileBinary(rect.data(), rect.size()), "KAAAAAAAEBAAAAAAOGAAAAAAMNAAAAAA");
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(plat::DecodeProfileBinary("KAAAAAAAEBAAAAAAOGAAAAAAMNAAAAAA", out));
    EXPECT_EQ(out, rect);
    ASSERT_TRUE(plat::DecodeProfileBinary("", out));
    EXPECT_TRUE(out.empty());

    out = { 1, 2 };
    // One case per rule: an odd number of letters (A and PPP), a letter past P, a small letter,
    // and a blank. The vector filled beforehand shows that a failed decode leaves the output as it
    // was.
    for (const char* bad : { "A", "AQ", "aA", "A ", "PPP" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(plat::DecodeProfileBinary(bad, out));
        EXPECT_EQ(out, (std::vector<std::uint8_t>{ 1, 2 }));
    }
}

TEST_F(Profile, BinaryValues)
{
    // All 256 byte values, so every pair of letters passes through the file once.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(
        plat::WriteProfileBinary(m_file, "MFCToolBar_MFCToolBarParameters", "CommandsUsage", all.data(), all.size()));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(plat::GetProfileBinary(m_file, "MFCToolBar_MFCToolBarParameters", "CommandsUsage", out));
    EXPECT_EQ(out, all);

    // Missing, empty and malformed values give no data and leave out alone.
    ASSERT_TRUE(plat::WriteProfileBinary(m_file, "S", "empty", nullptr, 0));
    ASSERT_TRUE(plat::WriteProfileString(m_file, "S", "bad", "KAZ"));
    for (const char* key : { "missing", "empty", "bad" }) {
        SCOPED_TRACE(key);
        // An entry written with no bytes reads as false, just like a missing one, although the
        // codec itself accepts an empty text. KAZ fails for its odd length and for the Z.
        EXPECT_FALSE(plat::GetProfileBinary(m_file, "S", key, out));
        EXPECT_EQ(out, all);
    }
}

TEST_F(Profile, FewHundredKeysStayQuick)
{
    const auto start = std::chrono::steady_clock::now();
    // The keys are spread over ten sections of 30 each, so most writes add to a section in the
    // middle of the file rather than at its end.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(plat::WriteProfileInt(m_file, "S" + std::to_string(i % 10), "Key" + std::to_string(i), i));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(plat::GetProfileInt(m_file, "S" + std::to_string(i % 10), "Key" + std::to_string(i), -1), i);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A generous bound for slow machines: 600 calls in 10 s leave about 16 ms for each. It catches
    // a cost that grows out of hand, not small changes in speed.
    EXPECT_LT(ms.count(), 10000);
}

} // namespace
