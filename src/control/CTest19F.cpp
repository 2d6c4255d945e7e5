// The hardware-test object's command encoder and the reading of the stored calibration.
#include "control/CTest19F.h"

#include "engine/runglobals.h"
#include "link/framecodes.h"
#include "link/instrumentstate.h"
#include "platform/clock.h"
#include "platform/ui.h"

#include <cmath>
#include <cstdint>

namespace {

// Bytes of the A/D block of the store: 38 words.
constexpr int kAdcBlockBytes = 76;
// Address of the DAC offset factor, 4 bytes.
constexpr int kDacFactorAddress = 84;
constexpr float kWordScale = 32768.0f;

} // namespace

CTest19F::CTest19F()
{
    for (int i = 0; i < 12; ++i) {
        m_fResponseMagnitude[i] = 1.0f;
        m_fResponsePhase[i] = 0.0f;
    }
}

int CTest19F::SendCommand(int code)
{
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    m_link.WriteWord(code);
    if (code == 111 || code == 112) {
        m_link.WriteWord(2);
        m_link.WriteWord(m_iMemAddress);
        m_link.WriteWord(m_iMemCount);
    }
    return 1;
}

void CTest19F::ReadDacCalibration()
{
    if (g_fDacCal != 1.0f)
        return;
    plat::SleepMs(50);
    m_iMemAddress = kDacFactorAddress;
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
    if (erased)
        return;
    const double x = static_cast<double>((b[3] << 24) + (b[2] << 16) + (b[1] << 8) + b[0]) / 32768.0 / 65536.0;
    g_fDacCal = x >= 0.98 && x <= 1.02 ? static_cast<float>(x) : 1.0f;
}

void CTest19F::ReadAdcCalibration()
{
    plat::SleepMs(20);
    g_fDacCal = 1.0f;
    ReadDacCalibration();
    if (!m_bLinkOk)
        return;

    // Two bytes of 255 at the start: nothing is stored.
    m_iMemAddress = 0;
    m_iMemCount = 2;
    if (!SendCommand(frame::ReadStoredData))
        return;
    const int first = m_link.ReadByte();
    const int second = m_link.ReadByte();
    if (first < 0 || second < 0)
        return;
    if (first == 255 && second == 255) {
        const plat::Answer answer =
            plat::ShowMessage("No ADC calibration data is stored. \nDo you want to calibrate now?",
                              "Error",
                              plat::MsgButtons::OkCancel,
                              plat::MsgIcon::Question);
        if (answer != plat::Answer::Cancel)
            CalibrateAdcOffsets();
        return;
    }

    m_iMemCount = kAdcBlockBytes;
    if (!SendCommand(frame::ReadStoredData))
        return;
    float word[kAdcBlockBytes / 2];
    for (float& w : word) {
        const int low = m_link.ReadByte();
        const int high = m_link.ReadByte();
        // A block that does not come whole leaves the calibration as it was.
        if (low < 0 || high < 0)
            return;
        w = static_cast<float>(low + 256 * high);
    }
    auto offset = [&](int i) { return (word[i] - kWordScale) / kWordScale; };
    auto factor = [&](int i) { return word[i] / kWordScale; };
    auto within = [](float x, float lo, float hi, float fallback) { return x > hi || x < lo ? fallback : x; };
    auto offsetWithin = [](float x) { return std::fabs(x) > 0.12f ? 0.0f : x; };

    g_fAdcOffset10V1 = offsetWithin(offset(0));
    g_fAdcOffset10V2 = offsetWithin(offset(1));
    g_fAdcOffset3V1 = offset(2);
    g_fAdcOffset3V2 = offset(3);
    g_fAdcGain10V1 = within(factor(4), 0.9f, 1.1f, 1.0f);
    g_fAdcGain10V2 = within(factor(5), 0.9f, 1.1f, 1.0f);
    g_fAdcGain3V1 = factor(6);
    g_fAdcGain3V2 = factor(7);
    g_fRange1Cal = factor(8);
    g_fIntegratorCal = within(factor(9), 0.85f, 1.15f, 1.0f);
    g_fDacRangeCal2 = factor(10);
    g_fDacRangeCal3 = factor(11);
    g_fDacRangeCal4 = factor(12);
    g_fDacRangeCal5 = factor(13);
    for (int i = 0; i < 12; ++i) {
        m_fResponseMagnitude[i] = word[14 + i] / 30000.0f;
        m_fResponsePhase[i] = (word[26 + i] - kWordScale) / 1000.0f;
    }
}

void CTest19F::CalibrateAdcOffsets()
{ }

void CTest19F::UpdateModelCapabilities()
{
    m_iSecondChannel = 0;
}

void CTest19F::RunSelfTest()
{ }
