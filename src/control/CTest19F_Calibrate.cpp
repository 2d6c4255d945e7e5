// The calibration measurement through the instrument's internal test paths (no cell) and its
// write into the instrument's calibration store. The values are measured into a copy of the
// calibration in use, which takes them only once the instrument has acknowledged the write: a
// failed check or write leaves runs on the values the instrument holds.
#include "control/CTest19F.h"

#include "dataproc/fft.h"
#include "engine/runglobals.h"
#include "link/comport.h"
#include "link/framecodes.h"
#include "link/memorywrite.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

constexpr int kResponseTones = 12;
// Cycles of each tone in one 5120-sample period of the table, and also the bin it is read from
// after the 512-point transform. The numbers must stay below 256, half the transform length.
constexpr int kToneNumber[kResponseTones] = { 99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12 };
// Starting phases in degrees, paired by index with kToneNumber.
constexpr int kTonePhase[kResponseTones] = { 75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12 };
// Ten words more than the 5120-sample period, so the tail repeats the start of the waveform.
constexpr int kTableWords = 5130;
constexpr int kResponsePoints = 512;
// 1016: a reply's sum divided by this gives the mean ADC code of one point.
constexpr double kResponseDivisor = (255 - 1) * 4;

/// The box of a value outside its limit: its line as the text, the error as the title.
void LimitBox(const std::string& text, const char* title)
{
    (void)plat::ShowMessage(text, title);
}

} // namespace

int CTest19F::WriteMemory(int address, const std::vector<std::uint8_t>& bytes)
{
    // Address and count travel as parameter words of the command, so both members must be set
    // before SendCommand; the data bytes follow in the exchange.
    m_iMemAddress = address;
    m_iMemCount = static_cast<int>(bytes.size());
    if (!SendCommand(frame::WriteStoredData))
        return -1;
    return ExchangeMemoryWrite(m_link, bytes);
}

// Runs the ADC measurement, then the response measurement, which divides by the 10 V gains just
// found, and writes the result as one block. A failed ADC check or a missing reply returns before
// anything is written.
void CTest19F::CalibrateAdcOffsets()
{
    // A flag left from an earlier operation would make the checks below give up a good
    // measurement.
    m_bReplyMissing = 0;
    // This handshake does not go through SendCommand, which would otherwise copy the model into
    // the link.
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    // The sine generator silent.
    const int silent[7] = { 0, 0, 1, 5368, 0, 0, 0 };
    for (int i = 0; i < 7; ++i)
        m_iSine[i] = silent[i];
    SendCommand(frame::SetSineWords);
    plat::SleepMs(100);

    InstrumentCalibration measured = g_calibration;
    // Must be cleared on each way out once the measurements are done, or later potential words
    // would go on ignoring the stored calibration.
    m_bMeasuring = 1;
    MeasureAdcCalibration(measured);
    // No message here: the measurement has already shown its own box.
    if (!m_iCalibrationOk || m_bReplyMissing) {
        m_bMeasuring = 0;
        return;
    }
    MeasureResponseCalibration(measured);
    m_bMeasuring = 0;
    if (m_bReplyMissing)
        return;
    plat::SleepMs(50);

    // A response outside its limits does not stop the write: the block then carries the fixed
    // response words in place of the measured ones.
    const std::vector<std::uint16_t> words = calmem::EncodeAdcBlock(measured, m_iResponseOk != 0);
    std::vector<std::uint8_t> block;
    // Low byte first: 30000 (0x7530) goes out as 0x30, 0x75. The 38 words make 76 bytes, ending
    // just before the trim bytes at address 76.
    for (std::uint16_t w : words) {
        block.push_back(static_cast<std::uint8_t>(w & 0xFF));
        block.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    const int result = WriteMemory(0, block);
    if (result < 0) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    if (result >= 1 && result <= 5) {
        (void)plat::ShowMessage(plat::Format("Error %d.", result), "Information");
        return;
    }
    if (result == 0) {
        // The values in use are what the instrument now holds, word for word.
        calmem::DecodeAdcBlock(words.data(), measured);
        g_calibration = measured;
        (void)plat::ShowMessage("ADC offset check and save successful", "Information");
    } else {
        (void)plat::ShowMessage("ADC offset check failed.", "Information");
    }
}

// Applies known bias voltages, reads both channels, and takes each factor as measured swing over
// expected swing. The order matters: the 10 V offsets and gains come first because the later
// current, charge and DAC steps convert their readings with them.
void CTest19F::MeasureAdcCalibration(InstrumentCalibration& cal)
{
    m_iCalibrationOk = 1;
    SetDacRange(1);
    if (!m_bLinkOk) {
        m_iCalibrationOk = 0;
        ShowTestError(kMsgLinkFailed);
        return;
    }
    // A reading that did not come ends the measurement (its reader showed message 1).
    const auto fail = [this] {
        m_iCalibrationOk = 0;
        return false;
    };
    // Volts before offset and gain correction: at 10 V full scale a mean code of 32768 gives 0 V
    // and 36044.8 gives 1 V. The 50000 must match the sample count passed to Reading.
    const auto raw = [this](double sum, int channel) {
        return static_cast<float>((sum / 50000.0 - 32768.0) * m_fFullScale[channel] / 32768.0);
    };
    double s1 = 0;
    double s2 = 0;
    const auto both = [&] { return Reading(5, 50000, s1, &s2) || fail(); };

    SetFilters(0, 0, 2);
    SetFilters2(0, 2);
    plat::SleepMs(3);
    SetCurrentRange(3);
    plat::SleepMs(2);
    // The wait cursor while the calibration is measured; the normal cursor at the end, and also
    // when a reading that does not come ends it early.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    ZeroDacs();
    SetCurrentGains(0, 0, 0);
    SetPotentialGains(0, 0, 0);
    SetInputRanges(1, 1);
    SetSwitchLine(93, 1);
    SetSwitchLine(92, 0);
    SetSwitchLine(91, 0);
    plat::SleepMs(50);
    if (!both())
        return;
    // With the bias still at zero, whatever is read is the offset.
    cal.m_fAdcOffset10V[0] = raw(s1, 0);
    cal.m_fAdcOffset10V[1] = raw(s2, 1);

    SetSwitchLine(93, 0);
    plat::SleepMs(10);
    SetBiasPotential(9.0f);
    plat::SleepMs(500);
    if (!both())
        return;
    // The offset is taken out first and the sign dropped: an offset of 0.01 V and a reading of
    // -8.99 V give 9.00 / 9 = 1.0.
    cal.m_fAdcGain10V[0] = std::fabs((raw(s1, 0) - cal.m_fAdcOffset10V[0]) / 9.0f);
    cal.m_fAdcGain10V[1] = std::fabs((raw(s2, 1) - cal.m_fAdcOffset10V[1]) / 9.0f);

    // The same two-point measurement on the other input range, with 2.7 V so that the signal stays
    // within 3 V.
    SetInputRanges(0, 0);
    SetBiasPotential(0.0f);
    plat::SleepMs(500);
    if (!both())
        return;
    cal.m_fAdcOffset3V[0] = raw(s1, 0);
    cal.m_fAdcOffset3V[1] = raw(s2, 1);

    SetSwitchLine(93, 0);
    plat::SleepMs(10);
    SetBiasPotential(2.7f);
    plat::SleepMs(500);
    if (!both())
        return;
    cal.m_fAdcGain3V[0] = std::fabs((raw(s1, 0) - cal.m_fAdcOffset3V[0]) / 2.7f);
    cal.m_fAdcGain3V[1] = std::fabs((raw(s2, 1) - cal.m_fAdcOffset3V[1]) / 2.7f);

    SetBiasPotential(0.0f);
    SetCurrentGains(0, 0, 1);
    SetInputRanges(1, 1);
    // Loaded from cal by hand, because LoadConversionSet would take the old values still in
    // g_calibration.
    for (int c = 0; c < 2; ++c) {
        m_fOffset[c] = cal.m_fAdcOffset10V[c];
        m_fGain[c] = cal.m_fAdcGain10V[c];
    }

    // Current range 1 through the internal reference: 0.9 V for 9 V of bias.
    SetCurrentRange(1);
    plat::SleepMs(10);
    ReadCurrent1();
    // The reading at zero bias; subtracting it below removes what offset remains.
    const float a = m_fCurrent1;
    if (m_bReplyMissing)
        return (void)fail();
    SetBiasPotential(-9.0f);
    plat::SleepMs(500);
    ReadCurrent1();
    if (m_bReplyMissing)
        return (void)fail();
    // A change of 0.928 V gives 1.031. A result outside 1.0 to 1.25 is replaced by 1.02 without a
    // message and without failing the calibration.
    cal.m_fCurrentRange1Factor = std::fabs(m_fCurrent1 - a) / 0.9f;
    if (cal.m_fCurrentRange1Factor < 1.0f || cal.m_fCurrentRange1Factor > 1.25f)
        cal.m_fCurrentRange1Factor = 1.02f;

    SetCurrentGains(0, 0, 0);
    SetBiasPotential(0.0f);
    SetCurrentRange(3);
    plat::SleepMs(500);
    SetFilters(2, 0, 2);
    SetPotential(0.0f);
    SetBiasPotential(0.0f);

    // The charge integrator, two passes.
    int passes = 0;
    float q = 0.0f;
    // A two-byte reply code to volts, with the channel 0 offset and gain measured above.
    const auto code = [this](double w) {
        return ((w - 32768.0) * m_fFullScale[0] / 32768.0 - m_fOffset[0]) / m_fGain[0];
    };
    for (int pass = 0; pass < 2; ++pass) {
        m_iFineDac = PotentialDacWord(1.0f);
        SetSamplingTimer(0.005f);
        double w1 = 0;
        double w2 = 0;
        if (!SendCommand(frame::MeasureStepResponse) || !ReadReply(2, CComLink::kReplyTimeoutMs, w1)
            || !ReadReply(2, CComLink::kReplyTimeoutMs, w2)) {
            ShowTestError(kMsgLinkFailed);
            return (void)fail();
        }
        // A difference of 5 V between the two replies is a factor of 1; 5.2 V gives 1.04, which
        // counts as a pass.
        q = static_cast<float>(std::fabs(code(w2) - code(w1)) / 5.0);
        // Back to zero so that the second pass steps from the same potential.
        SetPotential(0.0f);
        if (q > 0.85 && q < 1.15)
            ++passes;
    }
    cal.m_fChargeFactor = q;

    // The potential DAC ranges 2..5: 65000 codes of swing through the gain in use.
    static constexpr float kSwing[4] = { 1.3f, 1.984f, 9.92f, 1.984f };
    // Each range is driven to codes 65268 and 268, and the measured difference is divided by the
    // expected one. For range 3, 65000 steps of 3.0517e-6 V are 0.198 V; its 1.984 V entry
    // therefore assumes a tenfold gain, and a measured 1.95 V gives 0.983.
    for (int r = 2; r <= 5; ++r) {
        SetDacRange(r);
        m_iFineDac = 65268;
        SendCommand(frame::SetFinePotential);
        plat::SleepMs(2);
        if (r == 3)
            SetCurrentGains(0, 0, 1);
        else if (r >= 4)
            SetCurrentGains(0, 1, 1);
        // The offset cancels in p2 - p1, so only the gain affects the factor.
        const auto potential = [&](float& p) {
            double s = 0;
            if (!Reading(2, 50000, s))
                return false;
            p = static_cast<float>(((s / 50000.0 - 32768.0) * m_fFullScale[0] / 32768.0 - m_fOffset[1]) / m_fGain[1]);
            return true;
        };
        float p1 = 0.0f;
        float p2 = 0.0f;
        if (!potential(p1))
            return (void)fail();
        m_iFineDac = 268;
        SendCommand(frame::SetFinePotential);
        plat::SleepMs(2);
        if (!potential(p2))
            return (void)fail();
        cal.m_fDacRangeFactor[r - 2] = std::fabs(p2 - p1) / kSwing[r - 2];
    }
    SetCurrentGains(0, 0, 0);
    SetPotential(0.0f);
    m_iChannelCode = 5;
    SendCommand(frame::SelectReading);

    // Limit checks: the ADC, gain and charge failures stop the calibration, the DAC ones only
    // reset their factor.
    static constexpr const char* kOffsetText[2] = { "ADC offset1 = %.4fV ", "ADC offset 2 = %.4fV " };
    static constexpr const char* kOffsetTitle[2] = { "ADC1 offset test error.", "ADC2 offset test error." };
    // A failed check does not return: the remaining checks still run, so one calibration can show
    // several boxes.
    for (int c = 0; c < 2; ++c) {
        if (std::fabs(cal.m_fAdcOffset10V[c]) > 0.12f) {
            LimitBox(plat::Format(kOffsetText[c], cal.m_fAdcOffset10V[c]), kOffsetTitle[c]);
            cal.m_fAdcOffset10V[c] = 0.0f;
            m_iCalibrationOk = 0;
        }
    }
    static constexpr const char* kGainText[2] = { "ADC scale 1 = %.4f", "ADC scale 2 = %.4f" };
    static constexpr const char* kGainTitle[2] = { "ADC1 full scale test error.", "ADC2 full scale test error." };
    for (int c = 0; c < 2; ++c) {
        if (cal.m_fAdcGain10V[c] > 1.1 || cal.m_fAdcGain10V[c] < 0.9) {
            LimitBox(plat::Format(kGainText[c], cal.m_fAdcGain10V[c]), kGainTitle[c]);
            cal.m_fAdcGain10V[c] = 1.0f;
            m_iCalibrationOk = 0;
        }
    }
    // Both passes must be within limits, yet the box shows the last one: 1.30 followed by 1.00
    // fails and displays 1.0000.
    if (passes < 2) {
        LimitBox(plat::Format(" cccap=%.4f ", cal.m_fChargeFactor), "CC Cap test error.");
        cal.m_fChargeFactor = 1.0f;
        m_iCalibrationOk = 0;
    }
    static constexpr const char* kDacText[3] = { "DAC 0.65535 scale = %.4f ", "DAC 0.065535 scale = %.4f ",
                                                 "DAC 0.0065535 scale = %.4f " };
    static constexpr const char* kDacTitle[3] = { "DAC 0.65535V scale error.", "DAC 0.065535V scale error.",
                                                  "DAC 0.0065535V scale error." };
    for (int r = 0; r < 3; ++r) {
        if (cal.m_fDacRangeFactor[r] > 1.5f || cal.m_fDacRangeFactor[r] < 0.5f) {
            LimitBox(plat::Format(kDacText[r], cal.m_fDacRangeFactor[r]), kDacTitle[r]);
            cal.m_fDacRangeFactor[r] = 1.0f;
        }
    }

    // This factor is read from the instrument, not measured. It lies at address 84, outside the
    // ADC block, so the write leaves it alone; cal needs it because the whole structure later
    // replaces g_calibration.
    g_calibration.m_fDacOffsetFactor = 1.0f;
    ReadDacCalibration();
    cal.m_fDacOffsetFactor = g_calibration.m_fDacOffsetFactor;
}

// Plays a twelve-tone table, records 512 points of current and potential, transforms both and
// divides them tone by tone. Needs the 10 V gains in cal, so it must follow MeasureAdcCalibration.
void CTest19F::MeasureResponseCalibration(InstrumentCalibration& cal)
{
    m_iDacRange = 3;
    SendCommand(frame::SetDacRange);
    plat::SleepMs(3);

    // One period of the twelve tones, 7.07 mV each, on DAC range 3's step.
    std::vector<std::uint8_t> table;
    table.reserve(2 * kTableWords);
    for (int n = 0; n < kTableWords; ++n) {
        float v = 0.0f;
        for (int k = 0; k < kResponseTones; ++k)
            v += 0.0070710676f
                 * std::sin(static_cast<float>(n * kToneNumber[k]) * 0.0012271845f
                            + static_cast<float>(kTonePhase[k]) * 0.017453292f);
        // Positive volts lower the code. Even with all twelve peaks together, 0.0849 V is about
        // 27805 steps, so the code stays between about 4963 and 60573 and fits 16 bits.
        const auto w = static_cast<std::uint16_t>(static_cast<int>(32768.0f - v / 3.0517e-6f + 0.001f));
        table.push_back(static_cast<std::uint8_t>(w & 0xFF));
        table.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    // Sends count and start as parameter words, then the raw table bytes, and succeeds once a
    // one-byte reply arrives.
    const auto upload = [&](int count, int start, const std::vector<std::uint8_t>& bytes) {
        m_iTableWords[0] = count;
        m_iTableWords[1] = start;
        m_iTableWords[2] = 0;
        double ack = 0;
        // The instrument's table memory no longer holds the A.C. voltammetries' table.
        g_heldSineTable = {};
        if (!SendCommand(frame::UploadTable))
            return false;
        (void)g_hComPort.Write(bytes.data(), static_cast<int>(bytes.size()));
        return ReadReply(1, CComLink::kReplyTimeoutMs, ack);
    };
    // Four words of 0x8000, low byte first: code 32768, which is 0 V in the table's formula.
    const std::vector<std::uint8_t> flat = { 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80 };
    if (!upload(5121, 0, table) || !upload(4, 32766, flat)) {
        m_iResponseOk = 0;
        ShowTestError(kMsgLinkFailed);
        return;
    }

    plat::SleepMs(10);
    SendCommand(frame::CellOff);
    plat::SleepMs(6);
    SetPotential(0.0f);
    SetBiasPotential(0.0f);
    m_fCurrentScale = 1e-4f;
    SetSwitchBits(2, 1, 1, 0);
    plat::SleepMs(20);
    SetPotentialGains(0, 1, 0);
    SetFilters(2, 0, 0);
    SetSamplingTimer(2e-7f);
    m_iResponsePoints = kResponsePoints;
    m_fSamplesPerPoint = 255.0f;
    if (!SendCommand(frame::StartImpedance)) {
        m_iResponseOk = 0;
        // Set by hand because no reply read ran; the caller tests this flag to give up before the
        // write.
        m_bReplyMissing = 1;
        ShowTestError(kMsgLinkFailed);
        return;
    }
    // Sized for the conversions of the whole run, 512 x 1016 = 520192, and applied to each single
    // read.
    const unsigned limit = ReadingLimitMs(static_cast<int>(kResponsePoints * kResponseDivisor));
    for (int p = 0; p < kResponsePoints; ++p) {
        double s1 = 0;
        double s2 = 0;
        if (!ReadReply(4, limit, s1) || !ReadReply(4, limit, s2)) {
            m_iResponseOk = 0;
            ShowTestError(kMsgLinkFailed);
            return;
        }
        // The current is stored negated, which turns the quotient by 180 degrees; the phase step
        // below takes that out again.
        m_fReal[p] = static_cast<float>(-((s1 / kResponseDivisor - 32768.0) * m_fFullScale[0] / 32768.0) * m_fCurrentScale
                                        / cal.m_fAdcGain10V[0]);
        m_fImag[p] = 0.0f;
        // The potential waits in the upper half of the array, which the first 512-point transform
        // does not touch.
        m_fReal[1024 + p] = static_cast<float>(((s2 / kResponseDivisor - 32768.0) * m_fFullScale[0] / 32768.0) / 10.0
                                               / cal.m_fAdcGain10V[1]);
    }
    Fft(kResponsePoints);
    float ire[kResponseTones];
    float iim[kResponseTones];
    // The current's spectrum must be saved now, since the potential is transformed in the same
    // arrays.
    for (int k = 0; k < kResponseTones; ++k) {
        const int b = static_cast<int>(static_cast<float>(kToneNumber[k]) + 0.001f);
        ire[k] = m_fReal[b];
        iim[k] = m_fImag[b];
    }
    for (int p = 0; p < kResponsePoints; ++p) {
        m_fReal[p] = m_fReal[1024 + p];
        // The first transform left its imaginary results here; the new input is purely real.
        m_fImag[p] = 0.0f;
    }
    m_iResponseOk = 1;
    Fft(kResponsePoints);
    for (int k = 0; k < kResponseTones; ++k) {
        const int b = kToneNumber[k];
        const double ere = m_fReal[b];
        const double eim = m_fImag[b];
        // Potential over current as a complex quotient. Zero current gives a quotient of 0, which
        // then fails the magnitude limit instead of dividing by zero.
        const double den = static_cast<double>(ire[k]) * ire[k] + static_cast<double>(iim[k]) * iim[k];
        const double zre = den > 0 ? (ere * ire[k] + eim * iim[k]) / den : 0.0;
        const double zim = den > 0 ? (eim * ire[k] - ere * iim[k]) / den : 0.0;
        const double m = std::sqrt(zre * zre + zim * zim);
        double a = std::atan2(zim, zre) * 180.0 / 3.1415927;
        // Measures the angle from 180 degrees and wraps it: 179 gives a phase of -1, and -179
        // gives 359, then -1, and so a phase of 1.
        a = 180.0 - a;
        if (a > 180.0)
            a -= 360.0;
        const double phase = -a;
        // Equal codes on both channels give 0.1 / 1e-4 = 1000, stored as 1.0.
        cal.m_fResponseMagnitude[k] = static_cast<float>(m / 1000.0);
        cal.m_fResponsePhase[k] = static_cast<float>(phase);
        // Limits are 2 % in magnitude and 3 degrees in phase; one tone outside them rejects the
        // response as a whole.
        if (m < 980.0 || m > 1020.0 || phase < -3.0 || phase > 3.0)
            m_iResponseOk = 0;
    }
    if (!m_iResponseOk)
        (void)plat::ShowMessage("FT error", "Inform");
}

// Overwrites its input, so the callers must copy out results before loading new data; n may not
// exceed the arrays' 2048 values.
void CTest19F::Fft(int n)
{
    (void)dataproc::ComplexFft(m_fReal.data(), m_fImag.data(), n);
}
