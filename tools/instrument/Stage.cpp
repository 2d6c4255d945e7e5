// The scanning-probe stage: stepper moves in time, position replies, the controller's store and
// transfers, the piezo DACs and the closed-loop controller.
#include "Stage.h"

#include "InstrumentState.h"
#include "ReplyWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ecinst {

namespace {

// X; Y and Z follow as 64 and 65, so Apply gets the axis from code - kCmdPiezoX.
constexpr int kCmdPiezoX = 63;
constexpr int kCmdRamp = 78;
constexpr int kCmdLoop = 90;
constexpr int kCmdMemoryRead = 112;
constexpr int kCmdWaveTable = 130;
constexpr int kCmdIncrementMove = 132;
constexpr int kCmdStepperMove = 133;
constexpr int kCmdStepperPosition = 134;
constexpr int kCmdStoreRead = 135;
constexpr int kCmdStoreWrite = 136;
constexpr int kCmdStepperDacs = 140;
constexpr int kCmdMemoryWriteProbe = 111;

// The piezo calibration records in instrument memory: X at 88, Y at 96, Z at 104, 8 bytes each.
constexpr int kPiezoRecords = 88;
constexpr int kPiezoRecordBytes = 8;

// The memory transfer's sync bytes, each echoed; after the last the controller says it is ready.
constexpr std::uint8_t kSync[4] = { 90, 170, 0, 255 };

// The low word comes first: words 1, 2 give 0x00020001 = 131073. The caller must have made sure
// that w[low + 1] exists.
std::uint32_t Word32(const std::vector<std::uint16_t>& w, int low)
{
    return static_cast<std::uint32_t>(w[low]) | (static_cast<std::uint32_t>(w[low + 1]) << 16);
}

} // namespace

// Each name changes one field and leaves the others, so repeated calls add faults up. A value that
// is refused leaves the configuration as it was.
bool ParseStageFault(const std::string& name, StageConfig& config)
{
    if (name == "busy1" || name == "busy2")
        config.busyReplies = name == "busy1" ? 1 : 2;
    else if (name == "pos65535")
        config.noPosition = true;
    else if (name == "status33")
        config.status33 = true;
    else if (name == "no-controller")
        config.noController = true;
    else if (name == "answer90")
        config.answer90 = true;
    else if (name == "erased")
        config.erased = true;
    else if (name == "silent-after-133")
        config.silentAfter133 = true;
    else if (name == "no-echo")
        config.noEcho = true;
    else if (name == "pos65534")
        config.alwaysBusy = true;
    else if (name == "silent")
        config.silentMoves = true;
    else if (name == "limit")
        config.inchwormLimit = true;
    else if (name.rfind("adc-offset=", 0) == 0) {
        const std::string value = name.substr(11);
        double volts = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), volts);
        // The end pointer must reach the end of the text, so "1.5V" is refused. The range test is
        // written negated because a parsed NaN fails every comparison and is refused that way too.
        if (ec != std::errc() || ptr != value.data() + value.size() || !(std::fabs(volts) <= 10.0))
            return false;
        config.adcOffsetV = volts;
    }
    else if (name == "silent-stage")
        config.silentStage = true;
    else if (name.rfind("verify-off=", 0) == 0) {
        const std::string value = name.substr(11);
        double percent = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), percent);
        if (ec != std::errc() || ptr != value.data() + value.size() || !(percent >= 0 && percent <= 100))
            return false;
        config.verifyOffPercent = percent;
    } else
        return false;
    return true;
}

Stage::Stage(StageConfig config)
    : m_config(config)
{
    for (int a = 0; a < 3; ++a)
        m_posNm[a] = m_config.startUm[a] * 1000.0;
    // Counted down by the position query, while the configuration keeps the original number.
    m_busyLeft = m_config.busyReplies;
    InitProbeController();
    // A stored calibration of gain 1, offset 0 and factor 1 for every DAC; erased: all 255.
    for (int d = 0; d < 8; ++d) {
        m_calibration[3 * d] = m_config.erased ? 0xFFFF : 32768;
        m_calibration[3 * d + 1] = m_config.erased ? 0xFFFF : 0;
        m_calibration[3 * d + 2] = m_config.erased ? 0xFFFF : 32768;
    }
}

// A move running on this axis is dropped without an end byte. Left active, it would still decide
// PositionNm, and Produce would later overwrite the placed position with the move's target.
void Stage::Place(int axis, double nm)
{
    if (m_move.active && m_move.axis == axis)
        m_move.active = false;
    m_posNm[axis] = std::clamp(nm, 0.0, kTravelNm);
}

// During a move m_posNm still holds the starting point, and the position is worked out from the
// clock: 0 to 1000 nm in 200 ms stands at 250 nm after 50 ms.
double Stage::PositionNm(int axis, std::int64_t nowMs) const
{
    if (!m_move.active || m_move.axis != axis)
        return m_posNm[axis];
    // A move that is due but not yet collected by Produce already counts as arrived. The second
    // test keeps a move of zero duration out of the division below.
    if (nowMs >= m_move.endMs || m_move.endMs <= m_move.startMs)
        return m_move.toNm;
    const double f = static_cast<double>(nowMs - m_move.startMs) / static_cast<double>(m_move.endMs - m_move.startMs);
    return m_move.fromNm + (m_move.toNm - m_move.fromNm) * f;
}

// The first word carries twice the distance inside the period, offset by 32768, the second the
// number of whole periods. At 40000 nm with a period of 16000 that is 2 periods and 8000 nm, so
// 48768 and 2. With that period the first word ends at 64766, clear of the special values 65534
// and 65535.
std::vector<std::uint8_t> Stage::PositionReply(int axis, std::int64_t nowMs) const
{
    std::uint32_t w0 = 65535;
    std::uint32_t w1 = 0;
    if (!m_config.noPosition) {
        const double nm = std::round(PositionNm(axis, nowMs));
        // Rounding down, not towards zero, keeps the remainder positive below zero as well: -1000
        // nm is period -1 (sent as 65535) with 15000 nm inside.
        const double periods = std::floor(nm / m_periodNm);
        const double inside = nm - periods * m_periodNm;
        w0 = 32768 + static_cast<std::uint32_t>(inside * 2.0);
        w1 = static_cast<std::uint32_t>(static_cast<std::int32_t>(periods)) & 0xFFFF;
    }
    std::vector<std::uint8_t> out = LittleEndian(w0, 2);
    const auto high = LittleEndian(w1, 2);
    out.insert(out.end(), high.begin(), high.end());
    return out;
}

// Settles the whole move in advance: target, end byte and end time. Nothing is sent here; Produce
// delivers the result once the end time has come.
void Stage::StartMove(int axis, double distanceNm, double speedNmPerS, bool report, std::int64_t nowMs, Outcome& out)
{
    Move move;
    move.active = true;
    move.axis = axis;
    move.fromNm = m_posNm[axis];
    move.toNm = move.fromNm + distanceNm;
    move.report = report;
    move.silent = m_config.silentAfter133 || m_config.silentMoves;
    // The travel's ends stop the motor: it halts at the end it runs into, or at once when it
    // stands beyond it already.
    if (distanceNm > 0 && move.toNm > kTravelNm) {
        // From 49999000 nm a move of +5000 ends at 50000000 with end byte 1. The travel time is
        // taken from this shortened way, so the limit is reported when it is reached.
        move.toNm = std::max(move.fromNm, kTravelNm);
        move.endByte = 1;
    } else if (distanceNm < 0 && move.toNm < 0) {
        move.toNm = std::min(move.fromNm, 0.0);
        move.endByte = 2;
    }
    // Comes after the limit checks so that 33 replaces their end byte. With the target at the
    // start the travel time is zero and the move is due at once.
    if (m_config.status33) {
        move.toNm = move.fromNm;
        move.endByte = 33;
    }
    // A speed of 0 makes the move due at once instead of dividing by zero. Otherwise 1000000 nm at
    // 100000 nm/s take 10 s, or 1000 ms with a speed factor of 10; rounding up gives even a tiny
    // way 1 ms.
    const double seconds = speedNmPerS > 0 ? std::fabs(move.toNm - move.fromNm) / speedNmPerS : 0.0;
    move.startMs = nowMs;
    move.endMs = nowMs + static_cast<std::int64_t>(std::ceil(seconds * 1000.0 / m_config.speed));
    out.notes.push_back({ "axis", axis + 1 });
    out.notes.push_back({ "distance_nm", distanceNm });
    out.notes.push_back({ "target_nm", move.toNm });
    out.notes.push_back({ "travel_ms", static_cast<double>(move.endMs - move.startMs) });
    m_move = move;
}

void Stage::SetPiezoWord(int axis, std::uint16_t word)
{
    m_piezoDac[axis] = word;
    // The word spans 0 to 10 V, and 0.5 to 9.5 V of it become 0 to 1: word 32768 is about 5 V, a
    // share of 0.5. Words outside that band are held at the ends.
    m_driveShare[axis] = std::clamp((word * 10.0 / 65535.0 - 0.5) / 9.0, 0.0, 1.0);
}

// Unlike Place, this leaves a running move active.
void Stage::StepAxis(int axis, double nm)
{
    m_posNm[axis] = std::clamp(m_posNm[axis] + nm, 0.0, kTravelNm);
}

void Stage::Stop(std::int64_t nowMs)
{
    if (!m_move.active)
        return;
    // The position must be read before the move is cleared, since PositionNm would then return the
    // starting point. A move already due but not yet produced loses its end byte here.
    m_posNm[m_move.axis] = std::round(PositionNm(m_move.axis, nowMs));
    m_move.active = false;
}

// Sends the end byte, then four position bytes if the move asked for them; a move ended by 33
// never sends a position.
void Stage::Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out)
{
    if (!m_move.active || nowMs < m_move.endMs)
        return;
    // Stored before the reply is built, because PositionReply reads m_posNm once the move is
    // inactive. A silent move is stored as well, so a later position query shows its target.
    m_posNm[m_move.axis] = m_move.toNm;
    m_move.active = false;
    if (m_move.silent)
        return;
    out.push_back(static_cast<std::uint8_t>(m_move.endByte));
    if (m_move.report && m_move.endByte != 33) {
        const auto position = PositionReply(m_move.axis, nowMs);
        out.insert(out.end(), position.begin(), position.end());
    }
}

// Silent moves have a due time too: Produce has to run for them so that their target is stored. -1
// means nothing is due.
std::int64_t Stage::NextDueMs() const
{
    return m_move.active ? m_move.endMs : -1;
}

// The offset is a share of the calibrated span, not of the count: with limits 100000 and 4100000,
// 5 % adds 200000, so a held 1000000 reads 1200000. The clamp keeps the result within the three
// bytes that are sent.
std::uint32_t Stage::SensorReading(int axis) const
{
    const double span = static_cast<double>(m_sensorMax[axis]) - static_cast<double>(m_sensorMin[axis]);
    const double off = span * m_config.verifyOffPercent / 100.0;
    return static_cast<std::uint32_t>(std::clamp(m_sensor[axis] + off, 0.0, 16777215.0));
}

// Starts the handshake that Raw carries on. The sync bytes are awaited one at a time; the payload
// length is only kept here and is asked for after the last of them.
void Stage::BeginTransfer(int bytes, int code, Outcome& out)
{
    m_transfer = Transfer::Sync;
    m_syncStep = 0;
    m_transferBytes = bytes;
    m_transferCode = code;
    out.expectRaw = 1;
    out.untimed = true;
}

// Runs the transfer in two phases, four sync bytes and then one block of data. A wrong sync byte
// ends the transfer unhandled, and the host has to start again with the command.
void Stage::Raw(const std::vector<std::uint8_t>& bytes, std::int64_t, Outcome& out)
{
    if (m_transfer == Transfer::Sync) {
        // Step 1 is the 170, the byte that the no-echo fault leaves unanswered.
        if (bytes.size() != 1 || bytes[0] != kSync[m_syncStep] || (m_config.noEcho && m_syncStep == 1)) {
            m_transfer = Transfer::None;
            out.handled = false;
            return;
        }
        out.reply = { bytes[0] };
        if (++m_syncStep < 4) {
            out.expectRaw = 1;
            return;
        }
        // The last sync byte is thus answered by two bytes, 255 and 1.
        out.reply.push_back(1);
        m_transfer = Transfer::Data;
        out.expectRaw = m_transferBytes;
        return;
    }
    // Cleared before the data is looked at, so a block of the wrong length ends the transfer as
    // well.
    m_transfer = Transfer::None;
    // This command's bytes are passed on before the length check below, in whatever number they
    // came.
    if (m_transferCode == kCmdMemoryWriteProbe) {
        StorePiezoRecord(bytes, out);
        return;
    }
    if (static_cast<int>(bytes.size()) != m_transferBytes) {
        out.handled = false;
        return;
    }
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    if (m_transferCode == kCmdWaveTable) {
        // The table's entries are one period of the position word, two level words after them.
        m_waveTable.assign(words.begin(), words.end());
        // 32004 bytes are 16002 words, which gives a period of 16000. From here on PositionReply
        // codes with the new period; the lower bound of 1 keeps its division valid.
        m_periodNm = std::max(1, static_cast<int>(words.size()) - 2);
        out.notes.push_back({ "table_entries", m_periodNm });
        if (words.size() >= 2) {
            out.notes.push_back({ "level_1", words[words.size() - 2] });
            out.notes.push_back({ "level_2", words[words.size() - 1] });
        }
    } else {
        for (std::size_t k = 0; k < words.size() && k < m_calibration.size(); ++k)
            m_calibration[k] = words[k];
        out.notes.push_back({ "calibration_words", static_cast<double>(words.size()) });
    }
    out.reply = { 1 };
}

// Needs at least five words, which Apply checks. With no-controller the frame is logged and counts
// as served, but gets no reply and changes nothing.
void Stage::ApplyLoopCommand(const std::vector<std::uint16_t>& w, Outcome& out)
{
    const int sub = w[0];
    out.notes.push_back({ "sub", sub });
    out.notes.push_back({ "flag", w[1] });
    if (m_config.noController)
        return;
    switch (sub) {
    case 0:
        out.reply = { static_cast<std::uint8_t>(m_config.answer90 || m_config.zaber ? 90 : 2) };
        return;
    case 1:
    case 2:
    case 3: {
        // The engine holds a sensor count (flag 3); the panel a position in 2 nm units (flag 1).
        const int axis = sub - 1;
        if (w[1] == 3) {
            m_closedLoop = true;
            // The count is 32 bits on the wire and is cut to the 24 bits that the three-byte
            // sensor replies can carry.
            m_sensor[axis] = Word32(w, 2) & 0xFFFFFF;
            out.notes.push_back({ "count", m_sensor[axis] });
            out.notes.push_back({ "slew", w[4] });
        } else {
            out.notes.push_back({ "track_2nm", w[2] });
        }
        return;
    }
    case 4:
    case 5:
    case 6:
        out.notes.push_back({ "dac", w[2] });
        SetPiezoDrive(sub - 4, w[2]);
        return;
    case 7:
    case 8:
    case 9:
        // Remembered because a later write to the controller's memory names no axis and goes to
        // the one addressed last.
        m_memoryAxis = sub - 7;
        out.reply = LittleEndian(SensorReading(sub - 7), 3);
        return;
    case 15:
    case 16:
    case 17:
        m_memoryAxis = sub - 15;
        out.reply = LittleEndian(SensorReading(sub - 15), 3);
        // The same reading as 7 to 9, filled up to four bytes with a zero.
        out.reply.push_back(0);
        return;
    default:
        // 10 tracking, 11 limits or stop, 12-14 the converter's settings: kept in the log only.
        if (sub == 11)
            m_closedLoop = true;
        // The words are noted as word_1 to word_3, counted from the first one after the flag.
        for (int k = 2; k < 5; ++k)
            out.notes.push_back({ "word_" + std::to_string(k - 1), w[k] });
        return;
    }
}

void Stage::ApplyRamp(const std::vector<std::uint16_t>& w, std::int64_t, Outcome& out)
{
    // Steps, start count (low, high), 16.16 step (low, high), axis 0..2, rate word.
    const int steps = w[0];
    const std::uint32_t start = Word32(w, 1);
    // Taken as signed 32 bits before it is widened, so that ramps can go down: 0xFFFF0000 is -1
    // count a step.
    const std::int64_t step = static_cast<std::int32_t>(Word32(w, 3));
    // An axis word above 2 is treated as Z, which keeps the index inside the arrays.
    const int axis = std::clamp<int>(w[5], 0, 2);
    const double end = static_cast<double>(start) + static_cast<double>(step) * steps / 65536.0;
    m_sensor[axis] = static_cast<std::uint32_t>(std::clamp(end, 0.0, 16777215.0));
    out.notes.push_back({ "axis", axis });
    out.notes.push_back({ "steps", steps });
    out.notes.push_back({ "count", m_sensor[axis] });
    out.reply = { 1 };
}

// The order decides who serves a frame: the probe frames first, then the piezo frames, then the
// stepper frames. A frame whose option is off or whose words do not fit falls through to false and
// is left to the caller.
bool Stage::Apply(const Frame& frame, std::int64_t nowMs, Outcome& out)
{
    const auto& w = frame.words;
    const int code = frame.code;
    // A frame ends any transfer the host left half done.
    m_transfer = Transfer::None;
    if (ApplyProbeFrame(frame, nowMs, out))
        return true;
    // Only the one-word form is the piezo's; the same codes with another word count fall through.
    if (m_config.piezo && code >= kCmdPiezoX && code <= kCmdPiezoX + 2 && frame.count == 1 && w.size() == 1) {
        m_piezoDac[code - kCmdPiezoX] = w[0];
        m_driveShare[code - kCmdPiezoX] = std::clamp((w[0] * 10.0 / 65535.0 - 0.5) / 9.0, 0.0, 1.0);
        // A direct word takes the piezos out of closed loop until a count or the limits are sent
        // again.
        m_closedLoop = false;
        out.notes.push_back({ "piezo_dac", w[0] });
        return true;
    }
    if (m_config.piezo && code == kCmdLoop && w.size() >= 5) {
        ApplyLoopCommand(w, out);
        return true;
    }
    if (m_config.piezo && code == kCmdRamp && w.size() >= 7) {
        ApplyRamp(w, nowMs, out);
        return true;
    }
    if (m_config.piezo && code == kCmdMemoryRead && w.size() >= 2 && w[0] >= kPiezoRecords
        && w[0] < kPiezoRecords + 3 * kPiezoRecordBytes) {
        // Sensor minimum and maximum (3 bytes each) and a word; erased records read 255.
        std::vector<std::uint8_t> memory;
        for (int a = 0; a < 3; ++a) {
            // Both forms must be 8 bytes long (3 + 3 + 2), or the Y and Z records would no longer
            // lie at 96 and 104.
            std::vector<std::uint8_t> record(kPiezoRecordBytes, 0xFF);
            if (!m_config.erased) {
                record = LittleEndian(m_sensorMin[a], 3);
                const auto max = LittleEndian(m_sensorMax[a], 3);
                record.insert(record.end(), max.begin(), max.end());
                record.push_back(0);
                record.push_back(0);
            }
            memory.insert(memory.end(), record.begin(), record.end());
        }
        for (int k = 0; k < w[1]; ++k) {
            // Turns the memory address into an offset in the three records: address 96 is offset
            // 8, the start of Y. A read running past the 24 bytes is filled with 255.
            const int at = w[0] - kPiezoRecords + k;
            out.reply.push_back(at < static_cast<int>(memory.size()) ? memory[at] : 0xFF);
        }
        return true;
    }
    if (!m_config.steppers)
        return false;
    switch (code) {
    case kCmdStepperPosition: {
        if (w.empty() || w[0] < 1 || w[0] > 3)
            return false;
        // The busy count falls by one with each query, so busy2 answers two queries with 65534 and
        // the third with the position. The lower bound of 0 matters for alwaysBusy, which gets
        // here with nothing left to count.
        if (m_busyLeft > 0 || m_config.alwaysBusy) {
            m_busyLeft = std::max(0, m_busyLeft - 1);
            out.reply = { 0xFE, 0xFF, 0, 0 };
            out.notes.push_back({ "busy", 1 });
            return true;
        }
        out.reply = PositionReply(w[0] - 1, nowMs);
        out.notes.push_back({ "position_nm", PositionNm(w[0] - 1, nowMs) });
        return true;
    }
    case kCmdStepperMove: {
        // Axis, steps (low, high), speed (low, high), mode word: 1 positive, 4 report the end.
        if (w.size() < 6 || w[0] < 1 || w[0] > 3)
            return false;
        // Steps and speed are unsigned and taken as nm and nm/s; the direction comes from the mode
        // word alone. Mode 5 moves forward and reports the end position.
        const double steps = Word32(w, 1);
        const double speed = Word32(w, 3);
        const bool positive = (w[5] & 1) != 0;
        StartMove(w[0] - 1, positive ? steps : -steps, speed, (w[5] & 4) != 0, nowMs, out);
        return true;
    }
    case kCmdIncrementMove: {
        // Axis, timer counter, timer mode, multiplier (low, high), increments (low, high), the
        // increment (nm), mode word: increments x increment at one increment per timer period.
        if (w.size() < 9 || w[0] < 1 || w[0] > 3)
            return false;
        // The timer runs from its start value up to 65536, at 1e8 ticks a second. A start of 55536
        // is 10000 ticks, 120000 in mode 1, or 1.2 ms an increment; 1000 increments of 10 nm then
        // cover 10000 nm in 1.2 s.
        double ticks = 65536.0 - w[1];
        if (w[2] == 1)
            ticks *= 12.0;
        else if (w[2] == 2)
            ticks *= std::max<double>(1.0, Word32(w, 3));
        const double count = Word32(w, 5);
        const double nm = count * w[7];
        const double seconds = count * ticks / 1e8;
        const bool positive = (w[8] & 1) != 0;
        // The time is zero only when there are no increments; the speed is then given as 0 and the
        // move is due at once. This command sends the end byte without a position.
        StartMove(w[0] - 1, positive ? nm : -nm, seconds > 0 ? nm / seconds : 0.0, false, nowMs, out);
        return true;
    }
    case kCmdStepperDacs:
        for (std::size_t k = 0; k < w.size() && k < m_dacWords.size(); ++k)
            m_dacWords[k] = w[k];
        return true;
    case kCmdStoreRead:
        for (std::uint16_t word : m_calibration) {
            out.reply.push_back(static_cast<std::uint8_t>(word & 0xFF));
            out.reply.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return true;
    case kCmdStoreWrite:
        // 48 bytes are the 24 words of the store, three for each of the eight DACs.
        BeginTransfer(48, code, out);
        return true;
    case kCmdWaveTable:
        // An odd count could not be split into words, and 6 bytes are the least that leave one
        // table entry beside the two level words.
        if (w.empty() || w[0] < 6 || (w[0] & 1) != 0)
            return false;
        BeginTransfer(w[0], code, out);
        out.notes.push_back({ "bytes", w[0] });
        return true;
    default:
        return false;
    }
}

} // namespace ecinst
