// Control > Run Status: the boxes that show the indeterminate state where they do not apply, the
// iR test dropped when the current range changed, the settings stored on OK with purge and
// stirring set at once on the virtual instrument, and "&Run".
#include "RunFixture.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "engine/CRunSta22C.h"
#include "link/framecodes.h"
#include "platform/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ectest::VirtualInstrument;

class RunStatusCommand : public runtest::DocumentRunTest
{
protected:
    void TearDown() override
    {
        g_iSmoothAfterRun = 0;
        g_iPurgeBetweenRun = 0;
        g_iStirBetweenRun = 0;
        g_iRunning = 0;
        DocumentRunTest::TearDown();
    }

    /// Runs Control > Run Status with the dialog driven by act; the result act returns.
    void Open(const std::function<int(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([act](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            return act(driver);
        });
        m_doc.OnRunStatus();
    }

    CEcDoc m_doc;
};

TEST_F(RunStatusCommand, BoxesThatDoNotApplyShowIndeterminate)
{
    // Bulk electrolysis: smoothing cannot be switched on and OK stores it off.
    g_iSmoothAfterRun = 1;
    m_doc.m_setup.m_iTechnique = tech::BE;
    // Test-based iR compensation without a test: the box changes nothing.
    m_doc.m_iIrCompWords[0] = 0;
    m_doc.m_iIrCompWords[1] = 0;
    m_doc.m_iIrCompWords[3] = 1;
    Open([](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdSmooth), 2);
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdIrComp), 2);
        d.Click(CRunSta22C::kIdSmooth);
        d.Click(CRunSta22C::kIdIrComp);
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdSmooth), 2);
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdIrComp), 2);
        // The box beside the electrode-2 settings opens cleared and keeps nothing.
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdE2OffQuiet), 0);
        return d.Cancel();
    });
    EXPECT_EQ(g_iSmoothAfterRun, 1); // Cancel stores nothing

    // Another technique toggles smoothing; manual iR compensation toggles its box.
    m_doc.m_setup.m_iTechnique = tech::CV;
    m_doc.m_iIrCompWords[3] = 0;
    Open([](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdSmooth), 1);
        d.Click(CRunSta22C::kIdSmooth);
        d.Click(CRunSta22C::kIdIrComp);
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdIrComp), 1);
        // Out-of-range entries keep the dialog open.
        EXPECT_TRUE(d.Set(CRunSta22C::kIdDrops, "21"));
        EXPECT_EQ(d.Ok(), 0);
        EXPECT_TRUE(d.Set(CRunSta22C::kIdDrops, "3"));
        EXPECT_TRUE(d.Check(CRunSta22C::kIdAbortNo + 3));
        EXPECT_TRUE(d.Set(CRunSta22C::kIdCurrentBelow, "1e-7"));
        return d.Ok();
    });
    EXPECT_EQ(g_iSmoothAfterRun, 0);
    EXPECT_EQ(m_doc.m_iIrCompWords[1], 1);
    EXPECT_EQ(m_doc.m_iDropCount, 3);
    EXPECT_EQ(m_doc.m_iAbortMode, 3);
    EXPECT_FLOAT_EQ(m_doc.m_fAbortCurrentBelow, 1e-7f);
    ASSERT_EQ(m_ui.Boxes().size(), 1u);
    EXPECT_EQ(m_ui.Boxes()[0].text, "Enter an integer between 0 and 20.");
}

TEST_F(RunStatusCommand, IrTestMadeAtAnotherRangeIsDroppedEvenOnCancel)
{
    m_doc.m_iIrCompWords[0] = 1; // test done
    m_doc.m_iIrCompWords[1] = 1; // for the next run
    m_doc.m_iIrCompWords[3] = 1; // test-based
    m_doc.m_iIrCompTestRange = -1; // no range the gain stages choose
    m_doc.m_fIrCompShare = 50.0f;
    Open([](plat::DialogDriver& d) {
        EXPECT_EQ(d.CheckState(CRunSta22C::kIdIrComp), 2);
        return d.Cancel();
    });
    EXPECT_EQ(m_doc.m_iIrCompWords[0], 0);
    EXPECT_EQ(m_doc.m_iIrCompWords[1], 0);
    EXPECT_FLOAT_EQ(m_doc.m_fIrCompShare, 0.0f);
}

TEST_F(RunStatusCommand, OkSetsPurgeAndStirRunStartsARun)
{
    VirtualInstrument vi;
    ectest::Connect(vi);
    const auto codes = [&] {
        std::vector<int> out;
        for (const int c : ectest::FrameCodes(vi))
            if (c >= static_cast<int>(frame::PurgeOn) && c <= static_cast<int>(frame::StirOff))
                out.push_back(c);
        return out;
    };
    // Model 1800 does not stir between runs: OK sends purge on and stirring off.
    m_doc.m_setup.m_iInstrumentModel = 1800;
    Open([](plat::DialogDriver& d) {
        d.Check(CRunSta22C::kIdPurge);
        d.Check(CRunSta22C::kIdStir);
        return d.Ok();
    });
    EXPECT_EQ(g_iPurgeBetweenRun, 1);
    EXPECT_EQ(g_iStirBetweenRun, 1);
    EXPECT_TRUE(vi.WaitForEvent([&](const auto&) { return codes().size() == 2; }));
    EXPECT_EQ(codes(), (std::vector<int>{ 31, 34 })); // purge on, stir off

    m_doc.m_setup.m_iInstrumentModel = 1960;
    Open([](plat::DialogDriver& d) {
        d.Uncheck(CRunSta22C::kIdPurge);
        return d.Ok();
    });
    EXPECT_TRUE(vi.WaitForEvent([&](const auto&) { return codes().size() == 4; }));
    EXPECT_EQ(codes(), (std::vector<int>{ 31, 34, 32, 33 }));

    // "&Run" stores the settings, sends neither, and makes a run pending; a refused entry keeps
    // the dialog open with the request made, so the OK after the entry is mended starts the run.
    Open([](plat::DialogDriver& d) {
        d.Check(CRunSta22C::kIdPurge);
        EXPECT_TRUE(d.Set(CRunSta22C::kIdDrops, "21"));
        d.Click(CRunSta22C::kIdRun);
        EXPECT_FALSE(d.Ended());
        EXPECT_TRUE(d.Set(CRunSta22C::kIdDrops, "2"));
        return d.Ok();
    });
    EXPECT_EQ(m_doc.m_iDropCount, 2);
    EXPECT_EQ(g_iPurgeBetweenRun, 1);
    EXPECT_EQ(m_doc.m_iRunning, 1);
    EXPECT_EQ(codes().size(), 4u);
    m_doc.m_iRunning = 0;
}

} // namespace
