// The iR Compensation dialog: settings, mode buttons with their refusals, the results shown, and
// the test's own command encoder.
#include "control/CIRComp2.h"

#include "engine/conversions.h"
#include "link/comport.h"
#include "link/instrumentcalibration.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace {

// The index is the message number, and the blank entry 0 lets the codes 2..5 from
// InterruptionRefusal be used directly.
constexpr const char* kIrMessages[] = {
    "",
    "Link failed.",
    "Scan rate should be <= 0.04V/s for Current Iterruption iR Compensation.",
    "Sample interval should be >= 0.025s for Current Iterruption iR Compensation.",
    "Current Iterruption iR Compensation is not available for the given technique or parameters.",
    "Current Iterruption iR Compensation does not work for 2 channel measurements.",
};

} // namespace

CIRComp2::CIRComp2()
    : Dialog(kResource, "iR Compensation")
    , m_fTime(1024, 0.0f)
    , m_fCurrent(1024, 0.0f)
{
    // SetOffsetDac divides by this scale, so it is taken before any test can run.
    TakeDacScale();
    BeginGroup("iR Comp Test Results");
    AddEdit(kIdResistance, "Resistance (ohm) .....").ReadOnly();
    AddEdit(kIdRcConstant, "RC Constant (usec) ..").ReadOnly();
    AddEdit(kIdCompLevelShown, "Comp Level (%) .........").ReadOnly();
    AddEdit(kIdUncompShown, "Uncomp R (ohm) .......").ReadOnly();
    EndGroup();
    AddEdit(kIdTestE, "Test &E (V) .....................");
    AddEdit(kIdStepAmplitude, "&Step Amplitude (V) ....");
    AddEdit(kIdCompLevel, "Comp &Level (%) ..........");
    AddEdit(kIdOvershoot, "O&vershoot (%) ............");
    AddButton(kIdTest, "&Test");
    AddCheck(kIdNextRun, "&iR Compensation for Next Run");
    BeginGroup("iR Comp Enable");
    AddRadios(kIdOnce, { "&Once", "&Always" });
    EndGroup();
    BeginGroup("iR Comp Mode");
    // Takes consecutive ids from kIdAuto on (203, 204, 205), in the order of m_iCompMode;
    // OnInitDialog relies on this when it adds the mode to kIdAuto.
    AddRadios(kIdAuto, { "&Auto", "&Manu", "CI" });
    EndGroup();
    BeginGroup("Manual Compensation");
    AddEdit(kIdManualResistance, "&Resistance (ohm)....");
    EndGroup();
    BeginGroup("Current Interruption iR Comp");
    AddNote("Works for CV when v <=0.04V/s");
    AddNote("or CA and i-t when si >=0.025s");
    AddCombo(kIdCellRc, "Cell RC (usec):");
    EndGroup();
    AddOkCancel();
    OnClicked(kIdTest, &CIRComp2::OnTest);
    OnClicked(kIdNextRun, &CIRComp2::OnNextRun);
    OnClicked(kIdOnce, &CIRComp2::OnOnce);
    OnClicked(kIdAlways, &CIRComp2::OnAlways);
    OnClicked(kIdAuto, &CIRComp2::OnAuto);
    OnClicked(kIdManual, &CIRComp2::OnManual);
    OnClicked(kIdInterruption, &CIRComp2::OnCurrentInterruption);
}

// For r = 3 this gives 0.001, or 0.0001 in accessory mode 3. A result of 0 marks a range without a
// scale, so callers must test for it before dividing.
float CIRComp2::RangeScaleOf(int r, int accessoryMode)
{
    const float scale = r >= 0 && r <= 8 ? static_cast<float>(std::pow(10.0, -r)) : 0.0f;
    return accessoryMode == 3 ? scale / 10.0f : scale;
}

float CIRComp2::RangeScale(int r)
{
    const float scale = RangeScaleOf(r, m_iAccessoryMode);
    // A scale of 0.001 gives 1000 ohm; a range without a scale stores 0 and so avoids a division
    // by zero.
    m_fSensingR = scale != 0.0f ? std::fabs(1.0f / scale) : 0.0f;
    return scale;
}

float CIRComp2::RangeSensitivity(int r)
{
    return r >= 0 && r <= 12 ? static_cast<float>(std::pow(10.0, -r)) : 0.0f;
}

int CIRComp2::FineDacWord(float e)
{
    // 1 V gives 10000 + 32768 = 42768. The added 0.1 keeps a float result just under a whole
    // number from being cut to the word below. There is no clamp: only about -3.2768 to 3.2767 V
    // fits in 16 bits.
    return static_cast<int>(e * 10000.0f + 32768.0f + 0.1f);
}

void CIRComp2::TakeDacScale()
{
    m_fDacScale = static_cast<float>(g_calibration.m_fDacOffsetFactor * engine::kDacScaleFactor);
}

void CIRComp2::SetOffsetDac(float e)
{
    // Fixed point with 16 fraction bits, which the shift then drops: with a scale of 1, 5 V gives
    // 49151.5 and the word 49151. The wide integer is needed because even 0 V yields 32768 * 65536
    // = 2147483648, one more than a 32-bit int holds.
    const double c = (e * 32767.0 / 10.0 / m_fDacScale + 32768.0) * 65536.0 + 0.1;
    m_wOffsetDac = static_cast<int>(static_cast<long long>(c) >> 16);
}

void CIRComp2::SetIrLevel(float x)
{
    // Maps 0..10 onto 0..65535, so 5 gives 32767; values outside that span are not limited here.
    m_wIrLevel = static_cast<int>(x * 65535.0f / 10.0f + 0.1f);
}

void CIRComp2::SetSwitchBits(int range, int a, int b, int c)
{
    // The range fills the low four bits and must stay below 16, while a, b and c are single bits
    // above it: range 3 with a = 1 and c = 1 gives 3 + 16 + 64 = 83.
    m_wSwitchBits = range + 16 * a + 32 * b + 64 * c;
    Send(120, 5);
}

void CIRComp2::WriteWord(int value)
{
    // Keeps the low 16 bits, so -1 goes out as 65535.
    m_link.WriteWord(value & 0xFFFF);
}

void CIRComp2::Send(int code, int sleepMs)
{
    // The result is dropped and the sleep happens even after a failed handshake; m_bLinkOk still
    // tells whether the command went out.
    SendCommand(code);
    if (sleepMs > 0)
        plat::SleepMs(sleepMs);
}

// Each command makes its own handshake, and 0 is returned only when that fails. A listed code is
// followed by the number of its parameters and then the parameters: code 46 sends 46, 1 and
// m_wCompRange. Codes that are not listed go out alone and still return 1.
int CIRComp2::SendCommand(int code)
{
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return 0;
    WriteWord(code);
    if (code > 123)
        return 1;
    std::vector<int> words;
    switch (code) {
    case 0:
        words = { m_wRange };
        break;
    // These codes have no parameters but still send a count of 0, unlike the default case, which
    // sends no count.
    case 1:
    case 2:
    case 35:
    case 38:
    case 39:
    case 47:
    case 48:
    case 62:
    case 65:
        break;
    case 3:
        words = { m_wFineDac };
        break;
    case 4:
        words = { m_wOffsetDac };
        break;
    case 5:
        words = { m_wOffsetDac, m_wModeE2 };
        break;
    case 6:
        words = { m_wPotFilter, m_wConvStage, m_wSigFilter };
        break;
    case 8:
        words = { m_wGainA, m_wGainB, m_wGainC };
        break;
    case 23:
        words = { m_wPoints, m_wTableParam, 0 };
        break;
    case 44:
    case 45:
        words = { m_wFineDac, m_wStepTo, m_wTimer, m_wCountA, m_wSamples, m_wCountB, m_wReadings };
        break;
    case 46:
        words = { m_wCompRange };
        break;
    case 56: {
        // The block has a fixed length of 37 words and is read by position, so slots not set below
        // go out as 0.
        words.assign(37, 0);
        words[9] = m_wTimer;
        // The 32-bit sum is split with its low word first: 70000 goes out as 4464 and 1.
        words[15] = static_cast<int>(m_dwSum & 0xFFFF);
        words[16] = static_cast<int>(m_dwSum >> 16);
        words[17] = m_wPoints;
        words[18] = m_wTableParam;
        words[22] = m_wReadings;
        words[24] = static_cast<int>(m_fSampleCount + 0.001f);
        words[28] = m_wAux1;
        break;
    }
    case 57:
        words = { m_wIrLevel };
        break;
    case 64:
        words = { m_wAccRange1, m_wAccRange2 };
        break;
    case 74:
        words = { m_wDacRange };
        break;
    case 95:
        words = { m_wSwitch95 };
        break;
    case 120:
        words = { m_wSwitchBits };
        break;
    case 123:
        words = { m_wPotGainA, m_wPotGainB, m_wPotGainC };
        break;
    default:
        return 1;
    }
    // The count comes from the list itself, so it cannot disagree with the words that follow.
    WriteWord(static_cast<int>(words.size()));
    for (int w : words)
        WriteWord(w);
    return 1;
}

void CIRComp2::ShowIrError(int message)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    // The bounds protect the table lookup; any other number only beeps.
    if (message >= 1 && message <= 5)
        plat::ShowMessage(kIrMessages[message], "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

int CIRComp2::InterruptionRefusal(bool forButton) const
{
    // The two callers get different rules: technique 1 passes to the scan rate check only when a
    // stored mode is examined on opening, and the two-channel check applies only to the button.
    const int t = m_iTechnique;
    int refusal = -1;
    if (t == 0 || (t == 1 && !forButton))
        refusal = m_fScanRate <= 0.0401f ? -1 : 2;
    else if (t == 4 || t == 11)
        refusal = m_fSampleInterval >= kInterruptionMinInterval - 1e-6f ? -1 : 3;
    else
        refusal = 4;
    // Checked last, so an unsuitable technique or time setting is reported before the second
    // channel.
    if (refusal < 0 && forButton && !m_iSingleChannel)
        refusal = 5;
    return refusal;
}

bool CIRComp2::OnInitDialog()
{
    m_link.m_iModel = m_iModel;
    ResetContent(kIdCellRc);
    AddStrings(kIdCellRc, { "12 usec", "25 usec", "50 usec", "100 usec", "200 usec", "400 usec", "800 usec" });
    // The next-run box shows the stored mode's state; a stored current-interruption mode that
    // cannot work here then falls back to automatic, and the box keeps that state.
    const int nextRun = NextRunBoxState();
    if (m_iCompMode == 2 && InterruptionRefusal(false) >= 0) {
        m_iCompMode = 0;
        m_iAutomatic = 1;
    }
    const bool ok = Dialog::OnInitDialog();
    SetCheck(kIdNextRun, nextRun);
    CheckRadio(kIdOnce, kIdAlways, m_iEnableMode == 1 ? kIdAlways : kIdOnce);
    // The clamp keeps a stored mode outside 0..2 from selecting an id that is not one of these
    // buttons; mode 2 gives 205.
    CheckRadio(kIdAuto, kIdInterruption, kIdAuto + std::clamp(m_iCompMode, 0, 2));
    // The stored results; the RC constant as its number, without the test's ">10000".
    if (m_iTestDone)
        ShowResults(false);
    return ok;
}

void CIRComp2::DoDataExchange(plat::DataExchange& dx)
{
    dx.Float(kIdTestE, m_fTestE, -10.0f, 10.0f);
    dx.Float(kIdStepAmplitude, m_fStepAmplitude, 0.01f, 0.25f);
    dx.Float(kIdCompLevel, m_fCompLevel, 0.0f, 200.0f);
    dx.Float(kIdOvershoot, m_fOvershoot, 0.0f, 100.0f);
    // No limits here, because the bound depends on the current range; CEcDoc::OnIrCompensation
    // lowers too large a value after the dialog closes, when the mode is not automatic.
    dx.Float(kIdManualResistance, m_fManualResistance);
    dx.ListIndex(kIdCellRc, m_iCellRc);
}

int CIRComp2::NextRunBoxState() const
{
    return m_iAutomatic && !m_iTestDone ? 2 : m_iCompNextRun;
}

void CIRComp2::ShowNextRunBox()
{
    SetCheck(kIdNextRun, NextRunBoxState());
}

void CIRComp2::OnOnce()
{
    m_iEnableMode = 0;
}

void CIRComp2::OnAlways()
{
    m_iEnableMode = 1;
}

void CIRComp2::OnNextRun()
{
    // Until a test is done in automatic mode, a click only restores the third state and leaves the
    // stored flag alone.
    if (m_iAutomatic && !m_iTestDone) {
        SetCheck(kIdNextRun, 2);
        return;
    }
    m_iCompNextRun = m_iCompNextRun ? 0 : 1;
    SetCheck(kIdNextRun, m_iCompNextRun);
}

void CIRComp2::OnAuto()
{
    m_iCompMode = 0;
    m_iAutomatic = 1;
    // Clearing the flag means that a later switch to manual starts with the box off. After a
    // finished test both the flag and the box keep their state.
    if (!m_iTestDone) {
        m_iCompNextRun = 0;
        SetCheck(kIdNextRun, 2);
    }
}

void CIRComp2::OnManual()
{
    m_iCompMode = 1;
    // Must change together with m_iCompMode, since the box state here and the document's
    // resistance limit both go by m_iAutomatic.
    m_iAutomatic = 0;
    SetCheck(kIdNextRun, m_iCompNextRun);
}

void CIRComp2::OnCurrentInterruption()
{
    m_iCompMode = 2;
    // A refusal ends in automatic mode even if manual was selected before, and the radio buttons
    // are set again to match.
    if (const int refusal = InterruptionRefusal(true); refusal >= 0) {
        ShowIrError(refusal);
        m_iCompMode = 0;
        m_iAutomatic = 1;
        CheckRadio(kIdAuto, kIdInterruption, kIdAuto);
        return;
    }
    m_iAutomatic = 0;
    SetCheck(kIdNextRun, m_iCompNextRun);
}

void CIRComp2::ShowValue(int id, float value, bool rcLimit)
{
    // With the limit, 12000 shows as ">10000", otherwise as "12000.0". Smaller values get two
    // decimals up to and including 500 and one above: "500.00", "750.0".
    if (rcLimit && value > 10000.0f)
        SetText(id, ">10000");
    else
        SetText(id, plat::Format(value > 500.0f ? "%.1f" : "%.2f", value));
}

void CIRComp2::ShowResults(bool rcLimit)
{
    ShowValue(kIdResistance, m_fMeasuredR, false);
    ShowValue(kIdRcConstant, m_fRcConstant, rcLimit);
    SetText(kIdCompLevelShown, plat::Format("%.1f", m_fLevelReached));
    // The decimals follow the measured resistance, not the value printed, so both resistances show
    // the same precision: 80 beside a measured 800 reads "80.0".
    SetText(kIdUncompShown, plat::Format(m_fMeasuredR > 500.0f ? "%.1f" : "%.2f", m_fUncompR));
}
