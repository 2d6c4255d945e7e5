// The process-wide positioner state: how a stepper position reply decodes for each motor type,
// and the period length a new document takes from the motor type in force.
#include "doc/CEcDoc.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(PositionerState, PositionRepliesDecodeByPeriodAndMotorType)
{
    struct Case
    {
        std::uint32_t w0, w1;
        double period;
        int type;
        double um;
    };
    const Case cases[] = {
        { 32768, 0, 16000, 0, 0.0 },
        { 34768, 0, 16000, 0, 1.0 },      // 1000 nm into the period
        { 34768, 0, 10000, 2, 0.5 },      // type 2 reads half
        { 32768, 65535, 16000, 0, -16.0 }, // one period below zero
        { 32768, 3, 10000, 1, 30.0 },
        { 64767, 1, 16000, 0, 31.9995 },  // the last address of a period
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(positioner::StepperPositionUm(c.w0, c.w1, c.period, c.type), c.um) << c.w0 << " " << c.w1;
}

TEST(PositionerState, NewDocumentTakesThePeriodOfTheMotorType)
{
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    for (int type : { 2, 1, 0 }) {
        g_iMotorType = type;
        g_dStepperPeriodNm = 0;
        CEcDoc doc;
        EXPECT_EQ(g_dStepperPeriodNm, type == 0 ? 16000.0 : 10000.0) << type;
    }
    plat::SetUi(nullptr);
    positioner::ResetPositionerState();
    EXPECT_EQ(g_fPiezoRange[2], 10000.0f);
    EXPECT_EQ(g_iStepperWordLo[1], 32768);
}
