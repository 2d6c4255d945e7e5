/*
 * Turns a command code into a frame on the dialog's own link and holds the checks and countdown
 * that a derived Cell On uses around such frames. SendCommand takes the parameter from member
 * fields, so callers fill them first and can read m_bLinkOk afterwards. The layout flag given at
 * construction decides which field some codes carry.
 */
#include "control/inactive/dialogs/CCellLinked.h"

#include "engine/CCleanPrm.h"
#include "platform/ui.h"

CCellLinked::CCellLinked(const Layout& layout, bool layout22B)
    : CCellVariant(layout)
    , m_b22B(layout22B)
{ }

void CCellLinked::SendCommand(int code)
{
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk)
        return;
    m_link.WriteWord(code);
    // -1 marks a code without a parameter, such as 5 in the 22B layout; for it the code word goes
    // out alone, without a count.
    int word = -1;
    switch (code) {
    case 1:
    case 2:
    case 31:
    case 32:
    case 35:
    case 37:
        m_link.WriteWord(0);
        return;
    case 33:
    case 34:
        m_link.WriteWord(1);
        m_link.WriteWord(m_bStirActiveHigh ? 1 : 0);
        return;
    case 0:
        word = m_wCode0;
        break;
    case 3:
        word = m_wE1;
        break;
    case 4:
        word = m_wE2;
        break;
    case 36:
        word = m_b22B ? m_wE1 : m_wE2;
        break;
    case 5:
        word = m_b22B ? -1 : m_wCode5;
        break;
    case 9:
        word = m_b22B ? m_wCode9 : -1;
        break;
    case 74:
        word = m_b22B ? m_wCode74 : -1;
        break;
    case 91:
    case 92:
    case 93:
    case 94:
        // The switch words are indexed from code 91, so code 93 sends m_wSwitch[2].
        word = m_wSwitch[code - 91];
        break;
    default:
        break;
    }
    if (word < 0)
        return;
    m_link.WriteWord(1);
    m_link.WriteWord(word & 0xFFFF);
}

// The controls are read first so that the checks see what is on screen. A time of 0 stops
// silently, while a missing potential gives a beep and a message.
bool CCellLinked::CellOnAllowed()
{
    if (!UpdateData(true) || m_nCellOnTime == 0)
        return false;
    if (!m_bE1On && !m_bE2On) {
        plat::Ui().Beep(plat::BeepKind::Default);
        (void)plat::ShowMessage("No potential is enabled.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
        GotoControl(kIdCellOn);
        return false;
    }
    return true;
}

void CCellLinked::RunCellOnPrompt()
{
    CCleanPrm prompt;
    prompt.m_iTotal = prompt.m_iRemaining = m_nCellOnTime;
    (void)prompt.DoModal();
}
