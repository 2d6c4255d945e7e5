// The hardware-test object's command encoder, its small command operations and readers, and the
// reading of the calibration stored in the instrument.
#include "control/CTest19F.h"

#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// Fixed-point scale of the stored words: a factor of 1.0 is 32768, and offsets are shifted by the
// same amount so that negative ones fit an unsigned word.
constexpr float kWordScale = 32768.0f;
// Keeps the sum within the four bytes of the reply: 50000 samples of at most 65535 add up to
// 3,276,750,000, below 2^32. The count itself also has to fit one 16-bit word.
constexpr int kReadingSamples = 50000;
/// Full-scale volts of the offset DAC words: 10 V x this factor x the stored DAC factor.
constexpr double kOffsetDacScale = 1.02564;

// The 86 models that have a galvanostat to test.
constexpr int kGalvanostatModels[][2] = {
    { 1905, 1909 }, { 1916, 1916 }, { 1924, 1927 }, { 1931, 1931 }, { 1933, 1936 }, { 1945, 1946 },
    { 1951, 1951 }, { 1960, 1960 }, { 3302, 3302 }, { 3307, 3309 }, { 3315, 3316 }, { 3318, 3318 },
    { 3351, 3351 }, { 3354, 3354 }, { 3357, 3358 }, { 3361, 3363 }, { 3372, 3374 }, { 3381, 3389 },
    { 3391, 3398 }, { 3412, 3412 }, { 3414, 3414 }, { 3423, 3423 }, { 3427, 3427 }, { 3436, 3436 },
    { 3442, 3442 }, { 3444, 3444 }, { 3456, 3459 }, { 3461, 3462 }, { 3502, 3503 }, { 3505, 3507 },
    { 3509, 3509 }, { 3541, 3541 }, { 3571, 3579 }, { 3581, 3584 },
};

// Drops the fraction toward zero and keeps the low 16 bits, so the scaled value must lie in
// 0..65535; 65536 would come out as 0.
std::uint16_t Trunc16(double x)
{
    return static_cast<std::uint16_t>(static_cast<long>(std::trunc(x)));
}

} // namespace

// ---- Calibration store layout ---------------------------------------------------------------------

std::vector<std::uint16_t> calmem::EncodeAdcBlock(const InstrumentCalibration& cal, bool responseOk)
{
    // Fills words 0 to 37 in the order that DecodeAdcBlock reads back, so the two must change
    // together. An offset of 0.05 is stored as 34406 and a gain of 1.0 as 32768.
    std::vector<std::uint16_t> w(kAdcBlockBytes / 2);
    auto offset = [](float v) { return Trunc16(static_cast<double>(v) * kWordScale + kWordScale); };
    auto factor = [](float v) { return Trunc16(static_cast<double>(v) * kWordScale); };
    for (int c = 0; c < 2; ++c) {
        w[c] = offset(cal.m_fAdcOffset10V[c]);
        w[2 + c] = offset(cal.m_fAdcOffset3V[c]);
        w[4 + c] = factor(cal.m_fAdcGain10V[c]);
        w[6 + c] = factor(cal.m_fAdcGain3V[c]);
    }
    w[8] = factor(cal.m_fCurrentRange1Factor);
    w[9] = factor(cal.m_fChargeFactor);
    for (int r = 0; r < 4; ++r)
        w[10 + r] = factor(cal.m_fDacRangeFactor[r]);
    for (int k = 0; k < 12; ++k) {
        // Magnitudes are stored in steps of 1/30000 and phases in steps of 1/1000 around 32768.
        // When the response is not valid, the words written decode to the neutral magnitude 1 and
        // phase 0.
        w[14 + k] = responseOk ? Trunc16(static_cast<double>(cal.m_fResponseMagnitude[k]) * 30000.0) : 30000;
        w[26 + k] = responseOk ? Trunc16(static_cast<double>(cal.m_fResponsePhase[k]) * 1000.0 + kWordScale) : 32768;
    }
    return w;
}

// Converts without judging the values; ReadAdcCalibration screens some of them before they take
// effect.
void calmem::DecodeAdcBlock(const std::uint16_t* w, InstrumentCalibration& cal)
{
    auto offset = [&](int i) { return (static_cast<float>(w[i]) - kWordScale) / kWordScale; };
    auto factor = [&](int i) { return static_cast<float>(w[i]) / kWordScale; };
    for (int c = 0; c < 2; ++c) {
        cal.m_fAdcOffset10V[c] = offset(c);
        cal.m_fAdcOffset3V[c] = offset(2 + c);
        cal.m_fAdcGain10V[c] = factor(4 + c);
        cal.m_fAdcGain3V[c] = factor(6 + c);
    }
    cal.m_fCurrentRange1Factor = factor(8);
    cal.m_fChargeFactor = factor(9);
    for (int r = 0; r < 4; ++r)
        cal.m_fDacRangeFactor[r] = factor(10 + r);
    for (int k = 0; k < 12; ++k) {
        cal.m_fResponseMagnitude[k] = static_cast<float>(w[14 + k]) / 30000.0f;
        cal.m_fResponsePhase[k] = (static_cast<float>(w[26 + k]) - kWordScale) / 1000.0f;
    }
}

// ---- Object -----------------------------------------------------------------------------------------

CTest19F::CTest19F()
    : Dialog(kResource, "Hardware Test")
{
    // Every construction starts the response arrays afresh.
    for (int k = 0; k < 12; ++k) {
        // The calibration is global, so constructing another object also discards response values
        // read earlier; they come back with the next successful ReadAdcCalibration.
        g_calibration.m_fResponseMagnitude[k] = 1.0f;
        g_calibration.m_fResponsePhase[k] = 0.0f;
    }
    DeclarePanel();
}

// ---- Encoder --------------------------------------------------------------------------------------

std::vector<int> CTest19F::CommandWords(int code) const
{
    // The first word returned is the number of parameter words after it, and the parameters come
    // from members that must be set beforehand. A bare {0} still sends a count of zero, while an
    // unlisted code returns nothing and goes out without even a count.
    switch (code) {
    case 0:
    case 40:
        return { 1, m_iCurrentRange };
    case 1:
    case 2:
    case 38:
    case 39:
    case 41:
    case 62:
    case 63:
        return { 0 };
    case 3:
        return { 1, m_iFineDac };
    case 4:
        return { 1, m_iOffsetDac };
    case 5:
        return { 2, m_iE2Dac, m_iE2Mode };
    case 6:
        return { 3, m_iFilter[0], m_iFilter[1], m_iFilter[2] };
    case 7:
        return { 2, m_iReadChannel, m_iSamples };
    case 8:
        return { 3, m_iGain[0], m_iGain[1], m_iGain[2] };
    case 9:
        return { 2, m_iInputRange[0], m_iInputRange[1] };
    case 10:
        return { 1, m_iChannelCode };
    case 11:
        return { 1, m_iAuxDac };
    case 23:
        return { 3, m_iTableWords[0], m_iTableWords[1], m_iTableWords[2] };
    case 56: {
        // The acquisition of the response measurement, words numbered from 1.
        std::vector<int> w(38, 0);
        // With the count at index 0, the index of each later element is its word number.
        w[0] = 37;
        w[10] = m_iTimerCounter;
        w[11] = m_iTimerMode;
        w[12] = static_cast<int>(m_uTimerMultiplier & 0xFFFF);
        w[13] = static_cast<int>(m_uTimerMultiplier >> 16);
        // One less than the samples per point, split into low and high words: 70000 becomes 69999,
        // sent as 4463 and 1. The member must be at least 1, because a negative value has no
        // defined conversion to unsigned.
        const auto perPoint = static_cast<std::uint32_t>(m_fSamplesPerPoint - 1.0f);
        w[16] = static_cast<int>(perPoint & 0xFFFF);
        w[17] = static_cast<int>(perPoint >> 16);
        w[18] = m_iResponsePoints;
        w[19] = 4;
        w[20] = m_iMemAddress;
        w[21] = m_iTrimOperation;
        // The small addition keeps a float just under a whole number, such as 9.9999, from being
        // cut to 9.
        w[25] = static_cast<int>(m_fSamplesPerPoint + 0.001f);
        w[29] = m_iTrimValue;
        w[30] = 10;
        w[31] = m_iResponsePoints;
        return w;
    }
    case 57:
        return { 1, m_iIrLevel };
    case 74:
        return { 1, m_iDacRange };
    case 84:
        return { 1, m_iRdeWord };
    case 90:
        return { 5, m_iPositioner[0], m_iPositioner[1], m_iPositioner[2], 0, 0 };
    case 91:
    case 92:
    case 93:
    case 94:
        return { 1, m_iSwitchValue };
    case 98:
        return { 7, m_iSine[0], m_iSine[1], m_iSine[2], m_iSine[3], m_iSine[4], m_iSine[5], m_iSine[6] };
    case 103:
        return { 5,
                 m_iFineDac,
                 m_iTimerCounter,
                 m_iTimerMode,
                 static_cast<int>(m_uTimerMultiplier & 0xFFFF),
                 static_cast<int>(m_uTimerMultiplier >> 16) };
    case 111:
    case 112:
        return { 2, m_iMemAddress, m_iMemCount };
    case 113:
        return { 3, m_iTrimTarget, m_iTrimOperation, m_iTrimValue };
    case 120:
        return { 1, m_iSwitchBits };
    case 121:
        return { 1, m_iCurrent2Range };
    case 122:
        return { 3, m_iGain2[0], m_iGain2[1], m_iGain2[2] };
    case 123:
        return { 3, m_iPotentialGain[0], m_iPotentialGain[1], m_iPotentialGain[2] };
    case 126:
        return { 2, m_iFilter2[0], m_iFilter2[1] };
    default:
        return {};
    }
}

// Shakes hands before each command and sends nothing if that fails. The result tells only that the
// words were written, not that the instrument replied. Setters that drop the result still leave it
// in m_bLinkOk.
int CTest19F::SendCommand(int code)
{
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    SendWord(code);
    for (int w : CommandWords(code))
        SendWord(w);
    return 1;
}

void CTest19F::SendWord(int value)
{
    // Only the low 16 bits go out, so a negative value is sent as its two's complement word.
    m_link.WriteWord(value & 0xFFFF);
}

void CTest19F::SendByte(int value)
{
    m_link.WriteByte(value & 0xFF);
}

// ---- Small command operations ---------------------------------------------------------------------

void CTest19F::SetCurrentRange(int code)
{
    // The member has to be set before SendCommand, because CommandWords reads the parameter from
    // it; the setters below follow the same order. The pause runs even when the handshake failed.
    m_iCurrentRange = code;
    SendCommand(frame::SetCurrentRange);
    plat::SleepMs(18);
}

void CTest19F::SetCurrent2Range(int code)
{
    m_iCurrent2Range = code;
    SendCommand(frame::SetRange2);
    plat::SleepMs(5);
}

void CTest19F::SetCurrentGains(int a, int b, int c)
{
    m_iGain[0] = a;
    m_iGain[1] = b;
    m_iGain[2] = c;
    SendCommand(frame::SetTemporaryFilters);
    plat::SleepMs(5);
}

void CTest19F::SetCurrent2Gains(int a, int b, int c)
{
    m_iGain2[0] = a;
    m_iGain2[1] = b;
    m_iGain2[2] = c;
    SendCommand(frame::SetSelectors122);
    plat::SleepMs(5);
}

void CTest19F::SetPotentialGains(int a, int b, int c)
{
    m_iPotentialGain[0] = a;
    m_iPotentialGain[1] = b;
    m_iPotentialGain[2] = c;
    SendCommand(frame::SetSelectors123);
    plat::SleepMs(5);
}

void CTest19F::SetDacRange(int range)
{
    m_iDacRange = range;
    SendCommand(frame::SetDacRange);
    plat::SleepMs(5);
}

void CTest19F::SetInputRanges(int range1, int range2)
{
    m_iInputRange[0] = range1;
    m_iInputRange[1] = range2;
    SendCommand(frame::SetInputRanges);
    plat::SleepMs(10);
    // SumToVolts scales by these, so they must follow the range that was sent. The matching
    // offsets and gains are not touched here; they come from LoadConversionSet.
    m_fFullScale[0] = range1 ? 10.0f : 3.0f;
    m_fFullScale[1] = range2 ? 10.0f : 3.0f;
}

// Turns volts into a DAC word centred on 32768, with a step that depends on the current DAC range,
// so SetDacRange must come first. 1 V gives 37768 in range 0 and 42768 in range 1. From range 2 up
// the calibration is needed, and a 10 V offset of exactly 0 is taken to mean that it has not been
// read yet.
int CTest19F::PotentialDacWord(float volts)
{
    const int r = m_iDacRange;
    // Not while the calibration is measured: an erased store would ask to calibrate again.
    if (r >= 2 && g_calibration.m_fAdcOffset10V[0] == 0.0f && !m_bMeasuring)
        ReadAdcCalibration();
    double step = 0.0001;
    double e = volts;
    if (r == 0) {
        step = 0.0002;
    } else if (r == 1) {
        e = std::clamp(e, -3.2767, 3.2767);
    } else if (r >= 2 && r <= 5) {
        static constexpr float kNominal[4] = { 0.65535f, 0.1f, 0.05f, 0.01f };
        // Ranges 2 to 5 map to elements 0 to 3 of both tables; the stored factor corrects the
        // nominal span. In range 3 with a factor of 1, 0.05 V is half of the 0.1 V span and gives
        // 49152.
        const float full = g_calibration.m_fDacRangeFactor[r - 2] * kNominal[r - 2];
        e = std::clamp(e, -static_cast<double>(full), static_cast<double>(full));
        step = full / 32768.0f;
    }
    // The tiny addition keeps a quotient that rounding left just under a whole number from losing
    // a full step.
    return static_cast<int>(std::trunc(e / step + 32768.0 + 0.00001));
}

// Zero volts is 32768. The stored factor divides, so a DAC that puts out more than nominal gets a
// smaller word: 5 V at a factor of 1 gives 48741. The bias, second electrode, auxiliary and
// rotation setters all use this conversion.
int CTest19F::OffsetDacWord(float volts) const
{
    return static_cast<int>(std::trunc(static_cast<double>(volts) * 32767.0 / 10.0
                                           / (static_cast<double>(g_calibration.m_fDacOffsetFactor) * kOffsetDacScale)
                                       + 32768.0));
}

void CTest19F::SetPotential(float volts)
{
    m_iFineDac = PotentialDacWord(volts);
    SendCommand(frame::SetFinePotential);
    plat::SleepMs(2);
}

void CTest19F::SetBiasPotential(float volts)
{
    m_iOffsetDac = OffsetDacWord(volts);
    SendCommand(frame::SetOffsetPotential);
    plat::SleepMs(2);
}

void CTest19F::SetPotential2(float volts)
{
    m_iE2Dac = OffsetDacWord(volts);
    m_iE2Mode = 0;
    SendCommand(frame::SetElectrode2);
    plat::SleepMs(2);
}

void CTest19F::SetBiasCurrent(float volts)
{
    m_iAuxDac = OffsetDacWord(volts);
    SendCommand(frame::SetAuxDac);
    plat::SleepMs(2);
}

void CTest19F::SetIRCompLevel(float x)
{
    // This word has no midpoint: 0 to 10 spans 0 to 65535, so 5 gives 32767 and zero is word 0.
    m_iIrLevel = static_cast<int>(std::trunc(static_cast<double>(x) * 65535.0 / 10.0));
    SendCommand(frame::SetIrLevel);
    plat::SleepMs(2);
}

void CTest19F::SetRdeLevel(float volts)
{
    m_iRdeWord = OffsetDacWord(volts);
    SendCommand(frame::SetRotation);
    plat::SleepMs(2);
}

void CTest19F::SetSwitchBits(int a, int b, int c, int d)
{
    // The first argument fills the low four bits and must stay below 16; the others are single
    // flags at 16, 32 and 64. With 3, 1, 0, 1 the word is 83.
    m_iSwitchBits = d * 64 + c * 32 + b * 16 + a;
    SendCommand(frame::SetSwitchBits);
    plat::SleepMs(5);
}

void CTest19F::SetSwitchLine(int line, int value)
{
    // The line number doubles as the command code. CommandWords supplies the value only for 91 to
    // 94.
    m_iSwitchValue = value;
    SendCommand(line);
    plat::SleepMs(line == 91 || line == 94 ? 3 : 5);
}

void CTest19F::SetFilters(int potential, int rc, int signal)
{
    m_iFilter[0] = potential;
    m_iFilter[1] = rc;
    m_iFilter[2] = signal;
    SendCommand(frame::SetFilters);
}

void CTest19F::SetFilters2(int rc, int signal)
{
    m_iFilter2[0] = rc;
    m_iFilter2[1] = signal;
    SendCommand(frame::SetGainStages);
}

void CTest19F::ZeroDacs()
{
    SetPotential(0.0f);
    plat::SleepMs(2);
    // The first setter shows whether the link is up; leaving here avoids four more failing
    // handshakes.
    if (!m_bLinkOk)
        return;
    SetBiasPotential(0.0f);
    plat::SleepMs(2);
    SetPotential2(0.0f);
    plat::SleepMs(2);
    SetBiasCurrent(0.0f);
    plat::SleepMs(2);
    SetIRCompLevel(0.0f);
    plat::SleepMs(2);
}

void CTest19F::SetSamplingTimer(float seconds)
{
    // Works in ticks of 10 ns. The counter is loaded with 65536 minus the count, so a longer
    // interval means a smaller load value: 10 us is 1000 ticks, loaded as 64536 in mode 0.
    const float ticks = seconds * 1e8f;
    if (ticks < 65536.0f) {
        m_iTimerCounter = 65536 - static_cast<int>(ticks);
        m_iTimerMode = 0;
    } else if (ticks < 786432.0f) {
        // One count stands for 12 ticks here, which extends the reach to 12 x 65536 = 786432
        // ticks. An interval of 1.2 ms is 120000 ticks, or 10000 counts, loaded as 55536.
        m_iTimerCounter = 65536 - static_cast<int>(ticks / 12.0f);
        m_iTimerMode = 1;
    } else {
        auto t = static_cast<std::int64_t>(ticks);
        // The smallest multiplier that surely brings the count under 65536, so the load value is
        // at least 1. For 10 ms, 1000000 ticks give a multiplier of 16 and a count of 62500,
        // loaded as 3036.
        std::int64_t d = t / 65536 + 1;
        m_iTimerMode = 2;
        // The multiplier would no longer fit 16 bits, from about 43 s upward, so the count is
        // taken in units of 12 ticks again.
        if (d >= 65536) {
            t = static_cast<std::int64_t>(ticks / 12.0f);
            d = t / 65536 + 1;
            m_iTimerMode = 3;
        }
        m_uTimerMultiplier = static_cast<std::uint32_t>(d);
        m_iTimerCounter = static_cast<int>(65536 - t / d);
    }
}

// Returns 0 when the handshake fails, 1 when no usable answer comes within 200 ms, and otherwise
// the byte plus 2, so that a byte of 0 stays distinct from both. A byte of 255 counts as no
// answer.
int CTest19F::ReadAccessoryCode()
{
    if (!SendCommand(frame::QueryAccessory))
        return 0;
    const int byte = m_link.ReadByteTimeout(200);
    if (m_link.m_bTimedOut || byte > 254)
        return 1;
    return byte + 2;
}

// ---- Readers --------------------------------------------------------------------------------------

unsigned CTest19F::ReadingLimitMs(int samples)
{
    // A sample takes a few microseconds; 20 us each leaves room, on top of the link's own limit.
    return static_cast<unsigned>(CComLink::kReplyTimeoutMs + std::max(0, samples) / 50);
}

// Assembles a little-endian number: bytes 16 and 39 give 10000. A double holds four bytes exactly.
// The given time limit applies to each byte, and both exits put the link's normal limit back so
// that later replies are not affected.
bool CTest19F::ReadReply(int bytes, unsigned ms, double& value)
{
    m_link.m_iReplyTimeoutMs = static_cast<int>(ms);
    value = 0.0;
    double scale = 1.0;
    for (int i = 0; i < bytes; ++i) {
        const int b = m_link.ReadByte();
        // A negative byte means that nothing came in time. The link is marked as down, which
        // callers see through m_bLinkOk.
        if (b < 0) {
            m_bReplyMissing = 1;
            m_bLinkOk = 0;
            m_link.m_iReplyTimeoutMs = CComLink::kReplyTimeoutMs;
            return false;
        }
        // The first two bytes are kept raw so that ReadAdcCalibration can recognise an empty
        // store.
        if (i < 2)
            m_iLastBytes[i] = b;
        value += b * scale;
        scale *= 256.0;
    }
    m_link.m_iReplyTimeoutMs = CComLink::kReplyTimeoutMs;
    return true;
}

// Makes one summed reading and shows the link error itself, so callers need only skip their
// result. Pass s2 just for a channel code that returns two sums, as code 5 does; with a single sum
// the second read would wait for bytes that do not come.
bool CTest19F::Reading(int channel, int samples, double& s1, double* s2)
{
    m_iReadChannel = channel;
    m_iSamples = samples;
    if (!SendCommand(frame::ReadSum) || !ReadReply(4, ReadingLimitMs(samples), s1)
        || (s2 && !ReadReply(4, ReadingLimitMs(samples), *s2))) {
        ShowTestError(kMsgLinkFailed);
        return false;
    }
    return true;
}

// Here channel is the converter input, 0 or 1, not the code given to Reading. A mean sample of
// 49152 on the 10 V range is 5 V raw; an offset of 0.1 and a gain of 1 make it 4.9. The gain must
// not be zero.
float CTest19F::SumToVolts(double sum, int channel, double nSamples) const
{
    const double raw = (sum / nSamples - 32768.0) * m_fFullScale[channel] / 32768.0;
    return static_cast<float>((raw - m_fOffset[channel]) / m_fGain[channel]);
}

// Copies one set for both inputs. It has to match the ranges given to SetInputRanges and be called
// again after the calibration changes, because the copies do not follow it.
void CTest19F::LoadConversionSet(bool tenVolt)
{
    for (int c = 0; c < 2; ++c) {
        m_fOffset[c] = tenVolt ? g_calibration.m_fAdcOffset10V[c] : g_calibration.m_fAdcOffset3V[c];
        m_fGain[c] = tenVolt ? g_calibration.m_fAdcGain10V[c] : g_calibration.m_fAdcGain3V[c];
    }
}

void CTest19F::ReadCurrent1()
{
    // A failed reading leaves the previous value in the member, as in the readers below.
    double s = 0;
    if (Reading(1, kReadingSamples, s))
        m_fCurrent1 = SumToVolts(s, 0, kReadingSamples);
}

void CTest19F::ReadPotential()
{
    double s = 0;
    if (Reading(2, kReadingSamples, s))
        m_fPotential = SumToVolts(s, 0, kReadingSamples);
}

void CTest19F::ReadCurrent2()
{
    double s = 0;
    if (Reading(3, kReadingSamples, s))
        m_fCurrent2 = SumToVolts(s, 1, kReadingSamples);
}

void CTest19F::ReadExternal()
{
    double s = 0;
    if (Reading(4, kReadingSamples, s))
        m_fExternal = SumToVolts(s, 1, kReadingSamples);
}

void CTest19F::ReadCurrentAndPotential()
{
    double s1 = 0;
    double s2 = 0;
    if (Reading(5, kReadingSamples, s1, &s2)) {
        m_fCurrent1 = SumToVolts(s1, 0, kReadingSamples);
        // In the paired reading the potential comes through the second input, so it takes that
        // input's scale and correction; ReadPotential uses the first.
        m_fPotential = SumToVolts(s2, 1, kReadingSamples);
    }
}

// ---- Stored calibration ---------------------------------------------------------------------------

void CTest19F::ReadDacCalibration()
{
    // A factor of exactly 1 stands for not yet read. Any other value is reused without asking the
    // instrument.
    if (g_calibration.m_fDacOffsetFactor == 1.0f) {
        plat::SleepMs(50);
        m_iMemAddress = calmem::kDacFactorAddress;
        m_iMemCount = 4;
        if (!SendCommand(frame::ReadStoredData))
            return;
        // A byte that does not come counts as 65535, which no valid factor holds.
        std::uint64_t b[4];
        bool erased = true;
        for (auto& byte : b) {
            byte = static_cast<std::uint64_t>(m_link.ReadByteTimeout(100));
            erased = erased && byte == 255;
        }
        // Four bytes of 255 mean that nothing is stored; the factor stays at 1, so the next call
        // asks again.
        if (erased)
            return;
        // The four bytes are a fixed-point number with 2^31 as 1.0: bytes 0, 0, 0, 128 give
        // exactly 1. The 64-bit type leaves room for the top shift. A result outside 0.98..1.02 is
        // replaced by 1.
        const double x = static_cast<double>((b[3] << 24) + (b[2] << 16) + (b[1] << 8) + b[0]) / 32768.0 / 65536.0;
        g_calibration.m_fDacOffsetFactor = x >= 0.98 && x <= 1.02 ? static_cast<float>(x) : 1.0f;
    }
    m_fReference = g_calibration.m_fDacOffsetFactor * 5.0f;
}

void CTest19F::ReadAdcCalibration()
{
    plat::SleepMs(20);
    // Back to 1 on purpose: ReadDacCalibration skips the instrument when the factor holds anything
    // else.
    g_calibration.m_fDacOffsetFactor = 1.0f;
    ReadDacCalibration();
    if (!m_bLinkOk)
        return;

    // Two bytes of 255 at the start: nothing is stored.
    m_iMemAddress = 0;
    // Only two bytes are requested at first, so an empty store is noticed before the whole block
    // is transferred.
    m_iMemCount = 2;
    if (!SendCommand(frame::ReadStoredData))
        return;
    double first = 0;
    if (!ReadReply(2, CComLink::kReplyTimeoutMs, first))
        return;
    if (m_iLastBytes[0] == 255 && m_iLastBytes[1] == 255) {
        const plat::Answer answer =
            plat::ShowMessage("No ADC calibration data is stored. \nDo you want to calibrate now?",
                              "Error",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question);
        // Whichever answer is given, this read ends here; the block is not fetched afterwards.
        if (answer != plat::Answer::Cancel)
            CalibrateAdcOffsets();
        return;
    }

    // The address is still 0 from the check above, so the block is read from its beginning, first
    // word included.
    m_iMemCount = calmem::kAdcBlockBytes;
    if (!SendCommand(frame::ReadStoredData))
        return;
    std::uint16_t words[calmem::kAdcBlockBytes / 2];
    for (auto& w : words) {
        double v = 0;
        // A block that does not come whole leaves the calibration as it was.
        if (!ReadReply(2, CComLink::kReplyTimeoutMs, v))
            return;
        w = static_cast<std::uint16_t>(v);
    }
    // Decoding goes into a copy, so the shared calibration changes only after the screening below.
    // The copy starts from the current values to keep what the block does not hold, such as the
    // DAC factor just read.
    InstrumentCalibration read = g_calibration;
    calmem::DecodeAdcBlock(words, read);
    for (int c = 0; c < 2; ++c) {
        // Implausible values fall back to neutral ones: an offset of 0.2 becomes 0 and a gain of
        // 1.2 becomes 1. PotentialDacWord reads an offset of exactly 0 on the first input as not
        // loaded.
        if (std::fabs(read.m_fAdcOffset10V[c]) > 0.12f)
            read.m_fAdcOffset10V[c] = 0.0f;
        if (read.m_fAdcGain10V[c] > 1.1 || read.m_fAdcGain10V[c] < 0.9)
            read.m_fAdcGain10V[c] = 1.0f;
    }
    if (read.m_fChargeFactor > 1.15f || read.m_fChargeFactor < 0.85f)
        read.m_fChargeFactor = 1.0f;
    g_calibration = read;
}

void CTest19F::UpdateModelCapabilities()
{
    // Cleared first, so a change of model does not keep the old flags. The spans include both
    // ends: 1906 lies in 1905..1909, while 1910 is in none.
    m_iSecondChannel = 0;
    m_iGalvanostat = 0;
    for (const auto& span : kGalvanostatModels) {
        if (m_iInstrumentModel >= span[0] && m_iInstrumentModel <= span[1])
            m_iGalvanostat = 1;
    }
}

void CTest19F::ShowTestError(int n)
{
    const char* text = "";
    switch (n) {
    case kMsgLinkFailed:
        text = "Link failed.";
        break;
    case kMsgAmpBooster:
        text = "Turn off and disconnect Amp Booster before hardware test.";
        break;
    case kMsgInterfaceAdapter:
        text = "Turn off and disconnect L/L Interface adapter before hardware test.";
        break;
    case kMsgNoController:
        text = "Closed loop controller does not exist.";
        break;
    default:
        break;
    }
    // Only the link failure is remembered as shown; the other messages leave the flag alone. A
    // number without a case still beeps and opens a box without text.
    if (n == kMsgLinkFailed)
        m_bFailShown = 1;
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}
