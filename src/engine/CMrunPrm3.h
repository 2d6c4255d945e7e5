// "Run External Trigger Waiting": the prompt before a run that waits for the instrument's
// external trigger. SendCommand(frame::ArmTrigger) arms the trigger; the instrument's 0 byte ends the prompt
// with OK. "&Resume" cancels the armed trigger (the escape byte) and goes on at once; "&End Run"
// ends the sequence. A link that hangs up ends the wait at once with kLinkLost.
#pragma once

#include "engine/CMrunPrm2.h"
#include "link/CComLink.h"

class CMrunPrm3 : public CMrunPrm2
{
public:
    static constexpr int kResource = 330;
    /// The result of a prompt whose link hung up while it waited.
    static constexpr int kLinkLost = 3;

    CMrunPrm3();

    /// The command on the prompt's own link: its model, the handshake and, when the instrument
    /// answered, the code word (101 with an empty count word). 1 when it was sent; a failed
    /// handshake sends nothing and the prompt still opens.
    int SendCommand(int code);

    CComLink m_link;
    int m_iModel = 1960;

protected:
    /// "&Resume": the escape byte, then OK.
    void OnOK() override;
    /// The trigger notice first, then the seconds waited.
    void OnTimer(int timerId) override;
};
