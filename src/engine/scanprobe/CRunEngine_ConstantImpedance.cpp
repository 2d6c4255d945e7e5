// Constant-impedance imaging: the probe's impedance magnitude at one frequency held at the set
// impedance by the height-feedback law, with a Z stepper approach and a Z piezo servo at every
// pixel; the height and the DC probe current kept for each pixel. Also the pieces the
// constant-impedance probe scan curve shares: the measurement at the set impedance's range, the
// band set-up with its sine table, the approach, the servo of one point and the end of the sine.
#include "engine/CRunEngine.h"
#include "engine/impedance/ascendingsweep.h"
#include "engine/impedance/primitives.h"
#include "engine/runerrors.h"
#include "engine/runglobals.h"
#include "engine/scanprobe/heightservo.h"
#include "engine/scanprobe/impedanceprobe.h"
#include "link/framecodes.h"
#include "platform/numtext.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kZ = 2;
constexpr int kZAxisWord = 3;
constexpr int kPiezo = 1;
constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kSlotSums = 271;
constexpr int kSlotHoldDelay = 292;
constexpr int kRecordLength = 2048;

// The band limits, compared in single precision.
constexpr float kBand1Above = 100000.01f;
constexpr float kBand2Above = 10000.01f;
constexpr float kBand3Above = 900.0f;

/// The current range that suits the set impedance: 0 when amplitude x 10 / Z exceeds 0.1, else
/// the k of 1..11 with 10^-(k+1) < a <= 10^-k, 12 below that.
int RangeForSetImpedance(float amplitude, float setImpedance)
{
    const double a = static_cast<double>(amplitude) * 10.0 / setImpedance;
    if (!(a <= 0.1))
        return 0;
    double bound = 0.1;
    for (int k = 1; k <= 11; ++k) {
        bound /= 10.0;
        if (a > bound)
            return k;
    }
    return 12;
}

} // namespace

void CRunEngine::ReturnStepperAndPiezoToStart()
{
    m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 1;
    m_bStepperPrepareOnly = 0;
    m_fStepperSpeed = std::min(3 * m_fIncrDist / m_fIncrTime, m_fPositionerSpeed);
    MoveStepperTo(1, m_scan.startStepper[0]);
    MoveStepperTo(2, m_scan.startStepper[1]);
    if (m_iModel == 2210 || m_iModel == 2220) {
        RampPiezoTo(0, m_scan.startPiezo[0]);
        RampPiezoTo(1, m_scan.startPiezo[1]);
    }
}

bool CRunEngine::SetpointImpedanceStopped() const
{
    return m_params[kSlotAborted] != 0 || m_bLinkFailed != 0 || m_params[kSlotLinkOk] == 0;
}

void CRunEngine::MeasureSetpointImpedance(plat::DrawContext& dc)
{
    const float f = m_fFrequency;
    m_bDcCompensation = 1;
    const int range = RangeForSetImpedance(m_fAmplitude, m_fSetImpedance);
    float gain = SelectGainForAmplitude(f, 0);
    const auto rangeCode = [this] { return m_params[kSlotRange1]; };
    if (f > kBand1Above) {
        m_iImpDecade = 1;
        SetFilterPair(6, 0);
        ApplyImpedanceRange(range, f);
        CompensateDcOffset();
        gain = SelectGainForAmplitude(f, 0);
    } else if (f > kBand2Above) {
        m_iImpDecade = 2;
        SetFilters(2, OffsetFilterCode(-2, rangeCode()), 0);
        ApplyImpedanceRange(range, f);
        CompensateDcOffset();
        m_params[kSlotSums] = 64;
    } else if (f > kBand3Above) {
        m_iImpDecade = 3;
        ApplyImpedanceRange(range, f);
        CompensateDcOffset();
        SetFilters(2, OffsetFilterCode(-1, rangeCode()), 0);
        m_params[kSlotHoldDelay] = std::min(m_params[kSlotHoldDelay], 255);
        gain = SelectGainForAmplitude(f, 0);
        m_params[kSlotSums] = 64;
    }
    // The runs refuse frequencies below the bands; an acquisition is always made here.
    AcquireImpedanceWaveforms(dc, gain);
    if (SetpointImpedanceStopped())
        return;
    ComputeImpedanceByFft();
    const engine::probe::ImpedanceParts z = engine::probe::ImpedanceFromPhase(m_fZRatio, m_fZPhase);
    m_probeImp.re = z.re;
    m_probeImp.im = z.im;
    SetAuxDac(0);
    SetSwitchBits(rangeCode(), m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3]);
}

bool CRunEngine::LoadSetpointSineTable(plat::DrawContext& dc, int n, int timing)
{
    // The table plays one point every slot-291 ticks of the instrument's 50 MHz clock: the pace
    // that gives the frequency with n points, timed as the impedance mode times its tables.
    const float f = m_fFrequency;
    const int rate = static_cast<int>(5e7f / (f * static_cast<float>(n)) + 0.5f);
    const int perPoint = f >= 10000.01f ? 20 : (f >= 2500.0f && f < 5000.0f ? 100 : 50);
    // The sample clock is searched for the table's read mode: with another mode a 20 kHz table
    // is sampled so that its line falls at the end of the spectrum and |Z| reads 0.
    m_params[kSlotReadMode] = 15;
    if (!PlayProbeTable(dc, n, 4096, timing, rate, perPoint))
        return false;
    m_params[kSlotHoldDelay] = 0;
    return true;
}

bool CRunEngine::SetUpSetpointBands(plat::DrawContext& dc)
{
    float& f = m_fFrequency;
    // Each band tests the frequency the one before may have moved.
    if (f > kBand1Above) {
        m_iImpDecade = 1;
        m_params[kSlotPoints] = kRecordLength;
        SetFilterPair(6, 0);
        QuantizeFrequency();
        // The generator's output falls above 100 kHz: the amplitude is raised as the impedance
        // sweep raises it, for the sine only.
        const float a = m_fAmplitude;
        m_fAmplitude = std::min(engine::imp::BandCorrectedAmplitude(f, a), 0.707f);
        SetUpImpedanceSine();
        m_fAmplitude = a;
        m_params[kSlotReadMode] = 13;
        m_params[kSlotSums] = 0;
        MeasureSetpointImpedance(dc);
        if (SetpointImpedanceStopped())
            return false;
    }
    if (f > kBand2Above && f <= kBand1Above) {
        m_iImpDecade = 2;
        m_params[kSlotPoints] = kRecordLength;
        SetFilters(2, OffsetFilterCode(-2, m_params[kSlotRange1]), 0);
        QuantizeFrequency();
        const engine::probe::TableLength t = engine::probe::NearestTableLength(f, 5e6f, 50, 500);
        f = t.frequency;
        if (!LoadSetpointSineTable(dc, t.points, 6500 / t.points))
            return false;
        MeasureSetpointImpedance(dc);
        if (SetpointImpedanceStopped())
            return false;
    }
    if (f > kBand3Above && f <= kBand2Above) {
        m_iImpDecade = 3;
        m_params[kSlotPoints] = kRecordLength;
        SetFilters(2, OffsetFilterCode(-1, m_params[kSlotRange1]), 0);
        QuantizeFrequency();
        // The table's clock by the frequency; between 900 and 1000 Hz the table keeps 200 points
        // and the frequency its value.
        const float clock = f >= 5000.0f ? 2000000.0f : (f >= 2500.0f ? 1000000.0f : (f >= 1000.0f ? 500000.0f : 0.0f));
        int n = 200;
        if (clock > 0.0f) {
            const engine::probe::TableLength t =
                engine::probe::NearestTableLength(f, clock, 200, clock == 500000.0f ? 500 : 399);
            n = t.points;
            f = t.frequency;
        }
        if (!LoadSetpointSineTable(dc, n, 2400 / n))
            return false;
        MeasureSetpointImpedance(dc);
        if (SetpointImpedanceStopped())
            return false;
    }
    return true;
}

bool CRunEngine::ApproachSetpointImpedance(plat::DrawContext& dc, engine::HeightServo& servo, float& zDistance)
{
    const float maxIncr = m_fMaxIncr;
    servo.ResetToSetPoint();
    zDistance = 0;
    int steps = 0;
    float dz = 0;
    for (;;) {
        // Both ends are tested where the step would take the stepper: a servo that withdraws the
        // probe ends here at the stepper's lower end instead of running into its reverse limit.
        const double z = g_dStepperPos[kZ];
        if (z + dz < 0.0 || z + dz > m_fPositionerRange) {
            WriteRawByte(frame::Escape);
            EndOnRunError(engine::kRunErrStepperLimit);
            return false;
        }
        // The first step, and a step computed as exactly 0, withdraw by 1 nm.
        if (dz == 0.0f)
            dz = -0.001f;
        MoveStepperBy(kZAxisWord, dz);
        zDistance += dz;
        if (!PositionersReady()) {
            EndOnPositionerFailure();
            return false;
        }
        MeasureSetpointImpedance(dc);
        if (SetpointImpedanceStopped())
            return false;
        ShowStatus(dc,
                   RunStatusField::Line1,
                   plat::Format("Approaching...    g_za=%.4fum  incr=%.4fum  z dist=%.2fum  Z=%.3e   ",
                                g_dStepperPos[kZ],
                                static_cast<double>(dz),
                                static_cast<double>(zDistance),
                                static_cast<double>(m_fZRatio)));
        if (servo.Follow(m_fZRatio, steps < 5 ? maxIncr / 5.0f : maxIncr, dz) == engine::HeightServo::Step::Reached)
            break;
        ++steps;
        if (CheckStopPause(dc) || m_params[kSlotAborted])
            return false;
    }
    servo.ResetToSetPoint();
    return true;
}

bool CRunEngine::ServoSetpointImpedance(
    plat::DrawContext& dc, engine::HeightServo& servo, float limit, float& zDistance, float* lineMinimum)
{
    // A point whose |Z| does not come into the band keeps the run there until Stop.
    float dz = 0;
    for (;;) {
        if (dz != 0.0f) {
            // A step the piezo refuses has shown its run error: the run ends with it rather than
            // repeat it.
            if (!MovePiezoBy(kZ, dz)) {
                EndOnRunError(0);
                return false;
            }
            zDistance += dz;
            if (lineMinimum && g_fPiezoPos[kZ] < *lineMinimum)
                *lineMinimum = g_fPiezoPos[kZ];
        }
        MeasureSetpointImpedance(dc);
        if (SetpointImpedanceStopped())
            return false;
        ShowStatus(dc,
                   RunStatusField::Line2,
                   plat::Format("incr=%.4fum  z dist=%.2fum  Imp=%.3e     ",
                                static_cast<double>(dz),
                                static_cast<double>(zDistance),
                                static_cast<double>(m_fZRatio)));
        if (servo.Follow(m_fZRatio, limit, dz) == engine::HeightServo::Step::Reached)
            return true;
        if (CheckStopPause(dc) || m_params[kSlotAborted])
            return false;
    }
}

bool CRunEngine::ReadSetpointCurrent(const KeptRange& kept, bool sineOff, float& i)
{
    SetCurrentRange(kept.range);
    SetTemporaryFilters(kept.stages[0], kept.stages[1], kept.stages[2]);
    m_fCurrentScale = kept.scale;
    // The probe scan curve reads its current with the sine at zero amplitude.
    const std::int32_t amplitudeWord = m_params[221];
    if (sineOff) {
        m_params[221] = 0;
        SendCommand(frame::SetSineAmplitude);
    }
    SleepMs(25);
    const RunRead r = ReadAveragedCurrent(0.1f);
    if (sineOff) {
        m_params[221] = amplitudeWord;
        SendCommand(frame::SetSineAmplitude);
    }
    if (!r.Ok())
        return false;
    i = r.value;
    g_fProbeCurrent = i;
    return true;
}

CRunEngine::KeptRange CRunEngine::KeepCurrentRange() const
{
    return { m_params[kSlotRange1],
             { m_params[kSlotTempFilter1], m_params[kSlotTempFilter2], m_params[kSlotTempFilter3] },
             m_fCurrentScale };
}

bool CRunEngine::StartSetpointServo(plat::DrawContext& dc, engine::HeightServo& servo, float& zDistance)
{
    if (!ConditionCell(dc, false, CellConditioning::Sweep))
        return false;
    CellOn();
    if (QuietTime(dc) == 1 || !m_params[kSlotLinkOk] || !SetUpSetpointBands(dc))
        return false;
    // The Z piezo to the middle of its travel and the probe withdrawn by 10 x Max Z Incr, unless
    // the piezo already stands within 5 um of it; the stepper's moves report their end position
    // from here on.
    m_bStepperBit2 = 0;
    m_bStepperReport = 1;
    m_bStepperBit8 = 1;
    m_bStepperPrepareOnly = 0;
    if (std::fabs(g_fPiezoPos[kZ] - 40.0f) >= 5.0f && !PrepositionZ(10.0f * m_fMaxIncr))
        return false;
    return ApproachSetpointImpedance(dc, servo, zDistance);
}

int CRunEngine::RunSecmConstantImpedance(plat::DrawContext& dc)
{
    if (RefusesProbeFrequency(kBand3Above))
        return 0;
    const float maxIncr = m_fMaxIncr;
    engine::HeightServo servo = engine::HeightServo::ForImpedance(maxIncr, m_fSetImpedance, m_fTotalPoints);
    const KeptRange kept = KeepCurrentRange();
    const bool xLong = m_iSecmScanAxis == 0;
    SetRasterGeometry();
    m_scan.heightStep = 1.0f;
    m_scan.tiltX = m_scan.tiltY = 0;
    // Two panes: the height and the DC current.
    m_bDualChannel = 1;

    // 2. The motor; both positioners stay in use (the Z stepper approaches and the Z piezo
    // servoes whatever moves the raster). 3. Their check, without a closed-loop test of its own;
    // 4. the steppers' travel.
    if (m_iModel == 2200)
        m_iPositioner = 1;
    const bool piezoChosen = ChooseImagingMotor(std::fabs(m_fXDistance), std::fabs(m_fYDistance)) == kPiezo;
    m_bPiezoInUse = m_bStepperInUse = 1;
    CheckPositioners();
    if (!PositionersReady())
        return RefuseRun();
    if (!piezoChosen && !StepperRasterFits(m_fXDistance, m_fYDistance))
        return RefuseRun(engine::kRunErrStepperLimit);
    // 5. The frequency; 6. preconditioning; 7. the potentials.
    m_fFrequency *= 0.9999f;
    m_params[kSlotAborted] = 0;
    if (Precondition(dc) == 1)
        return 0;
    SetPotentials(0, m_fProbeE);
    SetE2Negative(m_fSubstrateE);
    // 8. The two panes: the height from 0 .. 0, the current from -1 .. 1.
    PrepareImageFrame(dc);
    m_scan.i0 = m_scan.i02 = 0;
    m_scan.i0Signed = m_scan.i02Signed = 0;
    m_scan.low1 = m_scan.high1 = 0;
    m_scan.low2 = -1.0f;
    m_scan.high2 = 1.0f;
    DrawImageFrames(dc);
    // 10. The piezo re-centred, the slew set up; 11. the start kept.
    if (piezoChosen) {
        RecentrePiezo(0, m_fXDistance);
        RecentrePiezo(1, m_fYDistance);
    }
    SetupPiezoSlew();
    KeepRasterStart();

    m_params[kSlotAborted] = 0;
    m_scan.column = m_scan.row = m_scan.lines = m_scan.pixels = 0;
    m_params[kSlotLongAxis] = m_scan.longAxis;
    m_fStepperSpeed = 200;
    m_bStepperBit2 = m_bStepperReport = m_bStepperBit8 = 0;
    m_bStepperPrepareOnly = 0;
    if (m_bStabCapOn)
        SendCommand(frame::StabilizingCapOn);
    m_iPointCount = 0;
    SetPotentials(0, m_fInitE);

    const auto endRun = [&] {
        g_iStopRun = 0;
        m_params[kSlotAborted] = 0;
        CellOff();
        EndProbeImpedance();
        if (m_scan.returnToOrigin)
            ReturnStepperAndPiezoToStart();
        SetupPiezoSlew();
        return 1;
    };

    float zDistance = 0;
    if (!StartSetpointServo(dc, servo, zDistance))
        return endRun();

    const bool piezo = m_params[kSlotPositionerWord] == kPiezo;
    const int longAxis = m_scan.longAxis;
    const int shortAxis = 1 - longAxis;
    const float longStep = xLong ? m_scan.stepX : m_scan.stepY;
    const float shortStep = xLong ? m_scan.stepY : m_scan.stepX;
    const float longDistance = xLong ? m_fXDistance : m_fYDistance;
    const int pixels = xLong ? m_scan.nX : m_scan.nY;
    const int lines = xLong ? m_scan.nY : m_scan.nX;
    for (int line = 0; line < lines; ++line) {
        int& longIndex = xLong ? m_scan.column : m_scan.row;
        longIndex = 0;
        // The short axis steps at the start of every line, the first too.
        if (!piezo) {
            m_bStepperBit8 = 1;
            m_bStepperReport = m_bStepperBit2 = m_bStepperPrepareOnly = 0;
            m_fStepperSpeed = std::min(50 * m_fIncrDist, m_fPositionerSpeed);
            MoveStepperBy(shortAxis + 1, shortStep);
        } else {
            MovePiezoBy(shortAxis, shortStep);
        }
        SleepMs(100);
        const float lineStart = g_fPiezoPos[kZ];
        float lineMinimum = lineStart;
        for (int p = 0; p < pixels; ++p) {
            if (!piezo)
                MoveStepperBy(longAxis + 1, longStep);
            else
                MovePiezoBy(longAxis, longStep);
            // The last four pixels of a line are servoed with a fifth of the step.
            const int countdown = pixels - p;
            if (!ServoSetpointImpedance(dc, servo, countdown < 5 ? maxIncr / 5.0f : maxIncr, zDistance, &lineMinimum))
                return endRun();
            float i = 0;
            if (!ReadSetpointCurrent(kept, false, i))
                return endRun();
            const int at = m_scan.row * kImageSide + m_scan.column;
            m_pImage1[at] = zDistance;
            m_pImage2[at] = i;
            NotePixelMeasured();
            AppendRetrieveRecord(&m_pImage1[at]);
            AppendRetrieveRecord(&m_pImage2[at]);
            PlotSecmPixelDual(dc, m_scan.column, m_scan.row, zDistance, i);
            ++longIndex;
        }
        int& shortIndex = xLong ? m_scan.row : m_scan.column;
        ++shortIndex;
        m_scan.lines = shortIndex;
        // Both panes are redrawn: the image has two channels.
        if (g_iReplotRequest)
            RedrawSecmImageDual(dc);

        // Lift to the line's lowest height, fly back along the long axis, and return to the
        // height the line began at. The height goes on counting the probe's Z through both
        // moves, so that every line is measured from the same origin as the first.
        const float lineEnd = g_fPiezoPos[kZ];
        RampPiezo(kZ, 80, lineMinimum - g_fPiezoPos[kZ]);
        if (!piezo) {
            m_bStepperReport = m_bStepperBit8 = 1;
            m_bStepperBit2 = m_bStepperPrepareOnly = 0;
            m_fStepperSpeed = std::min(3 * m_fIncrDist / m_fIncrTime, m_fPositionerSpeed);
            MoveStepperTo(longAxis + 1, m_scan.startStepper[longAxis]);
        } else {
            RampPiezoLineBack(longAxis, longDistance);
            if (m_iModel == 2220) {
                if (!g_bClosedLoopPositioner) {
                    MovePiezoBy(longAxis, 0);
                } else {
                    SleepMs(128);
                    MovePiezoBy(kZ, 0);
                    SleepMs(64);
                    MovePiezoBy(longAxis, 0);
                }
            }
        }
        RampPiezo(kZ, 80, lineStart - g_fPiezoPos[kZ]);
        zDistance += g_fPiezoPos[kZ] - lineEnd;
        if (!PositionersReady()) {
            EndOnPositionerFailure();
            return endRun();
        }
        if (SetpointImpedanceStopped())
            return endRun();
    }
    return endRun();
}
