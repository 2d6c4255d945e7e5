// The older "iR Compensation" dialog (dialog 161): the settings of the automatic iR-compensation
// test (test potential, step, level, overshoot), automatic or manual compensation, once or
// always, and whether it applies to the next run, with the last test's results shown; and the
// routines of such a test: an autoranging step, the DAC, offset and iR-level words, a straight
// line fit, an extrapolation to zero by polynomials, the complex transform and the range scales.
// Its Test button does nothing and no routine is called by the dialog itself.
#pragma once

#include "link/CComLink.h"
#include "platform/Dialog.h"

#include <vector>

class CIrComp : public plat::Dialog
{
public:
    static constexpr int kResource = 161;
    static constexpr int kIdStepAmplitude = 154;
    static constexpr int kIdCompLevel = 369;
    static constexpr int kIdResistance = 373;
    static constexpr int kIdTestE = 368;
    static constexpr int kIdOvershoot = 351;
    static constexpr int kIdResultR = 370;
    static constexpr int kIdResultRc = 371;
    static constexpr int kIdResultLevel = 353;
    static constexpr int kIdResultUncomp = 354;
    static constexpr int kIdTest = 367;
    static constexpr int kIdNextRun = 372;
    static constexpr int kIdAutomatic = 201; ///< then 202 "&Manual"
    static constexpr int kIdOnce = 203;      ///< then 204 "Al&ways"
    static constexpr int kTransformPoints = 2048;
    static constexpr int kWorkPoints = 1024;

    CIrComp();

    /// One autoranging step for a measured level x; 1 when it changed a step. The range step
    /// never goes below 0.
    int AdjustRange(float x);
    int FineDacWord(float e);
    void SetBiasCode(float e);
    void SetIrLevel(float x);
    void SetOffsetCode(float x);
    int SetSensitivityReciprocal(float ignored);
    /// Least-squares line through the work buffers over first .. last - 1.
    void FitLine(int first, int last);
    void SetSwitches(int a, int b, int c, int d);
    /// Scale (A/V) of a range code 0..12; 0 for others.
    float GetSensitivity(int code) const;
    /// In-place transform of the first n values of the transform arrays (n a power of two).
    void Fft(int n);
    void PumpMessages();
    void SendCommand(int code);
    void SendWord(int value);
    void SleepMs(int ms);
    void SleepMsFloat(float ms);
    /// The value at position 0 of the best polynomial (degree 9 down to 2) through the samples.
    float ExtrapolateToZero();
    void ShowLinkError(int code);

    float m_fStepAmplitude = 0.0f;
    float m_fCompLevel = 0.0f;
    float m_fManualResistance = 0.0f;
    float m_fTestE = 0.0f;
    float m_fOvershoot = 0.0f;
    CComLink m_link;
    int m_bTested = 0;
    int m_bNextRun = 0;
    int m_nEnableMode = 0; ///< 0 once, 1 always
    int m_bAutomatic = 1;
    int m_bOverRange = 0;
    int m_nModel = 1960;
    int m_nAccessoryCode = 0;
    int m_wSecondHigh = 0;
    int m_wSecondLow = 0;
    int m_wOffsetHigh = 0;
    int m_wOffsetLow = 0;
    int m_wIrLevel = 0;
    unsigned m_nRangeStep = 0;
    unsigned m_nMaxRangeStep = 0;
    unsigned m_nGainStep = 0;
    int m_wSwitch = 0;
    int m_bFourElectrodes = 0;
    float m_fSpare = 10.0f;
    float m_fDacScale = 1.0f;
    float m_fResistance = 0.0f;
    float m_fRcConstant = 0.0f;
    float m_fLevelResult = 0.0f;
    float m_fUncompensated = 0.0f;
    float m_fSensitivityReciprocal = 0.0f;
    float m_fSlope = 0.0f;
    float m_fIntercept = 0.0f;
    float m_fCorrelation = 0.0f;
    std::vector<float> m_fReal = std::vector<float>(kTransformPoints, 0.0f);
    std::vector<float> m_fImag = std::vector<float>(kTransformPoints, 0.0f);
    float m_fSampleValue[12] = {};
    float m_fSamplePosition[12] = {};
    std::vector<float> m_fWorkX = std::vector<float>(kWorkPoints, 0.0f);
    std::vector<float> m_fWorkY = std::vector<float>(kWorkPoints, 0.0f);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnTest();
    void OnNextRun();
    void OnAutomatic();
    void OnManual();
    void OnOnce();
    void OnAlways();
    void ShowNextRun();
};
