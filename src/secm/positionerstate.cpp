// The process-wide positioner state at its start values, and the rules every holder of a stepper
// position reply decodes it by and every stepper move words its speed by.
#include "secm/positionerstate.h"

#include "doc/Globals.h"
#include "platform/numtext.h"

#include <cmath>

double g_dStepperPos[3] = { 0, 0, 0 };
double g_dStepperZero[3] = { 0, 0, 0 };
int g_iMotorType = 0;
// Goes with g_iMotorType: code that changes the type must also store PeriodNmForMotorType of it
// here, because StepperPositionUm takes both as arguments and does not check one against the
// other.
double g_dStepperPeriodNm = 16000.0;
// The document's name of the period length (doc/Globals.h).
double& g_dPositionerScale = g_dStepperPeriodNm;
int g_bStageResetDone = 0;
// The pair 32768 and 0 decodes to 0 um in StepperPositionUm, in line with the zero positions
// above.
int g_iStepperWordLo[3] = { 32768, 32768, 32768 };
int g_iStepperWordHi[3] = { 0, 0, 0 };
int g_bStepperReady = 0;

float g_fPiezoPos[3] = { 0, 0, 0 };
float g_fPiezoZero[3] = { 0, 0, 0 };
float g_fPiezoRange[3] = { 10000, 10000, 10000 };
int g_bClosedLoopPositioner = 0;

int g_bProbeReading = 0;
int g_bSubstrateReading = 0;
float g_fProbeCurrent = 0;
float g_fSubstrateCurrent = 0;

float g_fInchCalClicks[3] = { 10000, 10000, 10000 };
int g_nInchCountMin = 3000;
int g_nInchCountMax = 50000;
int g_nInchSweepEnd[2] = { 50000, 50000 };
int g_nInchCounter[3] = { 3000, 3000, 3000 };
int g_nInchPhase[3] = { 0, 0, 0 };
int g_nInchClickCount[3] = { 0, 0, 0 };

namespace positioner {

double PeriodNmForMotorType(int motorType)
{
    // The two lengths stand in the ratio of the threads, 800 um to 500 um. Types 1 and 2 therefore
    // share one, and the finer step of type 2 enters only through the halving in
    // StepperPositionUm.
    return motorType == 0 ? 16000.0 : 10000.0;
}

const char* MotorTypeLabel(int motorType)
{
    switch (motorType) {
    case 1:
        return "500 um && 1.8 deg";
    case 2:
        return "500 um && 0.9 deg";
    default:
        return "800 um && 1.8 deg";
    }
}

float MaxSpeedForMotorType(int motorType)
{
    // The limit is only reported; StepperSpeedWord does not clamp to it.
    switch (motorType) {
    case 1:
        return 1500.0f;
    case 2:
        return 650.0f;
    default:
        return 3000.0f;
    }
}

float StepperSpeedNm(float speed)
{
    // The sign is dropped, so the direction has to reach the controller some other way. The 0.1
    // lifts a quotient that lands just under a whole number: 200 um/s gives about 199999.99, which
    // would otherwise truncate to 199999.
    return std::fabs(speed) / 0.001f + 0.1f;
}

std::uint32_t StepperSpeedWord(float speed, int motorType)
{
    const auto word = static_cast<std::uint32_t>(StepperSpeedNm(speed));
    return motorType == 2 ? word * 2 : word;
}

double StepperPositionUm(std::uint32_t w0, std::uint32_t w1, double periodNm, int motorType)
{
    // w1 is a 16-bit two's complement count, so 65535 means -1 period.
    const double periods = w1 > 32767 ? static_cast<double>(w1) - 65536.0 : static_cast<double>(w1);
    // For w0 = 34768, w1 = 1 and a 16000 nm period this is (1000 + 16000) / 1000 = 17 um.
    const double um = ((static_cast<double>(w0) - 32768.0) / 2.0 + periodNm * periods) / 1000.0;
    return motorType == 2 ? um / 2.0 : um;
}

double InchwormPositionUm(int axis)
{
    // Counters and sweep ends are compared as the controller's unsigned words.
    if (axis < 2 && static_cast<unsigned>(g_nInchCounter[axis]) > static_cast<unsigned>(g_nInchSweepEnd[axis]))
        g_nInchSweepEnd[axis] = g_nInchCounter[axis];
    // Read after the adjustment above, which stays in force for later calls too.
    const double end = axis < 2 ? g_nInchSweepEnd[axis] : g_nInchCountMax;
    const double span = end - g_nInchCountMin;
    const double u = static_cast<double>(g_fPiezoRange[axis]) / g_fInchCalClicks[axis];
    const double c = g_nInchCounter[axis];
    // With limits 3000 and 50000, a counter of 14750 is 0.25 of the sweep in phase 1 and 0.75 in
    // phase 0. An empty span counts as 0 to avoid the division.
    const double inSweep = span != 0.0 ? (g_nInchPhase[axis] == 1 ? c - g_nInchCountMin : end - c) / span : 0.0;
    return g_nInchClickCount[axis] * u + u * inSweep;
}

std::string CurrentReadout(int channelOn, float current)
{
    return channelOn ? plat::Format("%.3e", static_cast<double>(current)) : std::string(6, ' ');
}

void ResetPositionerState()
{
    // These values repeat the initialisers at the top of the file, so a changed start value has to
    // be changed in both places.
    for (int a = 0; a < 3; ++a) {
        g_dStepperPos[a] = 0;
        g_dStepperZero[a] = 0;
        g_iStepperWordLo[a] = 32768;
        g_iStepperWordHi[a] = 0;
        g_fPiezoPos[a] = 0;
        g_fPiezoZero[a] = 0;
        g_fPiezoRange[a] = 10000;
        g_fInchCalClicks[a] = 10000;
        g_nInchCounter[a] = 3000;
        g_nInchPhase[a] = 0;
        g_nInchClickCount[a] = 0;
    }
    g_iMotorType = 0;
    g_dStepperPeriodNm = 16000.0;
    g_bStageResetDone = 0;
    g_bStepperReady = 0;
    g_bClosedLoopPositioner = 0;
    g_bProbeReading = 0;
    g_bSubstrateReading = 0;
    g_fProbeCurrent = 0;
    g_fSubstrateCurrent = 0;
    g_nInchCountMin = 3000;
    g_nInchCountMax = 50000;
    g_nInchSweepEnd[0] = g_nInchSweepEnd[1] = 50000;
}

} // namespace positioner
