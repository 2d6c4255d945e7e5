/*
 * Polls the link on the prompt's timer and closes when the trigger byte comes or the link is gone;
 * otherwise the inherited count of seconds goes on.
 */
#include "engine/CMrunPrm3.h"

#include "link/directcmd.h"

namespace {

constexpr int kEscape = 27;

} // namespace

CMrunPrm3::CMrunPrm3()
    : CMrunPrm2(kResource, "Run External Trigger Waiting", "&Resume")
{ }

int CMrunPrm3::SendCommand(int code)
{
    return SendPromptCommand(m_link, m_iModel, static_cast<unsigned>(code));
}

void CMrunPrm3::OnOK()
{
    m_link.WriteByte(kEscape);
    CMrunPrm2::OnOK();
}

void CMrunPrm3::OnTimer(int timerId)
{
    if (timerId == kTimerId) {
        // Every byte queued is taken: the trigger's notice is a 0, anything else is dropped.
        for (int byte = m_link.ReadByteNoWait(); byte >= 0; byte = m_link.ReadByteNoWait()) {
            if (byte == 0) {
                // Closes directly, not through OnOK, which would send the escape byte after the
                // trigger has already come.
                EndDialog(plat::kIdOk);
                return;
            }
        }
        // Tested after the queue is drained, so a 0 received before a hang-up still ends with OK.
        if (m_link.IsGone()) {
            EndDialog(kLinkLost);
            return;
        }
    }
    CMrunPrm2::OnTimer(timerId);
}
