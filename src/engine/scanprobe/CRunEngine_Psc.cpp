// The probe scan curve in amperometry and potentiometry: one line along X, Y or Z with the scan
// mechanics of the images (motor choice, re-centring, tilt words, the line command 76), its
// points stored as a curve of the distance travelled, with a stop at a current level.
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

namespace {

constexpr int kPotentiometry = 1;
constexpr int kSlotPositionerWord = 274;
constexpr int kSlotLongAxis = 275;
constexpr int kSlotRateWord = 291;
constexpr int kSlotPulsesOn = 270;
constexpr int kZ = 2;

// The most points a curve is measured at; a finer increment is doubled until it fits.
constexpr double kMaxCurvePoints = 64000;

const char kAxisLetter[3] = { 'X', 'Y', 'Z' };

} // namespace

bool CRunEngine::PrepareCurvePositioners(int axis, float travel)
{
    // 2. The motor: the piezo while the line fits its range.
    m_params[kSlotPositionerWord] = 1;
    if (m_iModel == 2200) {
        m_iPositioner = 1;
        m_params[kSlotPositionerWord] = 0;
    }
    if (std::fabs(travel) > m_fPiezoRange[axis])
        m_params[kSlotPositionerWord] = 0;
    if (m_iPositioner == 1)
        m_params[kSlotPositionerWord] = 0;
    if (m_iPositioner == 2 && m_params[kSlotPositionerWord] == 0)
        plat::ShowMessage("Scan distance exceeds piezo range.\nStepper motor will be used for scanning.", "Warning");
    const bool piezo = m_params[kSlotPositionerWord] == 1;
    if (piezo)
        m_bStepperInUse = PiezoNeedsRecentring(axis, travel) ? 1 : 0;
    else if (!m_bTiltAdjust)
        m_bPiezoInUse = 0;

    // 3. The positioners; 4. the stepper's travel; 5. the piezo re-centred on the line (a Z
    // line towards the substrate backs the piezo off first).
    CheckPositioners();
    if (!PositionersReady())
        return false;
    if (piezo && !ClosedLoopReady())
        return false;
    if (!piezo) {
        ReadStepperPosition(axis + 1);
        const double to = travel + g_dStepperPos[axis];
        if (to > m_fPositionerRange || to < 0) {
            ShowRunError(engine::kRunErrStepperLimit);
            return false;
        }
    } else {
        RecentrePiezo(axis, travel, axis == kZ && travel > 0);
    }
    return true;
}

int CRunEngine::RunPsc(plat::DrawContext& dc)
{
    const int axis = std::clamp(m_iSecmMode, 0, 2);
    const float travel = m_fXDistance;
    const bool potentiometry = m_iSecmSignal == kPotentiometry;

    // 1. Tilt correction of an X or Y line: the Z it adds stays within the Z piezo's travel.
    m_bTiltAdjust = 0;
    float tiltM = 0;
    if (axis < 2) {
        float& ratio = axis == 0 ? m_scan.tiltX : m_scan.tiltY;
        if (ratio != 0.0f) {
            tiltM = travel * ratio;
            if (m_fPiezoRange[kZ] < g_fPiezoPos[kZ] + tiltM) {
                ratio = 0;
                plat::ShowMessage("Titl adjust exceeds the piezo Z lower range.\nTilt action is cancelled.", "Warning");
            }
            if (g_fPiezoPos[kZ] + tiltM < 0) {
                ratio = 0;
                plat::ShowMessage("Titl adjust exceeds the piezo Z upper range.\nTilt action is cancelled.", "Warning");
            }
            m_bTiltAdjust = ratio != 0.0f ? 1 : 0;
        }
    }

    // 2.-5. The motor, the positioners, the stepper's travel and the piezo re-centred.
    if (!PrepareCurvePositioners(axis, travel))
        return RefuseRun();
    const bool piezo = m_params[kSlotPositionerWord] == 1;

    // 6. Filters and preconditioning; 7. E0 of a potentiometric curve.
    SetFilters(m_iFilter1, m_iFilterSel, m_iFilter3);
    m_params[kSlotAborted] = 0;
    m_scan.i0Negative = m_scan.i02Negative = 0;
    if (Precondition(dc) == 1)
        return 0;
    m_graph.m_iProbeMode = m_iSecmSignal;
    float e0 = 0;
    if (potentiometry) {
        e0 = MeasureOpenCircuit();
        e0 = std::trunc(e0 / 0.001f) / 1000.0f;
        m_bDualChannel = 0;
    }

    // 8. At most 64000 points; 9. the axis word, the x range and the read mode.
    while (std::fabs(static_cast<double>(travel)) / m_fIncrDist >= kMaxCurvePoints)
        m_fIncrDist *= 2;
    m_params[kSlotLongAxis] = axis;
    const float x0 = std::min(0.0f, travel);
    const float x1 = std::max(0.0f, travel);
    m_params[kSlotReadMode] = potentiometry ? 2 : (m_bDualChannel ? 1 : 0);
    const int readMode = m_params[kSlotReadMode];

    // 10. The axes.
    MapWholeWindow(dc);
    if (readMode == 1) {
        const float left[4] = { x0, x1, 0.0f, m_fSensitivity / 1000.0f };
        const float right[4] = { x0, x1, 0.0f, m_fSensitivity2 / 1000.0f };
        std::copy(left, left + 4, m_fLeftRange);
        std::copy(right, right + 4, m_fRightRange);
        m_graph.DrawBackground(dc);
        SelectLeftPane(dc);
        DrawPaneAxes(dc);
        SelectRightPane(dc);
        DrawPaneAxes(dc);
    } else {
        m_graph.m_fXMin = x0;
        m_graph.m_fXMax = x1;
        m_graph.m_fYMin = potentiometry ? e0 - 0.01f : 0.0f;
        m_graph.m_fYMax = potentiometry ? e0 + 0.01f : m_fSensitivity / 1000.0f;
        const float range[4] = { x0, x1, m_graph.m_fYMin, m_graph.m_fYMax };
        std::copy(range, range + 4, m_fLeftRange);
        DrawPaneBackgroundAndAxes(dc);
    }
    MapWholeWindow(dc);

    // 11. Points; 12. tilt words; 13. the motion words of the line.
    int points = static_cast<int>(std::fabs(travel) / m_fIncrDist + 0.001f);
    points = std::min(points, readMode == 1 ? BufferCapacity() / 2 : BufferCapacity());
    m_params[kSlotPoints] = points;
    if (m_bTiltAdjust)
        SetTiltWords(tiltM, points);
    if (!piezo) {
        m_bStepperDirection = 1;
        m_bStepperBit2 = 0;
        m_bStepperReport = 0;
        m_bStepperBit8 = 1;
        m_bStepperPrepareOnly = 1;
        m_fStepperSpeed = m_fWorkG = m_fIncrDist / m_fIncrTime;
        MoveStepper(axis + 1, travel);
    } else if (m_iModel == 2210 || m_iModel == 2220) {
        SetPiezoRampWords(axis, travel);
    }

    // 14. The probe's electrochemistry.
    ApplyProbeCell(potentiometry, true);

    // 15. The quiet time: an amperometric curve always takes one reading, which gives i0's sign.
    bool stopped = false;
    const std::int64_t start = plat::MonotonicMs();
    const std::int64_t end = start + static_cast<std::int64_t>(std::trunc(static_cast<double>(m_fQuietTime) * 1000.0));
    const auto elapsed = [start] { return static_cast<double>(plat::MonotonicMs() - start) / 1000.0; };
    if (!potentiometry) {
        CellOn();
        m_params[kSlotReadSamples] = static_cast<std::int32_t>(std::min(0.1 / m_fConversionTime, 65535.0));
        const bool dual = readMode == 1;
        ExpectReplyWithin(m_params[kSlotReadSamples] * static_cast<double>(m_fConversionTime));
        for (;;) {
            float i = 0;
            float i2 = 0;
            if (!ReadProbeCurrents(dc, dual ? 6 : 1, i, i2)) {
                stopped = true;
                break;
            }
            if (m_fQuietTime > 0) {
                ShowStatus(dc,
                           RunStatusField::Line1,
                           dual ? plat::Format("Quiet Time =%.1f  i1=%.3eA  i2=%.3eA              ",
                                               elapsed(),
                                               static_cast<double>(i),
                                               static_cast<double>(i2))
                                : plat::Format(
                                    "Quiet Time =%.1f  i=%.3eA                 ", elapsed(), static_cast<double>(i)));
            }
            if (plat::MonotonicMs() > end)
                break;
            SleepMs(1);
            const int poll = PollQuietTime();
            stopped = poll == 1;
            if (poll)
                break;
        }
        if (!stopped) {
            m_params[kSlotReadChannel] = 0;
            SendCommand(frame::SelectReading);
        }
    } else {
        SendCommand(frame::BeginPotentialReading);
        SetSwitch92(1);
        SetSwitch91(1);
        SleepMs(5);
        ExpectReplyWithin(m_params[kSlotReadSamples] * static_cast<double>(m_fConversionTime));
        while (m_fQuietTime != 0.0f) {
            float e = 0;
            if (!ReadProbeConverter(dc, e)) {
                stopped = true;
                break;
            }
            m_scan.signI0 = e >= 0 ? 1.0f : -1.0f;
            if (plat::MonotonicMs() > end)
                break;
            SleepMs(1);
            ShowStatus(dc,
                       RunStatusField::Line1,
                       plat::Format("Quiet Time =%.1f  E=%.4fV             ", elapsed(), static_cast<double>(e)));
            const int poll = PollQuietTime();
            stopped = poll == 1;
            if (poll)
                break;
        }
    }

    float x = 0;
    int n = 0;
    m_iPointCount = 0;
    if (!stopped) {
        // 16. Pulses; 17. tilt; 18. conversions per point. The line is timed by the increment
        // time on every positioner, as an image's line is: the piezo and a tilted line sum their
        // conversions over that time and would otherwise be streamed at the timer's shortest
        // interval. Pulses then leave their delay time in the timer, as on an image's line.
        SetSamplingTimer(m_fIncrTime);
        SetProbePulses(axis, travel);
        if (m_bTiltAdjust) {
            m_params[kSlotRateWord] = SlewPairForTime(m_fIncrTime);
            if (!m_params[kSlotPulsesOn] && m_params[kSlotPositionerWord] == 0) {
                m_bStepperBit2 = 0;
                m_bStepperReport = 0;
                m_bStepperBit8 = 1;
                m_bStepperPrepareOnly = 1;
                m_fStepperSpeed = m_fWorkG = std::min(m_fIncrDist / 0.05f, m_fPositionerSpeed);
                MoveStepper(axis + 1, travel < 0 ? -m_fIncrDist : m_fIncrDist);
            }
        }
        SetPixelSamples(false);

        // 19. The line.
        m_params[kSlotAborted] = 0;
        if (m_iModel == 2220)
            ReadPiezoPosition(kZ);
        SendCommand(frame::ScanImageLine);
        double pixel = m_fIncrTime;
        if (m_params[kSlotPulsesOn])
            pixel += static_cast<double>(m_fProbePulseE[2]) + m_fProbePulseE[3] + m_fSiDelay;
        ExpectReplyWithin(pixel);
        const float samples = m_fSamplesPerPoint;
        const bool dual = readMode == 1;
        const char letter = kAxisLetter[axis];
        while (m_params[kSlotLinkOk] && m_params[kSlotPoints] > 0 && !m_params[kSlotAborted]) {
            const RunRead r1 = ReadDwordAbortable(dc);
            const RunRead r2 = dual && r1.Ok() ? ReadDwordAbortable(dc) : RunRead{};
            if (!r1.Ok() || !r2.Ok() || m_params[kSlotAborted])
                break;
            float y = 0;
            float y2 = 0;
            float s1 = 0;
            float s2 = 0;
            if (potentiometry) {
                y = ProbePotentialFromSum(r1.value, samples);
                s1 = y;
            } else {
                y = ProbeCurrentFromSum(r1.value, samples, 1);
                g_fProbeCurrent = y;
                s1 = y * m_scan.signI0;
                if (dual) {
                    y2 = ProbeCurrentFromSum(r2.value, samples, 2);
                    g_fSubstrateCurrent = y2;
                    s2 = y2 * m_scan.signI02;
                }
            }
            x += travel > 0 ? m_fIncrDist : -m_fIncrDist;
            m_pX[n] = x;
            m_pY[n] = y;
            if (dual)
                m_pY[Channel2Index(n)] = y2;
            AppendRetrieveRecord(&m_pX[n]);
            AppendRetrieveRecord(&m_pY[n]);
            if (dual)
                AppendRetrieveRecord(&m_pY[Channel2Index(n)]);
            const std::string head = std::string(1, letter) + "=%.3fum  ";
            if (!dual) {
                AutoScaleY(dc, s1);
                const bool zLine = axis == kZ;
                const std::string fmt =
                    head + (potentiometry ? "E=%.4fV" : "i=%.3eA") + (zLine ? "       " : "                        ");
                ShowStatus(dc,
                           RunStatusField::Line1,
                           plat::Format(fmt.c_str(), static_cast<double>(x), static_cast<double>(y)));
                PlotWrapped(dc, x, s1);
            } else {
                MapWholeWindow(dc);
                const std::string fmt = head + "ip=%.3eA  is=%.3eA              ";
                ShowStatus(
                    dc,
                    RunStatusField::Line1,
                    plat::Format(fmt.c_str(), static_cast<double>(x), static_cast<double>(y), static_cast<double>(y2)));
                SelectLeftPane(dc);
                AutoScaleY(dc, s1);
                PlotWrapped(dc, x, s1);
                SelectRightPane(dc);
                AutoScaleY2(dc, s2);
                PlotWrapped(dc, x, s2);
                MapWholeWindow(dc);
            }
            ++n;
            m_iPointCount = n;
            --m_params[kSlotPoints];
            // The probe stop compares magnitudes with the two levels.
            if (m_iCurrentLimitMode == 1) {
                const float magnitude = std::fabs(m_pY[n - 1]);
                if (magnitude <= m_fCurrentMin || magnitude >= m_fCurrentMax)
                    g_iStopRun = 1;
            }
            if (CheckStopPause(dc))
                break;
        }
    }

    // 20. The end: the line's stream closed (the instrument streams until it sees ESC, also after
    // a curve that ran to its end), the positions the line left, the substrate curve behind the
    // probe curve.
    WriteRawByte(frame::Escape);
    m_params[kSlotAborted] = 0;
    if (piezo)
        g_fPiezoPos[axis] += x;
    else
        ReadStepperPosition(axis + 1);
    if (m_bTiltAdjust && m_iModel == 2220)
        ReadPiezoPosition(kZ);
    plat::Ui().Beep(plat::BeepKind::Default);
    g_iSkipWait = 0;
    g_iStopRun = 0;
    m_params[kSlotAborted] = 0;
    SetupPiezoSlew();
    if (m_bDualChannel && 2 * n <= BufferCapacity()) {
        for (int k = 0; k < n; ++k) {
            m_pX[n + k] = m_pX[k];
            m_pY[n + k] = m_pY[Channel2Index(k)];
        }
    }
    return 1;
}
