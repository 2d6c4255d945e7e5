// "Filter Selection": Control > Filter Setting. The user picks the potential, i/E converter and
// signal filters for the next runs or leaves each on "Automatic"; beside each list the dialog
// shows the filter that will be in effect, worked out by CGainFilter.
#pragma once

#include "engine/CGainFilter.h"
#include "platform/Dialog.h"

#include <string>

class CFilter19 : public plat::Dialog
{
public:
    static constexpr int kResource = 151;
    static constexpr int kIdPotentialText = 314;
    static constexpr int kIdConverterText = 315;
    static constexpr int kIdSignalText = 316;
    static constexpr int kIdPotential = 317;
    static constexpr int kIdConverter = 318;
    static constexpr int kIdSignal = 319;
    static constexpr int kEntries = 9;

    CFilter19();

    /// List texts: potential and signal filter, and converter filter; index 0..8, "" outside.
    static const char* PotentialFilterText(int index);
    static const char* ConverterFilterText(int index);

    std::string m_strPotential;
    std::string m_strConverter;
    std::string m_strSignal;
    CGainFilter m_gainFilter;
    int m_iTechnique = 0;
    int m_iSensitivity = 0;
    int m_iPotentialSel = 0;
    int m_iConverterSel = 0;
    int m_iSignalSel = 0;
    float m_fScanRate = 0.1f;
    float m_fPulseWidth = 0.05f;
    float m_fSampleWidth = 0.0167f;
    float m_fPeriod = 0.2f;
    float m_fFrequency = 50.0f;
    float m_fPointsPerSine = 400.0f;
    float m_fSampleInterval = 0.001f;
    float m_fInterval = 0.001f;
    float m_fPulseTimes[6] = { 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f };

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void ShowPotential();
    /// Shows the converter filter in effect; a user's change also stores what the range allows.
    void ShowConverter(bool storeAllowed);
    void ShowSignal();
    void OnPotentialChange();
    void OnConverterChange();
    void OnSignalChange();
};
