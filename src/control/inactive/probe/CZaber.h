// "Zaber Motor Test Panel" (dialog 540): sends one stage instruction of the 20 the system lists
// to a chosen stage through the instrument, shows the instruction bytes sent and the reply bytes
// received, and a position reply in microsteps and micrometres.
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "platform/Dialog.h"

#include <string>

class CZaber : public plat::Dialog
{
public:
    static constexpr int kResource = 540;

    static constexpr int kIdCommand = 441;
    static constexpr int kIdSend = 1001;
    static constexpr int kIdMotorAll = 203; ///< 203..206 "All", "Motor 1".."Motor 3"
    static constexpr int kIdData = 353;
    static constexpr int kIdUnitUm = 201; ///< 201 "um", 202 "bits/microstep"
    static constexpr int kIdSent[6] = { 354, 355, 356, 357, 358, 359 };
    static constexpr int kIdReceived[6] = { 360, 362, 363, 364, 365, 1200 };
    static constexpr int kIdReplySteps = 1201;
    static constexpr int kIdReplyUm = 361;

    CZaber();

    void OnSendInstruction();
    void EncodeInstruction();
    int SendThroughInstrument();
    /// Reads one reply and shows its first n bytes; 0 when none came (error 4 shown).
    int ReadReply(int shown);
    void ShowReplyData();
    void ShowError(int code);
    /// The bytes of the instruction and of the reply the panel shows for a command.
    static int SentShown(int command);
    static int ReceivedShown(int command);
    static bool ShowsReplyData(int command);

    int m_nUnits = 0;
    std::string m_strSent[6];
    std::string m_strReceived[6];
    std::string m_strReplySteps;
    std::string m_strReplyUm;
    double m_dData = 0;
    int m_nCommandIndex = 4;
    int m_nMotor = 1;
    CPositionerCmd m_cmd;
    CZaberLayer m_zaber;
    int& m_bLinkOk;
    int m_nModel = 2100;
    int m_nCommand = 0;
    int m_nCursor = 1;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
