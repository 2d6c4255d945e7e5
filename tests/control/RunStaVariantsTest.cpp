// The per-series Run Status dialogs: the three-state smooth and iR boxes with their rules, Run as
// OK with its request, the options an instrument may lack, and the limits of each series.
#include "control/inactive/dialogs/CRunSta19a.h"
#include "control/inactive/dialogs/CRunSta19b.h"
#include "control/inactive/dialogs/CRunSta21.h"
#include "control/inactive/dialogs/CRunSta22.h"
#include "control/inactive/dialogs/CRunSta22B.h"
#include "control/inactive/dialogs/CRunSta26.h"
#include "control/inactive/dialogs/CRunSta30.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Scripts the modal dialogs: m_ui is installed as the platform's UI for the length of each test
// and taken out again in TearDown, so no dialog may be shown outside a test body.
class RunStaVariants : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override
    {
        // The availability flags are global and outlive the dialogs. Run30ChannelsAsTheCellDialog
        // sets entry 0, and without this reset a later test would find that channel missing.
        std::fill(std::begin(g_bChannelUnavailable), std::end(g_bChannelUnavailable), 0);
        plat::SetUi(nullptr);
    }

    // Registers the script first, because DoModal blocks until the handler returns a result. If
    // act leaves the dialog open, OK is pressed for it, so the edited values are written back to
    // the members. If act has already closed it, the result it closed with is kept and OK is not
    // pressed twice.
    int Run(plat::Dialog& dialog, const std::function<void(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            return driver.IsOpen() ? driver.Ok() : d.Result();
        });
        return dialog.DoModal();
    }

    plat::ScriptedUi m_ui;
};

TEST_F(RunStaVariants, SmoothIsLockedOffForItsTechniques)
{
    struct Case
    {
        const char* what;
        std::function<CRunStaVariant*()> make;
        int technique;
        bool locked;
    };
    // State 2 is the indeterminate one. The lock depends on the series as well as the technique:
    // 14 locks the box in 19a but not in 19b.
    const Case cases[] = {
        { "22B, bulk electrolysis", [] { return new CRunSta22B; }, 12, true },
        { "19a, impedance", [] { return new CRunSta19a; }, 14, true },
        { "19b, impedance", [] { return new CRunSta19b; }, 14, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CRunStaVariant> d(c.make());
        d->m_nTechnique = c.technique;
        d->m_nSmooth = 1;
        // The level must pass the dialog's limits, or OK would be refused and kIdOk not returned;
        // in 22B the range is 0 to 2.
        d->m_fCurrentAbove = 1.0f;
        EXPECT_EQ(Run(*d,
                      [&](plat::DialogDriver& drv) {
                          EXPECT_EQ(drv.CheckState(CRunStaVariant::kIdSmooth), c.locked ? 2 : 1);
                          drv.Click(CRunStaVariant::kIdSmooth);
                          EXPECT_EQ(drv.CheckState(CRunStaVariant::kIdSmooth), c.locked ? 2 : 0);
                      }),
                  plat::kIdOk);
        // Zero is reached in two ways: an unlocked box goes from 1 to 0 by the click, while a
        // locked one ignores the click and its indeterminate state is stored as 0.
        EXPECT_EQ(d->m_nSmooth, 0);
    }
}

TEST_F(RunStaVariants, IrBoxFollowsItsGates)
{
    CRunSta22B d;
    d.m_nIrComp = 1;
    Run(d, [](plat::DialogDriver& drv) {
        EXPECT_EQ(drv.CheckState(CRunStaVariant::kIdIrComp), 2);
        drv.Click(CRunStaVariant::kIdIrComp);
        EXPECT_EQ(drv.CheckState(CRunStaVariant::kIdIrComp), 2);
    });
    // Unlike smooth, a closed iR box leaves the member as it was: the 1 set before the dialog
    // survives OK although the box showed 2 throughout.
    EXPECT_EQ(d.m_nIrComp, 1);
    CRunSta22B open;
    // With this gate set the box takes clicks, so one click stores 1.
    open.m_nIrGate2 = 1;
    Run(open, [](plat::DialogDriver& drv) { drv.Click(CRunStaVariant::kIdIrComp); });
    EXPECT_EQ(open.m_nIrComp, 1);
}

TEST_F(RunStaVariants, RunWithARefusedLevelStaysOpenWithItsRequest)
{
    CRunSta22B d;
    bool open = false;
    Run(d, [&](plat::DialogDriver& drv) {
        EXPECT_TRUE(drv.Set(CRunStaVariant::kIdCurrentAbove, "3"));
        drv.Click(CRunStaVariant::kIdRun);
        open = drv.IsOpen();
        // The request is set before the level is checked and is not withdrawn by the refusal, so
        // m_bRunRequest alone does not tell that the dialog was accepted; Result() does.
        EXPECT_EQ(d.m_bRunRequest, 1);
        EXPECT_TRUE(drv.Set(CRunStaVariant::kIdCurrentAbove, "2"));
        drv.Click(CRunStaVariant::kIdRun);
    });
    EXPECT_TRUE(open);
    // One box for two clicks on Run: 3 is refused, and 2, the upper limit itself, is accepted.
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Enter a number between 0 and 2.");
    EXPECT_EQ(d.m_bRunRequest, 1);
    EXPECT_EQ(d.Result(), plat::kIdOk);
}

TEST_F(RunStaVariants, SeriesLimits)
{
    struct Case
    {
        const char* what;
        std::function<CRunStaVariant*()> make;
        int id;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        { "21 refuses 0.02 A above", [] { return new CRunSta21; }, CRunStaVariant::kIdCurrentAbove, "0.02", true },
        { "22 takes 2 A above", [] { return new CRunSta22; }, CRunStaVariant::kIdCurrentAbove, "2", false },
        { "22 refuses 0.02 A below", [] { return new CRunSta22; }, CRunStaVariant::kIdCurrentBelow, "0.02", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes are counted per case, so the message of an earlier refusal must be gone first.
        m_ui.Reset();
        std::unique_ptr<CRunStaVariant> d(c.make());
        int result = -1;
        Run(*d, [&](plat::DialogDriver& drv) {
            EXPECT_TRUE(drv.Set(c.id, c.text));
            result = drv.Ok();
            // A refused OK leaves the dialog open. Without the Cancel here, Run would press OK
            // again and a second message would break the count of one.
            if (drv.IsOpen())
                drv.Cancel();
        });
        EXPECT_EQ(m_ui.Boxes().size(), c.refused ? 1u : 0u);
        EXPECT_EQ(result == plat::kIdOk, !c.refused);
    }
}

TEST_F(RunStaVariants, UnavailableOptionsComeBackIndeterminate)
{
    CRunSta26 d;
    d.m_nKnock = 1;
    d.m_bPurgeAvailable = 1;
    EXPECT_EQ(Run(d,
                  [](plat::DialogDriver& drv) {
                      drv.Click(CRunSta26::kIdKnock);
                      EXPECT_EQ(drv.CheckState(CRunSta26::kIdKnock), 2);
                      drv.Click(CRunStaVariant::kIdPurgeBetween);
                  }),
              plat::kIdOk);
    // An option that is not available is written back as 2, even over the 1 it held before. The
    // trigger option, never clicked, also ends at 2, while the purge box, made available above,
    // goes to 1 by its click.
    EXPECT_EQ(d.m_nKnock, 2);
    EXPECT_EQ(d.m_bPurgeBetween, 1);
    EXPECT_EQ(d.m_bTriggerRun, 2);
}

TEST_F(RunStaVariants, Run30ChannelsAsTheCellDialog)
{
    g_bChannelUnavailable[0] = 1;
    CRunSta30 d;
    d.m_nChannelIndex = 4;
    Run(d, [](plat::DialogDriver& drv) {
        drv.Click(channelselection::kIdAll);
        EXPECT_EQ(drv.CheckState(channelselection::kIdFirst + 7), 1);
        drv.Click(channelselection::kIdFirst + 7);
    });
    // The All button passes over channel 0, which is unavailable and comes back as 2. Channels 3
    // and 4 are ticked by the time of OK, and channel 7 was ticked until its own click cleared it.
    EXPECT_EQ(d.m_nChannelValue[0], 2);
    EXPECT_EQ(d.m_nChannelValue[4], 1);
    EXPECT_EQ(d.m_nChannelValue[3], 1);
    EXPECT_EQ(d.m_nChannelValue[7], 0);
}

} // namespace
