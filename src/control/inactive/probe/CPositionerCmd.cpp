/*
 * Turns prepared member words into frames on the controller link and turns physical units into
 * those words. A caller sets the words a code needs, directly or through SetCounts and SetLoop,
 * then calls Send, which has Words() pick the layout and SendWords() do the handshake and the
 * writing. Words stay in the members between commands, so a value not set again is sent again.
 * Replies are polled byte by byte against a time limit; ReadStagePosition joins both halves into a
 * full request and answer.
 */
#include "control/inactive/probe/CPositionerCmd.h"

#include "platform/clock.h"
#include "secm/positionerstate.h"

#include <cmath>

namespace {

// Casting a double outside the 32-bit range is undefined in C++, so it is clamped first. The
// negated test also sends NaN to 0; 12.9 gives 12.
std::uint32_t Truncate32(double x)
{
    if (!(x > 0))
        return 0;
    return x >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(x);
}

} // namespace

std::vector<int> CPositionerCmd::Words(int code) const
{
    // The two families reuse numbers for different frames, so the flag must be set before sending:
    // code 63 is a one-word piezo DAC here but carries two range words in the inchworm layout.
    if (m_bInchworm)
        return InchwormWords(code);
    switch (code) {
    case kCurrentRange:
    case kOffsetDac:
        return { 1, m_wValue };
    // A result of { 0 } still sends a count word of zero, while an empty result sends the code
    // word alone.
    case kCellOff:
    case kCellOn:
    case kAfterReset:
        return { 0 };
    case kApproach:
    case kHome:
    case kStepperMove:
        return { 6, m_nAxis, m_wDistLo, m_wDistHi, m_wSpeedLo, m_wSpeedHi, m_wMode };
    case kClosedLoop:
        return { 5, m_wSub, m_wFlag, m_wData[0], m_wData[1], m_wData[2] };
    case kMemoryWrite:
    case kMemoryRead:
        return { 2, m_wMemAddress, m_wMemLength };
    // Nine words follow the count: the 32-bit value is split low half first, and only the low
    // speed word goes along.
    case kIncrementMove:
        return { 9,
                 m_nAxis,
                 m_wSetup[0],
                 m_wSetup[1],
                 static_cast<int>(m_dwValue & 0xFFFF),
                 static_cast<int>(m_dwValue >> 16),
                 m_wDistLo,
                 m_wDistHi,
                 m_wSpeedLo,
                 m_wMode };
    case kStepperPosition:
        return { 1, m_nAxis };
    // The Zaber-stage dialogs (CProbe22B, CMptest22B).
    case kFineDac:
    case kPiezoDacX:
    case kPiezoDacX + 1:
    case kPiezoDacX + 2:
    case kCommand67:
        return { 1, m_wValue };
    case kChannelSamples:
    case kSamplingTimer:
        return { 2, m_wPair[0], m_wPair[1] };
    case kReadAdc:
        return { 0 };
    // The stepper-controller test's rows.
    case kWaveTable:
        return { 1, m_wTableBytes };
    case kStoreRead:
    case kStoreWrite:
        // A negative store word selects the bare code, without even a count.
        if (m_wStoreWord < 0)
            return {};
        return { 1, m_wStoreWord };
    case kStepperDacs:
        return { 8, m_wDac[0], m_wDac[1], m_wDac[2], m_wDac[3], m_wDac[4], m_wDac[5], m_wDac[6], m_wDac[7] };
    default:
        return {};
    }
}

// The inchworm dialog's layouts (CProbe).
std::vector<int> CPositionerCmd::InchwormWords(int code) const
{
    switch (code) {
    case kInchProbeRange:
    case kInchProbeDac:
    case kInchSubstrateDac:
    case kInchSubstrateRange:
    case kInchOffsetResult:
    case kInchPhase:
    case kInchPhase + 1:
    case kInchPhase + 2:
    case kInchMotorWord:
    case kInchMotorWord + 1:
    case kInchMotorWord + 2:
        return { 1, m_wValue };
    case kInchCellOff:
    case kInchRead1:
    case kInchRead2:
    case kInchLinkTest:
        return { 0 };
    case kInchAdc1:
    case kInchAdc2:
        return { 2, m_wAdcSelector, m_wAdcSetting };
    case kInchRangeExtras:
        return { 2, m_wExtra[0], m_wExtra[1] };
    case kInchMove:
    case kInchMove + 1:
    // Six timing words and six move words make up the count of 12. A count of 70000 steps goes as
    // 4464 and 1; -70000 gives -4464 and -1, which SendWords masks to 61072 and 65535.
    case kInchMove + 2: {
        std::vector<int> w = { 12 };
        w.insert(w.end(), std::begin(kInchMoveTiming), std::end(kInchMoveTiming));
        // The step count's remainder keeps the sign of the count; the quotient is truncated.
        w.insert(w.end(),
                 { m_wStepSize, m_wSweepDir, m_wDirection, m_nStepCount % 65536, m_nStepCount / 65536, m_wSweepEnd });
        return w;
    }
    case kInchCalibrate:
    case kInchCalibrate + 1:
    case kInchCalibrate + 2:
        return { 5, m_wStepSize, m_wSweepDir, m_wDirection, m_wClicks, m_wCountMax };
    default:
        if (code >= kInchSwitchFirst && code <= kInchSwitchLast)
            return { 1, m_wValue };
        return {};
    }
}

int CPositionerCmd::Send(int code)
{
    return SendWords(code, Words(code));
}

int CPositionerCmd::SendWords(int code, const std::vector<int>& words)
{
    // The model must be in the link before the handshake. If that fails, nothing of the frame is
    // written.
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    // Every word carries only its low 16 bits, low byte first.
    m_link.WriteWord(code & 0xFFFF);
    for (int w : words)
        m_link.WriteWord(w & 0xFFFF);
    return 1;
}

int CPositionerCmd::AwaitByte(std::int64_t limitMs, const std::function<bool()>& idle)
{
    const std::int64_t t0 = plat::MonotonicMs();
    for (;;) {
        // Polling comes before the time check, so a byte already waiting is returned even with a
        // limit of 0.
        const int b = m_link.ReadByteNoWait();
        if (b >= 0)
            return b;
        if (m_link.IsGone() || plat::MonotonicMs() - t0 > limitMs)
            return -1;
        plat::SleepMs(1);
        if (idle && idle())
            return -2;
    }
}

int CPositionerCmd::ReadBytes(std::uint8_t* bytes, int n, int limitMs)
{
    // The clock starts once for the whole block, not for each byte. On failure the bytes read so
    // far remain in the buffer.
    const std::int64_t t0 = plat::MonotonicMs();
    for (int k = 0; k < n;) {
        const int b = m_link.ReadByteNoWait();
        if (b >= 0) {
            bytes[k++] = static_cast<std::uint8_t>(b);
            continue;
        }
        if (m_link.IsGone() || plat::MonotonicMs() - t0 > limitMs)
            return 0;
        plat::SleepMs(1);
    }
    return 1;
}

CPositionerCmd::PositionRead CPositionerCmd::ReadStagePosition(int axis, double& um, int limitMs)
{
    constexpr int kWaits[3] = { 50, 200, 500 };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The pause comes before each request, 750 ms in all over three attempts. Only a busy
        // answer leads to another attempt; a failed link or silence ends the read at once.
        plat::SleepMs(kWaits[attempt]);
        m_nAxis = axis;
        if (!Send(kStepperPosition))
            return PositionRead::LinkFailed;
        std::uint8_t b[4] = {};
        if (!ReadBytes(b, 4, limitMs))
            return PositionRead::Silent;
        // Words arrive low byte first: the bytes 0xFE 0xFF make 65534, the not-ready answer. um is
        // written only when the result is Ok.
        const std::uint32_t w0 = b[0] | (b[1] << 8);
        const std::uint32_t w1 = b[2] | (b[3] << 8);
        if (w0 == positioner::kBusyWord)
            continue;
        if (w0 == positioner::kNoPositionWord)
            return PositionRead::NoPosition;
        um = positioner::StepperPositionUm(w0, w1, g_dStepperPeriodNm, g_iMotorType);
        return PositionRead::Ok;
    }
    return PositionRead::NotReady;
}

double CPositionerCmd::MoveSpeed(double d, bool zAxis, bool maxSpeedOn, double speed, double maxSpeed)
{
    const double dist = std::fabs(d);
    // The duration is judged at the normal speed, even when the top speed is then used. At 20 um/s
    // a 100 um move lasts 5 s and gets the top speed if that is on; a 5 um move would last 0.25 s
    // and is slowed to 10 um/s.
    if (maxSpeedOn && dist / speed > 0.5)
        return zAxis && d < 0 ? static_cast<float>(static_cast<float>(maxSpeed) * 0.9f) : maxSpeed;
    return dist / speed < 0.5 ? dist / 0.5 : speed;
}

std::uint32_t CPositionerCmd::DistanceCount(double um, int motorType)
{
    // kCountUm lies slightly above 0.001, so 10 um divides to just under 10000; the added k lifts
    // it over, and truncation gives 10000 instead of 9999. Doubling comes before truncation.
    double d = std::fabs(um) / kCountUm + kCountUm;
    if (motorType == 2)
        d *= 2.0;
    return Truncate32(d);
}

std::uint32_t CPositionerCmd::SpeedCount(double umPerS, int motorType)
{
    // Rounding to single precision can change the count: 100 um/s gives 100000, while
    // DistanceCount gives 99999 for 100 um.
    double s = static_cast<float>(std::fabs(umPerS) / kCountUm + kCountUm);
    if (motorType == 2)
        s *= 2.0;
    return Truncate32(s);
}

std::uint32_t CPositionerCmd::DistanceCountSingle(float um, int motorType)
{
    // With no k added, the rounding to single precision does the lifting: 10 um gives 10000, where
    // the unrounded quotient would truncate to 9999.
    double d = static_cast<float>(std::fabs(static_cast<double>(um)) / kCountUm);
    if (motorType == 2)
        d *= 2.0;
    return Truncate32(d);
}

std::uint32_t CPositionerCmd::SpeedCountSingle(float umPerS, int motorType)
{
    double s = static_cast<float>(std::fabs(static_cast<double>(umPerS)) / kCountUm);
    if (motorType == 2)
        s *= 2.0;
    return Truncate32(s);
}

int CPositionerCmd::PrescaleFactor(std::uint32_t speedCount)
{
    double o = speedCount;
    int m = 1;
    // Halves the speed until it fits 32767: 100000 goes to 50000, then 25000, so the factor is 4.
    while (o > 32767.0) {
        o /= 2.0;
        m *= 2;
    }
    return m;
}

std::uint32_t CPositionerCmd::PiezoTargetCount(float low, float high, float range, float position)
{
    // A zero range cannot be divided by, so the low count stands in. Otherwise the position is
    // interpolated: low 1000, high 51000, range 100 and position 25 give 13500.
    if (!(range != 0.0f))
        return Truncate32(low);
    const float count = static_cast<float>(static_cast<double>(low)
                                           + static_cast<double>(position) * (static_cast<double>(high) - low) / range);
    return Truncate32(count);
}

int CPositionerCmd::PiezoDacWord(float volts)
{
    // 5 V gives 32767 and 10 V gives 65535. Negative input becomes 0, but input above 10 V
    // overflows 16 bits and would be masked when sent, so the caller must keep the range.
    return static_cast<int>(Truncate32(static_cast<double>(volts) * 65535.0 / 10.0));
}

int CPositionerCmd::OffsetDacWord(float volts)
{
    // Zero volts sits at 32768; -10 V gives 1 and 10 V gives 65535.
    return static_cast<int>(Truncate32(static_cast<double>(volts) * 32767.0 / 10.0 + 32768.0));
}

std::uint32_t CPositionerCmd::GainWord(float low, float high)
{
    const double span = static_cast<double>(high) - low;
    // A zero span yields the largest word instead of a division by zero. A span of 32768 gives
    // 117964, and a negative one gives 0.
    if (span == 0.0)
        return 0xFFFFFFFFu;
    return Truncate32(static_cast<float>(static_cast<double>(58982.4f) / span * 65536.0));
}

void CPositionerCmd::SetCounts(std::uint32_t distance, std::uint32_t speed)
{
    // A count of 100000 splits into 34464 low and 1 high.
    m_wDistLo = static_cast<int>(distance & 0xFFFF);
    m_wDistHi = static_cast<int>(distance >> 16);
    m_wSpeedLo = static_cast<int>(speed & 0xFFFF);
    m_wSpeedHi = static_cast<int>(speed >> 16);
}

void CPositionerCmd::SetLoop(int sub, int flag)
{
    m_wSub = sub;
    m_wFlag = flag;
}

void CPositionerCmd::SetLoop(int sub, int flag, int word1)
{
    SetLoop(sub, flag);
    m_wData[0] = word1;
}

void CPositionerCmd::SetLoop(int sub, int flag, int word1, int word2, int word3)
{
    SetLoop(sub, flag, word1);
    m_wData[1] = word2;
    m_wData[2] = word3;
}
