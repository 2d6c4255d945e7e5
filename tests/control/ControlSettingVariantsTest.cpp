// The per-series control-setting dialogs: the limits of each series, the radio pairs that start
// with none checked, the "Electrode 2" box that follows the caller's availability flag, and the
// step functions refused before anything is sent.
#include "control/inactive/dialogs/CCtrlStep26C.h"
#include "control/inactive/dialogs/COther17.h"
#include "control/inactive/dialogs/COther2.h"
#include "control/inactive/dialogs/COtherX.h"
#include "control/inactive/dialogs/CPrecon26.h"
#include "control/inactive/dialogs/CPrecond26C.h"
#include "control/inactive/dialogs/CStrip26.h"
#include "control/inactive/dialogs/CStripping26C.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the control-setting dialogs through a scripted UI and checks what they accept, show and
// hand back. SetUp installs m_ui as the global UI and TearDown takes it out again before m_ui is
// destroyed. Run links a test to its dialog: it registers a handler, DoModal reaches it, and the
// handler opens the dialog, lets the test act and makes sure the dialog ends. The tests then
// compare the dialog's members, its result and the boxes left in m_ui, so a test that reads boxes
// after several dialogs resets m_ui before each one.
class ControlSettingVariants : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    // A dialog that refused OK is still open once act returns, so it is cancelled here and gives
    // kIdCancel; one that act already closed keeps its own result. The handler holds act by
    // reference, which is good only until Run returns, so the next Run must register its own.
    int Run(plat::Dialog& dialog, const std::function<void(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            return driver.IsOpen() ? driver.Cancel() : d.Result();
        });
        return dialog.DoModal();
    }

    plat::ScriptedUi m_ui;
};

TEST_F(ControlSettingVariants, SeriesLimits)
{
    struct Case
    {
        const char* what;
        // Returns a new dialog that the caller owns; the loop puts it straight into a unique_ptr.
        std::function<plat::Dialog*()> make;
        int id;
        const char* text;
        bool accepted;
    };
    // The same entry can pass in one series and fail in another: a deposition of -8 V passes in
    // the 26 and is refused in the 26C. The preconditioning potentials go the other way: 2.5 V is
    // outside the 26's -2.4 to 2.4, while 4.5 V is inside the 26C's -5 to 5.
    const Case cases[] = {
        { "26C step time below 0.1 ms", [] { return new CCtrlStep26C; }, CCtrlStep26C::kIdTime1, "0.00005", false },
        { "26C start potential of 6 V", [] { return new CCtrlStep26C; }, CCtrlStep26C::kIdStartE, "6", false },
        { "26C one segment", [] { return new CCtrlStep26C; }, CCtrlStep26C::kIdSteps, "1", true },
        { "26 deposition at -8 V", [] { return new CStrip26; }, CStrip::kIdDepositionE, "-8", true },
        { "26 quiet at -3 V", [] { return new CStrip26; }, CStrip::kIdQuietE, "-3", false },
        { "26C deposition at -8 V", [] { return new CStripping26C; }, CStrip::kIdDepositionE, "-8", false },
        { "26 precondition at 2.5 V", [] { return new CPrecon26; }, CPreCond::kIdE[0], "2.5", false },
        { "26C precondition at 4.5 V", [] { return new CPrecond26C; }, CPreCond::kIdE[2], "4.5", true },
        { "a step of 6400.5 s", [] { return new CPrecond26C; }, CPreCond::kIdT[1], "6400.5", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.Reset();
        std::unique_ptr<plat::Dialog> d(c.make());
        bool open = false;
        // The step times start at 0, below their range: a valid pair lets the other fields speak.
        const bool step = dynamic_cast<CCtrlStep26C*>(d.get()) != nullptr;
        Run(*d, [&](plat::DialogDriver& drv) {
            if (step) {
                EXPECT_TRUE(drv.Set(CCtrlStep26C::kIdTime1, "0.1"));
                EXPECT_TRUE(drv.Set(CCtrlStep26C::kIdTime2, "0.1"));
                EXPECT_TRUE(drv.Set(CCtrlStep26C::kIdSteps, "2"));
            }
            // Typed after the filler values, so a row that tests the first step time or the number
            // of steps overwrites them: "0.1" becomes "0.00005", and "2" becomes "1".
            EXPECT_TRUE(drv.Set(c.id, c.text));
            drv.Ok();
            // Must be read inside the callback, because Run cancels a dialog that is still open as
            // soon as the callback returns.
            open = drv.IsOpen();
        });
        EXPECT_EQ(open, !c.accepted);
        EXPECT_EQ(m_ui.Boxes().empty(), c.accepted);
        if (!c.accepted && !m_ui.Boxes().empty()) {
            // rfind with position 0 is a starts-with test: it gives 0 on a match at the front and
            // npos otherwise. The limits that follow the prefix differ from row to row, so they
            // are left out.
            EXPECT_EQ(m_ui.Boxes()[0].text.rfind("Enter a number between", 0), 0u) << m_ui.Boxes()[0].text;
        }
        EXPECT_EQ(d->Result(), c.accepted ? plat::kIdOk : plat::kIdCancel);
    }
}

TEST_F(ControlSettingVariants, RadioPairsStartAsTheCallerGaveThem)
{
    // No choice given: neither button of a pair is checked, and none comes back.
    COtherX other;
    Run(other, [](plat::DialogDriver& drv) {
        EXPECT_EQ(drv.CheckState(201), 0);
        EXPECT_EQ(drv.CheckState(202), 0);
        drv.Ok();
    });
    EXPECT_EQ(other.m_iSpectrometer, -1);

    // The 2 series' spectrometer pair follows its discharge pair.
    COther2 two;
    // The members hold the zero-based button of a pair: 1 checks 202, the second button, and the
    // click on 204 below comes back as 1 in m_iSpectrometer.
    two.m_iStaticDischarge = 1;
    Run(two, [](plat::DialogDriver& drv) {
        EXPECT_EQ(drv.CheckState(202), 1);
        drv.Click(204);
        drv.Ok();
    });
    EXPECT_EQ(two.m_iStaticDischarge, 1);
    EXPECT_EQ(two.m_iSpectrometer, 1);

    COther17 fans;
    Run(fans, [](plat::DialogDriver& drv) {
        drv.Check(COther::kIdFanBetweenRuns);
        // Here 201 is the first spectrometer button, while in COther2 the pair at 201 is the
        // discharge pair, so the ids cannot be carried over between series.
        drv.Click(201);
        drv.Ok();
    });
    EXPECT_EQ(fans.m_bFanDuringRun, 0);
    EXPECT_EQ(fans.m_bFanBetweenRuns, 1);
    EXPECT_EQ(fans.m_iSpectrometer, 0);

    CStripping26C strip;
    // Only the quiet choice is given. The deposition pair must stay unchecked and return -1, which
    // shows that the two pairs do not affect each other.
    strip.m_iQuietChoice = 1;
    Run(strip, [](plat::DialogDriver& drv) {
        EXPECT_EQ(drv.CheckState(CStrip::kIdDepositionInitE), 0);
        EXPECT_EQ(drv.CheckState(CStrip::kIdDepositionInitE + 1), 0);
        EXPECT_EQ(drv.CheckState(CStrip::kIdQuietInitE + 1), 1);
        drv.Check(CStrip::kIdStir);
        drv.Ok();
    });
    EXPECT_EQ(strip.m_iDepositionChoice, -1);
    EXPECT_EQ(strip.m_iQuietChoice, 1);
    EXPECT_EQ(strip.m_bStir, 1);
}

// Compares the order in which the fields are exchanged, without showing a dialog. The order is
// visible to the user: with two bad entries, the field read first supplies the message. The 26 has
// no 322 and 329, the 26C puts them ahead of the 26's six fields, and the base dialog has them
// after 344.
TEST(StrippingVariants, ExchangeTheirFieldsInTheSeriesOrder)
{
    const auto ids = [](plat::Dialog&& d) {
        std::vector<int> out;
        for (const auto& m : d.ExchangedMembers())
            out.push_back(m.id);
        return out;
    };
    EXPECT_EQ(ids(CStrip26()), (std::vector<int>{ 344, 341, 342, 201, 203, 1191 }));
    EXPECT_EQ(ids(CStripping26C()), (std::vector<int>{ 322, 329, 344, 341, 342, 201, 203, 1191 }));
    EXPECT_EQ(ids(CStrip()), (std::vector<int>{ 344, 322, 329, 201, 203, 341, 342, 1191 }));
}

TEST_F(ControlSettingVariants, ElectrodeTwoFollowsItsAvailability)
{
    for (int available : { 0, 1 }) {
        SCOPED_TRACE(available);
        CPrecon26 d;
        // Set in both passes, so the pass with availability 0 shows that the box is only disabled:
        // it stays checked, and OK still returns 1.
        d.m_bElectrode2 = 1;
        d.m_bElectrode2Available = available;
        Run(d, [&](plat::DialogDriver& drv) {
            EXPECT_EQ(drv.Enabled(CPreCond::kIdElectrode2), available == 1);
            EXPECT_EQ(drv.CheckState(CPreCond::kIdElectrode2), 1);
            drv.Ok();
        });
        EXPECT_EQ(d.m_bElectrode2, 1);
    }
}

TEST_F(ControlSettingVariants, StepsRefusedSendNothing)
{
    // A refused entry stops Run before the link is touched: no box but the range message.
    CCtrlStep26C d;
    // The second step time is left at 0, which is out of range too, yet a single box is expected
    // because checking stops at the first refused field.
    Run(d, [](plat::DialogDriver& drv) {
        EXPECT_TRUE(drv.Set(CCtrlStep26C::kIdTime1, "0.00005"));
        drv.Click(CCtrlStep26C::kIdRun);
        EXPECT_TRUE(drv.IsOpen());
    });
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text.rfind("Enter a number between", 0), 0u);
}

} // namespace

TEST_F(ControlSettingVariants, PreconditioningVariantsReadTheThreePotentialsBeforeTheTimes)
{
    for (const bool twentySixC : { false, true }) {
        SCOPED_TRACE(twentySixC ? "26C" : "26");
        m_ui.Reset();
        std::unique_ptr<plat::Dialog> d(twentySixC ? static_cast<plat::Dialog*>(new CPrecond26C) : new CPrecon26);
        Run(*d, [&](plat::DialogDriver& drv) {
            // The first time and the third potential are both out of range: the potential speaks.
            EXPECT_TRUE(drv.Set(CPreCond::kIdT[0], "7000"));
            // 9 V is outside the potential range of both series, so one entry serves both passes.
            EXPECT_TRUE(drv.Set(CPreCond::kIdE[2], "9"));
            drv.Ok();
            drv.Cancel();
        });
        ASSERT_FALSE(m_ui.Boxes().empty());
        // The numbers in the text tell which field spoke: they are the potential's limits. If the
        // times were read first, the refused 7000 would bring up the limits of the time instead.
        EXPECT_EQ(m_ui.Boxes()[0].text, twentySixC ? "Enter a number between -5 and 5." : "Enter a number between -2.4 and 2.4.");
    }
}
