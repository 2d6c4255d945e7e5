// The self test of the 2600-series panel (offsets of the current channels at six ranges, the
// potential zero and the gain stages of channel 1 on the internal resistors), its repetition
// with a judgement of every result, and the gain test of channel 2 on a 1 kOhm dummy cell.
#include "control/CSelftest.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "engine/CMrunPrm1.h"
#include "link/calibrationvalues.h"
#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

/// The gain stages of channel 1: the E1 potential (NAN: unchanged), the range code, the wait,
/// the divisor, the Diagnose text and title, and the judgement's tolerance in per cent.
struct GainStage
{
    float e1;
    int code;
    int waitMs;
    float divisor;
    const char* text;
    const char* title;
    float tolerance;
};
constexpr GainStage kGainStages[6] = {
    { 2.0f, 1, 50, 0.002f, "0.002V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1K", 100 },
    { NAN, 2, 50, 0.02f, "0.02V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10K", 15 },
    { NAN, 3, 50, 0.2f, "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100K", 8 },
    { NAN, 4, 200, 2.0f, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1M", 8 },
    { 0.2f, 5, 200, 2.0f, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10M", 15 },
    { 0.01f, 6, 200, 1.0f, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100M", 30 },
};

/// The stages of the channel-2 test: range code, DAC swing, divisor, the factor the readings
/// are further divided by (0 none, 2 the 1e-2 factor, 3 the 1e-3 factor), the accepted range,
/// the text and the title.
struct Channel2Stage
{
    int code;
    float x;
    float divisor;
    int factor;
    double lo;
    double hi;
    const char* text;
    const char* title;
};
constexpr Channel2Stage kChannel2Stages[5] = {
    { 4, 0.002f, 4.0f, 0, 0.75, 1.24, "4V: A1=%.4f  A2=%.4f  s=%.3f   ", "Sens Rf=1M" },
    { 3, 0.02f, 4.0f, 0, 0.95, 1.05, "4V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100K" },
    { 2, 0.2f, 4.0f, 0, 0.975, 1.025, "4V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10K" },
    { 1, 2.0f, 4.0f, 3, 0.98, 1.02, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1K" },
    { 0, 2.0f, 0.4f, 2, 0.75, 1.25, "0.2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100" },
};

int FilterWaitMs(int code)
{
    return code <= 3 ? 50 : 200;
}

} // namespace

bool CTest26C::Channel1(float& value)
{
    float v = 0;
    if (!Reading(7, v))
        return false;
    value = (v - g_fAdcOffset[0]) / g_fAdcGain[0];
    return true;
}

bool CTest26C::Channel2(float& value)
{
    float v = 0;
    m_wChannel = 0;
    if (!Reading(9, v))
        return false;
    value = (v - g_fAdcOffset[1]) / g_fAdcGain[1];
    return true;
}

void CTest26C::Diagnose(const std::string& text, const char* title)
{
    if (m_bDiagnose)
        (void)plat::ShowMessage(text, title);
}

void CTest26C::OnSelfTest()
{
    if (!UpdateData(true))
        return;
    UpdateChannelCount();
    m_bShowDetails = 1;
    BeginOperation();
    RunSelfTest();
    GotoControl(kIdSelfTest);
}

void CTest26C::RunSelfTest()
{
    ZeroDacs();
    if (!m_bLinkOk)
        return;
    m_nSamples = kCalibratedSamples;
    // The wait cursor while the test measures; the normal cursor at its end, whichever way.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    ReadDacCalibration();
    if (!Broken())
        ReadAdcCalibration();
    if (!Broken())
        ReadSensCalibration();
    m_nSamples = kCalibratedSamples;
    SetDac1(0.0f, 1);
    SetDac2(0.0f, 1);
    SetSensitivities(1, 1);
    SendCommand(frame::CellOff);
    if (StopIfBroken())
        return;
    plat::SleepMs(100);

    if (!SendCommand(frame::QueryIdentity))
        return void(StopIfBroken());
    char serial[17];
    int fw = 0, year = 0, month = 0, day = 0, c1 = 0, c2 = 0;
    if (!ReadIdentity(serial, fw, year, month, day, c1, c2))
        return;

    SetSwitch93(1);
    SetSwitch92(1);
    // Offsets of a channel at codes 1..6, the filter of the other channel at 1.
    float offset1[7] = {};
    float offset2[7] = {};
    auto offsets = [&](bool second, float* into, bool show) {
        for (int p = 1; p <= 6; ++p) {
            if (second)
                SetSensitivity2(p);
            else
                SetSensitivity1(p);
            m_nFilterWord1 = second ? 1 : 7 - p;
            m_nFilterWord2 = second ? 7 - p : 1;
            SendCommand(frame::SetFilters);
            if (Broken())
                return false;
            plat::SleepMs(FilterWaitMs(p));
            if (!(second ? Channel2(into[p]) : Channel1(into[p])))
                return false;
            if (show && !second)
                Diagnose(plat::Format("i Offset (1e-%dA/V) = %.4fV,  adcoff1=%.4f, adcfcal1=%.4f",
                                      p + 2,
                                      into[p],
                                      g_fAdcOffset[0],
                                      g_fAdcGain[0]),
                         "i Offset");
            if (show && second)
                Diagnose(plat::Format("i2 Offset (1e-%dA/V) = %.4fV,  adcoff2=%.4f, adcfcal2=%.4f",
                                      p + 2,
                                      into[p],
                                      g_fAdcOffset[1],
                                      g_fAdcGain[1]),
                         "i2 Offset");
        }
        return true;
    };
    if (Broken() || !offsets(false, offset1, true))
        return void(StopIfBroken());
    SetSwitch93(0);
    SetSwitch92(0);
    if (m_bDualChannel && (Broken() || !offsets(true, offset2, true)))
        return void(StopIfBroken());

    // The potential channel's zero.
    SetSensitivity1(1);
    m_wChannel = 1;
    float v = 0;
    if (Broken() || !Reading(9, v))
        return void(StopIfBroken());
    const float eoff = (v - g_fAdcOffset[2]) * 2.0f / g_fAdcGain[2];
    Diagnose(plat::Format("adcoff3=%.4f  adcfs3=%.4f  eoff=%.5f", g_fAdcOffset[2], g_fAdcGain[2], eoff), "Inform");

    float zero[7] = {};
    if (!offsets(false, zero, false))
        return void(StopIfBroken());

    // Gain stages of channel 1 through its internal resistors.
    float s[6] = {};
    for (int i = 0; i < 6; ++i) {
        const GainStage& g = kGainStages[i];
        if (!std::isnan(g.e1))
            SetDac1(g.e1, 1);
        SetSensitivity1(g.code);
        m_nFilterWord1 = 7 - g.code;
        m_nFilterWord2 = 1;
        SendCommand(frame::SetFilters);
        if (StopIfBroken())
            return;
        plat::SleepMs(g.waitMs);
        float a2 = 0;
        if (!Channel1(a2))
            return void(StopIfBroken());
        if (g.code == 1)
            a2 /= g_fSensCal3[0];
        s[i] = (a2 - zero[g.code]) / g.divisor;
        Diagnose(plat::Format(g.text, zero[g.code], a2, s[i]), g.title);
    }
    SetDac1(0.0f, 1);
    SetSensitivity1(1);
    if (StopIfBroken())
        return;

    CSelftest results;
    results.m_iDetailed = m_bShowDetails;
    results.m_iSecondChannel = m_bDualChannel;
    results.m_iModel = m_nModel;
    results.m_iYear = year;
    results.m_iMonth = month;
    results.m_iDay = day;
    results.m_fRomVersion = static_cast<float>(fw);
    results.m_iCheckCode[0] = c2;
    results.m_iCheckCode[1] = c1;
    results.m_fPotentialOffset = eoff;
    // The report names offset entry k as range 1e-k, entries 1..6 for channel 1 and 7..12 for
    // channel 2: the six codes of each channel go to the entries of their channel.
    for (int p = 1; p <= 6; ++p) {
        results.m_fOffsets[p] = offset1[p];
        results.m_fOffsets[6 + p] = offset2[p];
    }
    for (int i = 0; i < 6; ++i)
        results.m_fSensitivity[i] = -s[i];
    // The test measures none of the current or potential gain stages: the report judges only
    // what it read, not six gain ratios left at 0.
    results.m_iGainStagesMeasured = 0;

    if (m_bRepeatPass) {
        if (std::fabs(eoff) > 0.01)
            m_bRepeatPass = 0;
        // The slow ranges' offsets count at a half, a quarter and an eighth.
        const float scale[7] = { 1, 1, 1, 1, 2, 4, 8 };
        for (int p = 1; p <= 6; ++p) {
            if (std::fabs(offset1[p] / scale[p]) > 0.01)
                m_bRepeatPass = 0;
            if (m_bDualChannel && std::fabs(offset2[p] / scale[p]) > 0.01)
                m_bRepeatPass = 0;
        }
        for (int i = 0; i < 6; ++i) {
            if (std::fabs((std::fabs(s[i]) - 1.0f) * 100.0f / kGainStages[i].tolerance) > 1.0f)
                m_bRepeatPass = 0;
        }
        if (m_bRepeatPass)
            return;
    }
    waiting.Restore();
    (void)results.DoModal();
}

void CTest26C::OnRepetitiveTest()
{
    if (!UpdateData(true))
        return;
    BeginOperation();
    UpdateChannelCount();
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowTestError(kErrLinkFailed);
        return;
    }
    plat::SleepMs(100);
    m_bRepeatPass = 1;
    int completed = 0;
    for (int i = 0; i < m_nTimes; ++i) {
        RunSelfTest();
        // A test that lost its link has no results to judge: the series ends there.
        if (Broken()) {
            StopIfBroken();
            return;
        }
        completed = i + 1;
        if (!m_bRepeatPass) {
            (void)plat::ShowMessage(plat::Format("Hardware test %d times successful, the number %d test failed.", i, i + 1),
                                    "Inform");
            return;
        }
        if (m_nDelay > 0 && i < m_nTimes - 1) {
            CMrunPrm1 prompt;
            prompt.m_iNextRun = i + 2;
            prompt.m_iInterval = m_nDelay;
            prompt.m_iRemaining = m_nDelay;
            prompt.m_iTotalRuns = m_nTimes;
            if (prompt.DoModal() == plat::kIdCancel)
                break;
        }
    }
    (void)plat::ShowMessage(plat::Format("Hardware test %d times successful.", std::min(completed, m_nTimes)), "Inform");
}

void CTest26C::OnTestChannel2()
{
    if (!m_bDualChannel)
        return;
    if (plat::ShowMessage("2nd channel sensitivity and gain test. Please connect a 1K ohm resistor dummy cell.\nDo you "
                          "want to proceed?",
                          "Info",
                          plat::MsgButtons::OkCancel,
                          plat::MsgIcon::Question)
        == plat::Answer::Cancel)
        return;
    BeginOperation();
    ZeroDacs();
    if (!m_bLinkOk)
        return;
    m_nSamples = kCalibratedSamples;
    // The wait cursor while the test measures; the normal cursor at its end, whichever way.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    ReadDacCalibration();
    if (!Broken())
        ReadAdcCalibration();
    if (!Broken())
        ReadSensCalibration();
    m_nSamples = kCalibratedSamples;
    SetDac1(0.0f, 1);
    SetDac2(0.0f, 1);
    SetSensitivities(1, 0);
    m_nFilterWord1 = 1;
    m_nFilterWord2 = 1;
    SendCommand(frame::SetFilters);
    plat::SleepMs(3);
    SetSwitch93(1);
    SetSwitch92(1);
    SetSwitch94(1);
    if (StopIfBroken())
        return;
    bool failed = false;
    for (const Channel2Stage& st : kChannel2Stages) {
        SetSensitivity2(st.code);
        SetDac2(-st.x, 1);
        if (StopIfBroken())
            return;
        plat::SleepMs(200);
        float a1 = 0;
        if (!Channel2(a1))
            return void(StopIfBroken());
        SetDac2(st.x, 1);
        if (StopIfBroken())
            return;
        plat::SleepMs(200);
        float a2 = 0;
        if (!Channel2(a2))
            return void(StopIfBroken());
        if (st.factor != 0) {
            const float f = st.factor == 3 ? g_fSensCal3[1] : g_fSensCal2[1];
            a1 /= f;
            a2 /= f;
        }
        const float s = std::fabs((a2 - a1) / st.divisor);
        if (s < st.lo || s > st.hi) {
            (void)plat::ShowMessage(plat::Format(st.text, a1, a2, s), st.title);
            failed = true;
        }
    }
    SetDac2(0.0f, 1);
    plat::SleepMs(10);
    SendCommand(frame::CellOff);
    plat::SleepMs(10);
    if (StopIfBroken())
        return;
    if (!failed)
        (void)plat::ShowMessage("Channel 2 sens and gain test successful.", "CH 2 Test");
}
