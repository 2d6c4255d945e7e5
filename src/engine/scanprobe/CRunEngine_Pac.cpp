// The probe approach curve: the tip is withdrawn, i0 is taken over the quiet time, and then the
// host steps the tip towards the substrate inside the instrument's stream (command 75), one Z step
// per reading, the step computed from the change of i/i0: large far from the target, small near
// it, until i/i0 reaches the target ratio or leaves the band around it. The curve is decimated by
// powers of two so that it always fits the buffers.
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives a probe approach by stepper or piezo and leaves the curve in m_pX and m_pY. RunPac checks
// the positioners, hands over to RunApproachLoop and switches the cell off however the loop ended.
// Each pass of the loop turns the last three i/i0 ratios into a step, sends it, reads the current
// and forms the next ratio, so a step rests on the readings before it. Steps and readings share
// one stream, so the order of reads and writes must stay as it is. During the curve, positions are
// tracked by adding up the steps.
constexpr int kStepperMotor = 0;
constexpr int kPiezoMotor = 1;
constexpr int kZ = 2;
constexpr int kStepperStatus = 124;

} // namespace

// Gives the conversions averaged per reading as a whole number of mains cycles, so that line hum
// averages out. With m_fIncrTime 0.05 at 50 Hz and u = 2, 0.1 s is 5 cycles; at a conversion time
// of 10 us that makes 10000 samples.
int CRunEngine::ApproachSamples() const
{
    const bool fastStepper = m_iPacOption == 1 && m_iPositioner == kStepperMotor;
    const double u = fastStepper ? 1.0 : 2.0;
    const bool fifty = m_iLineFrequency == 50;
    const double cycle = fifty ? 0.02 : 0.0166667;
    double s = static_cast<double>(m_fIncrTime) * u / cycle;
    // A time shorter than one cycle stays as it is, since truncating it would give 0. The 0.0001
    // keeps a quotient such as 4.99999 at 5 cycles instead of 4.
    if (s > 1)
        s = std::trunc(s + 0.0001);
    s = s * cycle / m_fConversionTime;
    // The replacement counts still hold whole cycles at a 10 us conversion time: 60000 samples are
    // 30 cycles of 20 ms, 58333 are 35 cycles of 16.6667 ms.
    if (fifty && s > 65536)
        s = 60000;
    else if (!fifty && s > 65535)
        s = 58333;
    return static_cast<int>(std::trunc(s + 0.499));
}

// Sends the distance in steps of 0.001, low word before high word. The 0.1 stops a quotient just
// below a whole number from losing a step: 0.005 gives 5.1 and so 5. The sign is dropped, and a
// tiny distance would send 0; RunApproachLoop avoids that by passing at least 0.002.
void CRunEngine::SendApproachStep(float distance)
{
    // Only the count: the approach's direction went out with command 75's mode word.
    auto count = static_cast<std::uint32_t>(std::fabs(distance) / 0.001f + 0.1f);
    if (g_iMotorType == 2)
        count *= 2;
    m_params[301] = static_cast<std::int32_t>(count & 0xFFFF);
    m_params[302] = static_cast<std::int32_t>(count >> 16);
    WriteRawByte(1);
    WriteWord(m_params[301]);
    WriteWord(m_params[302]);
}

int CRunEngine::RunPac(plat::DrawContext& dc)
{
    // A piezo approach needs the stepper as well, for the part of the withdrawal the piezo cannot
    // cover and for the closing move; MoveStepperBy does nothing while m_bStepperInUse is 0.
    if (m_iPositioner == kStepperMotor)
        m_bPiezoInUse = 0;
    else
        m_bStepperInUse = 1;
    CheckPositioners();
    // CheckPositioners sets all three of these to 1 before it starts, so a 0 here comes from this
    // check and not from an earlier run.
    if (!m_params[kSlotLinkOk] || !m_params[kStepperStatus] || !g_bStepperReady)
        return RefuseRun();
    // Only a piezo approach under closed loop needs these conditions. All three axes must be
    // calibrated, although the approach itself moves only Z.
    if ((m_iModel == 2210 || m_iModel == 2220) && g_bClosedLoopPositioner && m_iPositioner == kPiezoMotor) {
        if (!m_bClosedLoopPresent)
            return RefuseRun(engine::kRunErrClosedLoopEnds);
        if (!m_bPiezoCalibrated[0] || !m_bPiezoCalibrated[1] || !m_bPiezoCalibrated[2])
            return RefuseRun();
    }
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    RunApproachLoop(dc);

    // A one-step move down that reports where the Z stepper stands.
    m_params[kSlotAborted] = 0;
    CellOff();
    // The speed must be low here. MoveStepper drops a move shorter than its speed divisor, and at
    // the withdrawal's speed of 200 a single step would be dropped.
    m_fStepperSpeed = 32;
    m_bStepperBit2 = 1;
    // With the report bit set, MoveStepper reads the position back and stores it, which replaces
    // the Z value that the approach only added up step by step.
    m_bStepperReport = 1;
    m_bStepperBit8 = 1;
    m_bStepperPrepareOnly = 0;
    MoveStepperBy(3, -0.001);

    // The substrate curve behind the probe curve, over the same distances.
    const int n = m_iPointCount;
    // The loop kept the second channel from the middle of the buffer upwards. As n is at most half
    // the capacity, each write lands at or below the place it is read from, so copying upwards
    // loses nothing. m_iPointCount stays n, the length of one curve.
    if (m_bDualChannel && 2 * n <= BufferCapacity()) {
        for (int k = 0; k < n; ++k) {
            m_pX[n + k] = m_pX[k];
            m_pY[n + k] = m_pY[Channel2Index(k)];
        }
    }
    return 1;
}

void CRunEngine::RunApproachLoop(plat::DrawContext& dc)
{
    // The forced choice is written back to the member because ApproachSamples reads m_iPositioner
    // too.
    if (m_iModel == 2200)
        m_iPositioner = kStepperMotor;
    const bool stepper = m_iPositioner == kStepperMotor;
    SetCurrentRange(m_params[kSlotRange1]);
    if (!m_params[kSlotLinkOk])
        return;
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    CellOn();
    // A plain return is enough although the cell is on, because RunPac calls CellOff after the
    // loop in every case.
    if (Precondition(dc) == 1)
        return;
    m_params[kSlotAborted] = 0;
    const float maxIncr = m_fMaxIncr;
    // The gains scale with the largest step, so the control law yields a step directly. With
    // maxIncr 0.1 they are 0.8, 0.4 and 0.008.
    const double kp = 8.0 * maxIncr;
    const double ki = 4.0 * maxIncr;
    const double kd = 4.0 * maxIncr / 50.0;

    // The plot: the distance from -withdraw to +withdraw, the current to a thousandth of the
    // sensitivity.
    const bool dual = m_bDualChannel != 0;
    // Without a withdrawal the plot still needs a width, so 50 stands in for it; the tip itself is
    // not moved by this value.
    const float reach = m_fWithdrawDist > 0 ? m_fWithdrawDist : 50.0f;
    m_params[kSlotReadMode] = dual ? 1 : 0;
    MapWholeWindow(dc);
    if (!dual) {
        const float range[4] = { -reach, reach, 0.0f, m_fSensitivity / 1000.0f };
        std::copy(range, range + 4, m_fLeftRange);
        m_graph.m_fXMin = range[0];
        m_graph.m_fXMax = range[1];
        m_graph.m_fYMin = range[2];
        m_graph.m_fYMax = range[3];
        DrawPaneBackgroundAndAxes(dc);
    } else {
        const float left[4] = { -reach, reach, 0.0f, m_fSensitivity / 1000.0f };
        const float right[4] = { -reach, reach, 0.0f, m_fSensitivity2 / 1000.0f };
        std::copy(left, left + 4, m_fLeftRange);
        std::copy(right, right + 4, m_fRightRange);
        m_graph.DrawBackground(dc);
        SelectLeftPane(dc);
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        DrawPaneAxes(dc);
    }
    MapWholeWindow(dc);
    ShowStatus(dc, RunStatusField::Line2, "Please wait...");

    // Withdrawal: the stepper, or the piezo first and the stepper for what the piezo lacks.
    const float withdraw = m_fWithdrawDist;
    if (withdraw > 0) {
        m_fStepperSpeed = 200;
        m_bStepperBit2 = 0;
        m_bStepperReport = 1;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 0;
        if (stepper) {
            MoveStepperBy(3, -withdraw);
        } else if (withdraw <= g_fPiezoPos[kZ]) {
            // The piezo alone does the withdrawal when its Z position is at least that far from 0.
            RampPiezo(kZ, 80, -withdraw);
        } else {
            // The position is copied before the ramp so that the stepper's share is worked out
            // from where the piezo stood. With the piezo at 30 and a withdrawal of 50, the piezo
            // goes back 30 and the stepper 20.
            const float piezo = g_fPiezoPos[kZ];
            RampPiezo(kZ, 80, -piezo);
            MoveStepperBy(3, -(withdraw - piezo));
        }
    }

    // The quiet time; its last probe current is i0.
    m_params[kSlotReadSamples] = static_cast<std::int32_t>(std::min(0.1 / m_fConversionTime, 65535.0));
    ExpectReplyWithin(m_params[kSlotReadSamples] * static_cast<double>(m_fConversionTime));
    const std::int64_t start = plat::MonotonicMs();
    const auto elapsed = [start] { return static_cast<double>(plat::MonotonicMs() - start) / 1000.0; };
    // The body runs at least once, so i0 has a reading even when the quiet time is 0.
    do {
        float i = 0;
        float i2 = 0;
        if (!ReadProbeCurrents(dc, dual ? 3 : 1, i, i2))
            return;
        SleepMs(1);
        ShowStatus(dc,
                   RunStatusField::Line1,
                   dual
                       ? plat::Format("Z=%.4fum  Quiet Time =%.1f  i1=%.3eA  i2=%.3eA  ",
                                      0.0,
                                      elapsed(),
                                      static_cast<double>(i),
                                      static_cast<double>(i2))
                       : plat::Format("Z=%.4fum  Quiet Time =%.1f  i=%.3eA  ", 0.0, elapsed(), static_cast<double>(i)));
        const int poll = PollQuietTime();
        if (poll == 1)
            return;
        // This poll result ends only the wait: the approach goes on with the last reading as i0,
        // whereas 1 gives up the run.
        if (poll == 2)
            break;
    } while (elapsed() < m_fQuietTime);
    if (!dual) {
        m_params[kSlotReadChannel] = 0;
        SendCommand(frame::SelectReading);
    }
    m_scan.i0Signed = g_fProbeCurrent;
    ShowStatus(dc, RunStatusField::Line2, plat::Format("i0=%.3eA          ", static_cast<double>(g_fProbeCurrent)));
    const float i0 = std::fabs(g_fProbeCurrent);
    m_scan.i0 = i0;

    // The target and the band around it.
    const float target = m_iCurrentLimitMode == 0 ? m_fEndCurrentRatio / 100.0f : m_fCurrentMin / i0;
    // The target forms one edge of the band and a fixed value the other. A target of 0.75 gives
    // 0.75 to 1.25, and a target of 1.5 gives 0.75 to 1.5.
    const float upper = target > 1 ? target : 1.25f;
    const float lower = target > 1 ? 0.75f : target;
    const float ratioTarget = m_fEndCurrentRatio / 100.0f;

    // Pulses, samples per reading, the stepper's words, the line command.
    const bool pulses = SetProbePulseWords();
    // The count is fixed before the command starts and used for the whole curve, since each sum is
    // turned into a current by this same number.
    m_params[kSlotAverageSamples] = ApproachSamples();
    const float samples = static_cast<float>(m_params[kSlotAverageSamples]);
    float step = maxIncr;
    m_iPositioner2 = 3;
    m_fStepperSpeed = 32;
    const std::uint32_t speedWord = positioner::StepperSpeedWord(m_fStepperSpeed, g_iMotorType);
    m_params[304] = static_cast<std::int32_t>(speedWord >> 16);
    m_params[303] = static_cast<std::int32_t>(speedWord & 0xFFFF);
    // Direction 1 is towards the substrate. The mode word must be built before command 75 goes
    // out, because the single steps carry only a count. The report bit is off, so no position
    // follows a step.
    m_bStepperDirection = 1;
    m_bStepperBit2 = 0;
    m_bStepperReport = 0;
    m_bStepperBit8 = 0;
    m_bStepperPrepareOnly = 0;
    BuildStepperModeWord();
    if (!stepper && g_bClosedLoopPositioner)
        SlewPairForTime(m_fIncrTime);
    SendCommand(frame::StartApproachCurve);
    if (!m_params[kSlotLinkOk])
        return;
    PumpAndSleep(200);
    ExpectReplyWithin(samples * m_fConversionTime);

    float o = 0;
    float o0 = 0;
    float o1 = 0;
    float o2 = 0;
    double z = 0;
    int stored = 0;
    int every = 1;
    int countdown = 1;
    m_iPointCount = 0;
    // Two channels share m_pY, the second starting at half, so each may fill only half the buffer.
    const int capacity = dual ? BufferCapacity() / 2 : BufferCapacity();
    const int half = BufferCapacity() / 2;
    while (!m_params[kSlotAborted]) {
        // Shifts the history of ratios by one pass. All start at 0, so the first pass gets a
        // negative result from the law and moves by 0.9 of maxIncr.
        o2 = o1;
        o1 = o0;
        o0 = o;
        // The step from the change of i/i0 and its distance from the target.
        const auto law = [&](float r) { return (o0 - o1) * kp + (o0 - r) * ki + (o0 - 2 * o1 + o2) * kd; };
        double f = 0;
        if (o0 > 0.9f && o0 < 1.1f) {
            f = law(ratioTarget);
            // For a target above 1 the ratio lies below r, so the law is negative on the way
            // there; the sign is turned to make a distance still to go into a forward step.
            if (m_fEndCurrentRatio > 100)
                f = -f;
        } else if (o > 1) {
            f = -law(upper);
        } else {
            f = law(lower);
        }
        // A negative result means the ratio is changing too fast for the distance left. The tip
        // does not go back; it goes on with a tenth less than its last step.
        if (f < 0)
            f = 0.9 * step;
        // The floor keeps the approach moving. The upper limit is applied after it, so a maxIncr
        // below 0.005 still wins.
        if (f < 0.005)
            f = 0.005;
        if (f > maxIncr)
            f = maxIncr;
        step = static_cast<float>(f);

        // The move, refused beyond the stage's travel.
        if (stepper) {
            const double zs = g_dStepperPos[kZ];
            // Checked before anything is sent, so a refused step changes neither the tracked
            // position nor the curve.
            if (zs + step > m_fPositionerRange || zs + step < 0) {
                WriteRawByte(frame::Escape);
                EndOnRunError(engine::kRunErrStepperLimit);
                break;
            }
            // Two steps of 0.001 is the least the stepper is given, even if maxIncr is smaller.
            step = std::max(step, 0.002f);
            SendApproachStep(step);
            g_dStepperPos[kZ] = zs + step;
        } else {
            if (g_fPiezoPos[kZ] + step > m_fPiezoRange[kZ]) {
                WriteRawByte(frame::Escape);
                EndOnRunError(engine::kRunErrPiezoLimit);
                break;
            }
            g_fPiezoPos[kZ] += step;
            if (m_iModel == 2210 || m_iModel == 2220) {
                if (g_bClosedLoopPositioner) {
                    SendInlineZMove();
                } else {
                    // Half of the travel gives 5 V and the word 32767. The leading byte 2 marks a
                    // DAC word in the stream, where a stepper step begins with 1.
                    const float volts = g_fPiezoPos[kZ] / m_fPiezoRange[kZ] * 9.0f + 0.5f;
                    m_params[172] = static_cast<std::int32_t>(volts * 65535.0f / 10.0f);
                    WriteRawByte(2);
                    WriteWord(m_params[172]);
                }
            }
        }
        z += step;

        // The reading at the new place.
        const RunRead r1 = ReadDwordAbortable(dc);
        // The second sum is read only in dual mode and after a good first one, so a failed read
        // does not lead to another wait.
        const RunRead r2 = dual && r1.Ok() ? ReadDwordAbortable(dc) : RunRead{};
        if (!r1.Ok() || !r2.Ok())
            break;
        const float i = ProbeCurrentFromSum(r1.value, samples, 1);
        const float i2 = dual ? ProbeCurrentFromSum(r2.value, samples, 2) : 0.0f;
        g_fProbeCurrent = i;
        if (dual)
            g_fSubstrateCurrent = i2;
        // The signs are applied for the plot only; the buffers and the retrieve record keep the
        // currents as measured.
        const float vp = i * m_scan.signI0;
        const float vs = i2 * m_scan.signI02;
        const float zf = static_cast<float>(z);
        // The record takes every reading, including those the decimation leaves out of the
        // buffers.
        AppendRetrieveRecord(&zf);
        AppendRetrieveRecord(&i);
        if (dual)
            AppendRetrieveRecord(&i2);

        // Every k-th reading is kept; a full buffer is halved into averaged pairs.
        if (--countdown <= 0) {
            countdown = every;
            m_pX[stored] = zf;
            m_pY[stored] = i;
            if (dual)
                m_pY[half + stored] = i2;
            // The axis doubles when the curve runs past its end. The point count is set without
            // the newest point, which PlotWrapped draws further down.
            if (zf > m_fLeftRange[1]) {
                m_fLeftRange[1] *= 2;
                m_fRightRange[1] *= 2;
                m_graph.m_fXMax = m_fLeftRange[1];
                m_iPointCount = stored;
                Replot(dc);
            }
            ++stored;
            m_iPointCount = stored;
            // Halving works in place because pair j is read from 2j and 2j + 1, never below j.
            // With a capacity of 1000 it starts at 999 points: 499 pairs are averaged, the odd
            // last point is dropped and 499 remain. From then on half as many readings are kept.
            if (stored >= capacity - 1) {
                const int pairs = stored / 2;
                for (int j = 0; j < pairs; ++j) {
                    m_pX[j] = (m_pX[2 * j] + m_pX[2 * j + 1]) / 2;
                    m_pY[j] = (m_pY[2 * j] + m_pY[2 * j + 1]) / 2;
                    if (dual)
                        m_pY[half + j] = (m_pY[half + 2 * j] + m_pY[half + 2 * j + 1]) / 2;
                }
                stored = capacity / 2 - 1;
                m_iPointCount = stored;
                every *= 2;
                countdown = every;
            }
        }

        // The display.
        if (!dual) {
            AutoScaleY(dc, vp);
            ShowStatus(
                dc,
                RunStatusField::Line1,
                plat::Format(
                    "Z=%.4fum  i=%.3eA   Z Incr=%.4fum   ", z, static_cast<double>(i), static_cast<double>(step)));
            PlotWrapped(dc, zf, vp);
        } else {
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Z=%.4fum  ip=%.3eA  is=%.3eA  Z Incr=%.4fum  ",
                                    z,
                                    static_cast<double>(i),
                                    static_cast<double>(i2),
                                    static_cast<double>(step)));
            SelectLeftPane(dc);
            AutoScaleY(dc, vp);
            PlotWrapped(dc, zf, vp);
            SelectRightPane(dc);
            AutoScaleY2(dc, vs);
            PlotWrapped(dc, zf, vs);
            MapWholeWindow(dc);
        }

        // The target reached or the band left; a ratio that is no number (i and i0 both 0) ends
        // the approach as well, since no step can follow from it.
        o = std::fabs(i) / i0;
        const bool done = o >= upper || o <= lower || std::isnan(o);
        // The bytes that follow the reading.
        if (pulses && !ReadByteAbortable(dc).Ok())
            break;
        if (stepper && !ReadByteAbortable(dc).Ok())
            break;
        if (done)
            break;
        if (CheckStopPause(dc))
            break;
    }

    // Every exit from the loop comes through here, including those that have already sent an
    // Escape. The waits pump messages and give the instrument time before RunPac sends its next
    // commands.
    WriteRawByte(frame::Escape);
    PumpAndSleep(100);
    WriteRawByte(frame::Escape);
    m_params[kSlotAborted] = 0;
    PumpAndSleep(100);
    plat::Ui().Beep(plat::BeepKind::Default);
}
