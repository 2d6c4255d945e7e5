/*
 * Drives the cell, gas, stirring and drop actions of this dialog directly over the dialog's own
 * link. Each handler first pulls the typed values in or checks that Cell On is allowed, then
 * stores any data word in a member and sends the code that uses it. Timed actions wait in a modal
 * prompt between their on and off codes. The capacitor handlers only settle the on/off state, by
 * button or by rule, and refresh its display.
 */
#include "control/inactive/dialogs/CCell22B.h"

#include "control/CPurgePrm.h"
#include "control/CStirPrm.h"
#include "control/cellactions.h"
#include "engine/CDropPrm.h"
#include "link/framecodes.h"
#include "platform/clock.h"

#include <algorithm>
#include <bit>

namespace {

/// One unit above 20/65536 V in single precision: the step of the 20 V DAC.
const float kDacStep = std::bit_cast<float>(0x39A00001u);

// Only the top needs a cap: +10 V on E1 works out at about 65536.1, one more than 16 bits hold. At
// the other end -10 V gives about 0.1, which truncates to 0.
int Capped(double word)
{
    return static_cast<int>(std::min(word, 65535.0));
}

} // namespace

int CCell22B::E1Word(float e)
{
    // The step is a hair over 20/65536 V, so exact voltages land just below a whole word. 5 V
    // gives 49151.998, and the added 0.1 makes it 49152 where truncation alone would give 49151.
    return Capped(e / kDacStep + 32768.0 + 0.1);
}

int CCell22B::E2Word(float e)
{
    // The sign is reversed against E1: 1 V gives 29491 here and 36044 there, on either side of
    // 32768.
    return Capped(32768.0 - e / kDacStep + 0.1);
}

CCell22B::CCell22B()
    : CCellLinked({ kResource,
                    2100,
                    10.0f,
                    true,
                    { 332, 333, 1016, 1017, 322, 329, 326, 330, 351, 324, 327, 335, 278, 334, 1000, 1178, 1205, 1263 },
                    true,
                    true,
                    CapRule::Galvanostatic,
                    true,
                    true },
                  true)
{
    m_bE1On = 1;
}

bool CCell22B::OnInitDialog()
{
    Dialog::OnInitDialog();
    ShowPairs(false);
    return true;
}

// The pause follows whether or not the command succeeded; callers look at the link flag
// themselves.
void CCell22B::SendAndWait(int code, int ms)
{
    SendCommand(code);
    plat::SleepMs(ms);
}

void CCell22B::OnCellOn()
{
    if (!CellOnAllowed())
        return;
    m_wSwitch[2] = 1;
    // This first command doubles as the link test, before any potential is loaded or connected.
    SendAndWait(93, 3);
    if (!m_bLinkOk) {
        cellactions::ReportLinkFailed();
        return;
    }
    m_wCode0 = 0;
    SendAndWait(0, 2);
    m_wCode9 = 0;
    SendAndWait(9, 2);
    m_wSwitch[1] = 1;
    SendAndWait(92, 3);
    m_wCode74 = 1;
    SendAndWait(74, 3);
    // E1 and E2 run in opposite senses: +10 V on E1 and -10 V on E2 both give 65535.
    if (m_bE1On) {
        // The DAC word goes out before switch 91, so E1 is already at its value when the switch
        // closes.
        m_wE1 = E1Word(m_fE1);
        SendAndWait(3, 3);
        m_wSwitch[0] = 1;
        SendAndWait(91, 3);
    }
    if (m_bE2On) {
        m_wSwitch[3] = 1;
        m_wE2 = E2Word(m_fE2);
        SendAndWait(4, 3);
        SendAndWait(94, 3);
    }
    RunCellOnPrompt();
    // Code 1 goes first and code 74 is then returned to 0, undoing its setting from the start. The
    // switch states are cleared in memory only, ready for the next run.
    SendAndWait(1, 5);
    m_wCode74 = 0;
    SendAndWait(74, 3);
    std::fill(std::begin(m_wSwitch), std::end(m_wSwitch), 0);
}

void CCell22B::GasAction(int seconds, int firstOn, int secondOn, bool purgePrompt)
{
    CPurgePrm purge;
    CStirPrm stir;
    // Both prompts are built and filled, but only the one chosen here is shown; the reference lets
    // the rest of the method treat them alike.
    plat::Dialog& prompt = purgePrompt ? static_cast<plat::Dialog&>(purge) : static_cast<plat::Dialog&>(stir);
    purge.m_iTotal = purge.m_iRemaining = seconds;
    stir.m_iTotal = stir.m_iRemaining = seconds;
    SendCommand(firstOn);
    if (m_bStirPurgeTogether)
        SendCommand(secondOn);
    if (!m_bLinkOk) {
        cellactions::ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
    // Each off code is its on code plus one: 31 is ended by 32 and 33 by 34.
    SendCommand(firstOn + 1);
    if (m_bStirPurgeTogether)
        SendCommand(secondOn + 1);
}

void CCell22B::OnPurge()
{
    // The typed values must be read first, since the time is tested right after; 0 seconds does
    // nothing.
    if (UpdateData(true) && m_nPurgeTime != 0)
        GasAction(m_nPurgeTime, 31, 33, true);
}

void CCell22B::OnStir()
{
    if (UpdateData(true) && m_nStirTime != 0)
        GasAction(m_nStirTime, 33, 31, false);
}

void CCell22B::OnCollect()
{
    if (!UpdateData(true))
        return;
    CDropPrm prompt;
    prompt.m_iModel = m_nModel;
    prompt.m_iTotal = m_nDrops;
    // One drop is knocked at once, below, so 4 drops leave 3 for the prompt.
    prompt.m_iRemaining = m_nDrops - 1;
    prompt.m_fInterval = m_fDropInterval;
    SendCommand(frame::KnockDrop);
    if (m_nDrops <= 1)
        return;
    if (!m_bLinkOk) {
        cellactions::ReportLinkFailed();
        return;
    }
    (void)prompt.DoModal();
}

void CCell22B::OnCapacitorOn()
{
    if (!UpdateData(true))
        return;
    m_bCapOn = 1;
    // In automatic mode the rule's answer replaces the button's choice; the argument tells the
    // rule which button was pressed.
    if (m_bCapAutomatic)
        m_bCapOn = CapacitorRule(true);
    ShowCapacitor();
}

void CCell22B::OnCapacitorOff()
{
    if (!UpdateData(true))
        return;
    m_bCapOn = 0;
    if (m_bCapAutomatic)
        m_bCapOn = CapacitorRule(false);
    ShowCapacitor();
}

void CCell22B::OnCapacitorAutomatic()
{
    // With the automatic box cleared, the capacitor keeps its present state.
    if (!UpdateData(true) || !m_bCapAutomatic)
        return;
    m_bCapOn = CapacitorRule(false);
    ShowCapacitor();
}
