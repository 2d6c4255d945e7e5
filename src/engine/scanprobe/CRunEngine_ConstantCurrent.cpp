// Constant-current imaging and the constant-current probe scan curve: the probe current held at
// the set current by the height-feedback law over command 89's stream, the probe's height kept
// for each pixel (a topography image) or each point of the line (height against position).
#include "datafile/techniqueids.h"
#include "engine/CRunEngine.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/heightservo.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Piezo arrays and calls count axes from 0, while the stepper calls take the axis plus one.
constexpr int kZ = 2;
constexpr int kZAxisWord = 3;
constexpr int kPiezo = 1;

} // namespace

// Averaging over whole mains cycles cancels hum: 0.05 s at 60 Hz, 0.06 s for any other setting.
// The fraction is dropped, so a 0.001 s conversion at 60 Hz gives 50 samples. The conversion time
// must not be zero.
int CRunEngine::ThreeCycleSamples() const
{
    return static_cast<int>((m_iLineFrequency == 60 ? 3 * 0.0166667 : 0.06) / m_fConversionTime);
}

void CRunEngine::SetZSlewPair(int settle, int rate)
{
    m_iSlewSettle[kZ] = settle;
    m_iSlewRate[kZ] = rate;
}

// Turns an absolute target into the relative distance RampPiezo wants. Afterwards g_fPiezoPos is
// set to the target itself, replacing the sensor reading that a closed-loop ramp leaves there.
// With restoreSlew false the ramp's slew pair stays stored until the caller sets another.
void CRunEngine::RampPiezoTo(int axis, float target, bool restoreSlew)
{
    m_iSlewSettle[axis] = 4;
    m_iSlewRate[axis] = 2;
    RampPiezo(axis, 80, target - g_fPiezoPos[axis]);
    g_fPiezoPos[axis] = target;
    if (!restoreSlew)
        return;
    m_iSlewSettle[axis] = 64;
    m_iSlewRate[axis] = 6;
}

// The stepper first brings the probe to the set current. Then each pixel takes a lateral step, a
// settling reading and a feedback loop that moves the Z piezo until the current is in its band,
// and the height relative to the first pixel is stored. The result is 0 if preconditioning ends
// the run, RefuseRun's value if the set-up fails, and 1 once the cell has been switched on, even
// for a run that stops early.
int CRunEngine::RunSecmConstantCurrent(plat::DrawContext& dc)
{
    const float maxIncr = m_fMaxIncr;
    // The sign is dropped because the servo compares magnitudes; the readings given to it are made
    // positive too.
    const float set = std::fabs(m_fCathodicCurrent);
    const bool xLong = m_iSecmScanAxis == 0;
    SetRasterGeometry();
    m_scan.heightStep = 1.0f;
    // The height image takes no tilt correction and no second channel.
    m_scan.tiltX = m_scan.tiltY = 0;
    // The flag is cleared for the imaging itself, while the saved copy still decides below whether
    // the second range and its selector are set.
    const int secondChannel = m_bDualChannel;
    m_bDualChannel = 0;

    // 1.-5. Both positioners in use (the Z stepper approaches and the Z piezo servoes whatever
    // moves the raster), their check, the start, the motor, the closed-loop controller.
    m_bPiezoInUse = m_bStepperInUse = 1;
    CheckPositioners();
    if (!PositionersReady())
        return RefuseRun();
    KeepRasterStart();
    if (m_iModel == 2200)
        m_iPositioner = 1;
    const bool piezoChosen = ChooseImagingMotor(std::fabs(m_fXDistance), std::fabs(m_fYDistance)) == kPiezo;
    if (m_iModel == 2220 && piezoChosen && !ClosedLoopReady())
        return RefuseRun();
    // 6. Preconditioning; 7. the frame, heights from -1 .. 1 um widened by the pixels.
    m_params[kSlotAborted] = 0;
    // This exit comes before the cell is switched on and before any approach, so it needs none of
    // the work endRun does.
    if (Precondition(dc) == 1)
        return 0;
    PrepareImageFrame(dc);
    m_graph.m_fZMin = m_scan.savedLow = m_scan.low1 = -1.0f;
    m_graph.m_fZMax = m_scan.savedHigh = m_scan.high1 = 1.0f;
    m_graph.DrawImageFrame(dc);
    MapWholeWindow(dc);
    // 8. The stepper's travel or the piezo re-centred; 9. the slew and the start again.
    if (!PlaceImagePositioners())
        return RefuseRun();

    m_fStepperSpeed = 200;
    m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 0;
    m_bStepperPrepareOnly = 0;
    if (!PrepositionZ(100.0f * maxIncr))
        return RefuseRun();
    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    if (secondChannel) {
        SetRange2(m_params[kSlotRange2]);
        SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    }
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    // From here on each exit has to go through endRun, directly or by way of fail, or the cell
    // would stay on and the probe would stay down at the surface.
    CellOn();
    SleepMs(5);

    // The order protects the probe: the cell goes off, the Z piezo withdraws to 0, and only then
    // do the lateral axes travel back, so the tip is not dragged across the surface at imaging
    // height. SetupPiezoSlew comes last because the ramps before it change the stored slew pairs.
    const auto endRun = [&] {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
        CellOff();
        SetZSlewPair(4, 2);
        RampPiezo(kZ, 80, -g_fPiezoPos[kZ]);
        g_fPiezoPos[kZ] = 0;
        SetZSlewPair(64, 6);
        if (m_scan.returnToOrigin) {
            MoveStepperTo(1, m_scan.startStepper[0]);
            MoveStepperTo(2, m_scan.startStepper[1]);
            RampPiezoTo(0, m_scan.startPiezo[0]);
            // Y keeps the slow pair until the slew set-up.
            RampPiezoTo(1, m_scan.startPiezo[1], false);
        }
        SetupPiezoSlew();
        return 1;
    };
    // For errors met while the feedback stream is open: the stream must be closed before the error
    // is handled and endRun sends its ordinary moves. Where no stream is open, the code calls
    // EndOnRunError directly.
    const auto fail = [&](int code) {
        EndZFeedback();
        EndOnRunError(code);
        return endRun();
    };

    // Quiet time: one line cycle a reading; the last signed current is i0.
    float i = 1e-12f;
    const std::int64_t quietStart = plat::MonotonicMs();
    const std::int64_t quietEnd = quietStart + static_cast<std::int64_t>(static_cast<double>(m_fQuietTime) * 1000.0);
    // The comparison includes the end time, so a quiet time of zero can still take a reading. If
    // none is taken, i keeps its tiny starting value of 1e-12.
    while (plat::MonotonicMs() <= quietEnd) {
        SetLineCycleSamples();
        const RunRead r = ReadCellCurrent();
        if (!r.Ok())
            return endRun();
        g_fProbeCurrent = r.value;
        m_scan.i0Signed = r.value;
        i = std::fabs(r.value);
        const double elapsed = static_cast<double>(plat::MonotonicMs() - quietStart) / 1000.0;
        ShowStatus(dc, RunStatusField::Line1, plat::Format("Quiet Time =%.1f  i=%.3eA    ", elapsed, i));
        PumpMessages();
        PumpMessages();
        if (g_iStopRun)
            return endRun();
    }
    ShowStatus(dc, RunStatusField::Line1, std::string(112, ' '));
    // The current far from the surface decides whether the substrate counts as insulating, so this
    // must use the quiet-time reading and not one taken during the approach. m_fTotalPoints serves
    // here as the servo's tolerance, not as a number of points.
    engine::HeightServo servo = engine::HeightServo::ForImaging(
        maxIncr, set, m_fTotalPoints, engine::HeightServo::IsInsulating(i, set));
    servo.SetStartCurrent(i);

    // Approach with the Z stepper until the current reaches the set point.
    const int approachSamples = StartZFeedback(ThreeCycleSamples());
    float dz = maxIncr;
    // Used only to show the distance travelled since the approach began.
    const double z0 = g_dStepperPos[kZ];
    for (;;) {
        // A positive dz lowers the stepper position, and the limit is tested before the frame is
        // sent: at 0.05 a dz of 0.1 would end at -0.05, so the run stops without moving.
        if (g_dStepperPos[kZ] - dz < 0.0)
            return fail(engine::kRunErrStepperLimit);
        // A zero increment would repeat the same reading at the same height, so a small step away
        // from the surface takes its place.
        if (dz == 0.0f)
            dz = -0.001f;
        SendZStepperFrame(dz);
        const RunRead r = ReadZFeedbackCurrent(dc, approachSamples);
        if (!r.Ok())
            return endRun();
        i = r.value;
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("Approaching...  incr=%.4fum  z dist=%.2f  i=%.3eA     ", dz, g_dStepperPos[kZ] - z0, i));
        // The servo judges the reading and leaves the next increment in dz, which the following
        // pass sends.
        const engine::HeightServo::Step step = servo.Next(i, true, 4, dz);
        if (step == engine::HeightServo::Step::Reached)
            break;
        if (step == engine::HeightServo::Step::Implausible)
            return fail(servo.ErrorCode());
        if (!ReadByteAbortable(dc).Ok() || CheckStopPause(dc) || m_params[kSlotAborted])
            return endRun();
    }
    EndZFeedback();
    // Provisional zero for the displayed height; the first pixel of the image replaces it.
    float zRef = g_fPiezoPos[kZ];
    m_params[kSlotAborted] = 0;
    PumpAndSleep(100);
    // The byte after the last reading of the approach.
    if (ReadByteAbortable(dc).status == RunRead::kLinkFailed)
        return endRun();
    servo.ResetCounter();
    m_params[kSlotAborted] = 0;
    m_scan.column = m_scan.row = m_scan.lines = m_scan.pixels = 0;
    m_params[275] = m_scan.longAxis;

    const bool piezo = m_params[274] == kPiezo;
    const int longAxis = m_scan.longAxis;
    // X and Y are axes 0 and 1, so subtracting from 1 gives the other one.
    const int shortAxis = 1 - longAxis;
    const float longStep = xLong ? m_scan.stepX : m_scan.stepY;
    const float shortStep = xLong ? m_scan.stepY : m_scan.stepX;
    const float longDistance = xLong ? m_fXDistance : m_fYDistance;
    const int pixels = xLong ? m_scan.nX : m_scan.nY;
    const int lines = xLong ? m_scan.nY : m_scan.nX;
    // The count is capped at what a 16-bit word holds: 100 s at 0.001 s a conversion would be
    // about 100000 and becomes 65535.
    const int pixelSamples = std::min(static_cast<int>(m_fIncrTime / m_fConversionTime), 65535);
    bool firstOfImage = true;
    float zLine = g_fPiezoPos[kZ];
    float zLow = zLine;
    for (int line = 0; line < lines; ++line) {
        // A reference to the column or the row, so that one loop serves both scan directions. The
        // pixel's place in the image is still row * kImageSide + column in either case.
        int& longIndex = xLong ? m_scan.column : m_scan.row;
        longIndex = 0;
        for (int p = 0; p < pixels; ++p) {
            // One step along the line, then a settling reading and the first increment.
            if (!piezo) {
                // The speed follows the step length, so a step of 0.5 runs at 25, unless the
                // positioner's own limit is lower.
                m_fStepperSpeed = std::min(50.0f * std::fabs(longStep), m_fPositionerSpeed);
                MoveStepperBy(longAxis + 1, longStep);
            } else {
                MovePiezoBy(longAxis, longStep);
            }
            m_params[kSlotReadSamples] = ThreeCycleSamples();
            const RunRead settle = ReadCellCurrent();
            if (!settle.Ok())
                return endRun();
            PumpMessages();
            if (g_iStopRun)
                return endRun();
            // The settling reading already shows what the lateral step did to the current, so the
            // first height move of the pixel starts with a fitting dz. The feedback stream is not
            // open yet, which is why fail is not used here.
            if (servo.Next(std::fabs(settle.value), false, 10, dz) == engine::HeightServo::Step::Implausible) {
                EndOnRunError(servo.ErrorCode());
                return endRun();
            }
            // Starts afresh at each pixel, so after the line it holds the lowest height tried on
            // the last pixel alone.
            zLow = g_fPiezoPos[kZ];
            const int samples = StartZFeedback(pixelSamples);
            SleepMs(1);
            // The first pixel of a line comes to 0.1 % of the set current, the others to the
            // tolerance.
            const float band = p == 0 ? 0.1f : m_fTotalPoints;
            // The first pixel gets the tighter band because its height is where the probe returns
            // for the next line, and on the first line it is also the zero of the whole image.
            for (;;) {
                const float z = g_fPiezoPos[kZ] + dz;
                // The target is checked before it is sent: with a range of 100, a piezo at 99.95
                // and a dz of 0.1 would ask for 100.05 and end the run.
                if (z < 0.0f || z > m_fPiezoRange[kZ])
                    return fail(engine::kRunErrPiezoHitLimit);
                zLow = std::min(zLow, z);
                SendZPiezoFrame(z, m_fIncrTime);
                const RunRead r = ReadZFeedbackCurrent(dc, samples);
                if (!r.Ok())
                    return endRun();
                i = r.value;
                g_fProbeCurrent = i;
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format("X=%.4fum  Y=%.4fum  H= %+.4fum  i=%.3eA                         ",
                                        m_scan.column * m_fIncrDist,
                                        m_scan.row * m_fIncrDist,
                                        z - zRef,
                                        i));
                // Tested before the servo is asked for another increment, so the piezo stays at
                // the height where the accepted reading was taken and g_fPiezoPos can be stored as
                // the result.
                if (servo.WithinBand(i, band))
                    break;
                if (servo.Next(i, false, 10, dz) == engine::HeightServo::Step::Implausible)
                    return fail(servo.ErrorCode());
                if (CheckStopPause(dc) || m_params[kSlotAborted])
                    return endRun();
            }
            EndZFeedback();
            SleepMs(10);
            servo.ResetCounter();
            const float z = g_fPiezoPos[kZ];
            // This must come before the height is stored, so the first pixel is exactly 0: if it
            // settles at 40.0, a later pixel at 40.25 is kept as +0.25.
            if (firstOfImage) {
                zRef = z;
                firstOfImage = false;
            }
            if (p == 0)
                zLine = zLow = z;
            const int at = m_scan.row * kImageSide + m_scan.column;
            m_pImage1[at] = z - zRef;
            NotePixelMeasured();
            AppendRetrieveRecord(&m_pImage1[at]);
            PlotSecmPixel(dc, m_scan.column, m_scan.row, m_pImage1[at]);
            // Advanced last, because the storing and plotting above still address this pixel
            // through the column and row.
            ++longIndex;
        }
        int& shortIndex = xLong ? m_scan.row : m_scan.column;
        ++shortIndex;
        m_scan.lines = shortIndex;
        if (g_iReplotRequest)
            RedrawSecmImage(dc);

        // Withdraw to the lowest height of the last pixel, fly back, step across, and come back
        // to the height of the line's first pixel.
        RampPiezo(kZ, 80, zLow - g_fPiezoPos[kZ]);
        // The stepper returns to the line's absolute start, whereas the piezo goes back by the
        // line's length. Both step across only after the return, while the probe is still
        // withdrawn.
        if (!piezo) {
            SleepMs(20);
            MoveStepperTo(longAxis + 1, m_scan.startStepper[longAxis]);
            SleepMs(20);
            MoveStepperBy(shortAxis + 1, shortStep);
        } else {
            RampPiezoLineBack(longAxis, longDistance);
            MovePiezoBy(shortAxis, shortStep);
            SleepMs(128);
        }
        // The probe comes down only after all lateral movement has ended. With a line start at
        // 40.0 and a last pixel that went as low as 39.2, it withdraws to 39.2, travels, and
        // returns to 40.0.
        RampPiezo(kZ, 80, zLine - g_fPiezoPos[kZ]);
        if (!PositionersReady()) {
            EndOnPositionerFailure();
            return endRun();
        }
        if (!SettleLineCurrent(dc))
            return endRun();
    }
    return endRun();
}

// Works like the imaging run, but along one line and with height plotted against position. Two
// choices are independent: piezo says what moves the probe along the line, and stepperZ says
// whether the stepper or the Z piezo follows the surface. The lateral axis is not brought back at
// the end.
int CRunEngine::RunPscConstantCurrent(plat::DrawContext& dc)
{
    const float maxIncr = m_fMaxIncr;
    const float set = std::fabs(m_fCathodicCurrent);
    const int axis = m_iSecmMode;
    // Z is the axis the feedback moves, so it cannot be the scanned one as well.
    if (axis == 2)
        return RefuseRun(engine::kRunErrNoZConstantCurrent);
    // travel keeps its sign for the direction of the steps, while length is its magnitude for the
    // range and point arithmetic.
    const float travel = m_fXDistance;
    const float length = std::fabs(travel);
    // PrepareServoLine settles this: true when the piezo can scan the line, false when the stepper
    // does.
    bool piezo = true;
    if (!PrepareServoLine(axis, travel, piezo))
        return RefuseRun();
    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    m_params[kSlotAborted] = 0;
    m_fYFactor1 = 1;
    if (Precondition(dc) == 1)
        return 0;
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    g_iStopRun = 0;

    // At most 64000 points: the increment doubles until the line fits.
    while (length / m_fIncrDist >= 64000.0f)
        m_fIncrDist *= 2.0f;
    const float step = travel < 0 ? -m_fIncrDist : m_fIncrDist;
    const float w = HeightAxisStep();
    m_params[275] = axis;
    CGraphDraw& g = m_graph;
    g.m_fXMin = std::min(0.0f, travel);
    g.m_fXMax = std::max(0.0f, travel);
    g.m_fYMin = -w;
    g.m_fYMax = w;
    g.m_iProbeMode = m_iSecmSignal;
    MapWholeWindow(dc);
    g.DrawBackground(dc);
    g.SetAxisTitles();
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    m_fStepperSpeed = 2000;
    m_bStepperDirection = m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 0;
    m_bStepperPrepareOnly = 0;
    // Piezo chosen in the dialog re-centres the piezo on the line, but only when the piezo scans
    // it: a line too long for the piezo goes to the stepper, and moving the piezo back by that
    // line's overshoot would drive it beyond its range.
    if (m_iPositioner == 2 && piezo) {
        // The two moves cancel, so the probe stays over the same spot while the piezo gains room.
        // With a range of 100, the piezo at 80 and a travel of 50, the overshoot is 30: the
        // stepper moves +30, the piezo goes back to 50, and the line ends at 100. A travel of -50
        // from 20 mirrors this and ends at 0.
        const float at = g_fPiezoPos[axis];
        if (travel > 0 && length >= m_fPiezoRange[axis] - at) {
            const float over = length - (m_fPiezoRange[axis] - at);
            MoveStepper(axis + 1, over);
            RampPiezo(axis, 80, -over);
        } else if (travel < 0 && length >= at) {
            MoveStepper(axis + 1, -(length - at));
            RampPiezo(axis, 80, length - at);
        }
    }
    // The small addition keeps rounding from losing the last point: a quotient of 99.9999 would
    // otherwise be cut to 99 instead of giving 100.
    const int points = static_cast<int>(length / m_fIncrDist + 0.001f);
    m_params[kSlotPoints] = points;
    m_fStepperSpeed = 200;
    const bool stepperZ = m_iModel == 2200;
    if (!stepperZ && !PrepositionZ(100.0f * maxIncr))
        return RefuseRun();
    CellOn();

    // Once the cell is on, each exit comes through here. The Z piezo is withdrawn and the slew
    // restored only if the piezo scanned the line.
    const auto endRun = [&] {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
        CellOff();
        if (piezo) {
            SetZSlewPair(4, 2);
            RampPiezo(kZ, 80, -g_fPiezoPos[kZ]);
            g_fPiezoPos[kZ] = 0;
            MovePiezoBy(kZ, 0);
            SetZSlewPair(64, 6);
            SetupPiezoSlew();
        }
        return 1;
    };
    const auto fail = [&](int code) {
        EndZFeedback();
        EndOnRunError(code);
        return endRun();
    };

    float i = 0;
    if (!WaitForStableCurrent(dc, i))
        return endRun();
    ShowStatus(dc, RunStatusField::Line1, std::string(74, ' '));
    // As in imaging, the stable current before the approach decides the substrate kind, so
    // WaitForStableCurrent has to fill i first.
    engine::HeightServo servo = engine::HeightServo::ForImaging(
        maxIncr, set, m_fTotalPoints, engine::HeightServo::IsInsulating(i, set));
    servo.SetStartCurrent(i);

    // Approach with the Z stepper, the first step away from the substrate; a reading against the
    // substrate kind ends the run at once.
    const int approachSamples = StartZFeedback(m_params[kSlotReadSamples]);
    float dz = -0.001f;
    const double z0 = g_dStepperPos[kZ];
    for (;;) {
        const double zs = g_dStepperPos[kZ];
        if (zs - dz < 0.0 || zs + dz > m_fPositionerRange)
            return fail(engine::kRunErrStepperLimit);
        if (dz == 0.0f)
            dz = -0.001f;
        SendZStepperFrame(dz);
        const RunRead r = ReadZFeedbackCurrent(dc, approachSamples);
        if (!r.Ok())
            return endRun();
        i = r.value;
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("Approaching...  incr=%.4fum  z dist=%.2f  i=%.3eA     ", dz, g_dStepperPos[kZ] - z0, i));
        const engine::HeightServo::Step next = servo.Next(i, true, 0, dz);
        if (next == engine::HeightServo::Step::Implausible)
            return fail(servo.ErrorCode());
        if (!ReadByteAbortable(dc).Ok())
            return endRun();
        if (CheckStopPause(dc) || m_params[kSlotAborted])
            return endRun();
        // Tested after the byte that follows the reading has been taken, so nothing is left to
        // read once the loop ends; the imaging approach leaves earlier and reads that byte
        // afterwards.
        if (next == engine::HeightServo::Step::Reached)
            break;
    }
    EndZFeedback();
    m_params[kSlotAborted] = 0;
    PumpAndSleep(100);
    m_iPointCount = 0;

    // One source of height for both kinds of Z movement, so that the reference and each point are
    // taken from the same axis.
    const auto height = [&] { return stepperZ ? static_cast<float>(g_dStepperPos[kZ]) : g_fPiezoPos[kZ]; };
    float position = 0;
    float zRef = height();
    const int pixelSamples = static_cast<int>(m_fIncrTime / m_fConversionTime);
    for (int k = 0; k < points; ++k) {
        if (!piezo) {
            // A negative step sets its speed by magnitude, uncapped.
            m_fStepperSpeed = step < 0 ? 50.0f * std::fabs(step) : std::min(50.0f * step, m_fPositionerSpeed);
            MoveStepperBy(axis + 1, step);
        } else {
            MovePiezoBy(axis, step);
        }
        SetLineCycleSamples();
        const RunRead settle = ReadCellCurrent();
        if (!settle.Ok())
            return endRun();
        PumpMessages();
        if (g_iStopRun)
            return endRun();
        if (servo.Next(std::fabs(settle.value), false, 0, dz) == engine::HeightServo::Step::Implausible) {
            EndOnRunError(servo.ErrorCode());
            return endRun();
        }
        const int samples = StartZFeedback(pixelSamples);
        SleepMs(1);
        for (;;) {
            // The stepper is sent the increment itself, the piezo an absolute target that must
            // first be checked against its range.
            if (stepperZ) {
                SendZStepperFrame(dz);
                ShowStatus(dc, RunStatusField::Line2, plat::Format("Stepper:  zincr=%.4fum       ", dz));
            } else {
                const float z = g_fPiezoPos[kZ] + dz;
                if (z < 0.0f || z > m_fPiezoRange[kZ])
                    return fail(engine::kRunErrPiezoHitLimit);
                ShowStatus(dc, RunStatusField::Line2, plat::Format("Piezo:  zincr=%.4fum     ", dz));
                SendZPiezoFrame(z, m_fIncrTime / 4.0f);
            }
            const RunRead r = ReadZFeedbackCurrent(dc, samples);
            // A stepper move is followed by one more byte, a piezo move is not. The byte is not
            // waited for if the reading has already failed.
            if (!r.Ok() || (stepperZ && !ReadByteAbortable(dc).Ok()))
                return endRun();
            i = r.value;
            g_fProbeCurrent = i;
            // During the first point the reference follows the probe, so the display shows a
            // height of 0 until the point has settled; the final reference is taken after the
            // loop.
            if (k == 0)
                zRef = height();
            ShowStatus(dc,
                       RunStatusField::Line1,
                       axis == 0 ? plat::Format("X=%.3fum  H = %+.4fum  i=%.3eA                                       ",
                                                position, height() - zRef, i)
                                 : plat::Format("Y=%.3fum  H = %+.4fum  i=%.3eA                                                  ",
                                                position, height() - zRef, i));
            if (servo.WithinBand(i, m_fTotalPoints))
                break;
            if (servo.Next(i, false, 0, dz) == engine::HeightServo::Step::Implausible)
                return fail(servo.ErrorCode());
            if (CheckStopPause(dc) || m_params[kSlotAborted])
                return endRun();
        }
        EndZFeedback();
        SleepMs(100);
        if (k == 0)
            zRef = height();
        const float h = height() - zRef;
        // Advanced before it is stored, because the probe has already moved: with a step of 0.5
        // the points lie at 0.5, 1.0 and so on, and none lies at 0.
        position += step;
        m_pX[k] = position;
        m_pY[k] = h;
        // Position goes before height, so the record holds one pair for each point.
        AppendRetrieveRecord(&m_pX[k]);
        AppendRetrieveRecord(&m_pY[k]);
        // The height axis grows by the withdraw distance until the point fits.
        bool grown = false;
        // With w at 10 and the limit at 10, a height of 23 raises the limit to 20 and then to 30.
        // The lower limit works the same way, and the graph is redrawn once however many steps
        // were needed.
        while (h > g.m_fYMax) {
            g.m_fYMax += w;
            grown = true;
        }
        while (h < g.m_fYMin) {
            g.m_fYMin -= w;
            grown = true;
        }
        if (grown)
            Replot(dc);
        g.PlotPoint(dc, position, h);
        // Raised only when the point is stored and plotted, so a run that stops early counts
        // finished points only.
        m_iPointCount = k + 1;
    }
    return endRun();
}
