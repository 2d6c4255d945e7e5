// Dialog 239 and its sub-dialogs driven headless: the E text on opening, the species and
// equation rows of the sub-dialogs with "Determined" and the window height they take, the Exp
// Param rules, the preset and editor rules, Save and Read through the file chooser, and the
// refused entries of the sub-dialogs.
#include "sim/cv/CSimDlg.h"

#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "sim/cv/CSimK.h"
#include "sim/cv/CSimRowDialogs.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Ids key the scripts, inspect and after tables and are what opened records, so one number ties a
// script to its dialog. The Conc button leads to kConc or kSurface, depending on the system under
// study.
constexpr int kSim = 239;
constexpr int kExp = 190;
constexpr int kConc = 240;
constexpr int kSurface = 241;
constexpr int kEq = 242;
constexpr int kRates = 243;
constexpr int kVars = 244;

class SimDialog : public ectest::DialogScript
{
protected:
    int Show() { return dlg.DoModal(); }
    plat::FileDialogResult File(const std::string& path)
    {
        plat::FileDialogResult r;
        r.ok = true;
        r.paths = { path };
        return r;
    }

    ectest::TempHome home;
    CSimDlg dlg;
};

TEST_F(SimDialog, OpensOnTheEPresetAndListsSpeciesRows)
{
    // A text without an electron must not survive the opening: the dialog puts the E preset in the
    // editor, and OK hands that text back in m_mechanism.
    dlg.m_mechanism = "A = B";
    std::string editor;
    inspect[kSim] = [&](plat::DialogDriver& d) { editor = d.Text(349); };
    scripts[kSim] = "click Conc; ok";
    inspect[kConc] = [&](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text(432), "A:");
        EXPECT_EQ(d.Text(431), "B:");
        EXPECT_TRUE(d.Visible(350));
        EXPECT_FALSE(d.Visible(353)); // species 3
        EXPECT_EQ(d.Text(349), "0.001");
        // The label shows the compact table text with a blank after each character, so A+e=B also
        // ends in one.
        EXPECT_EQ(d.Text(434), "A + e = B ");
        EXPECT_EQ(d.Text(435), "");
    };
    ASSERT_EQ(Show(), plat::kIdOk);
    EXPECT_EQ(editor, "A + e = B\r\n");
    EXPECT_EQ(dlg.m_mechanism, "A + e = B\r\n");
    EXPECT_EQ(opened, (std::vector<int>{ kSim, kConc }));
    EXPECT_FLOAT_EQ(dlg.m_conc[1], 0.001f);
}

TEST_F(SimDialog, KineticsShowsDeterminedRows)
{
    dlg.m_conc[1] = 0.001f;
    scripts[kSim] = "select Mechanism Select=Square Scheme; click Kinetics; ok";
    std::vector<std::string> labels;
    inspect[kRates] = [&](plat::DialogDriver& d) {
        // One string for each of the first six rows. The label ids of the constants fall as the
        // row rises, and the edit ids follow no single step: 387, 361, then 366 for row 2 and 367
        // for row 3.
        for (int r = 0; r < 6; ++r)
            labels.push_back(d.Text(434 + r) + "|" + d.Text(432 - r) + "|" + d.Text(418 - r) + "|"
                             + (d.Visible(448 + r) ? d.Text(448 + r) : std::string("-")) + "|"
                             + (d.Visible(r == 0       ? 387
                                              : r == 1 ? 361
                                                       : 366 + r - 2)
                                    ? "edit"
                                    : "no edit"));
    };
    ASSERT_EQ(Show(), plat::kIdOk);
    // The first three equations fix the other two. B = D closes the cycle, giving K4 = K2 * K3 /
    // K1, and A + D = C + B is the difference of the two electron transfers, giving K5 = K1 / K2.
    // Both therefore lose their edits, and the sixth row stays blank.
    EXPECT_EQ(labels,
              (std::vector<std::string>{ "A + e = B |ko|Eo|-|edit",
                                         "C + e = D |ko|Eo|-|edit",
                                         "A = C |kf|kb|-|edit",
                                         "B = D |kf|kb|Determined|no edit",
                                         "A + D = C + B |kf|kb|Determined|no edit",
                                         "|||-|no edit" }));
    EXPECT_EQ(dlg.m_presetIndex, 10);
}

TEST_F(SimDialog, EquilibriumAfterKineticsOnECPrime)
{
    dlg.m_conc[1] = 0.001f;
    // Kinetics goes first, so that kf of B = A is already 1 when Equilibrium shows its figures.
    scripts[kSim] = "select Mechanism Select=EC'; click Kinetics; click Equilibrium; ok";
    scripts[kRates] = "set #350=1; ok";
    std::string a;
    std::string b;
    inspect[kEq] = [&](plat::DialogDriver& d) {
        a = d.Text(349);
        b = d.Text(350);
        EXPECT_FALSE(d.Enabled(349));
    };
    ASSERT_EQ(Show(), plat::kIdOk);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FLOAT_EQ(dlg.m_k[2], 1.0f);
    // B = A runs the first equation backwards, so its K is 1 / 0.020401 and kb = kf / K = 1 *
    // 0.020401.
    EXPECT_NEAR(dlg.m_e0OrKb[2], 0.020401, 5e-7);
    // With 0.001 in total, A is 0.001 / (1 + 0.020401) = 9.8001e-4, and B takes the remaining
    // 2.0e-5 or so.
    EXPECT_NEAR(std::stod(a), 9.8001e-4, 5e-8);
    EXPECT_NEAR(std::stod(b), 1.9994e-5, 5e-9);
}

TEST_F(SimDialog, ExpParamPutsInitEInsideTheWindow)
{
    struct Case
    {
        const char* what;
        const char* set;
        float high, low;
        float polarity;
    };
    // The window becomes the highest and lowest of the three potentials, whichever edit they were
    // typed in: 0, -0.3 and 0.4 give 0.4 and -0.3. An Init E at the low end gives polarity 1, with
    // Negative picked in the second case and with nothing picked in the fourth.
    const Case cases[] = {
        { "Init E above High E", "set #134=0.5; set #149=0.2; set #150=-0.2", 0.5f, -0.2f, 0.0f },
        { "Init E below Low E", "set #134=-0.5; set #149=0.2; set #150=-0.2; select #436=Negative", 0.2f, -0.5f, 1.0f },
        { "High E below Low E", "set #134=0; set #149=-0.3; set #150=0.4", 0.4f, -0.3f, 0.0f },
        { "Init E at Low E", "set #134=-0.2; set #149=0.2; set #150=-0.2", 0.2f, -0.2f, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimDlg d;
        d.m_conc[1] = 0.001f;
        scripts[kSim] = "click Exp Param; ok";
        scripts[kExp] = std::string(c.set) + "; set #128=3; ok";
        ASSERT_EQ(d.DoModal(), plat::kIdOk);
        EXPECT_FLOAT_EQ(d.m_highE, c.high);
        EXPECT_FLOAT_EQ(d.m_lowE, c.low);
        EXPECT_EQ(d.m_scanPolarity, c.polarity);
        EXPECT_EQ(d.m_segments, 3.0f);
    }
}

TEST_F(SimDialog, PresetAndEditorRules)
{
    std::string cleared;
    scripts[kSim] = "select Mechanism Select=User Input; set Mechanism Edit=\"A + e = B\r\nB = C\r\n\"; ok";
    after[kSim] = [&](plat::DialogDriver& d) { cleared = d.SelectedText(377); };
    ASSERT_EQ(Show(), plat::kIdOk);
    EXPECT_EQ(dlg.m_presetIndex, 0);
    EXPECT_EQ(dlg.m_mechanism, "A + e = B\r\nB = C\r\n");

    CSimDlg d;
    d.m_presetIndex = 6;
    d.m_mechanism = CSimDlg::PresetText(6);
    // Editing the text leaves the preset: the index drops from 6 to 0, although the new text is
    // that of preset 1 without its line end. The system is chosen before Conc is clicked, because
    // it decides which of the two dialogs opens.
    scripts[kSim] = "set Mechanism Edit=\"A + e = B\"; select System under study=Surface; click Conc; ok";
    ASSERT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_EQ(d.m_presetIndex, 0);
    EXPECT_EQ(d.m_system, 1);
    EXPECT_EQ(opened.back(), kSurface);
}

TEST_F(SimDialog, SaveAndReadThroughTheChooser)
{
    const std::string dir = ectest::MakeTempDir("simdlg");
    // The three clicks meet the three answers in turn: test gains the extension and is written,
    // test again is refused because test.sim now exists, and test.txt is refused for its
    // extension. That leaves two boxes and one file.
    scripts[kSim] = "click Save; click Save; click Save; ok";
    ui.AnswerFile(File(dir + "/test"));
    ui.AnswerFile(File(dir + "/test"));
    ui.AnswerFile(File(dir + "/test.txt"));
    ASSERT_EQ(Show(), plat::kIdOk);
    EXPECT_TRUE(plat::IsRegularFile(dir + "/test.sim"));
    EXPECT_FALSE(plat::PathTaken(dir + "/test.txt"));
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, "File exists, please select from list directory.");
    EXPECT_EQ(ui.Boxes()[1].text, "File must have a .sim extension.");
    ASSERT_FALSE(ui.FileRequests().empty());
    EXPECT_EQ(ui.FileRequests()[0].filter, "Data Files (*.sim) |*.sim||");

    // A file chosen with the extension in capitals is read; the lists follow it.
    CSimDlg writer;
    writer.m_workingMechanism = CSimDlg::PresetText(7);
    writer.m_presetIndex = 7;
    writer.m_system = 1;
    ASSERT_TRUE(writer.WriteSimFile(dir + "/ecp.SIM"));
    ui.Reset();
    CSimDlg reader;
    reader.m_startAtEquilibrium = 1;
    ui.AnswerFile(File(dir + "/ecp.SIM"));
    scripts[kSim] = "click Read; ok";
    std::vector<std::string> shown;
    after[kSim] = [&](plat::DialogDriver& d) { shown = { d.Text(349), d.SelectedText(377), d.SelectedText(441) }; };
    ASSERT_EQ(reader.DoModal(), plat::kIdOk);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(shown, (std::vector<std::string>{ "A + e = B\r\nB = A\r\n", "EC'", "Surface" }));
    EXPECT_EQ(reader.m_startAtEquilibrium, 1);
}

TEST_F(SimDialog, SubDialogsRefuseOutOfRangeEntries)
{
    std::vector<std::string> refusals;
    scripts[kSim] = "click Variables; click Exp Param; click Exp Param; ok";
    int exp = 0;
    scripts[kVars] = "set #438=-300; ok";
    inspect[kExp] = [&](plat::DialogDriver&) { ++exp; };
    after[kVars] = [&](plat::DialogDriver& d) { refusals.push_back(d.Ended() ? "closed" : "open"); };
    after[kExp] = [&](plat::DialogDriver& d) { refusals.push_back(d.Ended() ? "closed" : "open"); };
    scripts[kExp] = "set #138=0.1; ok";
    // CheckKinetics reports a total concentration of zero in a box, which could upset the count of
    // three below.
    dlg.m_conc[1] = 0.001f;
    ASSERT_EQ(Show(), plat::kIdOk);
    EXPECT_EQ(refusals, (std::vector<std::string>{ "open", "open", "open" }));
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter a number between -273 and 1000.");
    EXPECT_EQ(ui.Boxes()[1].text, "Enter a number between 0.001 and 0.05.");
    EXPECT_EQ(exp, 2);
}

// The row dialogs ask for a window as high as the rows in use: from their full height of 250
// dialog units, 7/12 of it with up to 3 species and 5 equations, 1/13 more a further species and
// 1/18 more a further equation, whichever is higher; the rate constants 7/17 of it up to 3
// equations and 1/16 more a further one.
TEST(SimRowDialogs, WindowHeightFollowsTheRowsInUse)
{
    struct Case
    {
        const char* what;
        int species;
        int equations;
        int height;
    };
    // Divisions drop the fraction: 250 * 7 / 12 is 145, a fourth species adds 250 / 13 = 19, a
    // sixth equation 250 / 18 = 13. Extra rows are multiplied before dividing, so 9 species add 6
    // * 250 / 13 = 115 and reach 260, where six times 19 would give 259. 13 equations add 8 * 250
    // / 18 = 111 for 256, so the species win.
    const Case species[] = {
        { "the E preset", 2, 1, 145 },
        { "3 species and 5 equations", 3, 5, 145 },
        { "a fourth species", 4, 5, 164 },
        { "a sixth equation", 3, 6, 158 },
        { "9 species outgrow 13 equations", 9, 13, 260 },
        { "13 equations outgrow 4 species", 4, 13, 256 },
    };
    // Fills the first n rows, four characters with the terminating zero, and leaves the rest
    // empty. The dialogs get no equation count here, so the height must come from the rows that
    // hold text.
    const auto fill = [](char16_t(*rows)[CSimSettings::kEquationChars], int n) {
        for (int r = 0; r < n; ++r)
            std::copy_n(u"A=B", 4, rows[r]);
    };
    for (const Case& c : species) {
        SCOPED_TRACE(c.what);
        CSimC0 dialog;
        dialog.m_speciesCount = c.species;
        fill(dialog.m_equationText, c.equations);
        plat::DialogDriver driver(dialog);
        driver.Open();
        EXPECT_EQ(dialog.WindowHeight(), c.height);
    }
    // The same rounding with other fractions: 250 * 7 / 17 = 102, a fourth row adds 250 / 16 = 15,
    // and ten more rows add 10 * 250 / 16 = 156, giving 258.
    const Case rates[] = {
        { "3 equations", 0, 3, 102 },
        { "a fourth", 0, 4, 117 },
        { "13 equations", 0, 13, 258 },
    };
    for (const Case& c : rates) {
        SCOPED_TRACE(c.what);
        CSimK dialog;
        fill(dialog.m_equationText, c.equations);
        plat::DialogDriver driver(dialog);
        driver.Open();
        EXPECT_EQ(dialog.WindowHeight(), c.height);
    }
}

} // namespace
