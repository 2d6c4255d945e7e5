// The per-series filter dialogs: the two-frequency rule of the 23 series, the effective entries
// of the lists worked out by the gain and filter settings, the 24 series' wider converter list
// (an automatic entry past it named by the converter list's text), and a manual converter choice
// that the range does not allow coming back corrected; the older two-channel members, whose
// channel-2 converter leans on the channel-1 second stage, and the oldest four-step signal rule.
#include "control/inactive/dialogs/CFilter20.h"
#include "control/inactive/dialogs/CFilter20B.h"
#include "control/inactive/dialogs/CFilter22.h"
#include "control/inactive/dialogs/CFilter22B.h"
#include "control/inactive/dialogs/CFilter23.h"
#include "control/inactive/dialogs/CFilter24.h"
#include "control/inactive/dialogs/CFilter26.h"
#include "control/inactive/dialogs/CFlt23A.h"
#include "engine/CGainFilter.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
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

TEST_F(FilterVariants, SurfaceMemberTimesEachTechniqueByItsOwnValues)
{
    struct Case
    {
        const char* what;
        int technique;
        float scanRate, scanRate2, stepTime, stepTime2;
        int list; ///< the read-out compared
    };
    // The second scan rate and step time time channel 2 of surface interrogation only: a sweep
    // or a sweep-step run keeps the dialog's own scan rate and step time.
    const Case cases[] = {
        { "CV at 10 V/s", 0, 10.0f, 0.1f, 0.001f, 0.001f, 0 },
        { "sweep-step at 10 us steps", 27, 0.1f, 0.1f, 1e-5f, 0.001f, 2 },
        { "surface interrogation, channel 2 at 10 V/s", 39, 0.1f, 10.0f, 0.001f, 0.001f, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGainFilter g;
        g.m_iTechnique = c.technique;
        g.m_fSampleInterval = 0.001f;
        g.m_fScanRate = c.technique == 39 ? c.scanRate2 : c.scanRate;
        g.m_fScanRate1 = c.scanRate;
        g.m_fInterval = c.technique == 39 ? c.stepTime2 : c.stepTime;
        g.m_fInterval1 = c.stepTime;
        const int expected = c.list == 0 ? g.GetAutoPotentialFilter()
            : c.list == 2                ? g.GetAutoSignalFilter()
                                         : g.GetAutoConverterFilter2();
        CFilter20B d;
        d.m_nTechnique = c.technique;
        d.m_fScanRate = c.scanRate;
        d.m_fScanRate2 = c.scanRate2;
        d.m_fStepTime = c.stepTime;
        d.m_fStepTime2 = c.stepTime2;
        Run(d, [](plat::DialogDriver&) {});
        const auto kind = c.list == 3 ? CFilterVariant::ListKind::Converter : CFilterVariant::ListKind::PotentialSignal;
        EXPECT_EQ(d.m_strReadout[c.list], CFilterVariant::Entries(kind)[expected]);
    }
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

TEST_F(FilterVariants, OlderChannelTwoConverterFollowsChannelOne)
{
    struct Case
    {
        const char* what;
        int technique;
        int sensitivity;
        const char* channel1;
        const char* channel2;
        const char* manual3; ///< channel 2 after choosing "3200 Hz"
    };
    // CV at 0.2 V/s: both converters start at "320 Hz". On range 1 channel 1 widens to "32K Hz"
    // with its second stage at 6, and channel 2 keeps its choice; on range 9 channel 1 needs no
    // second stage, and channel 2 falls to "None" with it, a manual choice too. The linear sweep
    // gives channel 2 "None", which clears the second stage for a manual choice after it.
    const Case cases[] = {
        { "range 1", 0, 0, "32K Hz", "320 Hz", "3200 Hz" },
        { "range 9", 0, 8, "None", "None", "None" },
        { "linear sweep", 3, 0, "32K Hz", "None", "None" },
    };
    for (const Case& c : cases) {
        for (int series : { 26, 20 }) {
            SCOPED_TRACE(std::string(c.what) + (series == 26 ? ", 26" : ", 20"));
            std::unique_ptr<CFilterVariant> d;
            if (series == 26)
                d = std::make_unique<CFilter26>();
            else
                d = std::make_unique<CFilter20>();
            const int first = series == 26 ? 0 : 1; // the 20 series has the potential list first
            d->m_nTechnique = c.technique;
            d->m_nSens1 = c.sensitivity;
            d->m_fScanRate = 0.2f;
            std::string channel2;
            Run(*d, [&](plat::DialogDriver& drv) {
                channel2 = d->m_strReadout[first + 1];
                EXPECT_TRUE(drv.SelectIndex(319, 3));
            });
            EXPECT_EQ(d->m_strReadout[first], c.channel1);
            EXPECT_EQ(channel2, c.channel2);
            EXPECT_EQ(d->m_strReadout[first + 1], c.manual3);
            EXPECT_EQ(d->m_nSelection[first + 1], std::string(c.manual3) == "None" ? 1 : 3);
            if (series == 20) {
                EXPECT_EQ(d->m_strReadout[0], "1500 Hz");
            }
        }
    }
}

TEST(GainFilterAlt, OldestSignalRule)
{
    struct Case
    {
        const char* what;
        int technique;
        float scanRate;
        float interval; ///< sample interval
        int option;     ///< approach-curve option word, or the bypass flag for technique 12
        int index;      ///< 1 "None" .. 4 "1.5 Hz"
    };
    const Case cases[] = {
        { "CV 0.1 V/s", 0, 0.1f, 0.001f, 0, 2 },        { "CV 1 V/s", 0, 1.0f, 0.001f, 0, 1 },
        { "CV 1 mV/s", 0, 0.001f, 0.001f, 0, 4 },       { "CV 0.1 mV/s capped", 0, 0.0001f, 0.001f, 0, 4 },
        { "i-t every 10 ms", 11, 0.1f, 0.01f, 0, 2 },   { "i-t every 0.1 ms", 11, 0.1f, 0.0001f, 0, 1 },
        { "bulk electrolysis", 12, 0.1f, 0.01f, 0, 2 }, { "bulk electrolysis, bypass", 12, 0.1f, 0.01f, 1, 1 },
        { "approach curve", 24, 0.1f, 0.001f, 0, 4 },   { "approach curve, option", 24, 0.1f, 0.001f, 1, 2 },
        { "chronoamperometry", 2, 0.1f, 0.001f, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGainFilter g;
        g.m_iTechnique = c.technique;
        g.m_fScanRate = c.scanRate;
        g.m_fSampleInterval = c.interval;
        g.m_iApproachOption = c.option;
        g.m_bAutoSens = c.technique == 12 ? c.option : 0;
        EXPECT_EQ(g.GetAutoSignalFilterAlt(), c.index);
    }
    // The pair of pulse times: the first counts only above 1 ms and below the other.
    CGainFilter g;
    g.m_iTechnique = 18;
    g.m_fPulseTimes[1] = 0.05f;
    g.m_fPulseTimes[2] = 2.0f;
    EXPECT_EQ(g.GetAutoSignalFilterAlt(), 2);
    g.m_fPulseTimes[1] = 0.0005f;
    EXPECT_EQ(g.GetAutoSignalFilterAlt(), 3);
}

TEST_F(FilterVariants, ShortListsAndSignalPairs)
{
    // The 22 series shows only the short list's filters, whatever the technique.
    const std::set<std::string> shortFilters = { "None", "150 Hz", "15 Hz", "1.5 Hz" };
    for (int technique : { 0, 2, 5, 8, 11, 20, 23, 24, 31, 40 }) {
        SCOPED_TRACE(technique);
        CFilter22 d;
        d.m_nTechnique = technique;
        Run(d, [](plat::DialogDriver&) {});
        EXPECT_EQ(shortFilters.count(d.m_strReadout[0]), 1u) << d.m_strReadout[0];
        EXPECT_EQ(d.m_strReadout[1], d.m_strReadout[0]);
    }
    CFilter22 approach;
    approach.m_nTechnique = 24;
    approach.m_nApproachOption = 1;
    Run(approach, [](plat::DialogDriver&) {});
    EXPECT_EQ(approach.m_strReadout[0], "150 Hz");

    // The 22B series: both channels by the channel-1 signal rule; a choice is kept as made.
    CFilter22B b;
    Run(b, [](plat::DialogDriver& drv) { EXPECT_TRUE(drv.SelectIndex(319, 3)); });
    EXPECT_EQ(b.m_strReadout[0], "150 Hz");
    EXPECT_EQ(b.m_strReadout[1], "15K Hz");
    EXPECT_EQ(b.m_nSelection[1], 3);
}

} // namespace
