// The per-series filter dialogs: the two-frequency rule of the 23 series, the effective entries
// of the lists worked out by the gain and filter settings, the 24 series' wider converter list
// (an automatic entry past it named by the converter list's text), and a manual converter choice
// that the range does not allow coming back corrected.
#include "control/CGainFilter.h"
#include "control/inactive/dialogs/CFilter20B.h"
#include "control/inactive/dialogs/CFilter23.h"
#include "control/inactive/dialogs/CFilter24.h"
#include "control/inactive/dialogs/CFlt23A.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class FilterVariants : public ::testing::Test
{
protected:
    void SetUp() override { plat::SetUi(&m_ui); }
    void TearDown() override { plat::SetUi(nullptr); }

    int Run(plat::Dialog& dialog, const std::function<void(plat::DialogDriver&)>& act)
    {
        m_ui.OnDialog([&](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            act(driver);
            return driver.Ok();
        });
        return dialog.DoModal();
    }

    plat::ScriptedUi m_ui;
};

TEST_F(FilterVariants, TwoFrequencyRule)
{
    struct Case
    {
        const char* what;
        int technique;
        float scanRate;
        float interval;
        int radio; ///< 0 1600 Hz, 1 16 Hz
    };
    const Case cases[] = {
        { "CV at 0.1 V/s", 0, 0.1f, 0.001f, 1 },    { "CV at 0.2 V/s", 0, 0.2f, 0.001f, 0 },
        { "i-t every 0.01 s", 11, 0.1f, 0.01f, 1 }, { "i-t every 0.001 s", 11, 0.1f, 0.001f, 0 },
        { "chronoamperometry", 2, 0.01f, 1.0f, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilter23 d;
        d.m_bAutomatic = 1;
        d.m_nTechnique = c.technique;
        d.m_fScanRate = c.scanRate;
        d.m_fSampleInterval = c.interval;
        Run(d, [&](plat::DialogDriver& drv) {
            EXPECT_EQ(drv.CheckState(CFilter23::kId1600Hz + c.radio), 1);
            // While automatic the other button cannot be chosen.
            drv.Click(CFilter23::kId1600Hz + 1 - c.radio);
            EXPECT_EQ(drv.CheckState(CFilter23::kId1600Hz + c.radio), 1);
        });
        EXPECT_EQ(d.m_nRadio, c.radio);
    }
    CFilter23 none;
    Run(none, [](plat::DialogDriver& drv) {
        EXPECT_EQ(drv.CheckState(CFilter23::kId1600Hz), 0);
        EXPECT_EQ(drv.CheckState(CFilter23::kId1600Hz + 1), 0);
    });
    EXPECT_EQ(none.m_nRadio, -1);
}

TEST_F(FilterVariants, WideConverterListNamesTheAutomaticFrequency)
{
    struct Case
    {
        float scanRate;
        int sensitivity;
        int automatic;
        const char* text;
    };
    // Automatic converter results 2 and 7: "32K Hz" is the wide list's entry 3; 7 lies past the
    // wide list and is named "0.32 Hz" as in the converter list.
    for (const Case c : { Case{ 10.0f, 0, 2, "32K Hz" }, Case{ 0.0002f, 7, 7, "0.32 Hz" } }) {
        CGainFilter g;
        g.m_iTechnique = 0;
        g.m_iSens1 = c.sensitivity;
        g.m_fScanRate = c.scanRate;
        g.m_fSampleInterval = 0.001f;
        g.m_fInterval = 0.001f;
        const int automatic = g.GetAutoConverterFilter();
        CFilter24 d;
        d.m_fScanRate = c.scanRate;
        d.m_nSens1 = c.sensitivity;
        Run(d, [](plat::DialogDriver&) {});
        EXPECT_EQ(automatic, c.automatic);
        EXPECT_EQ(d.m_strReadout[0], c.text);
    }
}

TEST_F(FilterVariants, ManualConverterChoiceComesBackCorrected)
{
    CFilter20B d;
    d.m_nSens1 = 0;
    Run(d, [](plat::DialogDriver& drv) {
        // "None" is always allowed; the fastest filter is not on the least sensitive range.
        EXPECT_TRUE(drv.SelectIndex(318, 2));
    });
    CGainFilter g;
    g.m_iSens1 = 0;
    g.m_iConvSel1 = 2;
    g.m_fSampleInterval = 0.001f;
    const int corrected = g.GetManualConverterFilter();
    EXPECT_EQ(d.m_nSelection[1], corrected);
    EXPECT_EQ(d.m_strReadout[1], CFilterVariant::Entries(CFilterVariant::ListKind::Converter)[corrected]);
    // Automatic stays 0 and shows the automatic entry.
    EXPECT_EQ(d.m_nSelection[0], 0);
    EXPECT_NE(d.m_strReadout[0], "");
}

TEST_F(FilterVariants, SignalRuleInTheConverterList)
{
    CFlt23A d;
    Run(d, [](plat::DialogDriver&) {});
    CGainFilter g;
    g.m_fSampleInterval = 0.001f;
    g.m_fInterval = 0.001f;
    const int automatic = g.GetAutoSignalFilter();
    EXPECT_EQ(d.m_strReadout[0], CFilterVariant::Entries(CFilterVariant::ListKind::Converter)[automatic]);
}

} // namespace
