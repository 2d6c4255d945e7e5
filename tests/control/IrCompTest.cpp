// The older iR compensation dialog's routines: the autoranging step, the words, the range
// scales, the transform and the extrapolation to zero; and its next-run box.
#include "control/inactive/dialogs/CIrComp.h"
#include "platform/DialogDriver.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(IrCompRoutines, AdjustRangeBands)
{
    CIrComp d;
    d.m_nGainStep = 0;
    d.m_nRangeStep = 2;
    // AdjustRange returns 1 when it has changed a step. Over range takes the range step down by
    // one, from 2 to 1, and sets the gain step to 2.
    EXPECT_EQ(d.AdjustRange(3.0f), 1);
    EXPECT_EQ(d.m_nRangeStep, 1u);
    EXPECT_EQ(d.m_nGainStep, 2u);
    EXPECT_EQ(d.m_bOverRange, 1);
    // Latched: a low level changes nothing more.
    EXPECT_EQ(d.AdjustRange(0.3f), 0);
    EXPECT_EQ(d.m_nGainStep, 2u);

    // 0.98 belongs to the band below the acceptable one.
    CIrComp e;
    EXPECT_EQ(e.AdjustRange(0.98f), 1);
    EXPECT_EQ(e.m_nGainStep, 1u);
    EXPECT_EQ(e.AdjustRange(0.99f), 0);

    // Over range at range step 0 and no gain: the step is not lowered below 0.
    CIrComp f;
    // With nothing left to lower the result is 0, and the gain step is not raised either.
    EXPECT_EQ(f.AdjustRange(3.0f), 0);
    EXPECT_EQ(f.m_nRangeStep, 0u);
    EXPECT_EQ(f.m_nGainStep, 0u);
}

TEST(IrCompRoutines, WordsAndScales)
{
    CIrComp d;
    d.SetIrLevel(10.0f);
    EXPECT_EQ(d.m_wIrLevel, 65535);
    d.SetIrLevel(0.0f);
    EXPECT_EQ(d.m_wIrLevel, 0);
    struct Case
    {
        float volts;
        int high;
    };
    // Read as signed 16-bit numbers the high words are -1, -32768 and 32767: the code runs against
    // the sign of the voltage.
    for (const Case c : { Case{ 0.0f, 0xFFFF }, Case{ 10.0f, 0x8000 }, Case{ -10.0f, 0x7FFF } }) {
        d.SetOffsetCode(c.volts);
        EXPECT_EQ(d.m_wOffsetHigh, c.high) << c.volts;
        EXPECT_EQ(d.m_wOffsetLow, 0) << c.volts;
    }
    // One decade per index, from 1 at 0 to 1e-12 at 12; an index beyond the table gives 0.
    EXPECT_EQ(d.GetSensitivity(0), 1.0f);
    EXPECT_EQ(d.GetSensitivity(13), 0.0f);
    EXPECT_FLOAT_EQ(d.GetSensitivity(12), 1e-12f);
    d.m_nAccessoryCode = 3;
    // Accessory code 3 doubles the scale, from 1 to 2.
    EXPECT_EQ(d.GetSensitivity(0), 2.0f);
}

TEST(IrCompRoutines, TransformAndLine)
{
    CIrComp d;
    d.m_fReal[0] = 1.0f;
    // A single 1 at index 0 has a flat spectrum. The value 1 and not 1/8 also shows that Fft does
    // not divide by the length.
    d.Fft(8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(d.m_fReal[k], 1.0f) << k;
        EXPECT_NEAR(d.m_fImag[k], 0.0f, 1e-6f) << k;
    }
    for (int i = 0; i < 10; ++i) {
        d.m_fWorkX[i] = static_cast<float>(i);
        d.m_fWorkY[i] = 3.0f * i - 2.0f;
    }
    d.FitLine(0, 10);
    EXPECT_NEAR(d.m_fSlope, 3.0f, 1e-5f);
    EXPECT_NEAR(d.m_fIntercept, -2.0f, 1e-5f);
    EXPECT_NEAR(d.m_fCorrelation, 1.0f, 1e-6f);
}

TEST(IrCompRoutines, ExtrapolatesAQuadraticToZero)
{
    CIrComp d;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i + 1);
        d.m_fSamplePosition[i] = x;
        d.m_fSampleValue[i] = 0.5f * x * x - 2.0f * x + 7.0f;
    }
    // The constant term is the value at 0, which lies outside the samples. A straight line through
    // the first two, 5.5 and 5, would give 6, so the curvature has to be followed.
    EXPECT_NEAR(d.ExtrapolateToZero(), 7.0f, 1e-3f);
}

TEST(IrCompDialog, NextRunBoxFollowsTheMode)
{
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CIrComp d;
    d.m_fStepAmplitude = 0.05f;
    d.m_bNextRun = 1;
    ui.OnDialog([](plat::Dialog& dlg) {
        plat::DialogDriver drv(dlg);
        drv.Open();
        // Automatic mode without a test done shows the third state, and clicks leave it alone. The
        // stored m_bNextRun appears only once the other mode is chosen.
        EXPECT_EQ(drv.CheckState(CIrComp::kIdNextRun), 2);
        drv.Click(CIrComp::kIdNextRun);
        EXPECT_EQ(drv.CheckState(CIrComp::kIdNextRun), 2);
        drv.Click(CIrComp::kIdAutomatic + 1);
        EXPECT_EQ(drv.CheckState(CIrComp::kIdNextRun), 1);
        drv.Click(CIrComp::kIdNextRun);
        EXPECT_EQ(drv.CheckState(CIrComp::kIdNextRun), 0);
        return drv.Ok();
    });
    EXPECT_EQ(d.DoModal(), plat::kIdOk);
    EXPECT_EQ(d.m_bAutomatic, 0);
    EXPECT_EQ(d.m_bNextRun, 0);
    // ui is a local object, so the global pointer to it must be cleared before it goes.
    plat::SetUi(nullptr);
}

} // namespace
