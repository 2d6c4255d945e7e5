// ecctl xy: a table written as an X-Y file of version 100 and dumped again, the line errors of a
// table with an empty line inside and of a value not read as written, and files the reader refuses.
#include "datafile/xyfile.h"
#include "platform/files.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

TEST(EcctlXy, WritesTablesAndDumpsFilesByTheirWidths)
{
    const std::string dir = ectest::MakeTempDir("xy");
    std::ofstream(dir + "/table.txt") << "1, 2\n2\t4.5\n3 6\n";
    const ectest::CommandResult write = ectest::RunEcctl("xy write " + dir + "/t.xy < " + dir + "/table.txt");
    ASSERT_EQ(write.status, 0) << write.out;
    const ectest::CommandResult dump = ectest::RunEcctl("xy dump " + dir + "/t.xy");
    ASSERT_EQ(dump.status, 0) << dump.out;
    auto out = nlohmann::json::parse(dump.out);
    EXPECT_EQ(out["version"], 100);
    EXPECT_EQ(out["countWidth"], 4);
    EXPECT_EQ(out["count"], 3);
    EXPECT_EQ(out["points"][1][1], 4.5);
    EXPECT_EQ(out["texts"]["table"], "1, 2\r\n2\t4.5\r\n3 6\r\n");
    // The Save dialog's rules for names: "t" names t.xy, which is then taken; .bin is refused.
    EXPECT_EQ(ectest::RunEcctl("xy write " + dir + "/t < " + dir + "/table.txt").status, 2);
    EXPECT_EQ(ectest::RunEcctl("xy write " + dir + "/t.bin < " + dir + "/table.txt").status, 2);
    EXPECT_FALSE(plat::FileExists(dir + "/t.bin"));

    // A version-12 file of the tests: 2-byte counts and lengths.
    xyfile::XYFile f;
    f.x = { 1.0f, 2.0f };
    f.y = { 3.0f, 4.0f };
    f.texts[xyfile::kXTitle] = "E";
    const auto bytes = xyfile::WriteVersion(f, 12);
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/v12.xy", bytes.data(), bytes.size()));
    out = nlohmann::json::parse(ectest::RunEcctl("xy dump " + dir + "/v12.xy").out);
    EXPECT_EQ(out["version"], 12);
    EXPECT_EQ(out["lengthWidth"], 2);
    EXPECT_EQ(out["texts"]["xTitle"], "E");

    // An empty line inside the table: the dialog's error on line 2, and no file.
    std::ofstream(dir + "/gap.txt") << "1,2\n\n3,4\n";
    const ectest::CommandResult gap = ectest::RunEcctl("xy write " + dir + "/gap.xy < " + dir + "/gap.txt 2>&1");
    EXPECT_EQ(gap.status, 2);
    EXPECT_NE(gap.out.find("Error in line 2:  Both X and Y data should appear in the line."), std::string::npos)
        << gap.out;
    EXPECT_FALSE(plat::FileExists(dir + "/gap.xy"));

    // Labels and units around a number are dropped; a value the filter would change is refused, named.
    std::ofstream(dir + "/units.txt") << "a1,b2\n1.5 V, 2 A\n,1\t2\n";
    ASSERT_EQ(ectest::RunEcctl("xy write " + dir + "/units.xy < " + dir + "/units.txt").status, 0);
    out = nlohmann::json::parse(ectest::RunEcctl("xy dump " + dir + "/units.xy").out);
    EXPECT_EQ(out["points"], nlohmann::json::parse("[[1, 2], [1.5, 2], [1, 2]]"));
    std::ofstream(dir + "/slip.txt") << "1.627r-6, 2\n";
    const ectest::CommandResult slip = ectest::RunEcctl("xy write " + dir + "/slip.xy < " + dir + "/slip.txt 2>&1");
    EXPECT_EQ(slip.status, 2);
    EXPECT_NE(slip.out.find("Error in line 1: 1.627r-6, 2 X \"1.627r-6\" would read as 1.627: "), std::string::npos)
        << slip.out;
    EXPECT_FALSE(plat::FileExists(dir + "/slip.xy"));

    // A character the code page lacks (a note beside a point) is named, and no file is written.
    std::ofstream(dir + "/note.txt") << "1,2\n3,4 Pb \xC4\xB0\n";
    const ectest::CommandResult note = ectest::RunEcctl("xy write " + dir + "/note.xy < " + dir + "/note.txt 2>&1");
    EXPECT_EQ(note.status, 2);
    EXPECT_NE(note.out.find("which has no \"\xC4\xB0\""), std::string::npos) << note.out;
    EXPECT_FALSE(plat::FileExists(dir + "/note.xy"));

    // A file that declares 10^9 points.
    std::ofstream(dir + "/huge.xy", std::ios::binary) << std::string("\x80\xF2\x64\x00\x00\xCA\x9A\x3B", 8);
    const ectest::CommandResult huge = ectest::RunEcctl("xy dump " + dir + "/huge.xy 2>&1");
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.out.find("Not a xy data file."), std::string::npos) << huge.out;
}
