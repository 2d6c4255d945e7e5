// The command encoder of the probe-control dialogs: stepper moves, homing, position reads and
// contact approaches, the closed-loop piezo controller's sub-commands, the controller memory and
// the potentiostat settings the piezo calibration borrows. Every probe dialog holds one and
// fills its words before it sends a code; the unit rules that turn micrometres, speeds, volts
// and sensor readings into those words live here too.
#pragma once

#include "link/CComLink.h"

#include <cstdint>
#include <functional>
#include <vector>

class CPositionerCmd
{
public:
    // Command codes.
    static constexpr int kCurrentRange = 0;
    // The Zaber-stage probe control and its motor test: the fine DAC, the sensing channel and
    // samples, the sampling timer and reading, the open-loop piezo DACs X, Y, Z and command 67.
    static constexpr int kFineDac = 3;
    static constexpr int kChannelSamples = 7;
    static constexpr int kSamplingTimer = 42;
    static constexpr int kReadAdc = 43;
    static constexpr int kPiezoDacX = 63;
    static constexpr int kCommand67 = 67;
    static constexpr int kCellOff = 1;
    static constexpr int kCellOn = 2;
    static constexpr int kOffsetDac = 4;
    static constexpr int kApproach = 79;
    static constexpr int kClosedLoop = 90;
    static constexpr int kMemoryWrite = 111;
    static constexpr int kMemoryRead = 112;
    static constexpr int kHome = 131;
    static constexpr int kIncrementMove = 132;
    static constexpr int kStepperMove = 133;
    static constexpr int kStepperPosition = 134;
    static constexpr int kAfterReset = 137;
    // The stepper-controller test's own codes.
    static constexpr int kWaveTable = 130;
    static constexpr int kStoreRead = 135;
    static constexpr int kStoreWrite = 136;
    static constexpr int kStepperDacs = 140;

    /// Single-precision 0.001 um per count, as the controller's counts are worked out.
    static constexpr double kCountUm = static_cast<double>(0.001f);

    /// Copies m_nModel into the link, runs the handshake into m_bLinkOk and, when it passed,
    /// writes the code word and the code's count and parameter words. Returns m_bLinkOk.
    int Send(int code);
    /// The same with the words after the code word given by the caller.
    int SendWords(int code, const std::vector<int>& words);
    /// The words that follow the code word: the count first, for the codes that carry one.
    std::vector<int> Words(int code) const;
    /// Waits up to limitMs for one reply byte, sleeping 1 ms and calling idle between polls; the
    /// byte, -1 when none came (the time ran out or the link is gone), -2 when idle returned true.
    int AwaitByte(std::int64_t limitMs, const std::function<bool()>& idle);
    /// Reads n reply bytes, each as it comes, within limitMs in all; 0 when the link went or the
    /// controller stayed silent.
    int ReadBytes(std::uint8_t* bytes, int n, int limitMs);

    /// What a stage position read came to.
    enum class PositionRead { Ok, LinkFailed, Silent, NoPosition, NotReady };
    /// Reads the position of axis 1 X .. 3 Z (command 134 after 50 ms) into um; a controller
    /// that is not ready (65534) is asked again after 200 ms and after 500 ms more. Each reply
    /// may take limitMs.
    PositionRead ReadStagePosition(int axis, double& um, int limitMs);
    /// The speed of a relative stage move of d um (um/s): with Max Speed a move longer than half a
    /// second runs at the top speed (Z upwards a tenth slower); otherwise at the speed, slowed so
    /// that a move shorter than half a second takes half a second.
    static double MoveSpeed(double d, bool zAxis, bool maxSpeedOn, double speed, double maxSpeed);

    /// Distance and speed counts of a relative move (133): |um| / k + k in double precision, the
    /// speed rounded to single precision; both doubled for motor type 2; truncated to 32 bits.
    static std::uint32_t DistanceCount(double um, int motorType);
    static std::uint32_t SpeedCount(double umPerS, int motorType);
    /// The counts of homing (131) and approaches (79): the quotients without the added k, both
    /// rounded to single precision.
    static std::uint32_t DistanceCountSingle(float um, int motorType);
    static std::uint32_t SpeedCountSingle(float umPerS, int motorType);
    /// The controller's speed prescale factor for a speed count.
    static int PrescaleFactor(std::uint32_t speedCount);
    /// Mode word: bit 0 forward, bit 1 unless a repeated same-direction jog, bits 2 and 3 always.
    static int ModeWord(bool forward, bool repeat) { return (forward ? 1 : 0) | (repeat ? 0 : 2) | 4 | 8; }
    /// The closed-loop target count of a piezo position (um) for the axis's calibration.
    static std::uint32_t PiezoTargetCount(float low, float high, float range, float position);
    /// Piezo DAC word of 0..10 V and the offset DAC word of -10..10 V.
    static int PiezoDacWord(float volts);
    static int OffsetDacWord(float volts);
    /// The controller's gain word of a sensor span: truncate(58982.4 / (high - low) x 65536).
    static std::uint32_t GainWord(float low, float high);

    // ---- The inchworm dialog's codes (CProbe): its motor words, moves, phase flags, calibration
    // runs and link test, and the electrode and A/D codes, whose frames differ from the stage
    // dialogs' for several codes: m_bInchworm picks these layouts.
    static constexpr int kInchProbeRange = 0;
    static constexpr int kInchCellOff = 1;
    static constexpr int kInchProbeDac = 3;
    static constexpr int kInchSubstrateDac = 4;
    static constexpr int kInchAdc1 = 6; ///< A/D selector and setting of channel 1; 7 of channel 2
    static constexpr int kInchAdc2 = 7;
    static constexpr int kInchSubstrateRange = 8;
    static constexpr int kInchRead1 = 14; ///< one 24-bit reading of channel 1; 15 of channel 2
    static constexpr int kInchRead2 = 15;
    static constexpr int kInchOffsetResult = 49;
    static constexpr int kInchMotorWord = 50; ///< 50, 51, 52: X, Y, Z
    static constexpr int kInchRangeExtras = 63;
    static constexpr int kInchMove = 70;      ///< 70, 71, 72
    static constexpr int kInchPhase = 73;     ///< 73, 74, 75
    static constexpr int kInchCalibrate = 76; ///< 76, 77, 78
    static constexpr int kInchSwitchFirst = 91; ///< 91..94
    static constexpr int kInchSwitchLast = 94;
    static constexpr int kInchLinkTest = 99;
    /// The fixed timing words that open every inchworm move.
    static constexpr int kInchMoveTiming[6] = { 54, 25, 118, 40, 180, 10 };
    /// The words of the inchworm layouts.
    std::vector<int> InchwormWords(int code) const;

    /// Sets the distance and speed words from their counts.
    void SetCounts(std::uint32_t distance, std::uint32_t speed);
    /// Sets the closed-loop words; the data words not given keep what the previous command left.
    void SetLoop(int sub, int flag);
    void SetLoop(int sub, int flag, int word1);
    void SetLoop(int sub, int flag, int word1, int word2, int word3);

    CComLink m_link;
    int m_nModel = 2220;
    int m_bLinkOk = 0;
    // Stepper words.
    int m_nAxis = 1; ///< 1 X, 2 Y, 3 Z
    int m_wDistLo = 0;
    int m_wDistHi = 0;
    int m_wSpeedLo = 0;
    int m_wSpeedHi = 0;
    int m_wMode = 14;
    // Command 132's set-up words and 32-bit value (built, sent by no dialog here).
    int m_wSetup[2] = {};
    std::uint32_t m_dwValue = 0;
    // Closed-loop words.
    int m_wSub = 0;
    int m_wFlag = 0;
    int m_wData[3] = {};
    // Memory access.
    int m_wMemAddress = 0;
    int m_wMemLength = 8;
    /// The one word of commands 0 and 4 (range code, offset DAC word); also of 3, 63-65 and 67.
    int m_wValue = 0;
    // Inchworm words.
    int m_bInchworm = 0;
    int m_wAdcSelector = 0;
    int m_wAdcSetting = 0;
    int m_wExtra[2] = {}; ///< probe's, substrate's extra range word
    int m_wStepSize = 0;
    int m_wSweepDir = 0;
    int m_wDirection = 0;
    int m_nStepCount = 0;  ///< moves: sent as its remainder and quotient by 65536
    int m_wSweepEnd = 0;
    int m_wClicks = 0;     ///< calibration runs: clicks to go
    int m_wCountMax = 50000;
    /// The two words of commands 7 and 42.
    int m_wPair[2] = {};
    // The stepper-controller test's rows (CStepper): the table's byte count of 130, the memory
    // word of 135 and 136 (-1: the code alone, as the stage dialogs send them) and the eight DAC
    // words of 140.
    int m_wTableBytes = 0;
    int m_wStoreWord = -1;
    int m_wDac[8] = {};
};
