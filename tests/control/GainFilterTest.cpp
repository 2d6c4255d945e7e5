// The filter and gain-stage decision (ranges, stages, filters of both channels) and Control >
// Filter Setting, which shows the filters in effect and stores the user's three choices.
#include "control/CFilter19.h"
#include "doc/CEcDoc.h"
#include "engine/CGainFilter.h"
#include "platform/DialogDriver.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

struct DecisionCase
{
    const char* what;
    int technique;
    int sens;
    float scanRate;
    int autoSens;
    int accessory;
    int range;
    int stages; ///< A, B, C as bits 4, 2, 1
    int potential;
    int signal;
    int converter;
    int convStage;
};

constexpr DecisionCase kDecisions[] = {
    { "CV 0.1 V/s, index 5", 0, 5, 0.1f, 0, 0, 6, 0, 5, 5, 5, 4 },
    { "CV 0.005 V/s, auto-sensitivity", 0, 5, 0.005f, 1, 0, 3, 0, 6, 4, 1, 0 },
    { "index 12 at E = 0: four decades down, three stages", 0, 12, 0.1f, 0, 0, 9, 7, 5, 5, 5, 1 },
    { "booster: the index itself", 0, 5, 0.1f, 0, 3, 5, 0, 5, 5, 5, 5 },
    { "fast sweep: range 6 at E = -5 gives stage C", 0, 5, 10000.0f, 0, 0, 5, 1, 0, 1, 1, 0 },
    { "converter wider than the range allows", 0, 0, 0.1f, 0, 0, 1, 0, 5, 5, 2, 6 },
    { "converter that would need no second stage becomes None", 0, 9, 1.0f, 0, 0, 9, 1, 4, 4, 1, 0 },
    // log10 of 10000 v is the float just below 0.001 here: 0.999 added in double precision
    // stays below 1, so the potential filter keeps its decade; the next float up does not.
    { "up() just below a decade", 0, 5, 0.00010023051436292008f, 0, 0, 6, 0, 8, 8, 7, 6 },
    { "up() at the next float", 0, 5, 0.00010023052163887769f, 0, 0, 6, 0, 7, 8, 7, 6 },
};

TEST(GainFilter, DecidesRangeStagesAndFilters)
{
    for (const auto& c : kDecisions) {
        SCOPED_TRACE(c.what);
        CGainFilter g;
        g.m_iTechnique = c.technique;
        g.m_iSens1 = c.sens;
        g.m_fScanRate = c.scanRate;
        g.m_bAutoSens = c.autoSens;
        g.m_iAccessoryMode = c.accessory;
        EXPECT_EQ(g.GetAutoPotentialFilter(), c.potential);
        EXPECT_EQ(g.GetAutoSignalFilter(), c.signal);
        EXPECT_EQ(g.GetAutoConverterFilter(), c.converter);
        EXPECT_EQ(g.m_iConvStage1, c.convStage);
        EXPECT_EQ(g.m_iRange1, c.range);
        EXPECT_EQ(g.m_bGainA1 * 4 + g.m_bGainB1 * 2 + g.m_bGainC1, c.stages);
    }
}

TEST(GainFilter, SlowAutoSensitivityPutsChannelTwoOnRangeThree)
{
    CGainFilter g;
    g.m_fScanRate = 0.005f;
    g.m_bAutoSens = 1;
    g.m_iSens2 = 8;
    g.ComputeGainStages();
    EXPECT_EQ(g.m_iRange2, 3);
    EXPECT_EQ(g.m_bGainA2 + g.m_bGainB2 + g.m_bGainC2, 0);
    // Without it channel 2 keeps its index (no +1) and caps at 8, C first.
    g.m_bAutoSens = 0;
    g.m_iSens2 = 10;
    g.ComputeGainStages();
    EXPECT_EQ(g.m_iRange2, 8);
    EXPECT_EQ(g.m_bGainC2 + g.m_bGainB2 * 2 + g.m_bGainA2 * 4, 3);
}

TEST(GainFilter, TechniquesWithoutStagesRunOnRangeThree)
{
    for (int t : { 14, 15, 16, 17, 21, 28, 30, 32, 45 }) {
        SCOPED_TRACE(t);
        CGainFilter g;
        g.m_iTechnique = t;
        g.m_iSens1 = 11;
        g.m_fSampleInterval = 1e-6f;
        g.ComputeGainStages();
        EXPECT_EQ(g.m_iRange1, 3);
        EXPECT_EQ(g.m_bGainA1 + g.m_bGainB1 + g.m_bGainC1, 0);
    }
}

TEST(GainFilter, AccessoryAndNoiseRules)
{
    // The low-current accessory keeps range 3 and maps the index to stages.
    struct
    {
        int sens;
        int stages;
        int accRange2;
    } lowCurrent[] = { { 7, 0, 0 }, { 8, 0, 1 }, { 9, 1, 1 }, { 10, 5, 1 }, { 11, 7, 1 }, { 4, 0, 1 } };
    for (const auto& c : lowCurrent) {
        SCOPED_TRACE(c.sens);
        CGainFilter g;
        g.m_iAccessoryMode = 2;
        g.m_iSens1 = c.sens;
        g.ComputeGainStages();
        EXPECT_EQ(g.m_iRange1, 3);
        EXPECT_EQ(g.m_bGainA1 * 4 + g.m_bGainB1 * 2 + g.m_bGainC1, c.stages);
        EXPECT_EQ(g.m_iAccRange2, c.accRange2);
    }
    // Electrochemical noise: index + 1 without the cap; channel 2 untouched.
    CGainFilter noise;
    noise.m_iTechnique = 37;
    noise.m_iSens1 = 11;
    noise.m_iSens2 = 6;
    noise.m_iRange2 = 42;
    noise.ComputeGainStages();
    EXPECT_EQ(noise.m_iRange1, 12);
    EXPECT_EQ(noise.m_iRange2, 42);
}

TEST(GainFilter, TimeScaleOfZeroOrBelowIsTheSmallestExponent)
{
    // Technique 33 reads a pulse time no caller fills; a sample interval of 0 or below, or a
    // scan rate of 0, would be a logarithm of 0 or of a negative number.
    CGainFilter g;
    g.m_iTechnique = 33;
    EXPECT_EQ(g.GetTimeScaleExponent(), INT_MIN);
    g.m_iSens1 = 7;
    g.ComputeGainStages();
    EXPECT_EQ(g.m_iRange1, 7);
    EXPECT_EQ(g.m_bGainC1, 1);
    for (float si : { 0.0f, -0.5f }) {
        CGainFilter h;
        h.m_iTechnique = 4;
        h.m_fSampleInterval = si;
        EXPECT_EQ(h.GetTimeScaleExponent(), INT_MIN);
        EXPECT_EQ(h.GetAutoSignalFilter(), 0);
    }
    CGainFilter cv;
    cv.m_fScanRate = 0.0f;
    EXPECT_EQ(cv.GetTimeScaleExponent(), INT_MAX);
    EXPECT_EQ(cv.GetAutoPotentialFilter(), 8);
    cv.m_fScanRate = -1.0f;
    EXPECT_EQ(cv.GetTimeScaleExponent(), INT_MIN);
    EXPECT_EQ(cv.GetAutoConverterFilter(), 2);
}

TEST(GainFilter, ManualConverterChoice)
{
    CGainFilter g;
    g.m_iSens1 = 5; // range 6
    g.m_iConvSel1 = 8; // needs stage 7: widened to range + 1
    EXPECT_EQ(g.GetManualConverterFilter(), 7);
    EXPECT_EQ(g.m_iConvStage1, 6);
    g.m_iConvSel1 = 1;
    EXPECT_EQ(g.GetManualConverterFilter(), 1);
    EXPECT_EQ(g.m_iConvStage1, 0);
    // On range 0 (the booster at index 0) a pick is widened to "None" and keeps the stage 6 it
    // needed, where the automatic chooser's "None" has none.
    g.m_iSens1 = 0;
    g.m_iAccessoryMode = 3;
    g.m_iConvSel1 = 5;
    EXPECT_EQ(g.GetManualConverterFilter(), 1);
    EXPECT_EQ(g.m_iRange1, 0);
    EXPECT_EQ(g.m_iConvStage1, 6);
    EXPECT_EQ(g.GetAutoConverterFilter(), 1);
    EXPECT_EQ(g.m_iConvStage1, 0);
    g.m_iAccessoryMode = 1;
    EXPECT_EQ(g.GetManualConverterFilter(), 1);
    // Channel 2 keeps "None" while its second stage is 0.
    g.m_iConvSel2 = 6;
    EXPECT_EQ(g.GetManualConverterFilter2(), 1);
    g.m_iConvStage2 = 3;
    EXPECT_EQ(g.GetManualConverterFilter2(), 6);
    EXPECT_EQ(g.m_iConvStage2, 3);
}

class FilterSetting : public ectest::UiTest
{
protected:
    /// Runs the command with the dialog driven by act; returns what act returns.
    void Run(const std::function<int(plat::DialogDriver&)>& act)
    {
        ui.OnDialog([act](plat::Dialog& d) {
            plat::DialogDriver driver(d);
            driver.Open();
            return act(driver);
        });
        m_doc.OnFilterSetting();
    }

    CEcDoc m_doc;
};

TEST_F(FilterSetting, AutomaticEverywhereStoresZeros)
{
    m_doc.m_setup.m_iTechnique = 0;
    m_doc.m_setup.m_iSensitivity = 5;
    m_doc.m_setup.m_fScanRate = 0.1f;
    m_doc.m_setup.m_iFilter1 = 3;
    m_doc.m_setup.m_iFilter2 = 4;
    m_doc.m_setup.m_iFilter3 = 6;
    Run([](plat::DialogDriver& d) {
        EXPECT_EQ(d.Text(CFilter19::kIdPotentialText), "15K Hz");
        EXPECT_EQ(d.Text(CFilter19::kIdSignalText), "15 Hz");
        for (int id : { CFilter19::kIdPotential, CFilter19::kIdConverter, CFilter19::kIdSignal })
            EXPECT_TRUE(d.Select(id, "Automatic"));
        EXPECT_EQ(d.Text(CFilter19::kIdPotentialText), "150 Hz");
        EXPECT_EQ(d.Text(CFilter19::kIdConverterText), "32 Hz");
        EXPECT_EQ(d.Text(CFilter19::kIdSignalText), "150 Hz");
        d.Ok();
        return d.Result();
    });
    EXPECT_EQ(m_doc.m_setup.m_iFilter1, 0);
    EXPECT_EQ(m_doc.m_setup.m_iFilter2, 0);
    EXPECT_EQ(m_doc.m_setup.m_iFilter3, 0);
}

TEST_F(FilterSetting, NarrowConverterIsStoredWidenedAndCancelStoresNothing)
{
    m_doc.m_setup.m_iTechnique = 0;
    m_doc.m_setup.m_iSensitivity = 5; // range 6: converter 8 needs stage 7
    m_doc.m_setup.m_fScanRate = 0.1f;
    Run([](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Select(CFilter19::kIdConverter, "0.032 Hz"));
        EXPECT_EQ(d.Text(CFilter19::kIdConverterText), "0.32 Hz");
        EXPECT_EQ(d.SelectedText(CFilter19::kIdConverter), "0.032 Hz");
        d.Ok();
        return d.Result();
    });
    EXPECT_EQ(m_doc.m_setup.m_iFilter2, 7);

    const CParamBlock before = m_doc.m_setup;
    Run([](plat::DialogDriver& d) {
        EXPECT_TRUE(d.Select(CFilter19::kIdPotential, "None"));
        EXPECT_TRUE(d.Select(CFilter19::kIdConverter, "Automatic"));
        EXPECT_TRUE(d.Select(CFilter19::kIdSignal, "1.5 Hz"));
        d.Cancel();
        return d.Result();
    });
    EXPECT_EQ(m_doc.m_setup.m_iFilter1, before.m_iFilter1);
    EXPECT_EQ(m_doc.m_setup.m_iFilter2, 7);
    EXPECT_EQ(m_doc.m_setup.m_iFilter3, before.m_iFilter3);
}

} // namespace
