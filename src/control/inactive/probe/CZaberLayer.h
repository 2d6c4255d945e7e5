// The instruction layer of the motorised linear stages behind the scanning-probe instruments of
// models 2200 and 2210: one six-byte stage instruction (device, command, 32-bit data) wrapped in
// instrument command 73 (or 79, repeated until contact), the stage's six-byte reply relayed back,
// and the conversions between micrometres and the stages' microsteps. The Zaber-stage probe
// control, its motor test and the motor test panel all send their instructions through it.
#pragma once

#include "control/inactive/probe/CPositionerCmd.h"

#include <cstdint>
#include <functional>
#include <string>

class CZaberLayer
{
public:
    /// Instrument commands that carry an instruction.
    static constexpr int kRelay = 73;
    static constexpr int kRelayRepeat = 79;
    /// One microstep of the stages in micrometres.
    static constexpr double kMicrostepUm = 0.09921875;

    // Stage commands the dialogs use by name.
    static constexpr int kReset = 0;
    static constexpr int kHome = 1;
    static constexpr int kRenumber = 2;
    static constexpr int kMoveAbsolute = 20;
    static constexpr int kMoveRelative = 21;
    static constexpr int kSetMode = 40;
    static constexpr int kSetMaxExtension = 44;
    static constexpr int kReturnPosition = 60;

    /// The stage commands in the order the system lists them, with their names.
    static constexpr int kCommandCount = 20;
    static const int kCommands[kCommandCount];
    static const char* const kCommandNames[kCommandCount];
    /// Index of a command in that list, -1 for none.
    static int CommandIndex(int command);
    /// The commands the layer sends (every listed one but 44).
    static bool IsKnown(int command);
    /// The commands whose reply carries a position.
    static bool RepliesPosition(int command);

    // Errors the layer raises through the owner's error box.
    static constexpr int kErrLink = 1;
    static constexpr int kErrCommand = 2;
    static constexpr int kErrNoResponse = 4;

    /// The time the first reply byte is awaited: a whole move over the 25 mm or the 50 mm stage.
    static constexpr unsigned kReplyMs25 = 16000;
    static constexpr unsigned kReplyMs50 = 32000;
    /// The five bytes after the first follow it at once; each is awaited this long.
    static constexpr unsigned kReplyRestMs = 2000;
    /// A contact approach (79) is awaited for its steps at this many ms each and one move.
    static constexpr unsigned kApproachStepMs = 20;

    /// cmd carries the owner's link and model; error shows the owner's error box for a code.
    CZaberLayer(CPositionerCmd& cmd, std::function<void(int)> error);

    /// Sends one instruction and reads its reply (100 ms pause before and after); the outcome is
    /// in m_bLinkOk, m_bPosValid and, for position replies, m_fZaberPos.
    void SendZaber(int device, int command, float value);
    /// The four data bytes of the instruction from the command and m_dValue.
    void EncodeZaberData();
    /// Reads one six-byte reply: the first byte within the stage's move time, the others within
    /// kReplyRestMs each. 1 when all six came; otherwise error 4 is shown, m_bPosValid cleared.
    int ReadZaberReply();
    /// m_fZaberPos from the last reply's data bytes.
    void DecodeZaberPosition();
    /// The position (um) in the last reply's data bytes, as a signed microstep count.
    std::int32_t ReplyData() const;

    /// Handshake into m_bLinkOk, then the frame of 73 or 79 with the instruction. Returns m_bLinkOk.
    int SendFrame(int code);
    /// The words after the code word of 73 or 79: count, (repeat,) the three instruction words.
    std::vector<int> FrameWords(int code) const;
    /// One byte awaited up to ms, ended at once when the link is gone; -1 when none came.
    int ReadByteWithin(unsigned ms);
    /// The status byte of a contact approach (79): awaited for the repeat count's steps and one
    /// move; -1 when none came.
    int ReadApproachStatus();
    /// The first reply byte's limit for the stage length.
    unsigned ReplyLimitMs() const { return m_nLength == 1 ? kReplyMs50 : kReplyMs25; }

    CPositionerCmd& m_cmd;
    std::function<void(int)> m_error;

    int m_nDevice = 0;
    int m_nCommand = 0;
    int m_nLastCommand = 0;
    int m_nData[4] = {};
    /// The value of the instruction: micrometres for moves and positions.
    double m_dValue = 0;
    /// Moves and positions given in microsteps instead of micrometres (the test panel's choice).
    int m_bMicrosteps = 0;
    int m_nReply[6] = {};
    float m_fZaberPos = 0.0f;
    int m_bLinkOk = 0;
    int m_bPosValid = 0;
    /// 0 the 25 mm stage, 1 the 50 mm stage.
    int m_nLength = 0;
    /// First parameter word of command 79.
    int m_nRepeat = 0;
};
