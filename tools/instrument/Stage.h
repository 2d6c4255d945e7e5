// The scanning-probe stage behind the instrument: three stepper motors on their controller (nm
// positions, period-coded position replies, timed moves that stop at the travel's ends, the
// controller's calibration store, waveform table and DAC words), and with the piezo option three
// open-loop piezo DACs and the closed-loop piezo controller (command 90's sub-commands, sensor
// counts, the calibration records at instrument memory 88, 96 and 104, the ramped move 78).
#pragma once

#include "FrameParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ecinst {

struct Outcome;

struct StageConfig
{
    bool steppers = false;   ///< --stage stepper: the three stepper motors
    bool piezo = false;      ///< --stage stepper+piezo: the piezo stages and the closed-loop controller
    std::array<double, 3> startUm{ 0, 0, 0 }; ///< --stage-at: where the steppers stand (controller um)
    double speed = 1.0;      ///< moves pass this much faster (the instrument's --speed)
    // Faults (--fault NAME).
    int busyReplies = 0;      ///< busy1, busy2: the first 134 replies say "busy" (65534)
    bool noPosition = false;  ///< pos65535: every position reply says "no position"
    bool status33 = false;    ///< status33: every stepper move ends with the error byte 33
    bool noController = false;   ///< no-controller: command 90 is never answered
    bool answer90 = false;    ///< answer90: the presence query answers 90 instead of 2
    bool erased = false;      ///< erased: the calibration records and the controller's store read 255
    double verifyOffPercent = 0; ///< verify-off=N: the sensor reads N % of the span beside its target
    bool silentAfter133 = false; ///< silent-after-133: a stepper move never reports its end
    bool noEcho = false;      ///< no-echo: a memory transfer's 170 is not echoed
    bool alwaysBusy = false;  ///< pos65534: every 134 answers "busy" (65534)
    bool silentMoves = false; ///< silent: no move (131, 133, 79; the inchworm's 70-78) ever reports a status
    bool placed = false;      ///< --stage-at was given
    // The inchworm positioner (--stage inchworm; --stage-at then gives clicks from the reverse ends).
    bool inchworm = false;
    bool inchwormLimit = false; ///< limit: a move or calibration runs into its limit switch at once
    double adcOffsetV = 0;      ///< adc-offset=V: the A/D converter's channel 2 reads V at zero input
    // --stage zaber: motorised stages relayed by 73 and 79 (ZaberStages) beside the piezo stages;
    // the closed-loop controller answers its presence with 90 and keeps its calibration at 244-255.
    bool zaber = false;
    bool silentStage = false; ///< silent-stage: the motorised stages never answer
};

/// Parses one --fault name into the configuration; false when it is not a stage fault.
bool ParseStageFault(const std::string& name, StageConfig& config);

class Stage
{
public:
    explicit Stage(StageConfig config);

    /// Frames the stage serves (63-65 with one word, 78, 90, 112 at the piezo records, 130, 132-136,
    /// 140); false for every other frame, which the instrument itself then reads.
    bool Apply(const Frame& frame, std::int64_t nowMs, Outcome& out);
    /// True while the stage waits for raw bytes of a memory transfer.
    bool AwaitsRaw() const { return m_transfer != Transfer::None; }
    void Raw(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs, Outcome& out);
    /// ESC: a running move stops where it is and reports nothing.
    void Stop(std::int64_t nowMs);
    /// The end of a move that is due.
    void Produce(std::int64_t nowMs, std::vector<std::uint8_t>& out);
    std::int64_t NextDueMs() const;

    /// Controller nanometres of an axis (0 X, 1 Y, 2 Z) at nowMs.
    double PositionNm(int axis, std::int64_t nowMs) const;
    /// The period of the position word: the entries of the waveform table loaded (16000 at first).
    int PeriodNm() const { return m_periodNm; }
    std::uint16_t PiezoDac(int axis) const { return m_piezoDac[axis]; }
    /// The probe's moves inside a stream: a stepper placed at nm at once (within the travel), a
    /// piezo DAC word set.
    void Place(int axis, double nm);
    void SetPiezoDac(int axis, std::uint16_t word) { m_piezoDac[axis] = word; }
    std::uint32_t SensorCount(int axis) const { return m_sensor[axis]; }
    /// How far the piezo of an axis is driven, 0 at 0.5 V and below, 1 at 9.5 V and above: by the
    /// last of its open-loop DAC word (63-65) and its direct DAC word (sub-commands 4-6).
    double PiezoExtensionShare(int axis) const { return m_driveShare[axis]; }
    /// In-line moves of a running stream: a stepper axis by nm at once (held within the travel),
    /// a piezo's DAC word, a piezo's held sensor count.
    void StepAxis(int axis, double nm);
    void SetPiezoWord(int axis, std::uint16_t word);
    void HoldSensor(int axis, std::uint32_t count) { m_sensor[axis] = count & 0xFFFFFF; }
    /// The closed-loop controller holds the piezos (it has been given counts or its limits since
    /// the last direct DAC word): a Z piezo frame then carries a count and a slew word.
    bool ClosedLoopActive() const { return m_closedLoop; }

    static constexpr double kTravelNm = 50000.0 * 1000.0;
    /// Where the steppers' Z stands at the start unless --stage-at places it (um): 500 um above
    /// the reverse end, room for the withdrawals before an approach.
    static constexpr double kStartZUm = 500.0;

private:
    struct Move
    {
        bool active = false;
        int axis = 0;
        double fromNm = 0;
        double toNm = 0;
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;
        int endByte = 0;     ///< 0 done, 1 forward limit, 2 reverse limit, 33 controller error
        bool report = false; ///< the end position follows the end byte
        bool silent = false;
    };
    enum class Transfer { None, Sync, Data };

    void StartMove(int axis, double distanceNm, double speedNmPerS, bool report, std::int64_t nowMs, Outcome& out);
    std::vector<std::uint8_t> PositionReply(int axis, std::int64_t nowMs) const;
    // The probe-control dialogs' frames (StageProbe.cpp): homing 131, approaches 79, 137, and the
    // closed-loop controller's calibration memory at address 0 (111, 112).
    bool ApplyProbeFrame(const Frame& frame, std::int64_t nowMs, Outcome& out);
    void InitProbeController();
    void StorePiezoRecord(const std::vector<std::uint8_t>& bytes, Outcome& out);
    /// Follows a direct piezo DAC word (sub-commands 4-6): the sensor reads along the span.
    void SetPiezoDrive(int axis, std::uint16_t word);
    void ApplyLoopCommand(const std::vector<std::uint16_t>& w, Outcome& out);
    void ApplyRamp(const std::vector<std::uint16_t>& w, std::int64_t nowMs, Outcome& out);
    void BeginTransfer(int bytes, int code, Outcome& out);
    /// Sensor code the converter reads for an axis (its held count, off by the fault's share).
    std::uint32_t SensorReading(int axis) const;

    StageConfig m_config;
    std::array<double, 3> m_posNm{};
    Move m_move;
    int m_busyLeft = 0;
    int m_periodNm = 16000;
    std::array<std::uint16_t, 8> m_dacWords{};
    std::array<std::uint16_t, 24> m_calibration{};
    std::vector<std::uint16_t> m_waveTable;
    // The memory transfer on its way: the sync step, the bytes expected, the command it serves.
    Transfer m_transfer = Transfer::None;
    int m_syncStep = 0;
    int m_transferBytes = 0;
    int m_transferCode = 0;
    // Piezo stages.
    std::array<std::uint16_t, 3> m_piezoDac{ 0, 0, 0 };
    std::array<std::uint32_t, 3> m_sensorMin{ 100000, 100000, 100000 };
    std::array<std::uint32_t, 3> m_sensorMax{ 4100000, 4100000, 4100000 };
    std::array<std::uint32_t, 3> m_sensor{ 100000, 100000, 100000 };
    // The controller's own calibration memory: eight bytes per axis. Its commands carry no axis:
    // a write goes to the axis last addressed by a sub-command, reads go X, Y, Z in turn.
    std::array<std::array<std::uint8_t, 8>, 3> m_piezoMemory{};
    int m_memoryAxis = 0;
    int m_readAxis = -1;
    /// With --stage zaber: the calibration area 244-255, one eight-byte record per start address,
    /// and the address the last write names.
    std::array<std::array<std::uint8_t, 8>, 12> m_calibrationArea{};
    int m_areaAddress = 0;
    std::array<double, 3> m_driveShare{};
    /// Where the sample's boundary stands on each axis (nm), reached by approaches (79).
    std::array<double, 3> m_boundaryNm{};
    bool m_closedLoop = false;
};

} // namespace ecinst
