// "Motor and Piezo Test" (dialog 699), opened by the Zaber-stage probe control's "Motor Test":
// moves one chosen stage to a position or by a distance, resets and homes it, shows where it
// stands, and sets the three piezo high voltages directly.
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"
#include "control/inactive/probe/CZaberLayer.h"
#include "platform/Dialog.h"

class CMptest22B : public plat::Dialog
{
public:
    static constexpr int kResource = 699;

    // Controls.
    static constexpr int kIdAbsTarget = 1457;
    static constexpr int kIdRelTravel = 1456;
    static constexpr int kIdHighVolt[3] = { 1243, 1239, 1454 };
    static constexpr int kIdMotor1 = 201; ///< 201..203 "Motor 1".."Motor 3"
    static constexpr int kIdAbsMove = 1452;
    static constexpr int kIdRelMove = 1451;
    static constexpr int kIdReset = 1344;
    static constexpr int kIdSetHighVolt = 1455;
    static constexpr int kIdPosition = 1453;

    CMptest22B();

    /// Sends the code through the dialog's encoder with its model; m_bLinkOk gets the handshake.
    int SendStageCommand(int code);
    void SendZaber(int device, int command, float value);
    void ShowStageError(int code);
    void ShowPosition();

    void OnAbsoluteMove();
    void OnRelativeMove();
    void OnReset();
    void OnSetHighVoltage();

    // Exchanged values.
    float m_fAbsTarget = 15000.0f;
    float m_fRelTravel = 1000.0f;
    float m_fHighVolt[3] = {};
    int m_nMotor = 0;

    /// The opener's arrow and wait cursors, and the one shown.
    int m_nCursorArrow = 1;
    int m_nCursorWait = 2;
    int m_nCursor = 1;

    CPositionerCmd m_cmd;
    CZaberLayer m_zaber;
    int& m_bLinkOk;
    int& m_bPosValid;
    int m_nModel = 2200;
    int& m_nLength;
    float& m_fZaberPos;
    float m_fTravel = 28000.0f;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    bool Good() const { return m_bLinkOk && m_bPosValid; }
};
