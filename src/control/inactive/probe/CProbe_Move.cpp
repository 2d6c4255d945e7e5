// The inchworm dialog's motions: a move by travel and rate with its status stream, and the
// calibration of a motor by a reverse search and a forward run of the calibration clicks.
#include "control/inactive/probe/CProbe.h"
#include "link/CComLink.h"
#include "link/calibrationvalues.h"
#include "platform/ui.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr const char* kAxisLetters[3] = { "X", "Y", "Z" };
// Status bytes of a move's and a calibration's stream.
constexpr int kStatusStep = 0;
constexpr int kStatusReading = 1;
constexpr int kStatusReverseLimit = 2;
constexpr int kStatusForwardLimit = 3;
constexpr int kStatusEnd = 4;
/// The reverse search gives up after this many status bytes.
constexpr int kSearchBytes = 50000;
/// The motor controller answers a command or reports its next step within this; a move's steps
/// may take longer, by their own period.
constexpr std::int64_t kStatusLimitMs = CComLink::kReplyTimeoutMs;

int TruncToInt(double x)
{
    if (!(x > INT_MIN))
        return INT_MIN;
    return x >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(x);
}

} // namespace

bool CProbe::StepCounter(int& counter, int& sweepUp, int step, int end, int low)
{
    auto c = static_cast<unsigned>(counter);
    const auto s = static_cast<unsigned>(step);
    const auto e = static_cast<unsigned>(end);
    const auto lo = static_cast<unsigned>(low);
    bool turned = false;
    if (sweepUp == 1) {
        const unsigned next = c + s;
        if (next > e) {
            c = 2 * e - s - c;
            sweepUp = 0;
            turned = true;
        } else
            c = next;
    } else {
        const unsigned next = c - s;
        if (next < lo || s > c) {
            c = s + 2 * lo - c;
            sweepUp = 1;
            turned = true;
        } else
            c = next;
    }
    counter = static_cast<int>(c);
    return turned;
}

int CProbe::AwaitByte(std::int64_t limitMs, bool pump)
{
    if (!pump)
        return m_cmd.AwaitByte(limitMs, {});
    return m_cmd.AwaitByte(limitMs, [this] {
        PumpMessages();
        return m_bStopRequest != 0;
    });
}

void CProbe::EndSilent()
{
    // The controller may still be running: it is stopped as the Stop button stops it.
    m_cmd.m_link.WriteByte(27);
    ShowError(kErrLink);
}

void CProbe::ReadCurrents()
{
    const float r1 = m_cmd.m_link.ReadWord24();
    const float r2 = r1 < 0 ? -1.0f : m_cmd.m_link.ReadWord24();
    if (r2 < 0)
        return;
    g_fProbeCurrent = static_cast<float>(-((ReadingVolts(r1) - g_fAdcOffset[0]) / g_fAdcGain[0]) * m_fProbeScale);
    g_fSubstrateCurrent =
        static_cast<float>(-((-ReadingVolts(r2) - g_fAdcOffset[1]) / g_fAdcGain[0]) * m_fSubstrateScale);
}

void CProbe::OnMove(int axis)
{
    if (m_bBusy) {
        ShowError(kErrBusy);
        return;
    }
    if (!UpdateData(true))
        return;
    if (m_fTravel[axis] == 0.0f || m_fRate[axis] == 0.0f)
        return;
    if (m_fRate[axis] > 2.0f * std::fabs(m_fTravel[axis])) {
        m_fRate[axis] = std::fabs(m_fTravel[axis]);
        UpdateData(false);
    }
    if (!CheckLink())
        return;
    const bool electrodes = m_bProbeOn || m_bSubstrateOn;
    if (electrodes && !ApplyElectrodes())
        return;
    if (!SendWord(CPositionerCmd::kInchMotorWord + axis, g_nInchCounter[axis])) {
        ShowError(kErrLink);
        return;
    }
    MoveAxis(m_fRate[axis], m_fTravel[axis], axis + 1);
    if (electrodes)
        CellOff();
}

void CProbe::MoveAxis(float rate, float travel, int axis)
{
    const int a = axis - 1;
    m_bStopRequest = 0;
    m_bBusy = 1;
    const int d = travel >= 0 ? 1 : 0;
    if (!d)
        travel = -travel;

    // The sweep: up to the counter's top, or in reverse on X and Y up to the share the axis's
    // distance ratio gives (worked out in single precision).
    const int low = g_nInchCountMin;
    int end = g_nInchCountMax;
    if (d == 0 && a < 2) {
        const float share = static_cast<float>(g_nInchCountMax - low) * m_fRatio[a];
        end = low + TruncToInt(share + 0.0001f);
    }
    if (a < 2)
        g_nInchSweepEnd[a] = end;
    const int span = end - low;

    // Steps: at most 1000 a second; a fast motor takes a whole sweep per step.
    const double u = static_cast<double>(g_fPiezoRange[a]) / g_fInchCalClicks[a];
    const double q = rate / u;
    int s = span;
    if (!(q * 12.0 > 1000.0))
        s = TruncToInt(span / ((1000.0 - q * 10.0) / q));
    s = std::max(1, s);
    int n = TruncToInt(span * (travel / u) / s);
    m_nStepSize = s;
    m_nStepCount = n;

    int ok = SendWord(CPositionerCmd::kInchPhase + a, g_nInchPhase[a]);
    if (ok && m_cmd.m_link.ReadByte() < 0) {
        EndSilent();
        ok = -1;
    }
    int w = (d == 1 && g_nInchPhase[a] == 1) || (d == 0 && g_nInchPhase[a] == 0) ? 1 : 0;
    if (ok > 0) {
        m_cmd.m_wStepSize = s;
        m_cmd.m_wSweepDir = w;
        m_cmd.m_wDirection = d;
        m_cmd.m_nStepCount = n;
        m_cmd.m_wSweepEnd = end;
        ok = SendCommand(CPositionerCmd::kInchMove + a);
    }
    if (ok == 0)
        ShowError(kErrLink);

    // A step takes s / (q S) seconds; a byte that stays away for ten of them and the reply limit
    // means the controller went silent.
    const double stepMs = q > 0 && span > 0 ? 1000.0 * s / (q * span) : 0.0;
    const std::int64_t limitMs = kStatusLimitMs + static_cast<std::int64_t>(std::min(60000.0, 10.0 * stepMs));
    while (ok > 0 && n > 0) {
        const int b = AwaitByte(limitMs, true);
        if (b == -2)
            break;
        if (b < 0) {
            EndSilent();
            break;
        }
        bool ended = false;
        switch (b) {
        case kStatusStep:
            if (StepCounter(g_nInchCounter[a], w, s, end, low)) {
                g_nInchPhase[a] ^= 1;
                g_nInchClickCount[a] += d == 1 ? 1 : -1;
            }
            --n;
            break;
        case kStatusReading:
            ReadCurrents();
            if (m_cmd.m_link.m_bReplyFailed) {
                EndSilent();
                ended = true;
            }
            break;
        case kStatusReverseLimit:
            ShowInform("Reverse limit hit!");
            g_nInchClickCount[a] = 0;
            g_nInchCounter[a] = g_nInchCountMin;
            ended = true;
            break;
        case kStatusForwardLimit:
            ShowInform("Forward limit hit!");
            ended = true;
            break;
        case kStatusEnd:
            ended = true;
            break;
        default:
            break;
        }
        if (ended || n <= 0)
            break;
        PumpMessages();
        if (m_bStopRequest)
            break;
    }
    m_bStopRequest = 0;
    m_bBusy = 0;
    Wait(55);
    plat::Ui().Beep(plat::BeepKind::Default);
}

void CProbe::OnCalibrate(int axis)
{
    if (!CheckLink())
        return;
    if (!SendWord(CPositionerCmd::kInchMotorWord + axis, VoltsToMotorWord(1.0))) {
        ShowError(kErrLink);
        return;
    }
    m_nCursor = m_hWaitCursor;
    plat::ShowCursor(m_nCursor);
    const std::string letter = kAxisLetters[axis];
    // Every exchange below ends the calibration when the link or the controller fails.
    const auto send = [&](int code) {
        if (SendCommand(code))
            return true;
        ShowError(kErrLink);
        return false;
    };
    const auto sendPhase = [&] {
        m_cmd.m_wValue = g_nInchPhase[axis];
        if (!send(CPositionerCmd::kInchPhase + axis))
            return false;
        if (m_cmd.m_link.ReadByte() >= 0)
            return true;
        EndSilent();
        return false;
    };
    const auto finish = [&] {
        m_nCursor = m_hArrowCursor;
        plat::ShowCursor(m_nCursor);
    };

    // One whole sweep per step: each status byte is one click.
    m_cmd.m_wStepSize = g_nInchCountMax - g_nInchCountMin;
    m_cmd.m_wCountMax = g_nInchCountMax;
    if (!sendPhase())
        return finish();

    // Back to the reverse limit.
    m_cmd.m_wDirection = 0;
    m_cmd.m_wSweepDir = g_nInchPhase[axis] == 0 ? 1 : 0;
    m_cmd.m_wClicks = kSearchBytes;
    if (!send(CPositionerCmd::kInchCalibrate + axis))
        return finish();
    bool atLimit = false;
    for (int count = 0; count < kSearchBytes && !atLimit; ++count) {
        const int b = AwaitByte(kStatusLimitMs, false);
        if (b < 0) {
            EndSilent();
            return finish();
        }
        if (b == 0 || b == 1) {
            g_nInchPhase[axis] = b;
        } else if (b == kStatusReverseLimit) {
            atLimit = true;
        } else if (b == kStatusForwardLimit) {
            ShowError(kErrMovedForward);
            return finish();
        } else if (b == kStatusEnd) {
            m_cmd.m_link.WriteByte(27);
            ShowError(kErrNoReverseLimit);
            return finish();
        }
    }
    if (!atLimit) {
        m_cmd.m_link.WriteByte(27);
        ShowError(kErrNoReverseLimit);
        return finish();
    }
    m_nCursor = m_hArrowCursor;
    plat::ShowCursor(m_nCursor);
    ShowInform(("Please measure the " + letter + " motor position 1.").c_str());
    g_nInchClickCount[axis] = 0;
    g_nInchCounter[axis] = g_nInchCountMin;
    m_cmd.m_wValue = g_nInchCounter[axis];
    if (!send(CPositionerCmd::kInchMotorWord + axis))
        return finish();
    g_nInchPhase[axis] = 0;
    if (!sendPhase())
        return finish();

    // Forward by the calibration clicks, counting every status byte.
    m_nCursor = m_hWaitCursor;
    plat::ShowCursor(m_nCursor);
    if (!sendPhase())
        return finish();
    m_cmd.m_wDirection = 1;
    m_cmd.m_wSweepDir = g_nInchPhase[axis] == 0 ? 0 : 1;
    m_cmd.m_wClicks = TruncToInt(g_fInchCalClicks[axis] + 0.001);
    if (!send(CPositionerCmd::kInchCalibrate + axis))
        return finish();
    for (;;) {
        const int b = AwaitByte(kStatusLimitMs, false);
        if (b < 0) {
            EndSilent();
            return finish();
        }
        ++g_nInchClickCount[axis];
        if (b == 0) {
            g_nInchPhase[axis] = 0;
            g_nInchCounter[axis] = g_nInchCountMin;
        } else if (b == 1) {
            g_nInchPhase[axis] = 1;
            g_nInchCounter[axis] = g_nInchCountMax;
        } else if (b == kStatusReverseLimit) {
            ShowError(kErrReverseLimit);
            return finish();
        } else if (b == kStatusForwardLimit) {
            ShowError(kErrForwardLimit);
            return finish();
        } else if (b == kStatusEnd) {
            m_nCursor = m_hArrowCursor;
            plat::ShowCursor(m_nCursor);
            ShowInform(("Please measure the " + letter + " motor position 2.\nEnter the motor moving distance to the "
                        + letter + " edit box on the left.")
                           .c_str());
            return finish();
        }
    }
}
