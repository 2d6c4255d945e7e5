// The stage's answers to the probe-control dialogs: homing to the reverse end (131), contact
// approaches towards the sample's boundary (79), the command after a reset (137), and the
// closed-loop controller's calibration memory that commands 111 and 112 reach at address 0.
#include "InstrumentState.h"
#include "ReplyWriter.h"
#include "Stage.h"

#include <algorithm>
#include <cmath>

namespace ecinst {

namespace {

constexpr int kCmdApproach = 79;
constexpr int kCmdMemoryWrite = 111;
constexpr int kCmdMemoryRead = 112;
constexpr int kCmdHome = 131;
constexpr int kCmdAfterReset = 137;
// The calibration area of the controller beside the motorised stages.
constexpr int kAreaFirst = 244;
constexpr int kAreaLast = 255;

// The boundary stands 1 mm ahead of where each stepper starts; the fully extended piezo reaches
// this far beyond the stepper.
constexpr double kBoundaryAheadNm = 1000.0 * 1000.0;
constexpr double kPiezoReachNm = 86.0 * 1000.0;
// The stored calibration: a range of 86 um in hundredths.
constexpr std::uint32_t kStoredRangeHundredths = 8600;

std::uint32_t Word32(const std::vector<std::uint16_t>& w, int low)
{
    return static_cast<std::uint32_t>(w[low]) | (static_cast<std::uint32_t>(w[low + 1]) << 16);
}

} // namespace

void Stage::InitProbeController()
{
    for (auto& record : m_calibrationArea)
        record.fill(0xFF);
    for (int a = 0; a < 3; ++a) {
        m_boundaryNm[a] = m_posNm[a] + kBoundaryAheadNm;
        auto& record = m_piezoMemory[a];
        record.fill(0xFF);
        if (m_config.erased)
            continue;
        const auto low = LittleEndian(m_sensorMin[a], 3);
        const auto high = LittleEndian(m_sensorMax[a], 3);
        std::copy(low.begin(), low.end(), record.begin());
        std::copy(high.begin(), high.end(), record.begin() + 3);
        record[6] = static_cast<std::uint8_t>(kStoredRangeHundredths % 256);
        record[7] = static_cast<std::uint8_t>(kStoredRangeHundredths / 256);
        m_calibrationArea[2 * a] = record;
    }
}

void Stage::SetPiezoDrive(int axis, std::uint16_t word)
{
    m_piezoDac[axis] = word;
    m_memoryAxis = axis;
    const double volts = word * 10.0 / 65535.0;
    const double share = std::clamp((volts - 0.5) / 9.0, 0.0, 1.0);
    m_driveShare[axis] = share;
    m_sensor[axis] = static_cast<std::uint32_t>(m_sensorMin[axis] + share * (m_sensorMax[axis] - m_sensorMin[axis]));
}

void Stage::StorePiezoRecord(const std::vector<std::uint8_t>& bytes, Outcome& out)
{
    // The controller takes the record without acknowledging it.
    if (bytes.size() != m_piezoMemory[m_memoryAxis].size()) {
        out.handled = false;
        return;
    }
    if (m_config.zaber) {
        std::copy(bytes.begin(), bytes.end(), m_calibrationArea[m_areaAddress - kAreaFirst].begin());
        out.notes.push_back({ "address", m_areaAddress });
        return;
    }
    std::copy(bytes.begin(), bytes.end(), m_piezoMemory[m_memoryAxis].begin());
    out.notes.push_back({ "piezo_axis", m_memoryAxis + 1 });
}

bool Stage::ApplyProbeFrame(const Frame& frame, std::int64_t nowMs, Outcome& out)
{
    const auto& w = frame.words;
    const int code = frame.code;
    if (m_config.zaber && (code == kCmdMemoryWrite || code == kCmdMemoryRead) && w.size() == 2 && w[0] >= kAreaFirst
        && w[0] <= kAreaLast) {
        // The calibration area keeps a record per start address; a record runs at most to 255.
        const int at = w[0] - kAreaFirst;
        if (w[1] < 1 || w[1] > 8)
            return false;
        if (code == kCmdMemoryWrite) {
            if (w[1] != 8)
                return false;
            m_areaAddress = w[0];
            BeginTransfer(8, code, out);
            return true;
        }
        const auto& record = m_calibrationArea[at];
        out.reply.assign(record.begin(), record.begin() + w[1]);
        return true;
    }
    if (m_config.piezo && (code == kCmdMemoryWrite || code == kCmdMemoryRead) && w.size() == 2 && w[0] == 0) {
        if (code == kCmdMemoryWrite) {
            if (w[1] != 8)
                return false;
            BeginTransfer(8, code, out);
            out.notes.push_back({ "piezo_axis", m_memoryAxis + 1 });
            return true;
        }
        if (w[1] != 3 && w[1] != 8)
            return false;
        // A short read starts the next axis; the long one that follows reads the same axis.
        if (w[1] == 3 || m_readAxis < 0)
            m_readAxis = (m_readAxis + 1) % 3;
        const auto& record = m_piezoMemory[m_readAxis];
        out.reply.assign(record.begin(), record.begin() + w[1]);
        out.notes.push_back({ "piezo_axis", m_readAxis + 1 });
        return true;
    }
    if (!m_config.steppers)
        return false;
    switch (code) {
    case kCmdAfterReset:
        return true;
    case kCmdHome: {
        // Axis, distance (low, high), speed (low, high), mode: runs backwards until the reverse
        // end, which it reports with 2.
        if (w.size() < 6 || w[0] < 1 || w[0] > 3)
            return false;
        StartMove(w[0] - 1, -static_cast<double>(Word32(w, 1)), Word32(w, 3), false, nowMs, out);
        return true;
    }
    case kCmdApproach: {
        // Forward until the probe (the stepper and the piezo's extension) touches the boundary:
        // then 0; 1 when the travel ran out first.
        if (w.size() < 6 || w[0] < 1 || w[0] > 3)
            return false;
        const int axis = w[0] - 1;
        const double extension = m_config.piezo ? (m_sensor[axis] - static_cast<double>(m_sensorMin[axis]))
                / std::max(1.0, static_cast<double>(m_sensorMax[axis]) - m_sensorMin[axis]) * kPiezoReachNm
                                                : 0.0;
        const double touchAt = m_boundaryNm[axis] - extension;
        const double distance = Word32(w, 1);
        const double from = m_posNm[axis];
        const bool touches = from + distance >= touchAt;
        StartMove(axis, touches ? std::max(0.0, touchAt - from) : distance, Word32(w, 3), false, nowMs, out);
        if (m_move.endByte != 33)
            m_move.endByte = touches ? 0 : 1;
        out.notes.push_back({ "touches", touches ? 1 : 0 });
        return true;
    }
    default:
        return false;
    }
}

} // namespace ecinst
