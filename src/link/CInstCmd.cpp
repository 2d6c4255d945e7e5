// The immediate-command object and its encoder.
#include "link/CInstCmd.h"

#include "engine/conversions.h"
#include "link/framecodes.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRetries = 5;
constexpr int kRetryGapMs = 100;
// Step times below this skip the step.
constexpr float kShortestStep = 0.000099999f;
// The time the instrument needs to switch a step, taken off each step time.
constexpr double kStepSwitchTime = 3.5e-6;

// The DAC word of E with offset v at step s volts per code.
int StepWord(float e, float v, float s)
{
    return static_cast<int>((e - v) / s + 32768 + 0.1);
}

} // namespace

int CInstCmd::SendCommand(unsigned code)
{
    m_link.m_iModel = m_iModel;
    m_bLinkOk = HandshakeWithRetries(m_link, kRetries, kRetryGapMs);
    if (!m_bLinkOk)
        return 0;

    std::vector<int> words;
    bool counted = true;
    switch (code) {
    case frame::CellOff:
    case frame::CellOn:
    case frame::PurgeOn:
    case frame::PurgeOff:
    case frame::KnockDrop:
    case frame::ImmediateCellOff:
    case frame::MeasureImpedanceChannel:
    case frame::QueryAccessory:
        break;
    case frame::SetCurrentRange:
        words = { m_iRangeExponent };
        break;
    case frame::SetFinePotential:
        words = { m_wFineDac };
        break;
    case frame::SetOffsetPotential:
        words = { m_wOffsetDac };
        break;
    case frame::StirOn:
    case frame::StirOff:
        words = { m_bStirActiveHigh ? 1 : 0 };
        break;
    case frame::SetDacRange:
        words = { m_bFineRange };
        break;
    case frame::SetRotation:
        words = { m_wRotation };
        break;
    case frame::ImmediateCellOn:
        words = { m_wOffsetDac, m_wCellOnExtra };
        break;
    case frame::SelectReading:
        words.assign(std::begin(m_wCmd10), std::end(m_wCmd10));
        words.push_back(m_wCyclesLow);
        break;
    case frame::RunStepFunctions:
        words = { m_wFineDac,     m_wStep2,     m_wStep3,      m_bStep1Enabled,
                  m_bCurrentMode, m_wCyclesLow, m_wCyclesHigh, m_iStepRange };
        for (const StepTimer& t : m_stepTimer) {
            words.push_back(t.counter);
            words.push_back(t.mode);
            words.push_back(t.multiplier & 0xFFFF);
            words.push_back(static_cast<int>(static_cast<unsigned>(t.multiplier) >> 16));
        }
        break;
    default:
        counted = false;
        break;
    }

    // A frame that breaks off is not a command the instrument took: stop at the first byte
    // that cannot be written and report the command as not sent.
    bool sent = WriteWord(static_cast<int>(code));
    if (counted && sent)
        sent = WriteWord(static_cast<int>(words.size()));
    for (std::size_t i = 0; i < words.size() && sent; ++i)
        sent = WriteWord(words[i]);
    if (!sent)
        m_bLinkOk = 0;
    return m_bLinkOk;
}

void CInstCmd::PurgeOn()
{
    SendCommand(frame::PurgeOn);
    WaitTicks(2);
}

void CInstCmd::PurgeOff()
{
    SendCommand(frame::PurgeOff);
    WaitTicks(2);
}

void CInstCmd::StirOn()
{
    SendCommand(frame::StirOn);
    WaitTicks(2);
}

void CInstCmd::StirOff()
{
    SendCommand(frame::StirOff);
    WaitTicks(2);
}

void CInstCmd::StartRotation()
{
    m_wRotation = engine::RotationWord(m_fRotationRate, g_calibration.m_fDacOffsetFactor);
    SendCommand(frame::SetRotation);
    g_bRotatorOn = 1;
    WaitTicks(2);
}

void CInstCmd::StopRotation()
{
    m_wRotation = 32768;
    SendCommand(frame::SetRotation);
    g_bRotatorOn = 0;
    WaitTicks(2);
}

void CInstCmd::SetOffsetDacWord(float e)
{
    m_wOffsetDac = static_cast<int>(e * 32767.0 / 10 / (g_calibration.m_fDacOffsetFactor * 1.02564) + 32768);
}

void CInstCmd::CellOnAtPotential()
{
    SetOffsetDacWord(m_fCellOnE);
    SendCommand(frame::ImmediateCellOn);
    WaitTicks(2);
}

void CInstCmd::CellOff()
{
    SendCommand(frame::ImmediateCellOff);
    SetOffsetDacWord(0);
    SendCommand(frame::SetOffsetPotential);
    WaitTicks(2);
}

void CInstCmd::KnockDrop()
{
    SendCommand(frame::KnockDrop);
    WaitTicks(2);
}

void CInstCmd::SwitchCellOff()
{
    SendCommand(frame::CellOff);
    WaitTicks(2);
}

void CInstCmd::SwitchCellOn()
{
    SendCommand(frame::CellOn);
    WaitTicks(2);
}

void CInstCmd::RunStepFunctions()
{
    const float e1 = m_fStepE[0];
    const float e2 = m_fStepE[1];
    const float e3 = m_fStepE[2];
    m_bCurrentMode = 0;
    const float lo = std::min({ e1, e2, e3 });
    const float hi = std::max({ e1, e2, e3 });

    // Potentials beyond the fine range need the coarse steps of 0.2 mV. The reaches are floats, as
    // the potentials, so that a potential typed at a reach lies within it.
    float s = 0.0001f;
    m_bFineRange = 1;
    if (hi > 3.2767f || lo < -3.2767f) {
        m_bFineRange = 0;
        s = 0.0002f;
    }
    SendCommand(frame::SetDacRange);
    WaitTicks(1);

    // The coarse range reaches 6.5535 V either side of the offset DAC: move the offset so that
    // the extreme step fits; a negative extreme wins when both sides are beyond reach.
    float v = 0;
    if (s == 0.0002f) {
        if (hi > 6.5535f)
            v = hi - 6.5535f;
        if (lo < -6.5535f)
            v = lo + 6.5535f;
    }
    m_wFineDac = StepWord(e1, v, s);
    m_wStep2 = StepWord(e2, v, s);
    m_wStep3 = StepWord(e3, v, s);
    SetOffsetDacWord(v);
    SendCommand(frame::SetOffsetPotential);

    if (m_fStepT[0] < kShortestStep)
        m_wFineDac = m_wStep2;
    SendCommand(frame::SetFinePotential);
    WaitTicks(1);

    auto keepTimer = [this](StepTimer& t) {
        t.mode = m_iTimerMode;
        t.multiplier = m_iTimerMultiplier;
        t.counter = m_iTimerCounter;
    };
    if (m_fStepT[0] < kShortestStep) {
        m_bStep1Enabled = 0;
    } else {
        m_bStep1Enabled = 1;
        SetStepTimer(static_cast<float>(m_fStepT[0] - kStepSwitchTime));
        keepTimer(m_stepTimer[0]);
    }
    SetStepTimer(static_cast<float>(m_fStepT[1] - kStepSwitchTime));
    keepTimer(m_stepTimer[1]);
    SetStepTimer(static_cast<float>(m_fStepT[2] - kStepSwitchTime));
    keepTimer(m_stepTimer[2]);

    const auto cycles = static_cast<unsigned>(static_cast<long long>(m_fCycles));
    m_wCyclesLow = static_cast<int>(cycles % 65536);
    m_wCyclesHigh = static_cast<int>(cycles >> 16);

    if (m_bCurrentSteps) {
        // Steps 2 and 3 are currents: the larger one sets the current range, the other is
        // scaled by the same factor.
        m_bCurrentMode = 1;
        m_bFineRange = 0;
        const bool secondLarger = std::fabs(e2) >= std::fabs(e3);
        const float x = secondLarger ? e2 : e3;
        const float y = secondLarger ? e3 : e2;
        const float c = ScaleToCurrentRange(x);
        // With both currents 0 the factor c / x is undefined; the other current is 0 as well.
        const float cy = x != 0 ? c / x * y : 0.0f;
        const int wordX = static_cast<int>(32768 - c / 0.0001f + 0.1);
        const int wordY = static_cast<int>(32768 - cy / 0.0001f + 0.1);
        m_wStep2 = secondLarger ? wordX : wordY;
        m_wStep3 = secondLarger ? wordY : wordX;
        m_iStepRange = m_iRangeExponent;
    }
    SendCommand(frame::RunStepFunctions);
    WaitTicks(2);
}

void CInstCmd::StopStepFunctions()
{
    m_link.WriteByte(frame::Escape);
    WaitTicks(2);
    m_wFineDac = 32768;
    SendCommand(frame::SetFinePotential);
    WaitTicks(1);
    SetOffsetDacWord(0);
    SendCommand(frame::SetOffsetPotential);
    WaitTicks(2);
}

void CInstCmd::SetStepTimer(float t)
{
    // The instrument's timer counts 10 ns ticks through a 16-bit counter, a /12 prescaler and
    // a multiplier.
    float ticks = static_cast<float>(t * 1e8);
    if (ticks < 65536) {
        m_iTimerCounter = 65536 - static_cast<int>(ticks);
        m_iTimerMode = 0;
        return;
    }
    if (ticks < 786432) {
        m_iTimerCounter = 65536 - static_cast<int>(ticks / 12);
        m_iTimerMode = 1;
        return;
    }
    m_iTimerMode = 2;
    // The tick count is truncated in 64 bits: steps longer than about 515 s exceed 32 bits
    // even after the prescaler.
    auto multiply = [this](float n) {
        const auto d = static_cast<std::uint64_t>(n / 65536) + 1;
        m_iTimerMultiplier = static_cast<int>(d);
        m_iTimerCounter = 65536 - static_cast<int>(static_cast<std::uint64_t>(n) / d);
        return d;
    };
    if (multiply(ticks) >= 65536) {
        m_iTimerMode = 3;
        ticks = ticks / 12;
        multiply(ticks);
    }
}

float CInstCmd::ScaleToCurrentRange(float x)
{
    struct Range
    {
        float bound;
        float scale;
        int exponent;
    };
    static constexpr Range kRanges[] = {
        { 3e-9f, 1e9f, 9 }, { 3e-8f, 1e8f, 8 }, { 3e-7f, 1e7f, 7 },  { 3e-6f, 1e6f, 6 }, { 3e-5f, 1e5f, 5 },
        { 3e-4f, 1e4f, 4 }, { 3e-3f, 1e3f, 3 }, { 0.03f, 100.f, 2 }, { 0.3f, 10.f, 1 },
    };
    const float magnitude = std::fabs(x);
    for (const Range& r : kRanges) {
        if (magnitude <= r.bound) {
            m_iRangeExponent = r.exponent;
            return x * r.scale;
        }
    }
    m_iRangeExponent = 0;
    return x / 2;
}

int CInstCmd::ReadHardwareCode()
{
    SendCommand(frame::QueryAccessory);
    if (!m_bLinkOk)
        return 0;
    const int byte = m_link.ReadByteTimeout(200);
    if (byte == CComLink::kTimedOut || byte == 255)
        return 1;
    return byte + 2;
}

void CInstCmd::WaitTicks(int n)
{
    const std::int64_t end = plat::MonotonicMs() + std::int64_t(n) * kTickMs;
    for (std::int64_t rest = end - plat::MonotonicMs(); rest > 0; rest = end - plat::MonotonicMs())
        plat::SleepMs(static_cast<int>(rest));
}

int CInstCmd::SendReading(const int (&words)[11])
{
    std::copy(std::begin(words), std::end(words), std::begin(m_wCmd10));
    return SendCommand(frame::SelectReading);
}

int CInstCmd::ReadTwoSums(const int (&words)[11], float& a, float& b)
{
    if (!SendReading(words))
        return 0;
    a = m_link.ReadDword();
    b = m_link.ReadDword();
    return m_link.m_bReplyFailed ? 0 : 1;
}

float CInstCmd::ReadTestDifference()
{
    float a = 0;
    float b = 0;
    if (!ReadTwoSums({ 0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2 }, a, b))
        return 0;
    return ((a - 250000) * 5 / 250000) - ((b - 250000) * 5 / 250000);
}

float CInstCmd::ReadTestDifference2()
{
    float a = 0;
    float b = 0;
    if (!ReadTwoSums({ 0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 3702 }, a, b))
        return 0;
    auto f = [](float v) { return -(v / 3702 - 2048) * 10 / 2048; };
    return f(b) - f(a);
}

float CInstCmd::ReadTestValue()
{
    if (!SendReading({ 8320, 31250, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2 }))
        return 0;
    const float r = m_link.ReadWord24();
    if (m_link.m_bReplyFailed)
        return 0;
    return (r - 8388608) * 10 / 8388608 * (-0.25f) * 3.5f;
}
