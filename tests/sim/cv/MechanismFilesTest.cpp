// One mechanism through every place that keeps its equation texts: typed in the Digital
// Simulation dialog, taken by the document, saved to a data file, the settings file and a
// simulation file and read back from each. Every table holds equation 1 in its first row, and
// what comes back builds the same reaction table, fills the row dialogs and lists alike.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "platform/DialogDriver.h"
#include "platform/RecordingDC.h"
#include "platform/basepath.h"
#include "platform/files.h"
#include "sim/cv/CSimDlg.h"
#include "sim/cv/CSimK.h"
#include "sim/cv/CSimRowDialogs.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four species, so that the species letters a simulation file keeps (slot 0 and species 1..4)
// are all of them, and eight equations, one more than the simulation and settings files keep.
constexpr const char* kTyped = "A + e = B\r\nB + e = C\r\nC + e = D\r\nA = B\r\nB = C\r\nC = D\r\nA = D\r\nB = D\r\n";
const std::u16string kEquations[] = { u"A+e=B", u"B+e=C", u"C+e=D", u"A=B", u"B=C", u"C=D", u"A=D", u"B=D" };
constexpr int kCount = 8;
constexpr std::array<int, 5> kReactions[kCount] = {
    { 0, 1, 99, 2, 0 }, { 0, 2, 99, 3, 0 }, { 0, 3, 99, 4, 0 }, { 0, 1, 0, 2, 0 },
    { 0, 2, 0, 3, 0 },  { 0, 3, 0, 4, 0 },  { 0, 1, 0, 4, 0 },  { 0, 2, 0, 4, 0 },
};
constexpr std::size_t kTableChars = CSimSettings::kEquationSlots * CSimSettings::kEquationChars;
constexpr int kEquationLabel = 434; ///< the equation text of row 1 in CSimK and the species dialogs
constexpr int kRateLabel = 432;     ///< "ko" or "kf" of row 1 in CSimK, counting down

using Rows = char16_t[CSimSettings::kEquationSlots][CSimSettings::kEquationChars];

std::u16string RowText(const Rows& rows, int r)
{
    std::u16string out;
    for (int k = 0; k < CSimSettings::kEquationChars && rows[r][k]; ++k)
        out += rows[r][k];
    return out;
}

// The first n equations in rows 0..n-1, and nothing after them.
void ExpectRows(const Rows& rows, int n)
{
    for (int r = 0; r < CSimSettings::kEquationSlots; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(RowText(rows, r), r < n ? kEquations[r] : u"");
    }
}

// The table a file holds: the first n equations, a row of `chars` characters each, each
// character in `width` little-endian bytes.
std::vector<std::uint8_t> TableBytes(int n, int chars, int width)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(chars * width), 0);
    for (int e = 0; e < n; ++e) {
        for (std::size_t k = 0; k < kEquations[e].size(); ++k)
            out[static_cast<std::size_t>((e * 8 + static_cast<int>(k)) * width)] =
                static_cast<std::uint8_t>(kEquations[e][k]);
    }
    return out;
}

// The species letters of slots 0..count-1 as a file holds them.
std::vector<std::uint8_t> LetterBytes(int count, int width)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count * width), 0);
    const char letters[] = { 0, 'A', 'B', 'C', 'D' };
    for (int k = 0; k < count && k < 5; ++k)
        out[static_cast<std::size_t>(k * width)] = static_cast<std::uint8_t>(letters[k]);
    return out;
}

// Where the letters and the table stand together in a file; npos when they do not.
std::size_t FindBlock(const std::vector<std::uint8_t>& file,
                      std::vector<std::uint8_t> letters,
                      const std::vector<std::uint8_t>& table)
{
    letters.insert(letters.end(), table.begin(), table.end());
    const auto at = std::search(file.begin(), file.end(), letters.begin(), letters.end());
    return at == file.end() ? std::string::npos : static_cast<std::size_t>(at - file.begin());
}

std::string Spaced(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c);
        out += ' ';
    }
    return out;
}

class MechanismFiles : public ectest::DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        doc = std::make_unique<CEcDoc>();
        engine::SetDocumentTechnique(*doc, tech::CV, 0, 0);
        doc->m_simSetup.m_conc[1] = 0.001f;
        ui.Reset();
    }
    void TearDown() override
    {
        doc.reset();
        DialogScript::TearDown();
    }

    /// The reaction table that a table read back gives, and the texts the row dialogs show of it.
    void ExpectReadBack(const CSimSettings& read, int n)
    {
        CSimDlg chem;
        std::copy_n(read.m_speciesLetters, CSimSettings::kSpeciesSlots, chem.m_speciesLetters);
        std::copy_n(&read.m_equationText[0][0], kTableChars, &chem.m_equationText[0][0]);
        chem.m_equationCount = kCount;
        chem.BuildReactionTable();
        for (int r = 1; r <= kCount; ++r) {
            SCOPED_TRACE(r);
            const std::array<int, 5> none{};
            EXPECT_TRUE(std::equal(std::begin(chem.m_reactionTable[r]),
                                   std::end(chem.m_reactionTable[r]),
                                   (r <= n ? kReactions[r - 1] : none).begin()));
        }

        CSimC0 species;
        species.m_speciesCount = 4;
        std::copy_n(&read.m_equationText[0][0], kTableChars, &species.m_equationText[0][0]);
        plat::DialogDriver shownSpecies(species);
        shownSpecies.Open();
        CSimK rates;
        std::copy_n(&read.m_equationText[0][0], kTableChars, &rates.m_equationText[0][0]);
        plat::DialogDriver shownRates(rates);
        shownRates.Open();
        for (int r = 1; r <= kCount; ++r) {
            SCOPED_TRACE(r);
            const std::string text = r <= n ? Spaced(kEquations[r - 1]) : "";
            EXPECT_EQ(shownSpecies.Text(kEquationLabel + r - 1), text);
            EXPECT_EQ(shownRates.Text(kEquationLabel + r - 1), text);
            EXPECT_EQ(shownRates.Text(kRateLabel - (r - 1)), r > n ? "" : r <= 3 ? "ko" : "kf");
        }
    }

    ectest::TempHome home;
    std::unique_ptr<CEcDoc> doc;
    std::string dir = ectest::MakeTempDir("mechfiles");
};

} // namespace

TEST_F(MechanismFiles, EveryFileKeepsEquationOneFirstAndReadsBackTheSame)
{
    // Typed, saved from the dialog as a simulation file, and taken by the document on OK.
    const std::string simPath = dir + "/mech.sim";
    plat::FileDialogResult chosen;
    chosen.ok = true;
    chosen.paths = { simPath };
    ui.AnswerFile(chosen);
    scripts[239] = std::string("set Mechanism Edit=\"") + kTyped + "\"; click Save; ok";
    plat::RecordingDC dc;
    doc->EditSimulationParameters(dc);
    ASSERT_TRUE(ui.Boxes().empty()) << ui.Boxes().front().text;
    ASSERT_EQ(doc->m_simSetup.m_equationCount, kCount);
    ExpectRows(doc->m_simSetup.m_equationText, kCount);

    // The simulation file: letters of slots 0..4 at 314, the rows of equations 1..7 at 324.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(plat::ReadFileBytes(simPath, bytes));
    EXPECT_EQ(FindBlock(bytes, LetterBytes(5, 2), TableBytes(7, 56, 2)), 314u);
    CSimDlg fromSim;
    ASSERT_TRUE(fromSim.ReadSimFile(simPath));
    {
        SCOPED_TRACE("simulation file");
        ExpectRows(fromSim.m_equationText, 7);
        ExpectReadBack(fromSim, 7);
    }

    // The settings file: 10 bytes of letters, then the first 112 bytes of the table.
    ASSERT_EQ(doc->WriteSettingsFile(0), 1);
    ASSERT_TRUE(plat::ReadFileBytes(doc->m_strCfgFound, bytes));
    EXPECT_NE(FindBlock(bytes, LetterBytes(5, 2), TableBytes(7, 56, 2)), std::string::npos);
    {
        SCOPED_TRACE("settings file");
        CEcDoc fromSettings;
        ExpectRows(fromSettings.m_simSetup.m_equationText, 7);
        ExpectReadBack(fromSettings.m_simSetup, 7);
    }

    // A data file of simulated data: the ten letters, then the whole table, one byte a character.
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        doc->m_pRawX[i] = 0.001f * static_cast<float>(i);
        doc->m_pRawY[i] = 1e-6f * static_cast<float>(i);
    }
    doc->m_setup.m_iPointCount = n;
    doc->m_setup.m_iSourceSimulation = 1;
    doc->CopySetupToData();
    doc->PrepareDisplayData();
    const std::string binPath = dir + "/mech.bin";
    doc->m_iSaveMode = 1;
    doc->m_strAutoSavePath = binPath;
    ASSERT_EQ(doc->SaveDataFile(), 1);
    ASSERT_TRUE(plat::ReadFileBytes(binPath, bytes));
    EXPECT_NE(FindBlock(bytes, LetterBytes(10, 1), TableBytes(kCount, 112, 1)), std::string::npos);
    {
        SCOPED_TRACE("data file");
        CEcDoc fromData;
        fromData.m_setup.m_iInstrumentModel = 0;
        ASSERT_TRUE(fromData.OnOpenDocument(binPath));
        ExpectRows(fromData.m_simSetup.m_equationText, kCount);
        ExpectReadBack(fromData.m_simSetup, kCount);

        // The listing of the file lists the same table when the data are a fit's.
        CExpData file(0);
        file.m_strPathName = binPath;
        file.m_iLoad = 1;
        ASSERT_EQ(file.ReadFile(), 1);
        file.m_iSourceFit = 1;
        const std::string textPath = dir + "/mech.txt";
        ASSERT_EQ(fromData.ContainerToText(file, textPath), 1);
        std::vector<std::uint8_t> listed;
        ASSERT_TRUE(plat::ReadFileBytes(textPath, listed));
        std::string text(listed.begin(), listed.end());
        std::size_t at = text.find("Fitting data:");
        ASSERT_NE(at, std::string::npos);
        for (int r = 0; r < kCount; ++r) {
            at = text.find('\n', at) + 1;
            std::string row = "    ";
            for (char16_t c : kEquations[r])
                row += std::string(" ") + static_cast<char>(c) + " ";
            EXPECT_EQ(text.compare(at, row.size(), row), 0) << text.substr(at, 40);
        }
    }
}
