/*
 * Simulates three motorised stages behind a relay: Apply decodes a frame, changes the stored
 * positions at once and queues the reply for the moment the motion would have ended. A relayed
 * instruction goes through Execute, once per addressed stage, while a repeated step goes to
 * Approach, which walks one stage until the tip meets its contact position. Both work on the same
 * positions, held in whole microsteps. Produce hands over the queued bytes that have fallen due
 * and NextDueMs tells when the next ones will, so both must use the clock that Apply was given.
 */
#include "ZaberStages.h"

#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr int kCmdRelay = 73;
constexpr int kCmdRelayRepeat = 79;
constexpr int kErrorReply = 255;
constexpr std::int32_t kErrorBadCommand = 64;

std::int32_t Steps(double um)
{
    // Rounds to the nearest microstep: the travel of 55000 um becomes 554331.
    return static_cast<std::int32_t>(std::lround(um / ZaberStages::kMicrostepUm));
}

std::int32_t Data(std::uint16_t low, std::uint16_t high)
{
    // The words are joined unsigned, so the shift cannot overflow a signed type; 0xFFFF and 0xFFFF
    // give -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

} // namespace

ZaberStages::ZaberStages(const std::array<double, 3>& startUm, double speed, bool silent)
    : m_speed(speed > 0 ? speed : 1.0)
    , m_silent(silent)
{
    for (int a = 0; a < 3; ++a) {
        m_pos[a] = Steps(startUm[a]);
        m_contact[a] = Steps(a == 2 ? startUm[a] - kContactAheadUm : startUm[a] + kContactAheadUm);
    }
}

void ZaberStages::Queue(std::vector<std::uint8_t> bytes, std::int64_t nowMs, double ms)
{
    // Replies leave in order, each after the instruction before it has been done.
    const std::int64_t from = m_pending.empty() ? nowMs : std::max(nowMs, m_pending.back().dueMs);
    // Rounding up keeps a reply from leaving before its motion ends: 7 ms at m_speed 2 becomes 4
    // ms. Due times never decrease along the queue, which Produce relies on when it looks only at
    // the front.
    m_pending.push_back({ from + static_cast<std::int64_t>(std::ceil(ms / m_speed)), std::move(bytes) });
}

std::vector<std::uint8_t> ZaberStages::Execute(int device, int command, std::int32_t data, double& moveUm)
{
    // device must be 1 to 3 here, as it indexes the arrays; Apply expands 0 into a loop and drops
    // higher numbers.
    const int a = device - 1;
    const std::int32_t top = Steps(kTravelUm);
    std::int32_t& pos = m_pos[a];
    const std::int32_t before = pos;
    std::int32_t replyData = pos;
    switch (command) {
    case 1:
        pos = 0;
        replyData = pos;
        break;
    case 2:
        replyData = device;
        break;
    case 20:
        pos = std::clamp(data, 0, top);
        replyData = pos;
        break;
    case 21:
        // The sum is taken in 64 bits because a large data could overflow 32 bits before the
        // clamp.
        pos = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(pos) + data, 0, top));
        replyData = pos;
        break;
    case 23:
    case 36:
    case 60:
        break;
    case 45:
        pos = data;
        replyData = pos;
        break;
    case 22:
        replyData = data;
        break;
    case 40:
    case 41:
    case 42:
    case 43:
        m_settings[a][command - 40] = data;
        replyData = data;
        break;
    case 48:
        m_alias[a] = data;
        replyData = data;
        break;
    case 50:
        replyData = 5020;
        break;
    case 51:
        replyData = 600;
        break;
    case 52:
        replyData = 120;
        break;
    case 53:
        // Here data names the setting to read: 42 reads index 2, and a number outside 40 to 45
        // gives 0.
        replyData = data >= 40 && data <= 45 ? m_settings[a][data - 40] : 0;
        break;
    default: {
        // An unknown command is answered with 255 in the command's place and 64 as data; moveUm
        // stays as it was, so the error adds no delay.
        std::vector<std::uint8_t> error = { static_cast<std::uint8_t>(device), kErrorReply };
        const auto code = LittleEndian(static_cast<std::uint32_t>(kErrorBadCommand), 4);
        error.insert(error.end(), code.begin(), code.end());
        return error;
    }
    }
    // The longest move is kept, so a command to all stages is answered when the slowest has
    // arrived.
    moveUm = std::max(moveUm, std::abs(static_cast<double>(pos) - before) * kMicrostepUm);
    std::vector<std::uint8_t> reply = { static_cast<std::uint8_t>(device), static_cast<std::uint8_t>(command) };
    const auto bytes = LittleEndian(static_cast<std::uint32_t>(replyData), 4);
    reply.insert(reply.end(), bytes.begin(), bytes.end());
    return reply;
}

void ZaberStages::Approach(
    int axis, std::int32_t step, int repeat, const Stage* piezo, std::int64_t nowMs, Outcome& out)
{
    // The probe's tip stands ahead of the stage by the piezo's extension: X and Y forwards, Z
    // downwards. The stage steps until the tip reaches the sample or the steps run out.
    const double direction = axis == 2 ? -1.0 : 1.0;
    const double extension = piezo ? piezo->PiezoExtensionShare(axis) * kPiezoReachUm : 0.0;
    const auto touching = [&](std::int32_t at) {
        // Multiplying by direction turns both cases into one test. For X starting at 0 the contact
        // is microstep 5039; a piezo share of 1 adds 86 um, about 867 microsteps, so the tip
        // touches from 4173 on. Steps of 100 then need 42 repeats, which take 84 ms at m_speed 1.
        return direction * (at * kMicrostepUm + direction * extension - m_contact[axis] * kMicrostepUm) >= 0.0;
    };
    const std::int32_t top = Steps(kTravelUm);
    int steps = 0;
    bool touched = touching(m_pos[axis]);
    while (!touched && steps < repeat && step != 0) {
        const std::int64_t next = static_cast<std::int64_t>(m_pos[axis]) + step;
        // A step that would leave the travel is not taken in part: the stage stays where the last
        // whole step left it.
        if (next < 0 || next > top)
            break;
        m_pos[axis] = static_cast<std::int32_t>(next);
        ++steps;
        touched = touching(m_pos[axis]);
    }
    out.notes.push_back({ "steps", steps });
    out.notes.push_back({ "position", m_pos[axis] });
    out.notes.push_back({ "touches", touched ? 1 : 0 });
    Queue({ static_cast<std::uint8_t>(touched ? 0 : 1) }, nowMs, steps * kApproachStepMs);
}

bool ZaberStages::Apply(const Frame& frame, std::int64_t nowMs, const Stage* piezo, Outcome& out)
{
    const auto& w = frame.words;
    const bool relay = frame.code == kCmdRelay && w.size() == 3;
    const bool repeat = frame.code == kCmdRelayRepeat && w.size() == 4;
    // The exact lengths matter because Stage::ApplyProbeFrame also answers code 79, but with six
    // words or more.
    if (!relay && !repeat)
        return false;
    const auto& instruction = relay ? w : std::vector<std::uint16_t>(w.begin() + 1, w.end());
    // The low byte is the device and the high byte the command: 0x1401 is command 20 for device 1.
    const int device = instruction[0] & 0xFF;
    const int command = instruction[0] >> 8;
    const std::int32_t data = Data(instruction[1], instruction[2]);
    out.notes.push_back({ "device", device });
    out.notes.push_back({ "command", command });
    out.notes.push_back({ "data", data });
    if (repeat) {
        // Device 0 is refused too, since an approach steps a single axis. Status 2 goes straight
        // into the reply, not through the queue.
        if (m_silent || device < 1 || device > 3) {
            // The relay finds no stage to step.
            out.reply = { 2 };
            return true;
        }
        Approach(device - 1, data, w[0], piezo, nowMs, out);
        return true;
    }
    if (m_silent || device > 3)
        return true;
    // Device 0 addresses every stage; the relay passes on the first stage's reply.
    double moveUm = 0;
    std::vector<std::uint8_t> reply;
    for (int d = device == 0 ? 1 : device; d <= (device == 0 ? 3 : device); ++d) {
        auto one = Execute(d, command, data, moveUm);
        if (reply.empty())
            reply = std::move(one);
    }
    // Execute has no case for command 0 and builds an error reply, which is dropped here.
    if (command == 0)
        return true;
    // A move of 1000 um delays the reply by 500 ms, before Queue divides by m_speed.
    Queue(std::move(reply), nowMs, moveUm / kSpeedUmPerS * 1000.0);
    return true;
}

void ZaberStages::Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out)
{
    while (!m_pending.empty() && m_pending.front().dueMs <= nowMs) {
        out.insert(out.end(), m_pending.front().bytes.begin(), m_pending.front().bytes.end());
        m_pending.pop_front();
    }
}

std::int64_t ZaberStages::NextDueMs() const
{
    // -1 means that no reply is waiting.
    return m_pending.empty() ? -1 : m_pending.front().dueMs;
}

} // namespace ecinst
