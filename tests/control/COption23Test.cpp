// The eight-channel Graph Options dialog: its limits, the data list by technique, the channel
// boxes on opening and the group buttons, and the cursor-lock radios.
#include "control/inactive/dialogs/COption23.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The dialog with the values a caller sets before showing it, opened on a scripted host.
struct Option23 : ::testing::Test
{
    // Without these values OK would refuse the dialog: a scale must lie between 0.1 and 1, and the
    // scales start at 0. A test that uses the dialog member can then press OK without filling in
    // fields it does not care about.
    Option23()
    {
        plat::SetUi(&ui);
        dialog.m_fXScale = 1.0f;
        dialog.m_fYScale = 1.0f;
        dialog.m_iSegFirst = 1;
        dialog.m_iSegLast = 2;
    }
    ~Option23() override { plat::SetUi(nullptr); }

    /// The check state of the eight channel boxes, then All, 1-4 and 5-8.
    std::vector<int> ChannelBoxes(plat::DialogDriver& driver)
    {
        // The result has eleven places: 0 to 7 are channels 1 to 8, 8 is All, 9 is the group 1-4
        // and 10 is the group 5-8. The expected vectors below depend on this order.
        std::vector<int> out;
        for (const int id : COption23::kIdChannel)
            out.push_back(driver.CheckState(id));
        for (const int id : { COption23::kIdAllChannels, COption23::kIdChannels1To4, COption23::kIdChannels5To8 })
            out.push_back(driver.CheckState(id));
        return out;
    }

    plat::ScriptedUi ui;
    // The test framework builds a new fixture for each test, so changes to this dialog do not
    // carry over.
    COption23 dialog;
};

} // namespace

TEST_F(Option23, OutOfRangeEntriesKeepItOpen)
{
    struct Case
    {
        // A field can be named by its label or by its numeric id, and the table uses both forms.
        plat::ControlRef field;
        const char* text;
        const char* message; ///< nullptr: accepted
    };
    // The entries sit at the limits or just beyond them. 9999 and 360 are accepted, so the limits
    // are inclusive, while 10000, 0 and -361 are refused.
    const Case cases[] = {
        { "CV Segments:", "10000", "Enter an integer between 1 and 9999." },
        { "CV Segments:", "0", "Enter an integer between 1 and 9999." },
        { 274, "10000", "Enter an integer between 1 and 9999." },
        { "X &Scale:", "0", "Enter a number between 0.1 and 1." },
        { "&Phase:", "-361", "Enter a number between -360 and 360." },
        { "CV Segments:", "9999", nullptr },
        { "&Phase:", "360", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.label + std::to_string(c.field.id) + "=" + c.text);
        COption23 d;
        // Every field outside the case must be valid, or its message would appear in place of the
        // expected one. A new dialog per case keeps one entry from affecting the next.
        d.m_fXScale = d.m_fYScale = 1.0f;
        d.m_iSegFirst = d.m_iSegLast = 1;
        plat::DialogDriver driver(d);
        driver.Open();
        ASSERT_TRUE(driver.Set(c.field, c.text));
        // The scripted interface is shared by all cases and keeps its messages, so only the growth
        // in their number tells whether this OK raised one.
        const std::size_t boxes = ui.Boxes().size();
        driver.Ok();
        if (c.message) {
            EXPECT_TRUE(driver.IsOpen());
            ASSERT_EQ(ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui.Boxes().back().text, c.message);
        } else {
            EXPECT_FALSE(driver.IsOpen());
            EXPECT_EQ(ui.Boxes().size(), boxes);
        }
    }

    // As constructed, the scales are 0 and OK is refused until the caller sets them.
    COption23 fresh;
    // With the segments valid, the scales left at 0 are what makes OK refuse, and the message
    // names the scale range of 0.1 to 1.
    fresh.m_iSegFirst = fresh.m_iSegLast = 1;
    plat::DialogDriver driver(fresh);
    driver.Open();
    driver.Ok();
    EXPECT_TRUE(driver.IsOpen());
    EXPECT_EQ(ui.Boxes().back().text, "Enter a number between 0.1 and 1.");
}

TEST_F(Option23, DataListByTechnique)
{
    struct Case
    {
        int technique;
        std::size_t count;
        const char* first;
        const char* last;
    };
    // Only the size and both ends of each list are checked here, through the opened dialog. The
    // full contents are compared in EveryDataListHoldsItsEntriesInOrder, which calls DataEntries
    // directly.
    const Case cases[] = {
        { 0, 0, "", "" },
        { 4, 2, "Current - time", "Current - 1/sqrt(time)" },
        { 9, 5, "Absolute Current", "Resistance" },
        { 10, 3, "Absolute Current", "Phase -  E" },
        { 14, 15, "Nyquist:   Z\"  -  Z'", "Interactive 3D Graphics" },
        { 17, 17, "log Z  -  t", "Cp  -  t" },
        { 26, 3, "Potential - time", "dt/dE - potential" },
        { 27, 15, "Segment 1:  Sweep", "All Segments" },
        { 28, 19, "log Z  -  E", "1/(Cp*Cp)  -  E     Mott-Schottky" },
        { 41, 16, "Original", "Spectrum" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.technique);
        COption23 d;
        d.m_iTechnique = c.technique;
        // Index 1 exists in every non-empty list of the table, since the shortest has two entries.
        // An empty list gets -1, meaning no selection.
        d.m_iDataSel = c.count > 0 ? 1 : -1;
        plat::DialogDriver driver(d);
        driver.Open();
        const std::vector<std::string> entries = driver.Entries(266);
        // This must stop the test on a mismatch, because front and back may not be called on an
        // empty vector.
        ASSERT_EQ(entries.size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(entries.front(), c.first);
            EXPECT_EQ(entries.back(), c.last);
        }
        EXPECT_EQ(driver.Selection(266), c.count > 0 ? 1 : -1);
    }
}

TEST_F(Option23, ChannelBoxesOnOpening)
{
    // No channel chosen: all eight and the three groups.
    {
        plat::DialogDriver driver(dialog);
        driver.Open();
        EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
        driver.Cancel();
    }
    // Channels 5..8 and channel 2: the group 5-8 only.
    COption23 d;
    // The indexes are zero-based, so 1 is channel 2 and 4 to 7 are channels 5 to 8. The group 1-4
    // stays clear because channels 1, 3 and 4 are missing, and All stays clear for the same
    // reason.
    for (const int c : { 1, 4, 5, 6, 7 })
        d.m_bChannel[c] = 1;
    plat::DialogDriver driver(d);
    driver.Open();
    EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1 }));
}

TEST_F(Option23, GroupButtonsSetTheirChannels)
{
    for (const int c : { 4, 5, 6, 7 })
        dialog.m_bChannel[c] = 1;
    // The member and the edit field are given different texts on purpose. The end of the test uses
    // them to tell which one survives the button clicks.
    dialog.m_szHeader = "stored";
    plat::DialogDriver driver(dialog);
    driver.Open();
    // Typing changes only the control, and the member still holds "stored" when the first button
    // is clicked.
    ASSERT_TRUE(driver.Set("Hea&der:", "typed"));

    // CH 1-4 with 5..8 all set ticks All as well.
    driver.Click("CH 1-4");
    // Channels 5 to 8 were set before opening and the click adds 1 to 4, so all eight are set and
    // all three group boxes are ticked.
    EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
    // All CH clears everything; CH 5-8 then sets its four, All stays clear.
    driver.Click("All CH");
    // All was ticked by the previous step, so this click turns it off, and the eight channels and
    // both groups go with it.
    EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    driver.Click("CH 5-8");
    EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1 }));
    // Clearing a group clears All.
    driver.Click("CH 1-4");
    // The first of the two clicks completes all eight channels and so ticks All. The second takes
    // channels 1 to 4 away again, which must clear All but leave channels 5 to 8 and their group
    // as they were.
    driver.Click("CH 1-4");
    EXPECT_EQ(ChannelBoxes(driver), (std::vector<int>{ 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1 }));

    // A button shows every control from the members again: the text typed before the clicks
    // gives way to the stored one, and OK reads back what is shown.
    EXPECT_EQ(driver.Text("Hea&der:"), "stored");
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    EXPECT_EQ(dialog.m_szHeader, "stored");
    // OK stores the group boxes as well as the channels, so the members must match the last state
    // shown: 5 to 8 with their group, without channel 1 or All.
    EXPECT_EQ(dialog.m_bChannel[0], 0);
    EXPECT_EQ(dialog.m_bChannel[7], 1);
    EXPECT_EQ(dialog.m_bChannels5To8, 1);
    EXPECT_EQ(dialog.m_bAllChannels, 0);
}

TEST_F(Option23, CursorLockRadios)
{
    dialog.m_bCursorLock = 1;
    plat::DialogDriver driver(dialog);
    driver.Open();
    EXPECT_EQ(driver.CheckState("Lock"), 1);
    EXPECT_EQ(driver.CheckState("Free"), 0);
    driver.Click("Free");
    EXPECT_EQ(driver.Ok(), plat::kIdOk);
    // The two radios share one flag: Lock is 1 and Free is 0. It is read after OK, once the choice
    // has been stored.
    EXPECT_EQ(dialog.m_bCursorLock, 0);
}

TEST_F(Option23, EveryDataListHoldsItsEntriesInOrder)
{
    // Each row pairs the techniques that share a list with its full text. Techniques 16 and 26
    // share one, and the last row holds techniques that offer no data list. The comparison is
    // exact, so the spacing counts, as in "Segment 9:  Sweep" with two blanks and "Segment 10:
    // Step" with one.
    const std::vector<std::pair<std::vector<int>, std::vector<std::string>>> lists = {
        { { 4 }, { "Current - time", "Current - 1/sqrt(time)" } },
        { { 5 }, { "Charge - time", "Charge - sqrt(time)" } },
        { { 8 }, { "Difference", "Summation", "Forward", "Reverse", "Forward & Reverse", "For, Rev & Diff", "For, Rev & Sum" } },
        { { 9 }, { "Absolute Current", "Phase Selective", "Phase -  E", "Capacitance", "Resistance" } },
        { { 10 }, { "Absolute Current", "Phase Selective", "Phase -  E" } },
        { { 11 }, { "Current - time", "Charge - time" } },
        { { 12 }, { "Charge - time", "Current - time", "log(current) - time" } },
        { { 14 },
          { "Nyquist:   Z\"  -  Z'", "Bode: log Z & Phase  -  log freq", "log Z  -  log freq", "phase  -  log freq",
            "Interactive 3D Plot - log freq", "log Z\" & Z'  -  log freq", "log Y  -  log freq",
            "Admittance:   Y\"  -  Y'", "Warburg:   Z\" & Z'  -  1 / sqrt (w)", "Z'  -  w Z\"", "Z'  -  Z\" / w",
            "cot (phase)  -  sqrt (w)", "1 / wZ\"  -  1 / wZ'", "Y\" / w  -  Y' / w", "Interactive 3D Graphics" } },
        { { 16, 26 }, { "Potential - time", "dE/dt - time", "dt/dE - potential" } },
        { { 17 },
          { "log Z  -  t", "phase  -  t", "Z  -  t", "Z'  -  t", "Z\"  -  t", "Z\" & Z'  -  t", "log (Z\" & Z')  -  t",
            "log Y  -  t", "Y  -  t", "Y'  -  t", "Y\"  -  t", "Y\" & Y'  -  t", "log (Y\" & Y')  -  t", "Rs  -  t",
            "Cs  -  t", "Rp  -  t", "Cp  -  t" } },
        { { 18 }, { "Difference", "Forward", "Reverse", "Forward & Reverse" } },
        { { 20 },
          { "Difference 1", "Difference 2", "Difference 1 & 2", "Forward 1", "Reverse 1", "Forward and Reverse 1",
            "Forward 2", "Reverse 2", "Forward and Reverse 2", "Forward and Reverse 1 & 2" } },
        { { 27 },
          { "Segment 1:  Sweep", "Segment 2:  Step", "Segment 3:  Sweep", "Segment 4:  Step", "Segment 5:  Sweep",
            "Segment 6:  Step", "Segment 7:  Sweep", "Segment 8:  Step", "Segment 9:  Sweep", "Segment 10: Step",
            "Segment 11: Sweep", "Segment 12: Step", "All Sweep Segments", "All Step Segments", "All Segments" } },
        { { 28 },
          { "log Z  -  E", "phase  -  E", "Z  -  E", "Z'  -  E", "Z\"  -  E", "Z\" & Z'  -  E", "log (Z\" & Z')  -  E",
            "log Y  -  E", "Y  -  E", "Y'  -  E", "Y\"  -  E", "Y\" & Y'  -  E", "log (Y\" & Y')  -  E", "Rs  -  E",
            "Cs  -  E", "Rp  -  E", "Cp  -  E", "1/(Cs*Cs)  -  E     Mott-Schottky", "1/(Cp*Cp)  -  E     Mott-Schottky" } },
        { { 41 },
          { "Original", "ACV", "DCV", "1st Harmonic", "1st Harmonic ACV", "2nd Harmonic", "2nd Harmonic ACV",
            "3rd Harmonic", "3rd Harmonic ACV", "4th Harmonic", "4th Harmonic ACV", "5th Harmonic",
            "5th Harmonic ACV", "6th Harmonic", "6th Harmonic ACV", "Spectrum" } },
        { { 0, 1, 2, 3, 6, 7, 13, 15, 19, 43 }, {} },
    };
    for (const auto& [techniques, entries] : lists) {
        for (const int technique : techniques) {
            // No driver is needed here, because the list depends on the technique member and can
            // be asked for without opening the dialog.
            COption23 d;
            d.m_iTechnique = technique;
            std::vector<std::string> got;
            // The entries arrive as character pointers. Copying them into strings makes the
            // comparison below look at the text and not at addresses.
            for (const char* e : d.DataEntries())
                got.emplace_back(e);
            EXPECT_EQ(got, entries) << technique;
        }
    }
}
