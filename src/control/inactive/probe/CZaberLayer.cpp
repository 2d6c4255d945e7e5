/*
 * Turns a stage command and its value into a six-byte instruction, wraps that in a relay frame for
 * the instrument and decodes the six-byte reply. SendZaber runs the whole path: check,
 * EncodeZaberData, SendFrame, ReadZaberReply and, for a position reply, DecodeZaberPosition. The
 * steps share the member fields, so command, device, value and unit must be set before encoding,
 * and encoding must precede sending. Callers may also run the steps one by one.
 */
#include "control/inactive/probe/CZaberLayer.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// A whole number taken by truncation toward zero, held within the signed 32-bit range.
std::int64_t Whole(double x)
{
    // Only a NaN differs from itself. It has to be caught here, because clamping would let it
    // through and its conversion to an integer is undefined.
    if (!(x == x))
        return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    // Clamping comes before the conversion, so 3e9 gives 2147483647 instead of undefined
    // behaviour; -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(std::clamp(x, kMin, kMax)));
}

} // namespace

// Runs parallel to kCommandNames: an entry added or moved here needs the same change there, and
// kCommandCount has to follow.
const int CZaberLayer::kCommands[kCommandCount] = { 0,  1,  2,  20, 21, 22, 23, 36, 40, 41,
                                                    42, 43, 44, 45, 48, 50, 51, 52, 53, 60 };

const char* const CZaberLayer::kCommandNames[kCommandCount] = {
    "0:   Reset",
    "1:   Home",
    "2:   Renumber",
    "20: Move Absolute",
    "21: Move Relative",
    "22: Constant Speed",
    "23: Stop",
    "36: Restore Factory Default",
    "40: Set Mode",
    "41: Set Max Step Time",
    "42: Set Min Step Time",
    "43: Set Acceleration Rate",
    "44: Set Max Extension Lim",
    "45: Set Position",
    "48: Set Alias",
    "50: Return Device ID",
    "51: Return Firmware Version",
    "52: Return Power Sup Volt",
    "53: Return Setting",
    "60: Return Position",
};

int CZaberLayer::CommandIndex(int command)
{
    for (int k = 0; k < kCommandCount; ++k)
        if (kCommands[k] == command)
            return k;
    return -1;
}

// The maximum-extension command is listed in the table but counts as unknown here, so SendZaber
// refuses it.
bool CZaberLayer::IsKnown(int command)
{
    return command != kSetMaxExtension && CommandIndex(command) >= 0;
}

bool CZaberLayer::RepliesPosition(int command)
{
    switch (command) {
    case 20:
    case 21:
    case 23:
    case 36:
    case 45:
    case 60:
        return true;
    default:
        return false;
    }
}

CZaberLayer::CZaberLayer(CPositionerCmd& cmd, std::function<void(int)> error)
    : m_cmd(cmd)
    , m_error(std::move(error))
{ }

void CZaberLayer::EncodeZaberData()
{
    // Distances and positions go as whole microsteps; the settings as the value itself, held
    // within what the stage takes.
    const double steps = m_bMicrosteps ? m_dValue : m_dValue / kMicrostepUm;
    std::int64_t n = 0;
    switch (m_nCommand) {
    case 20:
    case 45:
        // The 64-bit type lets even the smallest 32-bit number be negated without overflow.
        n = std::llabs(Whole(steps));
        break;
    case 21:
        n = Whole(steps);
        break;
    case 22:
    case 40:
        n = Whole(m_dValue);
        break;
    case 41:
    case 42:
    case 43:
        // Held within one byte and never zero: 0 goes as 1 and 300 as 255.
        n = std::clamp<std::int64_t>(Whole(m_dValue), 1, 255);
        break;
    case 48:
        n = std::clamp<std::int64_t>(Whole(m_dValue), 0, 254);
        break;
    case 53:
        n = std::clamp<std::int64_t>(Whole(m_dValue), 40, 45);
        break;
    default:
        n = 0;
        break;
    }
    // A negative number goes as the two's complement of its magnitude.
    const auto word = static_cast<std::uint32_t>(n);
    // The least significant byte goes first: 300 gives 44, 1, 0, 0 and -300 gives 212, 254, 255,
    // 255.
    for (int k = 0; k < 4; ++k)
        m_nData[k] = static_cast<int>((word >> (8 * k)) & 0xFF);
}

// The first word counts the words after it, and each instruction word packs two bytes, the earlier
// one in the low half. Device 2, command 21 and data 300 give 3, 5378, 300, 0.
std::vector<int> CZaberLayer::FrameWords(int code) const
{
    const int instruction[3] = { m_nCommand * 256 + m_nDevice,
                                 m_nData[1] * 256 + m_nData[0],
                                 m_nData[3] * 256 + m_nData[2] };
    if (code == kRelayRepeat)
        return { 4, m_nRepeat, instruction[0], instruction[1], instruction[2] };
    return { 3, instruction[0], instruction[1], instruction[2] };
}

int CZaberLayer::SendFrame(int code)
{
    m_bLinkOk = m_cmd.SendWords(code, FrameWords(code));
    return m_bLinkOk;
}

int CZaberLayer::ReadByteWithin(unsigned ms)
{
    // Zero is a valid byte, so a timeout needs its own value, -1, taken from the link's flag right
    // after the read.
    const int b = m_cmd.m_link.ReadByteTimeout(ms);
    return m_cmd.m_link.m_bTimedOut ? -1 : b;
}

int CZaberLayer::ReadZaberReply()
{
    // The first byte comes when the stage has ended its move; the relay passes the other five
    // right after it.
    for (int k = 0; k < 6; ++k) {
        const int b = ReadByteWithin(k == 0 ? ReplyLimitMs() : kReplyRestMs);
        if (b < 0) {
            // A timeout at any byte withdraws the mark set by the first one. m_nReply may then mix
            // new and old bytes, so it is to be used only after a return of 1.
            m_bPosValid = 0;
            if (m_error)
                m_error(kErrNoResponse);
            return 0;
        }
        if (k == 0)
            m_bPosValid = 1;
        m_nReply[k] = b;
    }
    return 1;
}

int CZaberLayer::ReadApproachStatus()
{
    // A negative repeat count is taken as 0; converted to unsigned as it stands, it would become a
    // huge wait.
    const auto steps = static_cast<unsigned>(std::max(0, m_nRepeat));
    return ReadByteWithin(ReplyLimitMs() + steps * kApproachStepMs);
}

std::int32_t CZaberLayer::ReplyData() const
{
    // Data starts at byte 2, after device and command, lowest byte first. Assembling it unsigned
    // keeps the top shift clear of signed overflow; 212, 254, 255, 255 comes back as -300.
    const std::uint32_t d = static_cast<std::uint32_t>(m_nReply[2]) | (static_cast<std::uint32_t>(m_nReply[3]) << 8)
        | (static_cast<std::uint32_t>(m_nReply[4]) << 16) | (static_cast<std::uint32_t>(m_nReply[5]) << 24);
    return static_cast<std::int32_t>(d);
}

void CZaberLayer::DecodeZaberPosition()
{
    m_fZaberPos = static_cast<float>(ReplyData() * kMicrostepUm);
}

void CZaberLayer::SendZaber(int device, int command, float value)
{
    plat::SleepMs(100);
    m_nCommand = command;
    m_nLastCommand = command;
    m_dValue = value;
    m_nDevice = device;
    // Cleared before the check, so a refused command leaves no data bytes of the previous one.
    for (int& b : m_nData)
        b = 0;
    if (!IsKnown(command)) {
        if (m_error)
            m_error(kErrCommand);
        return;
    }
    if (command == kRenumber)
        m_nDevice = 0;
    EncodeZaberData();
    if (!SendFrame(kRelay)) {
        if (m_error)
            m_error(kErrLink);
        return;
    }
    // The order of the tests matters: a reset is not waited for, and the position is decoded only
    // from a complete reply that carries one. Otherwise m_fZaberPos keeps its last value.
    if (command != kReset && ReadZaberReply() && RepliesPosition(command))
        DecodeZaberPosition();
    plat::SleepMs(100);
}
