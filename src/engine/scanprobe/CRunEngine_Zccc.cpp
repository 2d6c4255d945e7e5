// Z-probe constant current control: the probe current held at the set current over the run time
// by moving the probe along Z only. The Z stepper brings the probe to within 1 % of the set
// current when it is not there yet, the Z piezo then holds it; the current and the probe's Z
// displacement are recorded against time as two curves.
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/heightservo.h"
#include "graph/CGraphDraw.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

/// Where the run stands: the point index, its time, the displacement sent so far and the end of
/// the time axis shown.
struct ZProbeState
{
    int k = 0;
    float t = 0;
    float zSum = 0;
    float axisEnd = 10;
};

} // namespace

void CRunEngine::DrawZProbePanes(plat::DrawContext& dc, float axisEnd)
{
    const auto drawPane = [&](float yMin, float yMax, int data, float(&kept)[4]) {
        m_graph.m_iDspData = data;
        m_graph.DrawBackground(dc);
        DrawPaneWithin(dc, { 0.0f, axisEnd, yMin, yMax }, kept);
    };
    SelectLeftPane(dc);
    drawPane(m_fLeftRange[2], m_fLeftRange[3], 0, m_fLeftRange);
    SelectRightPane(dc);
    drawPane(m_fRightRange[2], m_fRightRange[3], 1, m_fRightRange);
    MapWholeWindow(dc);
}

void CRunEngine::RecordZProbePoint(int k)
{
    AppendRetrieveRecord(&m_pX[k]);
    AppendRetrieveRecord(&m_pY[k]);
    AppendRetrieveRecord(&m_pY[Channel2Index(k)]);
}

bool CRunEngine::KeepZProbePoint(plat::DrawContext& dc, int k, float t, float i, float z, float& axisEnd, bool record)
{
    // The displacements take the upper half of y: a point beyond the lower half ends the run.
    if (k >= BufferCapacity() / 2)
        return false;
    m_pX[k] = t;
    m_pY[k] = i;
    m_pY[Channel2Index(k)] = z;
    if (record)
        RecordZProbePoint(k);
    m_iPointCount = k + 1;
    if (t > axisEnd) {
        while (t > axisEnd)
            axisEnd *= 2.0f;
        m_fLeftRange[1] = m_fRightRange[1] = axisEnd;
        DrawZProbePanes(dc, axisEnd);
        SelectLeftPane(dc);
        m_graph.m_bPenUp = 1;
        for (int j = 0; j < k; ++j)
            m_graph.PlotPoint(dc, m_pX[j], m_pY[j]);
        SelectRightPane(dc);
        m_graph.m_bPenUp = 1;
        for (int j = 0; j < k; ++j)
            m_graph.PlotPoint(dc, m_pX[j], m_pY[Channel2Index(j)]);
    }
    SelectLeftPane(dc);
    AutoScaleY(dc, i);
    m_graph.PlotPoint(dc, t, i);
    SelectRightPane(dc);
    AutoScaleY2(dc, z);
    m_graph.PlotPoint(dc, t, z);
    MapWholeWindow(dc);
    return true;
}

int CRunEngine::RunZccc(plat::DrawContext& dc)
{
    const float maxIncr = m_fMaxIncr;
    const float set = std::fabs(m_fCathodicCurrent);
    const float interval = m_fTimeInterval;
    // The points stand an interval apart from t = 0: the data block keeps that interval, from
    // which a data file gives their times back.
    m_fSampleInterval = interval;
    if (!(interval > 0.0f) || !(set > 0.0f))
        return RefuseRun();
    // The substrate kind is the user's: 0 insulator, 1 conductor.
    engine::HeightServo servo = engine::HeightServo::ForZProbe(maxIncr, set, m_iSecmMode == 0);
    m_bStepperInUse = 0;
    CheckPositioners();
    if (!PositionersReady())
        return RefuseRun();
    m_params[274] = 1;
    if (!ClosedLoopReady())
        return RefuseRun();

    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(0, 0, 0);
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    m_params[kSlotAborted] = 0;
    m_fYFactor1 = 1;
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);

    // Two panes over one time axis: the current from 0 to twice the set current, the
    // displacement within the withdraw distance.
    const float w = HeightAxisStep();
    ZProbeState s;
    s.axisEnd = std::min(m_fRunTime, 10.0f);
    m_fLeftRange[2] = 0;
    m_fLeftRange[3] = 2.0f * set;
    m_fRightRange[2] = -w;
    m_fRightRange[3] = w;
    m_fYFullScale1 = 2.0f * set;
    m_fYFullScale2 = w;
    DrawZProbePanes(dc, s.axisEnd);

    m_bStepperDirection = m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 0;
    m_bStepperPrepareOnly = 0;
    m_params[kSlotPoints] = static_cast<int>(m_fRunTime / interval + 0.001f);
    m_fStepperSpeed = 200;
    bool approach = false;
    const float zPiezo = g_fPiezoPos[2];
    if (zPiezo > 60.0f || zPiezo < 20.0f) {
        if (!PrepositionZ(10.0f * maxIncr))
            return RefuseRun();
        approach = true;
    }
    CellOn();

    const auto endRun = [&] {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
        CellOff();
        PackSecondChannel();
        return 1;
    };
    const auto fail = [&](int code) {
        EndZFeedback();
        EndOnRunError(code);
        return endRun();
    };

    // Quiet time: one line cycle a reading, at least one.
    const float cycle = m_iLineFrequency == 60 ? 0.0166667f : 0.02f;
    const std::int64_t quietStart = plat::MonotonicMs();
    float i = 0;
    do {
        const RunRead r = ReadAveragedCurrent(cycle);
        if (!r.Ok())
            return endRun();
        i = std::fabs(r.value);
        const double elapsed = static_cast<double>(plat::MonotonicMs() - quietStart) / 1000.0;
        ShowStatus(dc, RunStatusField::Line1, plat::Format("Quiet Time =%.1f  i=%.3eA  ", elapsed, i));
        PumpMessages();
        if (g_iStopRun)
            return endRun();
    } while (static_cast<double>(plat::MonotonicMs() - quietStart) / 1000.0 < m_fQuietTime);
    ShowStatus(dc, RunStatusField::Line1, std::string(74, ' '));
    servo.SetStartCurrent(i);

    const RunRead start = ReadAveragedCurrent(0.1f);
    if (!start.Ok())
        return endRun();
    i = std::fabs(start.value);
    TakeRunStartTick();
    if (servo.Insulating() ? i >= 1.05 * set : i <= 0.95 * set)
        approach = true;

    float dz = 0;
    // One reading of the stream kept as point k with its status line: kKept, else kEnded (Stop,
    // the link) or kFull (the lower half of the buffers is full).
    enum { kKept, kEnded, kFull };
    const auto keep = [&](int samples, const char* format, bool record) {
        const RunRead r = ReadZFeedbackCurrent(dc, samples);
        if (!r.Ok())
            return kEnded;
        i = r.value;
        s.t = static_cast<float>(s.k) * interval;
        s.zSum += dz;
        if (!KeepZProbePoint(dc, s.k, s.t, i, s.zSum, s.axisEnd, record))
            return kFull;
        ShowStatus(dc, RunStatusField::Line1, plat::Format(format, s.t, dz, s.zSum, i));
        return kKept;
    };
    // The next increment within +-limit; false when the reading contradicts the substrate kind
    // beyond both the start and the set current.
    const auto nextIncrement = [&](float limit) {
        dz = engine::HeightServo::Clamp(servo.Increment(), limit);
        return !servo.Contradicts(i, true);
    };
    if (approach) {
        // The approach keeps the Z stepper within its travel: it starts from where the stage
        // says it stands, as the run drives that stepper without the pre-run check's reads.
        m_bStepperInUse = 1;
        ReadStepperPosition(3);
        m_bStepperInUse = 0;
        if (!m_params[kSlotLinkOk] || !m_params[124]) {
            EndOnPositionerFailure();
            return endRun();
        }
        const int samples = StartZFeedback(m_params[kSlotReadSamples]);
        dz = -0.001f;
        for (;;) {
            const double zs = g_dStepperPos[2];
            if (zs - dz < 0.0 || zs + dz > m_fPositionerRange)
                return fail(engine::kRunErrStepperLimit);
            if (dz == 0.0f)
                dz = -0.001f;
            SendZStepperFrame(dz);
            if (const int kept =
                    keep(samples, "Approaching...  time=%.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA     ", false))
                return kept == kFull ? fail(engine::kRunErrZProbeTooManyPoints) : endRun();
            servo.Shift(i);
            // Within 1 % the approach is done; this point is taken again by the control phase, so
            // the record holds it once, as that phase measures it.
            if (servo.WithinBand(i, 1.0f))
                break;
            RecordZProbePoint(s.k);
            if (!nextIncrement(s.k < 5 ? maxIncr / 5.0f : maxIncr))
                return fail(servo.ErrorCode());
            if (!ReadByteAbortable(dc).Ok())
                return endRun();
            ++s.k;
            m_iPointCount = s.k;
            if (CheckStopPause(dc) || m_params[kSlotAborted])
                return endRun();
        }
        EndZFeedback();
        ShowStatus(dc, RunStatusField::Line1, std::string(159, ' '));
        m_params[kSlotAborted] = 0;
        PumpAndSleep(100);
    }

    // Control: the Z piezo follows every reading; the first frame sends the present position.
    m_params[kSlotAborted] = 0;
    servo.Shift(i);
    dz = 0;
    const int samples = StartZFeedback(static_cast<int>(interval / m_fConversionTime));
    SleepMs(1);
    do {
        const float z = g_fPiezoPos[2] + dz;
        if (z < 0.0f || z > m_fPiezoRange[2])
            return fail(engine::kRunErrPiezoHitLimit);
        ShowStatus(dc, RunStatusField::Line2, plat::Format("Piezo:  zincr=%.4fum     ", dz));
        SendZPiezoFrame(z, interval / 4.0f);
        if (const int kept = keep(samples, "time = %.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA         ", true))
            return kept == kFull ? fail(engine::kRunErrZProbeTooManyPoints) : endRun();
        servo.Shift(i);
        if (!nextIncrement(maxIncr / 5.0f))
            return fail(servo.ErrorCode());
        ++s.k;
        m_iPointCount = s.k;
        if (CheckStopPause(dc) || m_params[kSlotAborted])
            return endRun();
    } while (!(s.t > m_fRunTime));
    EndZFeedback();
    SleepMs(100);
    return endRun();
}
