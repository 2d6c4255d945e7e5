// Text files the system wrote, edited as a user edits them, opened and saved as data files. A
// data file of most techniques keeps no x values but rebuilds them from the parameters: saved,
// such a text reopens with the points it showed, or the save says that it would not and writes
// nothing unless the user takes the x values rebuilt. A data file that would lose a curve of a
// run is asked for alike.
#include "DocFileFixture.h"
#include "datafile/techniqueids.h"
#include "engine/headlessrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using ectest::DocFileFixture;

namespace {

class TextDataFile : public DocFileFixture
{
protected:
    /// The text the system writes of a run of technique t with n points: the run's data file
    /// saved, opened again (its x values rebuilt from the parameters, as every data file gives
    /// them) and saved as text. With electrode 1 off the run records the auxiliary input's
    /// voltage alone.
    std::string SystemText(int technique, int n, bool electrode1Off = false)
    {
        CEcDoc run;
        engine::SetDocumentTechnique(run, technique, 0, 0);
        CParamBlock& s = run.m_setup;
        if (technique == tech::IT) {
            s.m_fInitE = 0.3f;
            s.m_fSampleInterval = 0.01f;
            s.m_fRunTime = 2.0f;
        } else if (technique == tech::CP) {
            // Two segments of 1 s, then 0.5 s held at High E, its 50 currents after the points.
            s.m_fCathodicCurrent = 1e-6f;
            s.m_fAnodicCurrent = 1e-6f;
            s.m_fHighE = 0.5f;
            s.m_fLowE = -0.1f;
            s.m_fSegments = 2.0f;
            s.m_fSampleInterval = 0.01f;
            s.m_fStepTime[0] = 1.0f;
            s.m_fStepTime[1] = 1.0f;
            s.m_fStepTime[2] = 0.5f;
            s.m_fHighEHoldTime = 0.5f;
            s.m_fParam13 = 0.01f;
            s.m_iOption56 = 1;
            s.m_iPointCount2 = 50;
        } else {
            s.m_fInitE = 0.0f;
            s.m_fHighE = 0.25f;
            s.m_fLowE = 0.0f;
            s.m_fInitPN = 1.0f;
            s.m_fScanRate = 0.1f;
            s.m_fSampleInterval = 0.001f;
            s.m_fSegments = 2.0f;
        }
        s.m_iPointCount = n;
        s.m_iRunYear = 2021;
        s.m_iRunMonth = 9;
        s.m_iRunDay = 15;
        s.m_iSourceExperiment = 1;
        for (int i = 0; i < n + s.m_iPointCount2; ++i)
            run.m_pRawY[i] = -1e-6f * std::sin(0.01f * static_cast<float>(i) + 0.1f);
        if (electrode1Off) {
            s.m_iE1On = 0;
            s.m_iAux = 1;
            for (int i = 0; i < n; ++i)
                run.m_pRawY[n + i] = 0.25f + 0.001f * static_cast<float>(i);
        }
        run.CopySetupToData();
        EXPECT_EQ(SaveTo(run, dir + "/run.bin"), 1);
        CEcDoc opened;
        EXPECT_TRUE(opened.OnOpenDocument(dir + "/run.bin"));
        EXPECT_EQ(SaveTo(opened, dir + "/run.txt"), 1);
        return ReadText(dir + "/run.txt");
    }
};

// The lines of a text with their CR, and back.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool IsDataLine(const std::string& line)
{
    return !line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-');
}

// The edits of a user: the first ten data lines deleted, the data lines sorted by their first
// value (the potential), the empty line after "Note:" removed.
void DropFirstTenPoints(std::vector<std::string>& lines)
{
    const auto first = std::find_if(lines.begin(), lines.end(), IsDataLine);
    lines.erase(first, first + 10);
}

void SortByPotential(std::vector<std::string>& lines)
{
    const auto first = std::find_if(lines.begin(), lines.end(), IsDataLine);
    const auto end = std::find_if_not(first, lines.end(), IsDataLine);
    std::stable_sort(
        first, end, [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
}

void JoinNoteAndParameters(std::vector<std::string>& lines)
{
    const auto note =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Note:"); });
    ASSERT_NE(note, lines.end());
    ASSERT_EQ(note[1], "\r");
    lines.erase(note + 1);
}

struct EditCase
{
    const char* what;
    int technique;
    int points;
    void (*edit)(std::vector<std::string>& lines);
    /// The edited text opens as the text written does: the same points, parameters and curves.
    bool asWritten;
    /// The point the data file would put elsewhere (1 for the first), and where; 0 when none.
    int lostPoint;
    const char* shownAt;
    const char* rebuiltAt;
    /// Electrode 1 off: the points hold the auxiliary input's voltage, the second curve, alone.
    bool electrode1Off = false;
};

const EditCase kEditCases[] = {
    { "i-t as written", tech::IT, 200, nullptr, true, 0, "", "" },
    { "i-t without its first ten points", tech::IT, 200, DropFirstTenPoints, false, 1, "0.11", "0.01" },
    { "cyclic voltammogram as written", tech::CV, 500, nullptr, true, 0, "", "" },
    { "cyclic voltammogram sorted by potential", tech::CV, 500, SortByPotential, false, 3, "0.001", "0.002" },
    { "i-t of the auxiliary voltage with electrode 1 off", tech::IT, 200, nullptr, true, 0, "", "", true },
    { "cyclic voltammogram of the auxiliary voltage with electrode 1 off",
      tech::CV,
      500,
      nullptr,
      true,
      0,
      "",
      "",
      true },
    // The parameter lines that follow the header without the empty line are read as parameters:
    // the sweep turns at 0.25 V, and the points held at High E stay apart from the others.
    { "cyclic voltammogram without the empty line after Note:", tech::CV, 500, JoinNoteAndParameters, true, 0, "", "" },
    { "chronopotentiometry with its points held at High E, without the empty line after Note:",
      tech::CP,
      200,
      JoinNoteAndParameters,
      true,
      0,
      "",
      "" },
};

TEST_F(TextDataFile, SaveAsOfAnEditedTextSaysWhereTheDataFileWouldPutItsPoints)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = Lines(SystemText(c.technique, c.points, c.electrode1Off));
        if (c.edit)
            c.edit(lines);
        const std::string text = dir + "/edited.txt";
        const std::string file = dir + "/edited.bin";
        WriteText(text, Joined(lines));
        std::filesystem::remove(file);
        ui.Reset();

        CEcDoc shown;
        ASSERT_TRUE(shown.OnOpenDocument(text));
        ASSERT_EQ(shown.m_iFileTaken, 1);
        ASSERT_EQ(Texts(), std::vector<std::string>{});
        const int n = shown.m_setup.m_iPointCount;
        const int all = n + shown.m_setup.m_iPointCount2;
        const std::vector<float> x(shown.m_pRawX, shown.m_pRawX + all);
        // With electrode 1 off the second curve as well.
        const std::vector<float> y(shown.m_pRawY, shown.m_pRawY + all + (c.electrode1Off ? n : 0));
        EXPECT_EQ(shown.m_setup.m_iE1On, c.electrode1Off ? 0 : 1);
        if (c.electrode1Off) {
            EXPECT_FLOAT_EQ(y[n + 1], 0.251f);
        }
        if (c.asWritten) {
            CEcDoc written;
            ASSERT_TRUE(written.OnOpenDocument(dir + "/run.txt"));
            EXPECT_EQ(shown.m_setup.m_iPointCount, written.m_setup.m_iPointCount);
            EXPECT_EQ(shown.m_setup.m_iPointCount2, written.m_setup.m_iPointCount2);
            EXPECT_EQ(shown.m_setup.m_fSegments, written.m_setup.m_fSegments);
            EXPECT_EQ(shown.m_setup.m_fHighE, written.m_setup.m_fHighE);
            EXPECT_TRUE(std::equal(x.begin(), x.end(), written.m_pRawX));
        }

        // Save As of a data file; the box, when there is one, answered with its default (No).
        Choose(file);
        shown.OnCmdMsg(57604);
        if (c.lostPoint == 0) {
            EXPECT_EQ(Texts(), std::vector<std::string>{});
            CEcDoc again;
            ASSERT_TRUE(again.OnOpenDocument(file));
            ASSERT_EQ(again.m_setup.m_iPointCount, n);
            ASSERT_EQ(again.m_setup.m_iPointCount + again.m_setup.m_iPointCount2, all);
            EXPECT_EQ(again.m_setup.m_iE1On, shown.m_setup.m_iE1On);
            for (int i = 0; i < all; ++i)
                ASSERT_NEAR(again.m_pRawX[i], x[i], 5e-4f * std::max(1.0f, std::fabs(x[i]))) << i;
            for (std::size_t i = 0; i < y.size(); ++i)
                ASSERT_EQ(again.m_pRawY[i], y[i]) << i;
            continue;
        }
        const std::string techName = c.technique == tech::IT ? "Amperometric i-t Curve" : "Cyclic Voltammetry";
        const std::string lost = "a data file of " + techName
            + " keeps no x values but rebuilds them from the parameters, which put point " + std::to_string(c.lostPoint)
            + " at x = " + c.rebuiltAt + " where the data from edited.txt have x = " + c.shownAt;
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Confirm Data File");
        EXPECT_EQ(ui.Boxes()[0].buttons, plat::MsgButtons::YesNo);
        EXPECT_EQ(ui.Boxes()[0].answer, plat::Answer::No);
        EXPECT_EQ(ui.Boxes()[0].text,
                  "The data file " + file + " would not reopen with the data shown: " + lost
                      + ".\nA text file keeps every x value. Write the data file all the same?");
        EXPECT_FALSE(Exists(file));
        EXPECT_EQ(shown.m_iDataSaved, 0);
        EXPECT_EQ(shown.m_strXRefused, "'" + file + "' was not written: " + lost);

        // Taken, the data file holds the x values the box named.
        Choose(file);
        ui.QueueAnswer(plat::Answer::Yes);
        shown.OnCmdMsg(57604);
        EXPECT_EQ(shown.m_iDataSaved, 1);
        CEcDoc again;
        ASSERT_TRUE(again.OnOpenDocument(file));
        EXPECT_NEAR(again.m_pRawX[c.lostPoint - 1], std::stof(c.rebuiltAt), 1e-6f);
    }
}

// The saves without a dialog (a macro's, ecctl's): the same question, asked before anything is
// written; the one a program makes at a signal, with nobody to ask, writes a text file, which
// keeps the x values.
TEST_F(TextDataFile, SavesWithoutADialogAskTooAndASignalsSaveWritesText)
{
    std::vector<std::string> lines = Lines(SystemText(tech::IT, 200));
    DropFirstTenPoints(lines);
    const std::string text = dir + "/late.txt";
    WriteText(text, Joined(lines));
    ASSERT_TRUE(doc->OnOpenDocument(text));
    ui.Reset();

    EXPECT_EQ(SaveTo(*doc, dir + "/late.bin"), 0);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_FALSE(Exists(dir + "/late.bin"));
    EXPECT_NE(doc->m_strXRefused, "");

    ui.Reset();
    ui.QueueAnswer(plat::Answer::Yes);
    EXPECT_EQ(SaveTo(*doc, dir + "/late.bin"), 1);
    EXPECT_EQ(doc->m_strXRefused, "");

    ui.Reset();
    doc->m_iDataSaved = 0;
    const SavedFile saved = engine::SaveRunFile(*doc);
    EXPECT_EQ(ui.Boxes().size(), 0u);
    ASSERT_TRUE(saved.file.ends_with(".txt")) << saved.file;
    CEcDoc again;
    ASSERT_TRUE(again.OnOpenDocument(saved.file));
    ASSERT_EQ(again.m_setup.m_iPointCount, 190);
    EXPECT_FLOAT_EQ(again.m_pRawX[0], 0.11f);
    std::filesystem::remove(saved.file);

    // New data of another origin are no text's: a run's data file is written without a word.
    Run(*doc, tech::IT, 10);
    ui.Reset();
    EXPECT_EQ(SaveTo(*doc, dir + "/run2.bin"), 1);
    EXPECT_TRUE(ui.Boxes().empty());
}

// The data files of chronoamperometry and of differential pulse amperometry store no value of a
// point with electrode 1 off: the auxiliary voltage or electrode 2's current such a run shows is
// written to one only when the user takes its loss, and the save of the automatic name writes a
// text file, which keeps it.
TEST_F(TextDataFile, ADataFileThatWouldLoseACurveOfTheRunIsWrittenOnlyWhenTaken)
{
    // A run with electrode 1 off whose second column holds another channel's values; its text
    // keeps that curve (a pulse amperometry text with electrode 1 on: its lines list both).
    struct Case
    {
        const char* name;
        int technique;
        int aux;
        int secondChannel;
        const char* lost; // empty: the data file holds every curve and is written at once
        int textE1On;
    };
    const Case cases[] = {
        { "chronoamperometry of the auxiliary input",
          tech::CA,
          1,
          0,
          "a data file of Chronoamperometry stores no values of a point with electrode 1 off: "
          "the auxiliary input's voltage would be lost",
          0 },
        { "differential pulse amperometry of electrode 2",
          tech::DPA,
          0,
          1,
          "a data file of Differential Pulse Amperometry stores no values of a point with electrode 1 off: "
          "electrode 2's current would be lost",
          1 },
        { "differential pulse amperometry of electrode 1's two pulses", tech::DPA, 0, 0, "", 0 },
    };
    constexpr int n = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(*doc, c.technique, n);
        doc->m_setup.m_iE1On = 0;
        doc->m_setup.m_iAux = c.aux;
        doc->m_setup.m_iSecondChannel = c.secondChannel;
        for (int i = 0; i < n; ++i)
            doc->m_pRawY[n + i] = 0.25f + 0.001f * static_cast<float>(i);
        doc->CopySetupToData();
        const std::string file = dir + "/second.bin";
        std::filesystem::remove(file);
        ui.Reset();

        Choose(file);
        doc->OnCmdMsg(57604);
        if (!*c.lost) {
            EXPECT_TRUE(ui.Boxes().empty());
            EXPECT_TRUE(Exists(file));
            continue;
        }
        const std::string lost = c.lost;
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, "Confirm Data File");
        EXPECT_EQ(ui.Boxes()[0].answer, plat::Answer::No);
        EXPECT_EQ(ui.Boxes()[0].text,
                  "The data file " + file + " would not reopen with the data shown: " + lost
                      + ".\nA text file keeps that curve. Write the data file all the same?");
        EXPECT_FALSE(Exists(file));
        EXPECT_EQ(doc->m_strXRefused, "'" + file + "' was not written: " + lost);

        ui.Reset();
        const SavedFile saved = engine::SaveRunFile(*doc);
        EXPECT_TRUE(ui.Boxes().empty());
        ASSERT_TRUE(saved.file.ends_with(".txt")) << saved.file;
        CEcDoc again;
        ASSERT_TRUE(again.OnOpenDocument(saved.file));
        ASSERT_EQ(again.m_setup.m_iPointCount, n);
        EXPECT_EQ(again.m_setup.m_iE1On, c.textE1On);
        EXPECT_FLOAT_EQ(again.m_pRawY[n + n - 1], 0.299f);
        std::filesystem::remove(saved.file);

        ui.Reset();
        ui.QueueAnswer(plat::Answer::Yes);
        EXPECT_EQ(SaveTo(*doc, file), 1);
        EXPECT_TRUE(Exists(file));
    }
}

} // namespace
