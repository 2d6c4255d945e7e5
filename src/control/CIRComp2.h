// "iR Compensation": Control > iR Compensation. Edits how the next runs compensate the
// uncompensated solution resistance (automatic from the resistance test, manual, or current
// interruption), runs the resistance test on the instrument ("&Test") and shows its results.
// The test talks through the dialog's own link and command encoder.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <string>
#include <vector>

class CIRComp2 : public plat::Dialog
{
public:
    static constexpr int kResource = 897;
    static constexpr int kIdResistance = 370;
    static constexpr int kIdRcConstant = 371;
    static constexpr int kIdCompLevelShown = 353;
    static constexpr int kIdUncompShown = 354;
    static constexpr int kIdTestE = 368;
    static constexpr int kIdStepAmplitude = 154;
    static constexpr int kIdCompLevel = 369;
    static constexpr int kIdOvershoot = 351;
    static constexpr int kIdTest = 367;
    static constexpr int kIdNextRun = 372;
    static constexpr int kIdOnce = 201;
    static constexpr int kIdAlways = 202;
    static constexpr int kIdAuto = 203;
    static constexpr int kIdManual = 204;
    static constexpr int kIdInterruption = 205;
    static constexpr int kIdManualResistance = 373;
    static constexpr int kIdCellRc = 1789;

    /// The lowest second sample interval (s) at which techniques 4 and 11 take current
    /// interruption; message 3 names it.
    static constexpr float kInterruptionMinInterval = 0.025f;
    static constexpr int kTones = 12;

    CIRComp2();

    /// Current scale (A/V) of range index r: 1, 0.1 ... 1e-8 for r = 0..8, 0 otherwise, a tenth
    /// with the booster (accessory mode 3). Stores the current-sensing resistance |1 / scale|.
    float RangeScale(int r);
    static float RangeScaleOf(int r, int accessoryMode);
    /// Current scale of range step r of the multi-sine method: 1 ... 1e-12 for r = 0..12.
    static float RangeSensitivity(int r);
    /// Fine DAC word of a potential: 0.1 mV a step around 32768.
    static int FineDacWord(float e);
    /// The iR-compensation test's encoder: handshake, then the code and its parameter words.
    int SendCommand(int code);
    /// The resistance test (button "&Test").
    void OnTest();
    /// The multi-sine measurement: fills the per-tone impedance. 0 when a read failed.
    int MeasureMultiSine();
    /// The cell's RC (microseconds) from the multi-sine result: the series resistance ru times
    /// the capacitance |1 / (w Z'')| of the lowest tone, whose imaginary part is imag; in single
    /// precision, 2 pi as the float 6.2831855.
    static float MultiSineRc(float ru, float imag);
    /// In-place radix-2 transform of the first n values of the work arrays.
    void ComplexFft(int n);
    /// Least-squares line through (m_fTime, m_fCurrent) over [first, end).
    void FitLine(int first, int end);

    // Values exchanged with the controls.
    float m_fStepAmplitude = 0.05f;
    float m_fCompLevel = 100.0f;
    float m_fManualResistance = 0.0f;
    float m_fTestE = 0.0f;
    float m_fOvershoot = 2.0f;
    int m_iCellRc = -1;

    int m_hArrowCursor = 0;
    int m_hWaitCursor = 0;
    CComLink m_link;
    int m_iTestDone = 0;
    int m_iCompNextRun = 0;
    int m_iEnableMode = 0; ///< 0 "Once", 1 "Always"
    int m_iAutomatic = 1;
    int m_iRetry = 0; ///< overshoot retry flag
    int m_iSingleChannel = 1;
    int m_iLowered = 0;
    int m_bLinkOk = 0;
    int m_iTechnique = 0;
    int m_iModel = 1960;
    int m_iTestRange = 0;
    int m_iCompMode = 0; ///< 0 automatic, 1 manual, 2 current interruption
    int m_wCompRange = 0;
    int m_iAccessoryMode = 0;
    int m_iKnockDrop = 0;
    int m_iFourElectrodes = 0;
    int m_iMethodUsed = 0; ///< the last test's method: 1 steps, 2 multi-sine

    // Command parameter words.
    int m_wRange = 0;
    int m_wFineDac = 0;
    int m_wStepTo = 0;
    int m_wOffsetDac = 0;
    int m_wIrLevel = 0;
    int m_wPotFilter = 1;
    int m_wConvStage = 0;
    int m_wSigFilter = 1;
    int m_wGainA = 0;
    int m_wGainB = 0;
    int m_wGainC = 0;
    int m_wTimer = 0;
    int m_wCountA = 0;
    int m_wSamples = 0;
    int m_wCountB = 1;
    int m_wReadings = 0;
    int m_wModeE2 = 0;
    int m_wSwitch95 = 0;
    int m_wAccRange1 = 0;
    int m_wAccRange2 = 0;
    int m_wDacRange = 0;
    int m_wSwitchBits = 0;
    int m_wPotGainA = 0;
    int m_wPotGainB = 0;
    int m_wPotGainC = 0;
    unsigned m_dwSum = 0;
    int m_wPoints = 0;
    int m_wTableParam = 0;
    int m_wAux1 = 0;
    float m_fSampleCount = 1.0f;

    float m_fScanRate = 0.1f;
    float m_fSampleInterval = 0.01f;
    float m_fAdcFullScale = 10.0f;
    float m_fDacScale = 1.02564f; ///< K: the stored DAC offset factor x 1.02564
    float m_fCurrentScale = 0.001f;

    // Results.
    float m_fMeasuredR = 0.0f;
    float m_fRcConstant = 0.0f; ///< microseconds
    float m_fLevelReached = 0.0f;
    float m_fCompR = 0.0f;
    float m_fUncompR = 0.0f;
    float m_fSensingR = 0.0f;
    float m_fSlope = 0.0f;
    float m_fIntercept = 0.0f;
    float m_fCorrelation = 0.0f;
    float m_fReal[2048] = {};
    float m_fImag[2048] = {};
    float m_fZReal[kTones] = {};
    float m_fZImag[kTones] = {};
    std::vector<float> m_fTime;    ///< step method: 1024 sample times
    std::vector<float> m_fCurrent; ///< step method: 1024 currents

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnNextRun();
    void OnOnce();
    void OnAlways();
    void OnAuto();
    void OnManual();
    void OnCurrentInterruption();
    /// Beep and message 1..5 in an "Error" box.
    void ShowIrError(int message);
    /// 0 when current interruption cannot work for the technique and its parameters: the
    /// number of the message that says why otherwise (2..5); -1 when it can.
    int InterruptionRefusal(bool forButton) const;
    /// Box 372: indeterminate (2) in automatic mode without a test, else the flag.
    int NextRunBoxState() const;
    void ShowNextRunBox();
    /// Ru, RC, level and uncompensated resistance in their edits; rcLimit shows an RC constant
    /// above 10000 us as ">10000", as the test does.
    void ShowResults(bool rcLimit);
    /// K from the DAC offset factor that the instrument's calibration holds.
    void TakeDacScale();
    void SetOffsetDac(float e);
    void SetIrLevel(float x);
    void SetSwitchBits(int range, int a, int b, int c);
    void WriteWord(int value);
    /// SendCommand followed by a plain sleep.
    void Send(int code, int sleepMs);
    void SelectRange(int r);
    int SelectPotentialGain();
    /// Reply reads fail after this long: time the instrument was told to measure plus a margin.
    void ExpectReplyWithin(double seconds);
    /// True when a reply read failed since the last handshake; the test then ends.
    bool ReadFailed() const;
    /// The step method; 0 when a read failed.
    int MeasureBySteps();
    int StepSearch(int& r, int search, int threshold);
    void SetStepRange(int r, int threshold, int search);
    /// One step acquisition into m_fCurrent (amperes, less the reference) of n readings.
    int StepAcquire(int n, float samples, float scale, bool slow, float& g);
    /// Fits ln(current) against time over the window of the decay.
    void FitStepWindow(int n, double dt, float high, float low, int minWidth);
    /// One acquisition of the tones at the range set; trace writes the second search's line.
    int MultiSineAcquire(bool trace, float& vaMax, float& vaMin);
    /// The level search; 0 when a read failed.
    int SearchLevel();
    void ShowValue(int id, float value, bool rcLimit);
    /// Ends the test: compensation and level off, cell off, normal cursor.
    void EndTest();
    float m_fDacStep = 0.0001f;
    float m_fPotGain = 1.0f;
    int m_iWindow1 = 0;
    int m_iWindow2 = 0;
};
