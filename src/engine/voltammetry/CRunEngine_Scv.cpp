// Staircase voltammetry: the instrument steps the potential from Init E to Final E and back, one
// step a period, for the segments asked for, and sends one reading at the end of each reported
// step after one start command. One current channel, or two (a second working electrode).
#include "engine/CRunEngine.h"
#include "engine/runglobals.h"
#include "engine/voltammetry/pulsetiming.h"
#include "link/framecodes.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSlotStepsPerPoint = 267;
constexpr int kSlotTotalPoints = 268;
constexpr int kSlotFirstCodeLow = 175; ///< the code of -Incr E, low half; the high half in 176

// What the set-up leaves for the segment loop.
struct StaircaseRun
{
    int perSegment = 0;
    int segments = 1;
    int bytes = 2; ///< 2: an averaged code, 3 to 5 a sum
    float samples = 1;
    bool pollsEveryPoint = true;
};

// Points, Final E on the step grid, the step codes, the first step, the timer and the read mode.
// Two channels read one after the other within the sample width, each over half of it.
StaircaseRun SetUpStaircase(CRunEngine& e, int channels)
{
    StaircaseRun run;
    // Too little time after the sample for a sum to go out: the instrument's average.
    const bool averaged = e.m_fPulsePeriod - e.m_fSampleWidth < e.m_fTransferTime2;
    // The instrument counts 65535 points; two channels share the buffers (the instrument's own
    // when it averages).
    const int limit = channels == 1 ? engine::kStaircasePointLimit
        : averaged                  ? e.FastPointBudget(2)
                                    : e.BoundToBuffers(e.m_iDataLength, 2);
    const engine::StaircasePlan plan =
        engine::PlanStaircase(e.m_fInitE, e.m_fFinalE, e.m_fIncrE, e.m_fSegments, limit);
    run.perSegment = plan.perSegment;
    run.segments = std::max(1, static_cast<int>(std::trunc(e.m_fSegments + 0.001f)));
    e.m_params[kSlotPoints] = plan.perSegment;
    e.m_params[kSlotStepsPerPoint] = plan.stepsPerPoint;
    e.m_params[kSlotTotalPoints] = plan.total;
    e.m_fFinalE = plan.finalE;
    e.m_fSampleInterval = plan.increment;

    // Down and up by one Incr E, the instrument stepping by it whatever it reports.
    e.SetStepCode32(-e.m_fIncrE);
    e.m_params[kSlotFirstCodeLow] = e.m_params[kSlotStepCodeLow];
    e.m_params[kSlotFirstCodeLow + 1] = e.m_params[kSlotStepCodeHigh];
    e.SetStepCode32(e.m_fIncrE);
    // Init E as the fine DAC's part of it: the instrument adds the offset DAC's part itself.
    e.m_params[kSlotFineDac] = e.PotentialToDac(e.m_fInitE - e.m_fOffsetE);
    e.SetSamplingTimer(e.m_fPulsePeriod);

    const float width = channels == 2 ? e.m_fSampleWidth / 2 : e.m_fSampleWidth;
    const int twoChannels = channels == 2 ? 20 : 0;
    if (averaged) {
        e.m_params[kSlotReadMode] = 1 + twoChannels;
        e.SetAveragingPow2(width);
        run.bytes = 2;
        run.pollsEveryPoint = true;
    } else {
        const engine::SummedReadout sums = engine::SummedReadMode(width / e.m_fConversionTime, 256);
        e.m_params[kSlotReadMode] = sums.mode + twoChannels;
        e.m_params[kSlotAverageSamples] = sums.count1;
        e.m_params[kSlotAverageExponent] = sums.count2;
        run.bytes = sums.mode;
        // Sums come too fast for the polls between them; Stop acts through the readers.
        run.pollsEveryPoint = channels == 2;
    }
    return run;
}

// The start: the direction of the first segment, the conversions a sum holds, command 20.
void StartStaircase(CRunEngine& e, plat::DrawContext& dc, StaircaseRun& run)
{
    e.m_params[kSlotInitPolarity] = e.m_fFinalE > e.m_fInitE ? 1 : 0;
    e.m_fSamplesPerPoint = static_cast<float>(e.m_params[kSlotAverageExponent]) * 65536.0f
        + static_cast<float>(e.m_params[kSlotAverageSamples]);
    e.StartAcquisition(dc, frame::StartStaircase);
    // Words are means: nothing to divide by.
    if (run.bytes == 2)
        e.m_fSamplesPerPoint = 1;
    run.samples = run.bytes == 2 ? 0.0f : e.m_fSamplesPerPoint;
    e.ExpectReplyWithin(static_cast<double>(e.m_fPulsePeriod) * e.m_params[kSlotStepsPerPoint]);
}

std::string PointStatus(float x, float y)
{
    return plat::Format("E = %+.3fV  i = %+.3eA ", x, y);
}

} // namespace

int CRunEngine::RunScv(plat::DrawContext& dc)
{
    StaircaseRun run = SetUpStaircase(*this, 1);
    if (!PointsFitDataLength(m_params[kSlotTotalPoints], 1))
        return 0;
    DrawStepAxes(dc);
    // The cell on from the preconditioning and the deposition into the quiet time.
    if (!PrepareCell(dc, true, CellConditioning::Amperometric))
        return 0;
    StartStaircase(*this, dc, run);

    double e = m_fInitE;
    const double d = m_fSampleInterval;
    int i = 0;
    for (int segment = 0; segment < run.segments; ++segment) {
        for (int j = 0; j < run.perSegment; ++j) {
            const float x = static_cast<float>(e);
            e += m_params[kSlotInitPolarity] == 1 ? d : -d;
            const RunRead r = ReadReading(dc, run.bytes);
            if (!r.Ok() || m_params[kSlotAborted] != 0)
                return 1;
            const float y = CurrentFromReading(dc, r.value, run.samples);
            StorePoint(dc, i, x, y);
            ShowStatus(dc, RunStatusField::Line1, PointStatus(x, y));
            PlotStoredPoint(dc, i);
            // The point that a stop or a protection level ends the run at is not counted.
            if (run.pollsEveryPoint && CheckStopPause(dc) == 1)
                return 1;
            if (g_iReplotRequest)
                Replot(dc);
            if (CheckAbortLevel(y) != 0)
                return 1;
            ++i;
            m_iPointCount = i;
        }
        m_params[kSlotInitPolarity] = 1 - m_params[kSlotInitPolarity];
    }
    return 1;
}

int CRunEngine::RunScvSecondChannel(plat::DrawContext& dc)
{
    StaircaseRun run = SetUpStaircase(*this, 2);
    if (!PointsFitDataLength(m_params[kSlotTotalPoints], 2))
        return 0;
    DrawTwoPanes(dc, m_fLowE, m_fHighE, false);
    if (!PrepareCell(dc, true))
        return 0;
    StartStaircase(*this, dc, run);

    double e = m_fInitE;
    const double d = m_fSampleInterval;
    const float sign = m_bCathodicPositive ? 1.0f : -1.0f;
    int i = 0;
    for (int segment = 0; segment < run.segments; ++segment) {
        for (int j = 0; j < run.perSegment; ++j) {
            const float x = static_cast<float>(e);
            e += m_params[kSlotInitPolarity] == 1 ? d : -d;
            // Channel 1, then channel 2.
            float y[2] = {};
            for (int c = 0; c < 2; ++c) {
                const RunRead r = ReadReading(dc, run.bytes);
                if (!r.Ok() || m_params[kSlotAborted] != 0) {
                    PackSecondChannel();
                    return 1;
                }
                const int channel = c + 1;
                const float v = ReadingToVolts(r.value, run.samples, channel) / (c == 0 ? m_fAdcGain1 : m_fAdcGain2);
                CheckOverflow(dc, v, channel, c == 0 ? "Overflow!" : "Ch 2 Overflow!");
                y[c] = -v * (c == 0 ? m_fCurrentScale : m_fCurrentScale2) * sign;
            }
            ShowStatus(dc, RunStatusField::Line1, plat::Format("E = %+.3fV  i1 = %+.3eA  i2 = %+.3eA ", x, y[0], y[1]));
            StoreStepPoints(dc, i, x, y[0], y[1]);
            if (CheckStopPause(dc) == 1 || CheckAbortLevel(y[0]) != 0 || CheckAbortLevel(y[1]) != 0)
                break;
            m_iPointCount = ++i;
            if (g_iReplotRequest)
                Replot(dc);
        }
        if (m_params[kSlotAborted] != 0)
            break;
        m_params[kSlotInitPolarity] = 1 - m_params[kSlotInitPolarity];
    }
    // The last potential goes no further than Final E.
    if (m_iPointCount > 0) {
        float& last = m_pX[m_iPointCount - 1];
        last = m_fFinalE > m_fInitE ? std::min(last, m_fFinalE) : std::max(last, m_fFinalE);
    }
    PackSecondChannel();
    return 1;
}
