// The closed-loop controller panel: every button checks the controller's presence once, then
// sends its sub-commands of command 90 with the data words, each after its own handshake.
#include "secm/CCloseLp.h"

#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/ui.h"

#include <cmath>

namespace {

// The converter's DRATE codes for 30000 .. 2.5 samples per second.
constexpr int kRateCodes[16] = { 240, 224, 208, 192, 176, 161, 146, 130, 114, 99, 83, 67, 51, 35, 19, 3 };
// A reply the controller owes at once: the presence byte and the converter codes.
constexpr unsigned kReplyMs = 1000;

} // namespace

// Builds the panel and ties each button to its handler. The order of the two combo lists matters,
// because the handlers work with list positions and not with the texts.
CCloseLp::CCloseLp()
    : plat::Dialog(kResource, "Closed Loop Controller")
{
    BeginGroup("XYZ Position Track");
    AddEdit(kIdTrackX, "X:");
    AddEdit(kIdTrackY, "Y:");
    AddEdit(kIdTrackZ, "Z:");
    AddButton(kIdTrack, "Track");
    AddButton(kIdStop, "Stop");
    EndGroup();
    BeginGroup("DACs Direct Set");
    AddEdit(kIdDacX, "X:");
    AddEdit(kIdDacY, "Y:");
    AddEdit(kIdDacZ, "Z:");
    AddEdit(kIdDacU, "U:");
    AddButton(kIdSetDacs, "Se&t");
    EndGroup();
    BeginGroup("ADS1256 Reading");
    AddEdit(kIdReadX, "X:").ReadOnly();
    AddEdit(kIdReadY, "Y:").ReadOnly();
    AddEdit(kIdReadZ, "Z:").ReadOnly();
    AddButton(kIdRead, "&Read");
    EndGroup();
    BeginGroup("Data Rate and Gain");
    // These sixteen entries run parallel to kRateCodes: "1,000" is index 5 and goes out as 161.
    AddCombo(kIdDataRate, "Data Rate (Hz):")
        .Entries({ "30,000", "15,000", "7,500", "3,750", "2,000", "1,000", "500", "100", "60", "50", "30", "25", "15",
                   "10", "5", "2.5" });
    // OnSetRate sends the list index itself as the gain word, so moving or dropping an entry
    // changes the gain that is requested.
    AddCombo(kIdGain, "Gain:").Entries({ "1", "2", "4", "8", "16", "32", "64", "64" });
    AddCheck(kIdHvFilter, "HV Filter On");
    AddButton(kIdSetRate, "&Set");
    EndGroup();
    AddButton(plat::kIdOk, "OK");

    // Runs a handler only after the controls have been read and accepted. Stop and Read are bound
    // without it, so a bad entry in some field cannot hold them back.
    const auto withValues = [this](void (CCloseLp::*action)()) {
        return [this, action] {
            if (TakeValues())
                (this->*action)();
        };
    };
    OnClicked(kIdTrack, withValues(&CCloseLp::OnTrack));
    OnClicked(kIdStop, &CCloseLp::OnStop);
    OnClicked(kIdSetDacs, withValues(&CCloseLp::OnSetDacs));
    OnClicked(kIdRead, &CCloseLp::OnRead);
    OnClicked(kIdSetRate, withValues(&CCloseLp::OnSetRate));
}

void CCloseLp::DoDataExchange(plat::DataExchange& dx)
{
    // The limits keep the data words within 16 bits: 100 um becomes 50000 and 10 V becomes 65535.
    dx.Float(kIdTrackX, m_fTrack[0], 0.0f, 100.0f);
    dx.Float(kIdTrackY, m_fTrack[1], 0.0f, 100.0f);
    dx.Float(kIdTrackZ, m_fTrack[2], 0.0f, 100.0f);
    dx.Float(kIdDacX, m_fDac[0], 0.0f, 10.0f);
    dx.Float(kIdDacY, m_fDac[1], 0.0f, 10.0f);
    dx.Float(kIdDacZ, m_fDac[2], 0.0f, 10.0f);
    dx.Float(kIdDacU, m_fDac[3], 0.0f, 10.0f);
    dx.Float(kIdReadX, m_fReading[0]);
    dx.Float(kIdReadY, m_fReading[1]);
    dx.Float(kIdReadZ, m_fReading[2]);
    dx.ListIndex(kIdDataRate, m_iDataRate);
    dx.ListIndex(kIdGain, m_iGain);
    dx.Check(kIdHvFilter, m_bHvFilter);
}

bool CCloseLp::TakeValues()
{
    return UpdateData(true);
}

int CCloseLp::DataRateCode(int index)
{
    // An index outside the list falls back to the code of "1,000".
    return index >= 0 && index < 16 ? kRateCodes[index] : kRateCodes[5];
}

int CCloseLp::DataRateWaitMs(int index)
{
    // Waits for indexes 11..15, the rates from 25 down to 2.5 per second; "5" is index 14 and
    // waits 600 ms.
    static constexpr int kSlowWaits[5] = { 120, 180, 300, 600, 1200 };
    return index >= 11 && index <= 15 ? kSlowWaits[index - 11] : 100;
}

float CCloseLp::ConverterVolts(std::uint32_t code, float reference)
{
    // Code 8388608 is 0 V. With a reference of 2 V, code 12582912 gives 1 V and code 0 gives -2 V.
    return (static_cast<float>(code) - 8388608.0f) * reference / 8388608.0f;
}

void CCloseLp::Fail(const char* text)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    GotoControl(kIdTrackX);
}

bool CCloseLp::Send(int sub, int flag)
{
    m_link.m_iModel = m_iInstrumentModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        Fail("Link failed.");
        return false;
    }
    // The 5 counts the words after it. All three data words go out every time, so a sub-command
    // without data repeats what the previous one left in m_iWords.
    for (int word : { 90, 5, sub, flag, m_iWords[0], m_iWords[1], m_iWords[2] })
        m_link.WriteWord(word & 0xFFFF);
    return true;
}

bool CCloseLp::CheckPresence()
{
    // One good answer is remembered for the life of the panel; after a failure the next button
    // asks again.
    if (m_bPresent)
        return true;
    if (!Send(0, 0))
        return false;
    const int reply = m_link.ReadByteTimeout(kReplyMs);
    if (m_link.m_bTimedOut || (reply != 2 && reply != 90)) {
        Fail("Closed loop controller does not exist.");
        return false;
    }
    m_bPresent = 1;
    plat::SleepMs(100);
    return true;
}

void CCloseLp::OnTrack()
{
    if (!CheckPresence())
        return;
    for (int axis = 0; axis < 3; ++axis) {
        // From um to units of 2 nm: 25.5 um is sent as 12750.
        m_iWords[0] = static_cast<int>(m_fTrack[axis] * 1000.0f / 2.0f);
        if (!Send(1 + axis, 1))
            return;
        plat::SleepMs(60);
    }
    // Tracking starts only after all three positions have gone out; a failed link on one axis
    // returns before this.
    Send(10, 0);
}

void CCloseLp::OnStop()
{
    if (CheckPresence())
        Send(11, 0);
}

void CCloseLp::OnSetDacs()
{
    if (!CheckPresence())
        return;
    for (int axis = 0; axis < 3; ++axis) {
        // The cast truncates: 5 V is 32767.5 and goes out as 32767.
        m_iWords[0] = static_cast<int>(m_fDac[axis] * 65535.0f / 10.0f);
        if (!Send(4 + axis, 1))
            return;
        plat::SleepMs(100);
    }
}

void CCloseLp::OnRead()
{
    if (!CheckPresence())
        return;
    for (int axis = 0; axis < 3; ++axis) {
        if (!Send(7 + axis, 0))
            return;
        const float code = m_link.ReadWord24Timeout(kReplyMs);
        if (m_link.m_bTimedOut) {
            Fail("Link failed.");
            return;
        }
        m_fReading[axis] = ConverterVolts(static_cast<std::uint32_t>(code), m_fReference);
        plat::SleepMs(100);
    }
    // The fields are refreshed once all three axes have been read, so a failure part way leaves
    // the old display.
    UpdateData(false);
}

void CCloseLp::OnSetRate()
{
    if (!CheckPresence())
        return;
    // Slow rates need longer pauses after both the rate and the gain: at "2.5" that is 1200 ms
    // after the rate and 1300 ms after the gain.
    const int wait = DataRateWaitMs(m_iDataRate);
    m_iWords[0] = DataRateCode(m_iDataRate);
    if (!Send(12, 1))
        return;
    plat::SleepMs(wait);
    m_iWords[0] = m_iGain;
    if (!Send(13, 1))
        return;
    plat::SleepMs(100);
    plat::SleepMs(wait);
    m_iWords[0] = m_bHvFilter ? 1 : 0;
    if (!Send(14, 1))
        return;
    plat::SleepMs(100);
}
