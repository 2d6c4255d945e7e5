// SECM imaging in amperometry and potentiometry, and the scan mechanics every scanning-probe loop
// shares: the motor choice with the tilt check, the positioner preparation and re-centring, the
// probe's electrochemistry, the image frame, the quiet time with its reference current, the words
// of each line command, the fly-back between lines and the end of the run.
#include "datafile/probeimage.h"
#include "datafile/techniqueids.h"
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
#include <cstdint>

namespace {

constexpr int kAmperometry = 0;
constexpr int kPotentiometry = 1;

// Slots of the scanning-probe words.
constexpr int kSlotLinesLeft = 267;
constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kSlotPointsX = 276;
constexpr int kSlotPointsY = 277;
constexpr int kSlotRateWord = 291;
constexpr int kSlotPulsesOn = 270;

// Positioner words.
constexpr int kPiezo = 1;
// Word 0 lets the stepper run through the whole line. SetProbePulses changes it to 2 when pulses
// are on, and nothing in the raster loop changes it back.
constexpr int kStepperContinuous = 0;
constexpr int kStepperStepping = 2;

// Indexes the piezo and sensor arrays, which count axes from 0; the stepper calls take the same
// axis plus 1.
constexpr int kZ = 2;

bool IsPiezoModel(int model)
{
    return model == 2210 || model == 2220;
}

/// A signed 16.16 step into two slots: low 16 bits, high 16 bits; a negative step as its two's
/// complement.
void PutStep(std::int32_t* params, int low, int high, double magnitude, bool negative)
{
    // The fraction is dropped, and the upper clamp stays below 2^31 so that a negated step still
    // reads as negative. For example 65711 goes out as high 1, low 175, and -65711 as high 65534,
    // low 65361.
    auto e = static_cast<std::uint32_t>(std::clamp(magnitude, 0.0, 2147483520.0));
    if (negative)
        e = 0u - e;
    params[high] = static_cast<std::int32_t>(e >> 16);
    params[low] = static_cast<std::int32_t>(e & 0xFFFF);
}

} // namespace

// Turns a sum of conversions into amperes: mean volts, divided by the channel's gain, times its
// sensitivity. With 0.5 V after the gain and 1e-6 A/V the result is -5e-7 A when cathodic current
// counts as positive, and +5e-7 A otherwise.
float CRunEngine::ProbeCurrentFromSum(float sum, float samples, int channel) const
{
    const bool second = channel == 2;
    const float v = ReadingToVolts(sum, samples, channel) / (second ? m_fAdcGain2 : m_fAdcGain1);
    float i = -(second ? m_fSensitivity2 : m_fSensitivity) * v;
    if (!m_bCathodicPositive)
        i = -i;
    return i;
}

float CRunEngine::ProbePotentialFromSum(float sum, float samples) const
{
    return ReadingToPotential(sum, samples, 1);
}

// Asks for one summed reading and stores the current together with its sign, which the plotting
// code later multiplies by. Selectors 3 and 6 answer with two sums, and both must arrive before
// anything is stored; on false the outputs, globals and signs keep their old values.
bool CRunEngine::ReadProbeCurrents(plat::DrawContext& dc, int selector, float& i, float& i2)
{
    const float samples = static_cast<float>(m_params[kSlotReadSamples]);
    const bool dual = selector == 3 || selector == 6;
    m_params[kSlotReadChannel] = selector;
    SendCommand(frame::ReadSum);
    const RunRead r1 = ReadDwordAbortable(dc);
    // The second dword is asked for only after a good first one. In a single-channel reading r2
    // stays a default RunRead, which therefore has to count as Ok.
    const RunRead r2 = dual && r1.Ok() ? ReadDwordAbortable(dc) : RunRead{};
    if (!r1.Ok() || !r2.Ok())
        return false;
    i = ProbeCurrentFromSum(r1.value, samples, 1);
    g_fProbeCurrent = i;
    // Zero counts as positive, so the factor is 1 or -1 and can never wipe out a plotted value.
    m_scan.signI0 = i >= 0 ? 1.0f : -1.0f;
    m_scan.i0Negative = i < 0 ? 1 : 0;
    i2 = 0;
    if (dual) {
        i2 = ProbeCurrentFromSum(r2.value, samples, 2);
        g_fSubstrateCurrent = i2;
        m_scan.signI02 = i2 >= 0 ? 1.0f : -1.0f;
        m_scan.i02Negative = i2 < 0 ? 1 : 0;
    }
    return true;
}

// Reads the potential for the quiet-time display only; v is left untouched when the read fails.
bool CRunEngine::ReadProbeConverter(plat::DrawContext& dc, float& v)
{
    m_params[kSlotReadChannel] = 2;
    SendCommand(frame::ReadSum);
    const RunRead r = ReadDwordAbortable(dc);
    if (!r.Ok())
        return false;
    // As the converter gives it: the opposite sign of the stored potentials.
    v = -ProbePotentialFromSum(r.value, static_cast<float>(m_params[kSlotReadSamples]));
    return true;
}

// Returns 1 for Stop, 2 for a skipped wait and 0 to go on waiting. Stop wins if both are set and
// its flag stays up for the caller's cleanup, while the skip request is used up here so that it
// ends one wait only.
int CRunEngine::PollQuietTime()
{
    PumpMessages();
    if (g_iStopRun)
        return 1;
    if (g_iSkipWait) {
        g_iSkipWait = 0;
        return 2;
    }
    return 0;
}

// Sets ranges, filters, selectors and potentials for the technique. The potentiometric branch also
// clears the dual-channel flag, so the read mode has to be worked out after this call.
void CRunEngine::ApplyProbeCell(bool potentiometry, bool selectorsOff)
{
    if (potentiometry) {
        // The probe's potential is read on its own: no substrate channel.
        m_bDualChannel = 0;
        SetCurrentRange(1);
        SetTemporaryFilters(0, 0, 0);
        SetRange2(1);
        if (selectorsOff)
            SetSelector122(0, 0, 0);
        else
            SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
        SetPotentials(0, 0);
        SetE2Negative(0);
        return;
    }
    SetCurrentRange(m_params[kSlotRange1]);
    SetTemporaryFilters(m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
    SetRange2(m_params[kSlotRange2]);
    SetSelector122(m_params[kSlotSelector1], m_params[kSlotSelector2], m_params[kSlotSelector3]);
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
}

// Both panes share one graph object with a single colour range, so each pane's limits and sign are
// loaded just before its frame is drawn. After a dual call the graph is left holding the right
// pane's range.
void CRunEngine::DrawImageFrames(plat::DrawContext& dc)
{
    if (!m_bDualChannel) {
        m_graph.m_bNegCurrent = m_scan.i0Negative;
        m_graph.DrawImageFrame(dc);
    } else {
        SelectLeftPane(dc);
        m_graph.m_fZMin = m_scan.low1;
        m_graph.m_fZMax = m_scan.high1;
        m_graph.m_bNegCurrent = m_scan.i0Negative;
        m_graph.DrawImageFrame(dc);
        SelectRightPane(dc);
        m_graph.m_fZMin = m_scan.low2;
        m_graph.m_fZMax = m_scan.high2;
        m_graph.m_bNegCurrent = m_scan.i02Negative;
        m_graph.DrawImageFrame(dc);
    }
    MapWholeWindow(dc);
}

void CRunEngine::ChooseImageMotor()
{
    // Model 2200 has steppers alone.
    if (m_iModel == 2200)
        m_iPositioner = 1;
    // Tilt: the Z the raster adds must stay within the Z piezo's travel.
    m_bTiltAdjust = 0;
    if (m_scan.tiltX != 0.0f || m_scan.tiltY != 0.0f) {
        // Each share is the whole Z change over that axis: a ratio of 0.01 over 500 um gives 5 um.
        // With the piezo at 20 um and no share from Y, the far corner of the raster lies at 25 um.
        m_scan.tiltDX = m_fXDistance * m_scan.tiltX;
        m_scan.tiltDY = m_fYDistance * m_scan.tiltY;
        const float z = g_fPiezoPos[kZ] + m_scan.tiltDX + m_scan.tiltDY;
        if (m_fPiezoRange[kZ] < z) {
            m_scan.tiltX = m_scan.tiltY = 0;
            plat::ShowMessage("Titl adjust exceeds the piezo Z lower range.\nTilt action is cancelled.", "Warning");
        }
        if (z < 0) {
            m_scan.tiltX = m_scan.tiltY = 0;
            plat::ShowMessage("Titl adjust exceeds the piezo Z upper range.\nTilt action is cancelled.", "Warning");
        }
        // A cancelled tilt has zeroed both ratios above, so the flag falls to 0 here. The shares
        // keep their values, but the raster uses them only while the flag is set.
        m_bTiltAdjust = m_scan.tiltX != 0.0f || m_scan.tiltY != 0.0f ? 1 : 0;
    }
    if (ChooseImagingMotor(std::fabs(m_fXDistance), std::fabs(m_fYDistance)) == kPiezo) {
        // The steppers stay out unless the raster needs more room than the piezo has left.
        m_bStepperInUse = PiezoNeedsRecentring(0, m_fXDistance) || PiezoNeedsRecentring(1, m_fYDistance) ? 1 : 0;
    } else if (!m_bTiltAdjust) {
        // With tilt on, the Z piezo must follow the slope even when the steppers scan, so it is
        // released only for a level raster.
        m_bPiezoInUse = 0;
    }
}

bool CRunEngine::CheckImagePositioners()
{
    CheckPositioners();
    if (!PositionersReady())
        return false;
    // Closed-loop readiness is asked only of a piezo scan on model 2220; every other combination
    // passes here without the call.
    return m_iModel != 2220 || m_params[kSlotPositionerWord] != kPiezo || ClosedLoopReady();
}

// Checks the steppers' room or re-centres the piezo, then records the start. The record has to
// come last, because re-centring changes the position that every fly-back returns to.
bool CRunEngine::PlaceImagePositioners()
{
    if (m_params[kSlotPositionerWord] != kPiezo) {
        if (!StepperRasterFits(m_fXDistance, m_fYDistance)) {
            ShowRunError(engine::kRunErrStepperLimit);
            return false;
        }
    } else {
        RecentrePiezo(0, m_fXDistance);
        RecentrePiezo(1, m_fYDistance);
    }
    SetupPiezoSlew();
    KeepRasterStart();
    return true;
}

bool CRunEngine::PrepareImagePositioners()
{
    // The checks come first, so a failed one leaves the positioners where they are.
    return CheckImagePositioners() && PlaceImagePositioners();
}

// Counts come from the size of the distances and the increment, direction from their sign: a
// distance of -100 um with an increment of 2 um gives a step of -2 um. Any scan axis setting other
// than 0 makes Y the long axis.
void CRunEngine::SetRasterGeometry()
{
    m_scan.longAxis = m_iSecmScanAxis == 0 ? 0 : 1;
    m_scan.nX = probeimage::RasterCount(m_fXDistance, m_fIncrDist);
    m_scan.nY = probeimage::RasterCount(m_fYDistance, m_fIncrDist);
    m_scan.stepX = m_fXDistance < 0 ? -m_fIncrDist : m_fIncrDist;
    m_scan.stepY = m_fYDistance < 0 ? -m_fIncrDist : m_fIncrDist;
}

void CRunEngine::NotePixelMeasured()
{
    // The first line's second pass measures no pixel its first pass had not.
    const bool xLong = m_scan.longAxis == 0;
    const int points = xLong ? m_scan.nX : m_scan.nY;
    const int line = xLong ? m_scan.row : m_scan.column;
    const int along = xLong ? m_scan.column : m_scan.row;
    m_scan.pixels = std::max(m_scan.pixels, line * points + along + 1);
}

// Records where lines begin. RunSecm calls it again after reading the steppers, so the raster
// returns to positions that were read back just before the first line.
void CRunEngine::KeepRasterStart()
{
    for (int axis = 0; axis < 3; ++axis) {
        m_scan.startStepper[axis] = g_dStepperPos[axis];
        m_scan.startPiezo[axis] = g_fPiezoPos[axis];
    }
}

// Applies the cell settings, runs the preconditioning and fixes the read mode. It returns false
// only when Precondition reports 1, and RunSecm then ends before any frame is drawn.
bool CRunEngine::SetUpProbeCell(plat::DrawContext& dc)
{
    ApplyProbeCell(m_iSecmSignal == kPotentiometry, false);
    m_params[kSlotAborted] = 0;
    if (Precondition(dc) == 1)
        return false;
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    // The filters stay at 0 through the quiet time; ShowProbeReference puts the run's own settings
    // on before the first line.
    SetFilters(0, 0, 0);
    // Mode 1 means two dwords per pixel, modes 0 and 2 one. The raster loop reads by this word, so
    // it must agree with what the instrument sends.
    m_params[kSlotReadMode] = m_iSecmSignal == kPotentiometry ? 2 : (m_bDualChannel ? 1 : 0);
    return true;
}

void CRunEngine::PrepareImageFrame(plat::DrawContext& dc)
{
    // A Stop chosen before the image's first reading is kept: the quiet time and the readers end
    // the run on it.
    MapWholeWindow(dc);
    m_graph.DrawBackground(dc);
    m_params[kSlotPointsX] = m_scan.nX;
    m_params[kSlotPointsY] = m_scan.nY;
    m_graph.m_iProbeMode = m_iSecmSignal;
    m_graph.m_iSecmZData = 0;
    m_graph.m_fCellSize = m_fIncrDist;
    m_graph.m_fStepX = m_scan.stepX;
    m_graph.m_fStepY = m_scan.stepY;
    // The limits are sorted while the steps above keep their sign: a distance of -200 um gives an
    // axis from -200 to 0, filled from the right.
    m_graph.m_fXMin = std::min(0.0f, m_fXDistance);
    m_graph.m_fXMax = std::max(0.0f, m_fXDistance);
    m_graph.m_fYMin = std::min(0.0f, m_fYDistance);
    m_graph.m_fYMax = std::max(0.0f, m_fYDistance);
    const float extents[4] = { m_graph.m_fXMin, m_graph.m_fXMax, m_graph.m_fYMin, m_graph.m_fYMax };
    std::copy(extents, extents + 4, m_fLeftRange);
    std::copy(extents, extents + 4, m_fRightRange);
}

// Draws the first frame with a provisional colour range. Potentiometry measures e0 here and spans
// 10 mV on either side of it; amperometry has no reference until the quiet time has run, so its
// range starts at zero.
void CRunEngine::SetUpImageFrame(plat::DrawContext& dc)
{
    PrepareImageFrame(dc);
    if (m_iSecmSignal == kPotentiometry) {
        SetSwitch93(0);
        SetSwitch92(1);
        SetSwitch91(1);
        // As many conversions as fit in 0.1 s, about 50000 at 2 us each.
        m_params[kSlotReadSamples] = static_cast<std::int32_t>(0.1 / m_fConversionTime);
        SendCommand(frame::BeginPotentialReading);
        m_params[kSlotReadChannel] = 2;
        SendCommand(frame::ReadSum);
        ExpectReplyWithin(0.1);
        const RunRead r = ReadDwordAbortable(dc);
        // A failed reading does not end the run here; the range is then centred on 0 V.
        m_scan.e0 = r.Ok() ? ProbePotentialFromSum(r.value, static_cast<float>(m_params[kSlotReadSamples])) : 0.0f;
        m_graph.m_fZMin = m_scan.e0 - 0.01f;
        m_graph.m_fZMax = m_scan.e0 + 0.01f;
    } else {
        m_scan.i0 = 0;
        m_scan.i02 = 0;
        m_graph.m_fZMin = 0;
        m_graph.m_fZMax = 0;
    }
    m_scan.savedLow = m_graph.m_fZMin;
    m_scan.savedHigh = m_graph.m_fZMax;
    m_scan.low1 = m_graph.m_fZMin;
    m_scan.high1 = m_graph.m_fZMax;
    m_scan.low2 = m_scan.high2 = 0;
    DrawImageFrames(dc);
}

// Waits with the probe connected while showing its readings, and in amperometry keeps the last one
// as the reference i0. False means Stop, an abort or a failed read; a skipped wait goes on to the
// image.
bool CRunEngine::ProbeQuietTime(plat::DrawContext& dc)
{
    const std::int64_t start = plat::MonotonicMs();
    const std::int64_t end = start + static_cast<std::int64_t>(static_cast<double>(m_fQuietTime) * 1000.0);
    const auto elapsed = [start] { return static_cast<double>(plat::MonotonicMs() - start) / 1000.0; };
    if (m_iSecmSignal != kPotentiometry) {
        CellOn();
        // Again 0.1 s of conversions, but held to what a 16-bit count can carry: at 1 us the
        // 100000 wanted become 65535, and the reply is expected after about 0.066 s instead.
        m_params[kSlotReadSamples] = static_cast<std::int32_t>(std::min(0.1 / m_fConversionTime, 65535.0));
        const bool dual = m_params[kSlotReadMode] == 1;
        ExpectReplyWithin(m_params[kSlotReadSamples] * static_cast<double>(m_fConversionTime));
        while (plat::MonotonicMs() < end) {
            SleepMs(1);
            float i = 0;
            float i2 = 0;
            if (!ReadProbeCurrents(dc, dual ? 6 : 1, i, i2))
                return false;
            ShowStatus(dc,
                       RunStatusField::Line1,
                       dual ? plat::Format("Quiet Time =%.1f  i1=%.3eA  i2=%.3eA  ",
                                           elapsed(),
                                           static_cast<double>(i),
                                           static_cast<double>(i2))
                            : plat::Format("Quiet Time =%.1f  i=%.3eA         ", elapsed(), static_cast<double>(i)));
            const int poll = PollQuietTime();
            if (poll == 1)
                return false;
            if (poll == 2)
                break;
        }
        // Reached when the time has run out and when the wait was skipped; the Stop and failure
        // paths return before it.
        m_params[kSlotReadChannel] = 0;
        SendCommand(frame::SelectReading);
        // The signed values are for the status line and the magnitudes for the colour range, since
        // pixels are multiplied by the reference sign before they are drawn.
        m_scan.i0Signed = g_fProbeCurrent;
        m_scan.i02Signed = g_fSubstrateCurrent;
        m_scan.i0 = std::fabs(g_fProbeCurrent);
        m_scan.i02 = std::fabs(g_fSubstrateCurrent);
    } else if (m_fQuietTime != 0.0f) {
        ExpectReplyWithin(m_params[kSlotReadSamples] * static_cast<double>(m_fConversionTime));
        while (plat::MonotonicMs() <= end) {
            SleepMs(1);
            float v = 0;
            if (!ReadProbeConverter(dc, v))
                return false;
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Quiet Time =%.1f  E=%.3eV  ", elapsed(), static_cast<double>(v)));
            const int poll = PollQuietTime();
            if (poll == 1)
                return false;
            if (poll == 2)
                break;
        }
        // Blanks overwrite the last quiet-time text.
        ShowStatus(dc, RunStatusField::Line1, std::string(86, ' '));
    }
    // An abort raised during the last pass of a loop is caught here, before the raster can start.
    return m_params[kSlotAborted] == 0;
}

// Centres the colours on the reference: 10 mV either side of e0, or 10 percent either side of the
// current. An i0 of -2 nA gives 1.8 to 2.2 nA, because i0 is kept as a magnitude.
void CRunEngine::SetReferenceColourRange()
{
    if (m_iSecmSignal == kPotentiometry) {
        m_graph.m_fZMin = m_scan.e0 - 0.01f;
        m_graph.m_fZMax = m_scan.e0 + 0.01f;
    } else {
        m_graph.m_fZMin = 0.9f * m_scan.i0;
        m_graph.m_fZMax = 1.1f * m_scan.i0;
    }
    m_scan.savedLow = m_graph.m_fZMin;
    m_scan.savedHigh = m_graph.m_fZMax;
    m_scan.low1 = m_graph.m_fZMin;
    m_scan.high1 = m_graph.m_fZMax;
    m_scan.low2 = 0.9f * m_scan.i02;
    m_scan.high2 = 1.1f * m_scan.i02;
}

// Puts the run's filters on, then redraws everything with the range the quiet time has made known.
// It has to follow ProbeQuietTime, which supplies i0 and i02.
void CRunEngine::ShowProbeReference(plat::DrawContext& dc)
{
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    MapWholeWindow(dc);
    m_graph.DrawBackground(dc);
    // The reference after the background, which would cover it.
    if (m_iSecmSignal != kPotentiometry) {
        ShowStatus(dc,
                   RunStatusField::Line2,
                   m_bDualChannel ? plat::Format("i0=%.3eA  i02=%.3ea       ",
                                                 static_cast<double>(m_scan.i0Signed),
                                                 static_cast<double>(m_scan.i02Signed))
                                  : plat::Format("i0=%.3eA          ", static_cast<double>(m_scan.i0Signed)));
    }
    m_graph.m_iProbeMode = m_iSecmSignal;
    SetReferenceColourRange();
    DrawImageFrames(dc);
}

// Gives the instrument the Z piezo's present position as a sensor count and the Z change per pixel
// as a 16.16 step. With 60000 counts over 60 um, a delta of 3 um over 100 points is 0.03 um or 30
// counts a pixel, sent as high 30, low 0.
void CRunEngine::SetTiltWords(float delta, int points)
{
    const float span = m_fSensorMax[kZ] - m_fSensorMin[kZ];
    const float z = m_fSensorMin[kZ] + span / m_fPiezoRange[kZ] * g_fPiezoPos[kZ];
    // A negative count is raised to 0 first, since converting a negative float to an unsigned
    // integer is undefined.
    const auto code = static_cast<std::uint32_t>(std::max(z, 0.0f));
    m_params[183] = static_cast<std::int32_t>(code & 0xFFFF);
    m_params[184] = static_cast<std::int32_t>(code >> 16);
    // With no points the old step words stay, which avoids a division by zero.
    if (points > 0)
        PutStep(m_params, 185, 186, std::fabs(delta) / points / m_fPiezoRange[kZ] * span * 65536.0f, delta < 0);
}

// Prepares what the line command needs from the positioner in use. A stepper in stepping mode
// falls through both cases, because SetProbePulses prepares its single step.
void CRunEngine::SetLineStartWords(int axis, float distance)
{
    const int positioner = m_params[kSlotPositionerWord];
    if (positioner == kStepperContinuous) {
        m_bStepperDirection = 1;
        m_bStepperBit2 = 0;
        m_bStepperReport = 0;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 1;
        m_fWorkG = m_fIncrDist / m_fIncrTime;
        return;
    }
    // Both piezo models get the line's start and step (the piezo's DAC on 2210 as on 2220).
    if (positioner == kPiezo && IsPiezoModel(m_iModel))
        SetPiezoLineWords(axis, distance);
}

void CRunEngine::SetPiezoLineWords(int axis, float distance)
{
    // Any other axis would index past the three-element arrays, so the words are left as they
    // were.
    if (axis < 0 || axis > 2)
        return;
    const float range = m_fPiezoRange[axis];
    const float at = g_fPiezoPos[axis];
    double e = 0;
    if (!g_bClosedLoopPositioner) {
        m_params[174] = 0;
        // Open loop, the travel covers 0.5 to 9.5 of a 10-unit scale over the 65535 DAC codes: the
        // bottom gives 3276, the middle 32767 and the top 62258. The factor 0.9 in the step below
        // is the same 9 out of 10, so start and step share one scale.
        m_params[173] = static_cast<std::int32_t>((at / range * 9.0f + 0.5f) * 65535.0f / 10.0f);
        // The step as written with the single-precision 0.9: 0.17 um on a 10000 um stage is
        // 65711, where a product rounded to a float at every step gives 65712.
        e = static_cast<double>(m_fIncrDist) / range * static_cast<double>(0.9f) * 65535.0 * 65536.0;
    } else {
        const auto s = static_cast<std::uint32_t>(std::max(SensorCountAt(axis, at), 0.0f));
        // Closed loop, the start is a sensor count with its low half in 174 and its high half in
        // 173, the reverse of the tilt words' order in 183 and 184.
        m_params[174] = static_cast<std::int32_t>(s & 0xFFFF);
        m_params[173] = static_cast<std::int32_t>(s >> 16);
        e = m_fIncrDist / range * (m_fSensorMax[axis] - m_fSensorMin[axis]) * 65536.0f;
    }
    PutStep(m_params, kSlotStepCodeLow, kSlotStepCodeHigh, e, distance < 0);
}

// The line words plus, in closed loop, a slew rate matched to the increment time. The curves call
// this directly, whereas an image line can get its rate word from SetPixelSamples.
void CRunEngine::SetPiezoRampWords(int axis, float distance)
{
    SetPiezoLineWords(axis, distance);
    if (g_bClosedLoopPositioner)
        m_params[kSlotRateWord] = SlewPairForTime(m_fIncrTime);
}

// Writes the two pulse potentials and the three times of a pulse cycle. It returns false with the
// pulse word at 0 unless pulses are enabled and at least one of the two durations is positive.
bool CRunEngine::SetProbePulseWords()
{
    m_params[kSlotPulsesOn] = 0;
    if (!m_bProbeEOn || !(m_fProbePulseE[2] > 0 || m_fProbePulseE[3] > 0))
        return false;
    m_params[kSlotPulsesOn] = 1;
    // Borrows the sampling timer to convert seconds into timer words and copies them to the slots
    // of cycle part k. The sampling timer itself is overwritten each time and ends up holding the
    // delay of the last call.
    const auto timerInto = [this](float seconds, int k) {
        SetSamplingTimer(seconds);
        m_params[306 + k] = m_params[kSlotTimerCounter];
        m_params[318 + k] = m_params[kSlotTimerMode];
        m_params[330 + k] = m_params[kSlotTimerMultiplier];
    };
    timerInto(m_fProbePulseE[2], 0);
    // The pulse is coded relative to the probe's resting potential: a pulse to 0.3 V from 0.1 V is
    // sent as 0.2 V.
    m_params[175] = PotentialToDac(m_fProbePulseE[0] - m_fProbeE);
    timerInto(m_fProbePulseE[3], 1);
    m_params[176] = PotentialToDac(m_fProbePulseE[1] - m_fProbeE);
    timerInto(m_fSiDelay, 2);
    return true;
}

void CRunEngine::SetProbePulses(int axis, float distance)
{
    // The same test as in SetProbePulseWords, needed here as well because the stepper must not be
    // switched to stepping when no pulses follow. The two have to be changed together.
    m_params[kSlotPulsesOn] = 0;
    if (!m_bProbeEOn || !(m_fProbePulseE[2] > 0 || m_fProbePulseE[3] > 0))
        return;
    if (m_params[kSlotPositionerWord] != kPiezo) {
        // The stepper steps one increment per pixel, the pulses between the steps.
        m_params[kSlotPositionerWord] = kStepperStepping;
        m_bStepperBit2 = 0;
        m_bStepperReport = 0;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 1;
        // The step is to be done in 50 ms if the motor can do it: 1 um asks for 20 um/s, and the
        // positioner's own top speed is the limit.
        m_fStepperSpeed = m_fWorkG = std::min(m_fIncrDist / 0.05f, m_fPositionerSpeed);
        MoveStepper(axis + 1, distance < 0 ? -m_fIncrDist : m_fIncrDist);
    }
    SetProbePulseWords();
}

// Works out how many conversions are summed for a pixel and keeps the count twice, as a word for
// the instrument and as the divisor for the sums it returns. It must follow SetProbePulses, which
// may change the positioner word tested here.
void CRunEngine::SetPixelSamples(bool rateWord)
{
    // The conversions of a pixel are counted in single precision: an increment time of 0.02 s
    // at 2 us a conversion sums 10000, where the quotient of the two floats in double is
    // 9999.9999.
    const float t = m_fIncrTime;
    const float c = m_fConversionTime;
    const float transfer = m_fTransferTime;
    const bool dual = m_bDualChannel != 0;
    float samples = 0;
    if (m_params[kSlotPositionerWord] != kStepperContinuous || m_bTiltAdjust) {
        // Piezo, stepping and tilted lines sum over the whole increment time; two channels share
        // it equally.
        samples = dual ? t / 2.0f / c : t / c;
    } else {
        SetSamplingTimer(m_fIncrTime);
        // A continuous stepper line loses transfer time in each pixel. With 0.02 s, transfers of
        // 0.5 ms and 2 us a conversion, one channel gets 0.018 s or 9000 conversions, and each of
        // two channels gets 4000.
        samples = dual ? (t - 8.0f * transfer) / 2.0f / c : (t - 4.0f * transfer) / c;
    }
    // A count beyond the word is sent as 50000.
    auto n = samples >= 65536.0f ? 50000 : static_cast<std::int32_t>(std::max(samples, 0.0f));
    m_params[kSlotAverageSamples] = n;
    m_fSamplesPerPoint = static_cast<float>(n);
    // The slew must not outlast the summing. A 1 s increment at 2 us would need 500000 conversions
    // and is sent as 50000, so the rate is set for 0.1 s.
    if (rateWord)
        m_params[kSlotRateWord] = SlewPairForTime(std::min(m_fIncrTime, m_fSamplesPerPoint * c));
}

// Brings the long axis back to the line's start and then steps the short axis. The step is left
// out after the first pass, so the second pass covers the same line.
void CRunEngine::FlyBack(bool firstPass)
{
    const bool xLong = m_scan.longAxis == 0;
    const int longAxis = xLong ? 0 : 1;
    const int shortAxis = xLong ? 1 : 0;
    const float distance = xLong ? m_fXDistance : m_fYDistance;
    const float shortStep = xLong ? m_scan.stepY : m_scan.stepX;
    const int positioner = m_params[kSlotPositionerWord];
    if (positioner != kPiezo) {
        m_bStepperBit2 = 0;
        m_bStepperReport = 1;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 0;
        float speed = std::min(3 * m_fIncrDist / m_fIncrTime, m_fPositionerSpeed);
        // The return runs at three times the scan speed, and after the first pass the setting can
        // slow it. An increment of 1 um in 0.02 s gives 150 um/s, and setting 3 cuts that to 25.
        if (firstPass) {
            static constexpr float kReverse[4] = { 1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 6.0f };
            speed *= kReverse[std::clamp(m_scan.reverseSpeed, 0, 3)];
        }
        m_fStepperSpeed = m_fWorkG = speed;
        // The target is the recorded start and not a distance back, so positioning errors do not
        // add up from line to line.
        MoveStepperTo(longAxis + 1, m_scan.startStepper[longAxis]);
        m_fStepperSpeed = m_fWorkG = m_fIncrDist / m_fIncrTime;
        if (!firstPass)
            MoveStepperBy(shortAxis + 1, shortStep);
        return;
    }
    const float start = m_scan.startPiezo[longAxis];
    if (!g_bClosedLoopPositioner) {
        // Open loop there is no sensor to ask, so the tracked position is set to the exact end of
        // the line, moved back in 10 or 20 equal parts and then set to the exact start. This drops
        // the rounding from adding a step at every pixel.
        g_fPiezoPos[longAxis] = start + distance;
        const int moves = std::fabs(distance) > 40.0f ? 20 : 10;
        for (int k = 0; k < moves; ++k)
            MovePiezoBy(longAxis, -distance / static_cast<float>(moves));
        g_fPiezoPos[longAxis] = start;
        // Both piezo models step the short axis (the DAC words go out on 2210 as on 2220).
        if (IsPiezoModel(m_iModel)) {
            // The zero move comes after the start is written back, so it works from the exact
            // value and not from the summed one.
            MovePiezoBy(longAxis, 0);
            if (!firstPass)
                MovePiezoBy(shortAxis, shortStep);
        }
        return;
    }
    const int points = xLong ? m_scan.nX : m_scan.nY;
    // Closed loop, the way back is the difference from the tracked position, ramped in as many
    // steps as the line has points.
    RampPiezo(longAxis, static_cast<int>(points + 0.1), start - g_fPiezoPos[longAxis]);
    if (m_iModel == 2220) {
        if (!firstPass)
            MovePiezoBy(shortAxis, shortStep);
        SleepMs(static_cast<float>(m_iSlewSettle[shortAxis]));
    }
}

// Takes the positioners back to the recorded start. A growing Z goes towards the substrate, so
// when the probe must retreat Z moves before the lateral axes, and otherwise after them.
void CRunEngine::ReturnToOrigin()
{
    m_bStepperBit2 = 1;
    m_bStepperReport = 1;
    m_bStepperBit8 = 1;
    m_bStepperPrepareOnly = 0;
    m_fStepperSpeed = m_fWorkG = std::min(3 * m_fIncrDist / m_fIncrTime, m_fPositionerSpeed);
    bool zReturned = false;
    const auto returnZ = [this] {
        RampPiezo(kZ, 80, m_scan.startPiezo[kZ] - g_fPiezoPos[kZ]);
        m_iSlewSettle[kZ] = 64;
        m_iSlewRate[kZ] = 6;
        MovePiezoBy(kZ, 0);
    };
    if (m_bTiltAdjust) {
        // The tilt words moved Z during the lines, so the position is read back before it is
        // compared with the start.
        if (m_iModel == 2220)
            ReadPiezoPosition(kZ);
        if (g_fPiezoPos[kZ] > m_scan.startPiezo[kZ]) {
            returnZ();
            zReturned = true;
        }
    }
    if (m_params[kSlotPositionerWord] != kPiezo) {
        MoveStepperTo(1, m_scan.startStepper[0]);
        MoveStepperTo(2, m_scan.startStepper[1]);
    } else {
        for (int axis = 0; axis < 2; ++axis) {
            RampPiezo(axis, 80, m_scan.startPiezo[axis] - g_fPiezoPos[axis]);
            m_iSlewSettle[axis] = 64;
            m_iSlewRate[axis] = 6;
        }
    }
    if (m_bTiltAdjust && !zReturned)
        returnZ();
}

void CRunEngine::EndScan()
{
    // Tested before the flag is cleared below. A line that ran to its end has already been closed
    // with ESC in the raster loop.
    if (m_params[kSlotAborted])
        WriteRawByte(frame::Escape);
    g_iStopRun = 0;
    m_params[kSlotAborted] = 0;
    // The cell is off before the return moves begin.
    CellOff();
    if (m_scan.returnToOrigin)
        ReturnToOrigin();
    // Comes last, because ReturnToOrigin overwrites the settle and rate values of the axes it
    // ramps.
    SetupPiezoSlew();
}

// Runs one image: geometry, motor, positioners, cell, quiet time and reference, then one line
// command per line with a fly-back between. It returns 0 when preconditioning or the quiet time
// ended the run, and 1 once the raster was entered, even if it was stopped early.
int CRunEngine::RunSecm(plat::DrawContext& dc)
{
    const bool xLong = m_iSecmScanAxis == 0;
    SetRasterGeometry();

    ChooseImageMotor();
    if (!PrepareImagePositioners())
        return RefuseRun();
    if (!SetUpProbeCell(dc))
        return 0;
    SetUpImageFrame(dc);
    if (!ProbeQuietTime(dc)) {
        EndScan();
        return 0;
    }
    ShowProbeReference(dc);

    // The raster: lines along the long axis, counted down in slot 267.
    const int points = xLong ? m_scan.nX : m_scan.nY;
    const float longDistance = xLong ? m_fXDistance : m_fYDistance;
    if (m_bTiltAdjust)
        SetTiltWords(xLong ? m_scan.tiltDX : m_scan.tiltDY, points);
    m_params[kSlotPoints] = points;
    m_params[kSlotLinesLeft] = xLong ? m_scan.nY : m_scan.nX;
    ReadStepperPosition(1);
    ReadStepperPosition(2);
    KeepRasterStart();
    m_params[kSlotAborted] = 0;
    m_scan.column = m_scan.row = m_scan.lines = m_scan.pixels = 0;
    m_params[kSlotLongAxis] = m_scan.longAxis;
    const bool dual = m_params[kSlotReadMode] == 1;
    const bool potentiometry = m_params[kSlotReadMode] == 2;
    bool firstPass = true;

    for (;;) {
        int& longIndex = xLong ? m_scan.column : m_scan.row;
        longIndex = 0;
        SetLineStartWords(m_scan.longAxis, longDistance);
        // Must come before SetProbePulses, which leaves the pulse delay in the timer when pulses
        // are on, and is repeated on every line for that reason.
        SetSamplingTimer(m_fIncrTime);
        // A pixel needs four transfers, or eight with two channels: at 2 ms each the increment
        // time must be at least 8 or 16 ms.
        const float transfer = m_fTransferTime;
        // The same on every line: the first refuses the run before a pixel is read.
        if (m_fIncrTime - 4 * transfer < 0 || (dual && m_fIncrTime - 8 * transfer < 0)) {
            RefuseRun(engine::kRunErrNoTransferTime);
            break;
        }
        SetProbePulses(m_scan.longAxis, longDistance);
        // A tilted stepper line prepares a move of one increment where a level line, further down,
        // prepares the whole distance.
        if (m_bTiltAdjust && !m_params[kSlotPulsesOn] && m_params[kSlotPositionerWord] == kStepperContinuous) {
            m_bStepperBit2 = 0;
            m_bStepperReport = 0;
            m_bStepperBit8 = 1;
            m_bStepperPrepareOnly = 1;
            m_fStepperSpeed = m_fWorkG = std::min(m_fIncrDist / 0.05f, m_fPositionerSpeed);
            MoveStepper(m_scan.longAxis + 1, longDistance < 0 ? -m_fIncrDist : m_fIncrDist);
        }
        SetPixelSamples();
        if (m_params[kSlotPositionerWord] == kStepperContinuous && !m_bTiltAdjust) {
            m_bStepperBit2 = 0;
            m_bStepperReport = 0;
            m_bStepperBit8 = 1;
            m_bStepperPrepareOnly = 1;
            m_fStepperSpeed = m_fWorkG = m_fIncrDist / m_fIncrTime;
            MoveStepper(m_scan.longAxis + 1, longDistance);
        }
        if (m_iModel == 2220)
            ReadPiezoPosition(kZ);
        SendCommand(frame::ScanImageLine);
        if (!m_params[kSlotLinkOk])
            break;
        // Each reading comes one pixel's time after the one before (the pulses' time included).
        double pixel = m_fIncrTime;
        // For example 0.02 s with two pulses of 0.05 s and a delay of 0.01 s makes 0.13 s between
        // readings.
        if (m_params[kSlotPulsesOn])
            pixel += static_cast<double>(m_fProbePulseE[2]) + m_fProbePulseE[3] + m_fSiDelay;
        ExpectReplyWithin(pixel);

        const float samples = m_fSamplesPerPoint;
        bool ended = false;
        for (int k = 0; k < points; ++k) {
            const RunRead r1 = ReadDwordAbortable(dc);
            const RunRead r2 = dual && r1.Ok() ? ReadDwordAbortable(dc) : RunRead{};
            // With two channels both readings must be there, so a pixel is never stored with one
            // of them missing.
            if (!r1.Ok() || !r2.Ok() || m_params[kSlotAborted]) {
                ended = true;
                break;
            }
            const int c = m_scan.column;
            const int row = m_scan.row;
            // Rows are a fixed kImageSide apart whatever the size of the raster, so the index does
            // not depend on nX.
            const int at = row * kImageSide + c;
            float s1 = 0;
            float s2 = 0;
            if (potentiometry) {
                s1 = ProbePotentialFromSum(r1.value, samples);
                m_pImage1[at] = s1;
            } else {
                const float i = ProbeCurrentFromSum(r1.value, samples, 1);
                g_fProbeCurrent = i;
                m_pImage1[at] = i;
                // The image keeps the signed current; only the plotted value is turned positive by
                // the reference sign, to match a colour range built from magnitudes.
                s1 = i * m_scan.signI0;
                if (dual) {
                    const float i2 = ProbeCurrentFromSum(r2.value, samples, 2);
                    g_fSubstrateCurrent = i2;
                    m_pImage2[at] = i2;
                    s2 = i2 * m_scan.signI02;
                }
            }
            NotePixelMeasured();
            AppendRetrieveRecord(&m_pImage1[at]);
            if (dual)
                AppendRetrieveRecord(&m_pImage2[at]);
            if (dual)
                PlotSecmPixelDual(dc, c, row, s1, s2);
            else
                PlotSecmPixel(dc, c, row, s1);
            ++longIndex;
            // The instrument moves the piezo by itself during the line, so its position is
            // followed here pixel by pixel. FlyBack works out the closed-loop return from this
            // value.
            if (m_params[kSlotPositionerWord] == kPiezo)
                g_fPiezoPos[m_scan.longAxis] += xLong ? m_scan.stepX : m_scan.stepY;
        }
        if (ended)
            break;
        if (g_iReplotRequest) {
            if (dual)
                RedrawSecmImageDual(dc);
            else
                RedrawSecmImage(dc);
        }
        // The instrument streams until it sees ESC, so the line is closed before the fly-back
        // sends its commands.
        WriteRawByte(frame::Escape);
        SleepMs(100);
        if (firstPass) {
            // The first line is measured twice: its second pass overwrites the first.
            firstPass = false;
            // The second pass starts from the reference colours again, whatever range the first
            // pass left. The continue below skips the line counters, so the repeated line is
            // counted once.
            SetReferenceColourRange();
            FlyBack(true);
            continue;
        }
        int& shortIndex = xLong ? m_scan.row : m_scan.column;
        ++shortIndex;
        m_scan.lines = shortIndex;
        // Tilt: Z down before the lateral moves, up after them.
        float target = 0;
        bool zDown = false;
        if (m_bTiltAdjust) {
            const float delta = xLong ? m_scan.tiltDY : m_scan.tiltDX;
            const int count = xLong ? m_scan.nY : m_scan.nX;
            target = shortIndex * (delta / static_cast<float>(count)) + m_scan.startPiezo[kZ];
            if (m_iModel == 2220)
                ReadPiezoPosition(kZ);
            // A target below the present Z means a retreat from the substrate, which has to be
            // finished before the probe moves sideways.
            zDown = target < g_fPiezoPos[kZ];
            if (zDown) {
                RampPiezo(kZ, static_cast<int>(points + 0.1), target - g_fPiezoPos[kZ]);
                m_iSlewSettle[kZ] = 64;
                m_iSlewRate[kZ] = 6;
                MovePiezoBy(kZ, 0);
            }
        }
        FlyBack(false);
        if (m_bTiltAdjust) {
            if (!zDown) {
                RampPiezo(kZ, static_cast<int>(points + 0.1), target - g_fPiezoPos[kZ]);
                m_iSlewSettle[kZ] = 64;
                m_iSlewRate[kZ] = 6;
                MovePiezoBy(kZ, 0);
            }
            // The tilt words contain Z's starting position, which has just changed, so they are
            // written again for the next line.
            SetTiltWords(xLong ? m_scan.tiltDX : m_scan.tiltDY, points);
        }
        // The count is tested after the fly-back, so the last line is followed by one too.
        if (--m_params[kSlotLinesLeft] <= 0)
            break;
    }
    // Every way out of the raster loop, finished, stopped or failed, passes through here.
    EndScan();
    return 1;
}
