// Simulation files: the record of the E preset byte for byte, reading it back, and files that
// are refused whole with error 10 (short, a text past the end, counts out of range).
#include "platform/files.h"
#include "sim/cv/CSimDlg.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

class SimFile : public ectest::UiTest
{
protected:
    std::vector<std::uint8_t> Bytes(const std::string& path)
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(plat::ReadFileBytes(path, bytes));
        return bytes;
    }
    void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps the bytes as they are, and the unnamed stream closes at the end of
        // this statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string dir = ectest::MakeTempDir("simfile");
};

TEST_F(SimFile, EPresetRecordReadsBackEqual)
{
    CSimDlg out;
    out.m_conc[1] = 0.001f;
    out.m_k[1] = 0.25f;
    out.m_initE = 0.3f;
    const std::string path = dir + "/e.sim";
    ASSERT_TRUE(out.WriteSimFile(path));
    const std::vector<std::uint8_t> bytes = Bytes(path);
    // 436 bytes of fixed record, a 16-bit length stored low byte first and the 11 characters of
    // the text make 449.
    ASSERT_EQ(bytes.size(), 449u);
    EXPECT_EQ(bytes[436] | (bytes[437] << 8), 11);
    EXPECT_EQ(std::string(bytes.begin() + 438, bytes.end()), "A + e = B\r\n");
    EXPECT_EQ(bytes[4], 1);  // the preset
    EXPECT_EQ(bytes[8], 2);  // species
    EXPECT_EQ(bytes[10], 1); // equations
    float initE = 0.0f;
    // Offset 30 is not a multiple of four, so the float is copied out and not read through a
    // pointer.
    std::memcpy(&initE, bytes.data() + 30, 4);
    EXPECT_EQ(initE, 0.3f);
    EXPECT_EQ(bytes[316], 'A');      // species 1 after the empty slot 0
    EXPECT_EQ(bytes[324], 'A');      // the table's stored rows begin with equation 1
    // A row takes 16 bytes, eight 16-bit characters, so this is the first character of equation 2,
    // which the E preset does not have.
    EXPECT_EQ(bytes[324 + 16], 0);

    CSimDlg in;
    // Marks for the reading: the two settings outside the file must keep theirs, while the old
    // mechanism gives way to the stored one.
    in.m_startAtEquilibrium = 1;
    in.m_concRange = 7.0f;
    in.m_workingMechanism = "old";
    ASSERT_TRUE(in.ReadSimFile(path));
    EXPECT_EQ(in.m_workingMechanism, "A + e = B\r\n");
    EXPECT_EQ(in.SimFileBytes(), bytes);
    EXPECT_EQ(in.m_startAtEquilibrium, 1); // not in the file
    EXPECT_EQ(in.m_concRange, 7.0f);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SimFile, DamagedFilesAreRefusedWhole)
{
    CSimDlg good;
    ASSERT_TRUE(good.WriteSimFile(dir + "/good.sim"));
    const std::vector<std::uint8_t> base = Bytes(dir + "/good.sim");

    struct Case
    {
        const char* what;
        std::size_t at; ///< a 16-bit word set to value, or the size the file is cut to
        int value;
        bool cut;
    };
    // A cut to 437 bytes leaves half of the length word, and one to 445 leaves seven characters of
    // the text. Among the numbers, 10 species, 14 equations, preset 11 and system 2 are each one
    // past the largest value allowed.
    const Case cases[] = {
        { "shorter than the record", 437, 0, true },
        { "the text cut short", 445, 0, true },
        { "a text past the end", 436, 400, false },
        { "no species", 8, 0, false },
        { "ten species", 8, 10, false },
        { "no equation", 10, 0, false },
        { "fourteen equations", 10, 14, false },
        { "preset 11", 4, 11, false },
        { "system 2", 6, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = base;
        if (c.cut) {
            bytes.resize(c.at);
        } else {
            bytes[c.at] = static_cast<std::uint8_t>(c.value);
            // The word goes in low byte first: 400 becomes 144 and 1.
            bytes[c.at + 1] = static_cast<std::uint8_t>(c.value >> 8);
        }
        const std::string path = dir + "/bad.sim";
        Write(path, bytes);
        ui.Reset();
        CSimDlg in;
        in.m_initE = 0.7f;
        in.m_workingMechanism = "kept";
        // Taken after the two marks are set, so the comparison at the end shows that a refused
        // file changed no stored field, not even those in front of the damage.
        const std::vector<std::uint8_t> before = in.SimFileBytes();
        EXPECT_FALSE(in.ReadSimFile(path));
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "Not a simulation file.");
        EXPECT_EQ(ui.Boxes()[0].caption, "Edit Error");
        EXPECT_EQ(in.SimFileBytes(), before);
    }
}

TEST_F(SimFile, FailedSaveSaysSoAndLeavesNoFile)
{
    CSimDlg out;
    // The directory does not exist, so the file cannot be opened for writing.
    const std::string path = dir + "/missing/e.sim";
    EXPECT_FALSE(out.WriteSimFile(path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    // Just the start is compared, so the message may go on after it.
    EXPECT_EQ(ui.Boxes()[0].text.rfind("Can not open file for write.", 0), 0u) << ui.Boxes()[0].text;
    EXPECT_FALSE(plat::PathTaken(path));

    // A mechanism that does not parse is not saved.
    ui.Reset();
    out.m_workingMechanism = "A = B";
    EXPECT_FALSE(out.WriteSimFile(dir + "/x.sim"));
    EXPECT_EQ(ui.Boxes().back().text, "At least one electron transfer is required.");
    EXPECT_FALSE(plat::PathTaken(dir + "/x.sim"));
}

} // namespace
