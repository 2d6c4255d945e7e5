// "Step Functions": a square-step waveform that the instrument generates by itself: a start
// potential held for a duration, then alternating steps between two levels (currents in
// galvanostatic mode). "&Run" starts it at once and follows it in the step prompt.
#pragma once

#include "platform/Dialog.h"

class CStep : public plat::Dialog
{
public:
    static constexpr int kResource = 246;
    static constexpr int kIdStartE = 535;
    static constexpr int kIdDuration = 536;
    static constexpr int kIdLevel1 = 531;
    static constexpr int kIdTime1 = 524;
    static constexpr int kIdLevel2 = 522;
    static constexpr int kIdTime2 = 525;
    static constexpr int kIdSteps = 465;
    static constexpr int kIdGalvanostatic = 450;
    static constexpr int kIdRun = 361;
    /// The widest window the generator's DAC words reach: 6.5535 V either side of the offset.
    static constexpr float kWidestWindow = 13.107f;

    CStep();

    float m_fStartE = 0;
    float m_fDuration = 0;
    float m_fLevel1 = 0;
    float m_fTime1 = 0.1f;
    float m_fLevel2 = 0;
    float m_fTime2 = 0.1f;
    int m_iSteps = 1;
    int m_bGalvanostatic = 0;
    int m_iModel = 1960;
    int m_bGalvanostatAvailable = 1;
    float m_fWindowLimit = 6.552f; ///< V

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnRun();
    void OnGalvanostatic();
    /// In galvanostatic mode: a level beyond 2 A shows its message; false then.
    bool CurrentsFit();
    /// The potential window within the limit; else its message and false.
    bool WindowFits();
    /// The box of the dialog's numbered messages, after a beep.
    void ShowStepMessage(const char* text);
};
