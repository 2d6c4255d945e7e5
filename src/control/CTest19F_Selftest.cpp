// The self test: the instrument's internal test paths measured without a cell (offsets,
// current-range sensitivities, gain stages, the galvanostat) and the results report.
#include "control/CSelftest.h"
#include "control/CTest19F.h"

#include "link/framecodes.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

/// Readings beyond this (V) are saturated: the 1 M ohm step tries other potentials.
constexpr float kSaturated = 9.45f;

// Either sign counts, and the bounds are strict: a reading of exactly 9.45 V is still accepted.
bool Saturated(float a)
{
    return a < -kSaturated || a > kSaturated;
}

} // namespace

// Shows one intermediate result when m_iDiagnose is set. Callers format the text either way, so
// the measuring sequence is the same in both modes.
void CTest19F::Diagnose(const std::string& text, const std::string& title)
{
    if (m_iDiagnose)
        (void)plat::ShowMessage(text, title);
}

// Takes a two-point slope: the current channel is read at e1 and at e2, and the difference is
// divided by the swing expected. An offset common to both readings cancels, and a nominal stage
// gives 1.0: readings of -0.1 V and 7.9 V with divisor 8 give 8.0 / 8 = 1.0. The range is not
// selected here, so the caller must set the current range, DAC range and gains first.
void CTest19F::MeasureSensitivity(
    int range, float e1, float e2, int sleepMs, float divisor, bool byRange1Factor, float& ratio, float& a1, float& a2)
{
    (void)range;
    SetPotential(e1);
    plat::SleepMs(sleepMs);
    ReadCurrent1();
    a1 = m_fCurrent1;
    SetPotential(e2);
    plat::SleepMs(sleepMs);
    ReadCurrent1();
    a2 = m_fCurrent1;
    // The correction comes before the ratio and changes a1 and a2 themselves, so the caller's
    // diagnostic text shows corrected readings.
    if (byRange1Factor) {
        a1 /= g_calibration.m_fCurrentRange1Factor;
        a2 /= g_calibration.m_fCurrentRange1Factor;
    }
    ratio = std::fabs(a2 - a1) / divisor;
}

// Runs the whole sequence in a fixed order: clear old results, check link and accessory, put the
// hardware in a known state, then measure offsets, sensitivities, gain stages and galvanostat.
// Each stage relies on ranges, gains or DAC settings left by an earlier one, so stages cannot be
// reordered freely.
void CTest19F::RunSelfTest()
{
    // Old results are cleared first, so a test that stops early leaves neutral values and not
    // those of the previous run. The date stays 1980-1-1 when the identity query fails.
    m_iRomVersion = 0;
    m_iYear = 1980;
    m_iMonth = 1;
    m_iDay = 1;
    m_fPotentialOffset = 0.0f;
    for (float& v : m_fOffsets)
        v = 0.0f;
    for (float& v : m_fSensitivity)
        v = 0.0f;
    for (int i = 0; i < 3; ++i)
        m_fCurrentGainRatio[i] = m_fPotentialGainRatio[i] = 0.0f;
    m_fGalvanostatDiff = 0.0f;
    m_bReplyMissing = 0;
    m_bFailShown = 0;
    m_strReport.clear();
    // A test that stops before its results has not passed: pass-check mode counts it as failed.
    struct FailUnlessMeasured
    {
        // A reference to the member itself, so the destructor writes the verdict on whichever
        // return path is taken, with no code at the individual returns.
        int& pass;
        bool measured = false;
        ~FailUnlessMeasured()
        {
            if (!measured)
                pass = 0;
        }
    } verdict{ m_iPassCheck };

    SetDacRange(1);
    if (!m_bLinkOk) {
        ShowTestError(kMsgLinkFailed);
        return;
    }
    // The converter calibration is read only while the defaults are still in place. A missing
    // reply shows the message, but the test ends here only if the link flag is down as well.
    if (g_calibration.IsDefault()) {
        ReadAdcCalibration();
        if (m_bReplyMissing)
            ShowTestError(kMsgLinkFailed);
        if (!m_bLinkOk)
            return;
    }
    SetInputRanges(1, 1);
    if (!m_bLinkOk)
        return;
    m_iAdcRange = 0;
    LoadConversionSet(true);

    ZeroDacs();
    // Codes 0, 5 and 6 end the test before anything is measured, and the verdict object then
    // clears the pass flag. Other codes go on.
    switch (ReadAccessoryCode()) {
    case 0:
        ShowTestError(kMsgLinkFailed);
        return;
    case 5:
        ShowTestError(kMsgAmpBooster);
        return;
    case 6:
        ShowTestError(kMsgInterfaceAdapter);
        return;
    default:
        break;
    }

    // The wait cursor while the test measures; every way out from here shows the normal one.
    plat::WaitCursorScope waiting(m_hWaitCursor, m_hArrowCursor);
    // From here a reading that fails says so with message 1 (the reader shows it) and keeps its
    // previous value; the test goes on to its end and shows what was measured.
    SetFilters(0, 0, 2);
    SetFilters2(0, 2);
    plat::SleepMs(3);
    SetPotential(0.0f);
    SetBiasPotential(0.0f);
    SetCurrentRange(0);
    SetCurrentGains(0, 0, 0);
    SetPotentialGains(0, 0, 0);
    SetCurrent2Range(0);
    SetCurrent2Gains(0, 0, 0);
    plat::SleepMs(20);
    SendCommand(frame::CellOff);
    plat::SleepMs(100);

    // Identity: 16 bytes of text, the ROM word (high byte first), six date digits, two bytes.
    if (SendCommand(frame::QueryIdentity)) {
        // All 26 bytes are read though only 16 to 23 are used, so the rest of the reply does not
        // stay queued ahead of the next one. The date digits are plain numbers, not characters: 0,
        // 9, 1, 2, 0, 5 give 2009-12-05. ROM bytes 1 and 2 give 1 * 256 + 2 = 258.
        int b[26];
        for (int& x : b)
            x = m_link.ReadByteTimeout(100);
        m_iRomVersion = (b[16] & 0xFF) * 256 + (b[17] & 0xFF);
        m_iYear = 2000 + 10 * b[18] + b[19];
        m_iMonth = 10 * b[20] + b[21];
        m_iDay = 10 * b[22] + b[23];
    }

    // Both lines are held at 1 just for the channel-1 offset sweep and go back to 0 before channel
    // 2 and the potential are read.
    SetSwitchLine(93, 1);
    SetSwitchLine(92, 1);
    // Offsets are stored by range number, so slots 1 to 6 belong to channel 1 and slot 0 stays
    // zero. Ranges 4 to 6, from 1e-4 A/V down, get 150 ms to settle where the others get 50 ms.
    for (int r = 1; r <= 6; ++r) {
        SetCurrentRange(r);
        plat::SleepMs(r >= 4 ? 150 : 50);
        ReadCurrent1();
        m_fOffsets[r] = m_fCurrent1;
        Diagnose(plat::Format("i Offset (1e-%dA/V) = %.4fV,  adcoff1=%.4f, adcfs1=%.4f",
                              r,
                              m_fCurrent1,
                              g_calibration.m_fAdcOffset10V[0],
                              g_calibration.m_fAdcGain10V[0]),
                 "i Offset");
    }
    SetCurrentRange(1);
    SetSwitchLine(93, 0);
    SetSwitchLine(92, 0);
    plat::SleepMs(50);
    // Channel 2 follows channel 1 in the same array: its range 4, for example, goes to slot 10.
    // Without a second channel, slots 7 to 12 keep their zeros.
    if (m_iSecondChannel) {
        for (int r = 1; r <= 6; ++r) {
            SetCurrent2Range(r);
            plat::SleepMs(r >= 4 ? 150 : 50);
            ReadCurrent2();
            m_fOffsets[6 + r] = m_fCurrent2;
            Diagnose(plat::Format("i2 Offset (1e-%dA/V) = %.4fV,  adcoff2=%.4f, adcfs2=%.4f",
                                  r,
                                  m_fCurrent2,
                                  g_calibration.m_fAdcOffset10V[1],
                                  g_calibration.m_fAdcGain10V[1]),
                     "i2 Offset");
        }
    }
    // The potential was set to 0 V before the offset sweeps, so whatever is read here is the
    // offset itself.
    ReadPotential();
    m_fPotentialOffset = m_fPotential;
    Diagnose(plat::Format("eoff=%.5fV,  adcoff2=%.4f, adcfs2=%.4f",
                          m_fPotential,
                          g_calibration.m_fAdcOffset10V[1],
                          g_calibration.m_fAdcGain10V[1]),
             "E Offset");

    SetFilters(2, 0, 2);
    SetCurrentRange(6);
    SetDacRange(3);

    // Sensitivities through the internal reference, 1 M ohm down to 10 ohm.
    float a1 = 0.0f;
    float a2 = 0.0f;
    // Range r is kept in slot r - 1. Being a reference, it lets a repeated measurement simply
    // overwrite the saturated one.
    float& s1M = m_fSensitivity[5];
    // The three attempts move the same 8 mV window upwards: -8.1 to -0.1 mV, -4 to 4 mV, then 0.1
    // to 8.1 mV. An input offset can push one window into saturation while another still fits. As
    // the span is unchanged the divisor stays 8 V, and the third result is kept whatever it reads.
    MeasureSensitivity(6, -0.0081f, -0.0001f, 200, 8.0f, false, s1M, a1, a2);
    if (Saturated(a1) || Saturated(a2)) {
        MeasureSensitivity(6, -0.004f, 0.004f, 200, 8.0f, false, s1M, a1, a2);
        if (Saturated(a1) || Saturated(a2))
            MeasureSensitivity(6, 0.0001f, 0.0081f, 200, 8.0f, false, s1M, a1, a2);
    }
    Diagnose(plat::Format("8V: A1=%.4f  A2=%.4f  s=%.3f   ", a1, a2, s1M), "Sens Rf=1M");

    struct Step
    {
        int range;
        int dacRange; ///< -1: kept
        float e1, e2, divisor;
        const char* form;
        const char* title;
    };
    // The expected swing follows the range: 0.08 V on range 5 and 0.8 V on range 4 both give 8 V,
    // 2 V on range 3 gives 2 V, and 3 V on range 2 gives 0.3 V. By the same rule range 1 would
    // give only 0.03 V, so it is measured through two gain stages against 3 V.
    static const Step kSteps[] = {
        { 5, 2, 0.0001f, 0.0801f, 8.0f, "8V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100K" },
        { 4, 1, 0.0001f, 0.8001f, 8.0f, "8V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10K" },
        { 3, -1, 0.0f, 2.0f, 2.0f, "2V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=1K" },
        { 2, -1, 0.0f, 3.0f, 0.3f, "0.3V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=100" },
        { 1, -1, 0.0f, 3.0f, 3.0f, "3V: A1=%.4f  A2=%.4f  s=%.3f  ", "Sens Rf=10" },
    };
    for (const Step& step : kSteps) {
        SetCurrentRange(step.range);
        // Ranges 3, 2 and 1 run on the DAC range set by the range 4 step, so the table order
        // matters.
        if (step.dacRange >= 0)
            SetDacRange(step.dacRange);
        const bool range1 = step.range == 1;
        // These gains need no reset after the step: it is the last one, and the gain loop below
        // sets its own pattern.
        if (range1)
            SetCurrentGains(0, 1, 1);
        float& ratio = m_fSensitivity[step.range - 1];
        MeasureSensitivity(step.range, step.e1, step.e2, 100, step.divisor, range1, ratio, a1, a2);
        Diagnose(plat::Format(step.form, a1, a2, ratio), step.title);
    }

    // Gain stages of the current and potential channels, one at a time.
    static const int kPatterns[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    // One pattern drives both channels, so a single pair of potentials measures a current stage
    // and a potential stage together. Range 3 is chosen once and holds for all three passes,
    // because there 1 V of potential gives about 1 V of current reading.
    for (int i = 0; i < 3; ++i) {
        const int* p = kPatterns[i];
        if (i == 0)
            SetCurrentRange(3);
        SetCurrentGains(p[0], p[1], p[2]);
        SetPotentialGains(p[0], p[1], p[2]);
        SetPotential(0.001f);
        plat::SleepMs(100);
        ReadCurrentAndPotential();
        const float ga1 = m_fCurrent1;
        const float e1 = m_fPotential;
        // Starting from 0.001 V, the step is 0.25 V for the first two stages and 0.5 V for the
        // third. The divisors 2.5 and 5 are ten times that, so a ratio of 1.0 means a gain of
        // exactly ten.
        SetPotential(i < 2 ? 0.251f : 0.501f);
        plat::SleepMs(100);
        ReadCurrentAndPotential();
        const float d = i < 2 ? 2.5f : 5.0f;
        m_fCurrentGainRatio[i] = std::fabs(m_fCurrent1 - ga1) / d;
        m_fPotentialGainRatio[i] = std::fabs(m_fPotential - e1) / d;
        Diagnose(plat::Format(i < 2 ? "2.5V: A1=%.4f  A2=%.4f  g=%.4f  E1=%.4f  E2=%.4f  gE=%.4f  "
                                    : "5V: A1=%.4f  A2=%.4f  g=%.4f  E1=%.4f  E2=%.4f  gE=%.4f  ",
                              ga1,
                              m_fCurrent1,
                              m_fCurrentGainRatio[i],
                              e1,
                              m_fPotential,
                              m_fPotentialGainRatio[i]),
                 plat::Format("Gain %d", i));
    }
    SetCurrentGains(0, 0, 0);
    SetPotentialGains(0, 0, 0);
    plat::SleepMs(10);

    // Reads the current channel at 0 V and 2 V bias and keeps the signed difference. When this
    // block is skipped the difference stays 0, which the pass check below takes as not measured.
    if (m_iGalvanostat) {
        m_iCurrentRange = 3;
        SendCommand(frame::SetGalvanostaticRange);
        SetCurrentRange(3);
        SetCurrentGains(0, 0, 0);
        SetPotential(0.0f);
        SetBiasPotential(0.0f);
        ReadCurrent1();
        const float read1 = m_fCurrent1;
        SetBiasPotential(2.0f);
        ReadCurrent1();
        m_fGalvanostatDiff = m_fCurrent1 - read1;
        SendCommand(frame::EndGalvanostatic);
        Diagnose(plat::Format("2V: read1=%.4fV  read2=%.4fV ", read1, m_fCurrent1), "Galvanostat");
    }

    // Leaves the instrument at 0 V on range 1 with no gain stage on, before any dialog is opened.
    SetPotential(0.0f);
    SetBiasPotential(0.0f);
    SetCurrentRange(1);
    SetCurrentGains(0, 0, 0);
    m_iChannelCode = 1;
    SendCommand(frame::SelectReading);

    // Set only after the last measurement. From here the destructor leaves the flag alone and the
    // limit check decides it.
    verdict.measured = true;
    CSelftest results;
    results.m_iDetailed = m_iDetailedReport;
    results.m_iModel = m_iInstrumentModel;
    results.m_iYear = m_iYear;
    results.m_iMonth = m_iMonth;
    results.m_iDay = m_iDay;
    results.m_fRomVersion = static_cast<float>(m_iRomVersion);
    results.m_iGalvanostat = m_iGalvanostat;
    results.m_iSecondChannel = m_iSecondChannel;
    results.m_fPotentialOffset = m_fPotentialOffset;
    // Slots 0 and 13 are not measured above and carry the zeros from the start of the test.
    for (int i = 0; i < 14; ++i)
        results.m_fOffsets[i] = m_fOffsets[i];
    for (int i = 0; i < 6; ++i)
        results.m_fSensitivity[i] = m_fSensitivity[i];
    for (int i = 0; i < 3; ++i) {
        results.m_fCurrentGain[i] = m_fCurrentGainRatio[i];
        results.m_fPotentialGain[i] = m_fPotentialGainRatio[i];
    }
    results.m_fGalvanostatDiff = m_fGalvanostatDiff;
    // The text is built before the pass check, so it is available even when a passing test shows
    // no dialog.
    m_strReport = results.Report();
    // The normal cursor must be back before the results dialog opens; the scope object would
    // otherwise hold the wait cursor until this method returns.
    waiting.Restore();

    if (m_iPassCheck) {
        // Pass-check mode: the flag stays set only when every limit holds; then no dialog. A
        // test in which a reading failed has not passed, whatever values the readings kept.
        static constexpr float kLimit[6] = { 10, 4, 2, 2, 4, 10 };
        bool pass = !m_bFailShown && std::fabs(m_fPotentialOffset) <= 0.01f;
        for (int r = 1; r <= 6; ++r) {
            pass = pass && std::fabs(m_fOffsets[r]) <= 0.01f;
            if (m_iSecondChannel)
                pass = pass && std::fabs(m_fOffsets[6 + r]) <= 0.01f;
            // The deviation is taken in percent against a limit for each range: a ratio of 1.03 is
            // 3 % off, which passes on range 2 (limit 4) but fails on range 3 (limit 2).
            pass = pass && std::fabs((m_fSensitivity[r - 1] - 1.0f) * 100.0f) <= kLimit[r - 1];
        }
        for (float g : m_fCurrentGainRatio)
            pass = pass && std::fabs((g - 1.0f) * 100.0f) <= 3.0f;
        if (m_fGalvanostatDiff != 0.0f) {
            // The bias step was 2 V, so half the difference should be near 1: a difference of 2.1
            // V gives 1.05 and passes, 2.3 V gives 1.15 and fails.
            const float half = std::fabs(m_fGalvanostatDiff) / 2.0f;
            pass = pass && half >= 0.9 && half <= 1.1;
        }
        // The member is both request and answer: set on entry to ask for the check, and
        // overwritten with its outcome. A failed check goes on to the dialog.
        m_iPassCheck = pass ? 1 : 0;
        if (pass)
            return;
    }
    (void)results.DoModal();
}
