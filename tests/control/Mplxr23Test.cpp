// The grouped multiplexer: groups ticked and unticked, a group switched on the virtual
// instrument, the "*.mpl" file written and read back, the base name of Browse, and the per-group
// parameters edited in their own dialog.
#include "control/CMplexer.h"
#include "control/inactive/hwtest/CMp23Par.h"
#include "control/inactive/hwtest/CMplxr23.h"
#include "engine/RunFixture.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

// Fixture for the group dialog tests. Each test gets a folder of its own, and the dialogs run
// without a screen: Run installs a handler that acts on the dialog, AnswerFile supplies file
// choices and BoxTexts returns the messages raised.
class Mplxr23 : public runtest::RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mplxr23-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing, so the base class's
        // TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
        RunTest::TearDown();
    }

    /// Runs the dialog with act on it; dialogs it opens go to nested (Cancel when none).
    int Run(CMplxr23& dialog,
            const std::function<void(plat::DialogDriver&)>& act,
            const std::function<int(plat::Dialog&)>& nested = nullptr)
    {
        // The handler also receives dialogs opened from the one under test; comparing addresses
        // tells them apart.
        m_ui.OnDialog([&](plat::Dialog& d) {
            if (&d != &dialog)
                return nested ? nested(d) : plat::kIdCancel;
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            // A click in act may already have closed the dialog. OK is then not pressed again and
            // the result it closed with is returned.
            return driver.IsOpen() ? driver.Ok() : d.Result();
        });
        return dialog.DoModal();
    }

    // Each call adds one answer, and the answers are used in the order they were added;
    // FileNamesAreChecked relies on this for four file choices in a row.
    void AnswerFile(const std::string& path)
    {
        plat::FileDialogResult chosen;
        chosen.ok = true;
        chosen.paths = { path };
        m_ui.AnswerFile(chosen);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    std::string m_folder;
};

// A group box stands for eight consecutive channels: box offset 2 covers indices 16 to 23, offset
// 7 covers 56 to 63. Index 40 belongs to neither and must keep its value.
TEST_F(Mplxr23, GroupBoxesSetAndClearTheirChannels)
{
    CMplxr23 dialog;
    dialog.m_nGroup = 1;
    dialog.m_nChannel[16] = 1; // channels 17 and 20, set one by one
    dialog.m_nChannel[19] = 1;
    dialog.m_nChannel[40] = 1;
    EXPECT_EQ(Run(dialog, [](plat::DialogDriver& d) {
                  // Group 3 opens ticked: it has channels set.
                  EXPECT_EQ(d.CheckState(CMplxr23::kIdFirstGroupBox + 2), 1);
                  EXPECT_TRUE(d.Uncheck(CMplxr23::kIdFirstGroupBox + 2));
                  EXPECT_TRUE(d.Check(CMplxr23::kIdFirstGroupBox + 7));
              }),
              plat::kIdOk);
    for (int c = 16; c < 24; ++c)
        EXPECT_EQ(dialog.m_nChannel[c], 0) << c;
    for (int c = 56; c < 64; ++c)
        EXPECT_EQ(dialog.m_nChannel[c], 1) << c;
    EXPECT_EQ(dialog.m_nChannel[40], 1);
}

// The group number is 0 until one is entered: OK and "Run Multiplexer" are refused and the dialog
// stays; the OK after the mend closes it, with the run asked for when "Run Multiplexer" was pressed.
TEST_F(Mplxr23, GroupNumberIsNeededBeforeOk)
{
    for (const int button : { plat::kIdOk, CMplxr23::kIdRunMultiplexer }) {
        SCOPED_TRACE(button);
        // Clears the box left by the previous button, because the check below expects exactly one
        // message.
        m_ui.Reset();
        CMplxr23 dialog;
        // Starts at a value that is not the OK id, so the check below fails if the lambda never
        // reaches its OK.
        int result = -1;
        Run(dialog, [&](plat::DialogDriver& d) {
            d.Click(button);
            EXPECT_TRUE(d.IsOpen());
            EXPECT_TRUE(d.Set(CMplxr23::kIdGroup, "8"));
            result = d.Ok();
        });
        EXPECT_EQ(result, plat::kIdOk);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ "Enter an integer between 1 and 8." });
        // The request made by the refused click has to survive until the later OK, which is a
        // different button.
        EXPECT_EQ(dialog.m_bRunRequest, button == CMplxr23::kIdRunMultiplexer);
    }
}

TEST_F(Mplxr23, SetSwitchesTheGroup)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> boxes;
    };
    // The three cases send the same frame and differ in what the instrument answers; the boxes
    // column holds the messages expected, in order.
    const Case cases[] = {
        { "multiplexer", { "--series", "2600" }, {} },
        { "none", { "--series", "2600", "--no-mux" }, { "No multiplexer found." } },
        { "no reply byte", { "--series", "2600", "--stall-at-code", "109" }, { "Link Failed." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        // The port is still connected to the previous case's instrument and is closed before the
        // next one is created.
        g_hComPort.Close();
        VirtualInstrument vi(c.options);
        ectest::Connect(vi);
        CMplxr23 dialog;
        Run(dialog, [](plat::DialogDriver& d) {
            EXPECT_TRUE(d.Set(CMplxr23::kIdGroup, "3"));
            d.Click(CMplxr23::kIdSetGroup);
        });
        // The group goes out counted from zero, so 3 is sent as 2. The frame is expected in the
        // failing cases too, since the failure shows only in the reply.
        EXPECT_EQ(ectest::FrameWords(vi, 109), (std::vector<std::vector<int>>{ { 2 } }));
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
}

TEST_F(Mplxr23, FileReadsBackBitForBit)
{
    CMplxr23 out;
    out.m_nGroup = 2;
    // Different moduli give the fields different patterns, so swapped fields would show. The
    // values also stay within what Read accepts: the index runs 0 to 6 and the potential from -1.5
    // to about 0.84 V.
    for (int i = 0; i < CMplxr23::kChannels; ++i) {
        out.m_nChannel[i] = i % 3 == 0;
        out.m_nOn[i] = i % 2;
        out.m_nScan[i] = i % 5 == 0;
        out.m_nSensIndex[i] = i % 7;
        out.m_fPotential[i] = -1.5f + 0.0371f * static_cast<float>(i);
    }
    out.m_fPotential[9] = std::bit_cast<float>(0x80000000u); // -0.0 keeps its sign bit
    out.m_bGroupParam = 1;
    const std::string path = m_folder + "/set";
    AnswerFile(path); // typed without extension: ".mpl" is added
    Run(out, [](plat::DialogDriver& d) { d.Click(CMplxr23::kIdSave); });
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(path + ".mpl", bytes));
    // Sixty-four channel records of five 4-byte words make 1280 bytes, and four more bytes
    // complete the file.
    EXPECT_EQ(bytes.size(), 1284u);
    // Bytes after the 1284 are not read.
    std::ofstream(path + ".mpl", std::ios::binary | std::ios::app) << std::string(100, '\x7F');

    CMplxr23 in;
    // Run ends with OK, which is refused while the group number is 0.
    in.m_nGroup = 1;
    AnswerFile(path + ".mpl");
    Run(in, [](plat::DialogDriver& d) {
        d.Click(CMplxr23::kIdRead);
        // Channel index 63 was saved ticked because 63 % 3 is 0. The check boxes are looked at
        // before OK, so Read itself must have updated them.
        EXPECT_EQ(d.CheckState(CMplexer::ChannelId(63)), 1);
        EXPECT_EQ(d.CheckState(CMplxr23::kIdGroupParam), 1);
    });
    for (int i = 0; i < CMplxr23::kChannels; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(in.m_nChannel[i], out.m_nChannel[i]);
        EXPECT_EQ(in.m_nOn[i], out.m_nOn[i]);
        EXPECT_EQ(in.m_nScan[i], out.m_nScan[i]);
        EXPECT_EQ(in.m_nSensIndex[i], out.m_nSensIndex[i]);
        // Comparing bits tells -0.0 from 0.0, which an ordinary float comparison treats as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(in.m_fPotential[i]), std::bit_cast<std::uint32_t>(out.m_fPotential[i]));
    }
    EXPECT_EQ(in.m_bGroupParam, 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

// A potential or sensitivity that the parameter dialog would refuse: Read names it in a box and
// takes nothing of the file.
TEST_F(Mplxr23, ValuesOutsideTheirFieldsAreRefusedOnRead)
{
    struct Case
    {
        int record; ///< channel index 0..63: electrode record % 8 + 1 of group record / 8 + 1
        int word;   ///< 3 the sensitivity index, 4 the potential
        std::uint32_t value;
        const char* box;
    };
    // Record 9 is electrode 9 % 8 + 1 = 2 of group 9 / 8 + 1 = 2. The second value is a NaN:
    // comparisons with it are false, so a test for "below the minimum or above the maximum" alone
    // would let it through.
    const Case cases[] = {
        { 9,
          4,
          std::bit_cast<std::uint32_t>(2.5f),
          "Potential (V) of electrode 2 of group 2 in bad.mpl is 2.5.\n"
          "Enter a number between -2 and 2." },
        { 0,
          4,
          0x7FC00000u,
          "Potential (V) of electrode 1 of group 1 in bad.mpl is nan.\n"
          "Enter a number between -3.276 and 3.276." },
        { 63,
          3,
          7,
          "Sensitivity (A/V) of electrode 8 of group 8 in bad.mpl is 7.\n"
          "Enter an integer between 0 and 6." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The rest of the file is zeros, which leaves a single value out of range. The tick in
        // record 5 is valid and serves to show whether anything was taken over.
        std::vector<std::uint8_t> bytes(1284, 0);
        bytes[20 * 5] = 1; // channel 6 ticked
        // Stores the value low byte first at its word within the 20-byte record.
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(20 * c.record + 4 * c.word + b)] =
                static_cast<std::uint8_t>(c.value >> (8 * b));
        ASSERT_TRUE(plat::WriteFileAtomic(m_folder + "/bad.mpl", bytes.data(), bytes.size()));
        m_ui.Reset();
        CMplxr23 in;
        in.m_nGroup = 1;
        // The file holds 2.5 or 0 at this place, so finding 1.0 afterwards shows that the old
        // value was left alone.
        in.m_fPotential[9] = 1.0f;
        AnswerFile(m_folder + "/bad.mpl");
        Run(in, [](plat::DialogDriver& d) { d.Click(CMplxr23::kIdRead); });
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{ c.box });
        EXPECT_EQ(in.m_nChannel[5], 0);
        EXPECT_EQ(in.m_fPotential[9], 1.0f);
    }
}

TEST_F(Mplxr23, FileNamesAreChecked)
{
    // One byte is enough to make the name exist, and the size check at the end shows whether it
    // was written over.
    ASSERT_TRUE(plat::WriteFileAtomic(m_folder + "/old.mpl", "x", 1));
    CMplxr23 dialog;
    dialog.m_nGroup = 1;
    AnswerFile(m_folder + "/old");      // its .mpl exists: refused
    AnswerFile(m_folder + "/run.txt");  // not .mpl
    AnswerFile(m_folder + "/run.txt");  // Read: not a multiplexer file
    AnswerFile(m_folder + "/old.mpl");  // the existing file chosen itself: written over
    Run(dialog, [](plat::DialogDriver& d) {
        d.Click(CMplxr23::kIdSave);
        d.Click(CMplxr23::kIdSave);
        d.Click(CMplxr23::kIdRead);
        d.Click(CMplxr23::kIdSave);
    });
    // Four clicks give three messages: the last Save, on the existing file itself, raises none.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{ "File exists, please select from list directory.",
                                         "File must have a .mpl extension.",
                                         "Not a multiplexer file." }));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(m_folder + "/old.mpl", bytes));
    EXPECT_EQ(bytes.size(), 1284u);
}

TEST_F(Mplxr23, BrowseCutsOnlyTheFileNamesExtension)
{
    CMplxr23 dialog;
    dialog.m_nGroup = 1;
    // Both the folder and the file name contain other dots. Cutting at the first dot would leave
    // "/data", and only the last one starts the extension.
    AnswerFile("/data.b/run_0.5.bin");
    Run(dialog, [](plat::DialogDriver& d) { d.Click(CMplxr23::kIdBrowse); });
    EXPECT_EQ(dialog.m_strBaseName, "/data.b/run_0.5");
    EXPECT_EQ(dialog.m_strInitialDir, "/data.b");
}

TEST_F(Mplxr23, GroupParametersAreEditedOnACopy)
{
    CMplxr23 dialog;
    dialog.m_nGroup = 1;
    dialog.m_fPotential[16] = 0.5f;
    dialog.m_nSensIndex[17] = 3;
    int opened = 0;
    // The third group's button is pressed twice, and the nested handler plays its parameter dialog
    // each time. Offset 2 edits channel indices 16 to 23.
    Run(
        dialog,
        [](plat::DialogDriver& d) {
            d.Click(CMplxr23::GroupParamId(2)); // OK with new values
            d.Click(CMplxr23::GroupParamId(2)); // Cancel
        },
        [&](plat::Dialog& p) {
            plat::DialogDriver driver(p);
            driver.Open();
            ++opened;
            // Electrode 2 of the third group is channel index 17, whose index was set to 3 above.
            EXPECT_EQ(driver.Selection(CMp23Par::kSensIds[1]), 3);
            EXPECT_TRUE(driver.Set(CMp23Par::kPotentialIds[0], opened == 1 ? "-3.2" : "1"));
            EXPECT_TRUE(driver.Check(CMp23Par::kScanIds[7]));
            // Electrode 2 is held to 2 V.
            EXPECT_TRUE(driver.Set(CMp23Par::kPotentialIds[1], "2.5"));
            // With 2.5 entered the OK must be refused; the dialog stays open and the value is
            // corrected to the limit itself, -2.
            driver.Click(plat::kIdOk);
            EXPECT_TRUE(driver.IsOpen());
            EXPECT_TRUE(driver.Set(CMp23Par::kPotentialIds[1], "-2"));
            return opened == 1 ? driver.Ok() : driver.Cancel();
        });
    EXPECT_EQ(opened, 2);
    // The second opening entered 1 and was cancelled, so -3.2 from the first one must still stand.
    EXPECT_EQ(dialog.m_fPotential[16], -3.2f);
    EXPECT_EQ(dialog.m_fPotential[17], -2.0f);
    EXPECT_EQ(dialog.m_nScan[23], 1);
    EXPECT_EQ(dialog.m_nSensIndex[17], 3);
}

} // namespace
