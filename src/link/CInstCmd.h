// The immediate-command object: built on the stack for one action outside a run (purge, stir,
// rotating disk, cell on and off, drop knock, step functions, accessory query), with an encoder
// of its own that knows the layouts of the commands it sends.
#pragma once

#include "link/CComLink.h"

class CInstCmd
{
public:
    /// A tick of WaitTicks.
    static constexpr int kTickMs = 55;

    /// The timer words of one step: mode, multiplier and counter of the instrument's timer.
    struct StepTimer
    {
        int mode = 0;
        int multiplier = 1;
        int counter = 0;
    };

    CInstCmd() = default;
    ~CInstCmd() = default;

    /// The handshake (up to 5 retries 100 ms apart, draining messages), then the frame of the
    /// code: the code word and, for the codes of its table, the count and parameter words.
    /// Returns m_bLinkOk: 0 when the handshake failed and nothing was sent, or when a byte of
    /// the frame could not be written.
    int SendCommand(unsigned code);
    /// value mod 256, then (value >> 8) mod 256, each a single-byte write with its retry.
    int WriteWord(int value) { return m_link.WriteWord(value); }

    void PurgeOn();
    void PurgeOff();
    void StirOn();
    void StirOff();
    /// The rate word of m_fRotationRate, code 84, g_bRotatorOn := 1.
    void StartRotation();
    /// The zero-rate word, code 84 (also when the disk is not turning), g_bRotatorOn := 0.
    void StopRotation();
    /// m_wOffsetDac := the offset DAC word of E (V).
    void SetOffsetDacWord(float e);
    /// Code 36 with the offset DAC word of m_fCellOnE.
    void CellOnAtPotential();
    /// Code 37, then the offset DAC word of 0 V with code 4.
    void CellOff();
    void KnockDrop();
    /// Sets up and starts the step functions of m_fStepE, m_fStepT, m_fCycles and
    /// m_bCurrentSteps (codes 74, 4, 3 and 66).
    void RunStepFunctions();
    /// The byte 27, then the fine and offset DAC words of 0 V (codes 3 and 4).
    void StopStepFunctions();
    /// The timer words of a step of t seconds into m_iTimerMode, m_iTimerMultiplier and
    /// m_iTimerCounter (the multiplier is left as it was in modes 0 and 1).
    void SetStepTimer(float t);
    /// Scales a current into the range of the instrument's current DAC; the range exponent
    /// goes into m_iRangeExponent.
    float ScaleToCurrentRange(float x);
    /// Code 63 and its reply byte within 200 ms: 0 when the command was not sent, 1 when no
    /// byte came (or 255), else the byte + 2.
    int ReadHardwareCode();
    /// Waits n ticks of 55 ms without draining messages.
    void WaitTicks(int n);

    // Kept for the instrument's service procedures; nothing in the application calls them.
    void SwitchCellOff();
    void SwitchCellOn();
    /// Readings through code 10; 0 when the command was not sent or a reply did not come.
    float ReadTestDifference();
    float ReadTestDifference2();
    float ReadTestValue();

    int m_bLinkOk = 0;
    int m_bStirActiveHigh = 0;
    int m_bCurrentSteps = 0;
    int m_iModel = 1900;
    CComLink m_link;
    int m_wFineDac = 0;
    int m_wOffsetDac = 0;
    int m_wCellOnExtra = 0;
    int m_wRotation = 0;
    int m_wStep2 = 0;
    int m_wStep3 = 0;
    int m_wCmd10[11] = {};
    int m_iTimerMode = 0;
    int m_iTimerMultiplier = 1;
    int m_iTimerCounter = 0;
    int m_bFineRange = 0;
    int m_bStep1Enabled = 0;
    int m_bCurrentMode = 0;
    int m_iRangeExponent = 0;
    int m_iStepRange = 0;
    int m_wCyclesLow = 0;
    int m_wCyclesHigh = 0;
    StepTimer m_stepTimer[3];
    float m_fCellOnE = 0;
    /// Step potentials (or currents) E1, E2, E3 (V or A).
    float m_fStepE[3] = {};
    /// Step times T1, T2, T3 (s).
    float m_fStepT[3] = {};
    float m_fCycles = 0;
    float m_fRotationRate = 0;

private:
    /// The code-10 frame with the given eleven words; 1 when it was sent.
    int SendReading(const int (&words)[11]);
    /// SendReading and two 4-byte sums; 1 when both came.
    int ReadTwoSums(const int (&words)[11], float& a, float& b);
};
