// What the per-series "Filter Selection" dialogs share: one to five choice lists ("Automatic",
// "None" and cut-off frequencies from the highest down), each with a read-only field beside it
// that names the filter really in effect, worked out by an embedded CGainFilter from the
// technique, the sensitivities and the parameters that set the time scale. A manual converter
// choice that the current range does not allow comes back as the choosers' correction.
#pragma once

#include "control/CGainFilter.h"
#include "platform/Dialog.h"

#include <string>
#include <vector>

class CFilterVariant : public plat::Dialog
{
public:
    /// The entries of a list.
    enum class ListKind {
        PotentialSignal, ///< "Automatic", "None", "150K Hz" .. "0.15 Hz"
        Converter,       ///< "Automatic", "None", "32K Hz" .. "0.032 Hz"
        WideConverter,   ///< "Automatic", "None", "320K Hz" .. "3.2 Hz": the converter list a decade up
    };
    /// The settings object's choosers.
    enum class Chooser {
        None,
        AutoPotential,
        AutoSignal,
        AutoSignal2,
        AutoConverter,
        AutoConverter2,
        ManualConverter,
        ManualConverter2,
    };
    struct ListLayout
    {
        int listId;
        int readoutId;
        const char* label;
        ListKind kind;
        Chooser automatic;
        Chooser manual; ///< None: the selection itself
    };
    struct Layout
    {
        int resource;
        const char* caption;
        std::vector<ListLayout> lists;
        bool passSens2;      ///< the second sensitivity and the channel-2 converter selection
        bool passEverything; ///< the second scan rate, pulse width and step time, the mode words and the probe time
    };

    static constexpr int kMaxLists = 5;

    explicit CFilterVariant(const Layout& layout);

    /// The entry texts of a list kind.
    static const std::vector<const char*>& Entries(ListKind kind);

    std::string m_strReadout[kMaxLists];
    CGainFilter m_gainFilter;
    int m_nTechnique = 0;
    int m_nSens1 = 0;
    int m_nSens2 = 0;
    int m_nMode1 = 0; ///< surface interrogation: channel 1 sweeps (0) or steps (1)
    int m_nMode2 = 0;
    int m_nSelection[kMaxLists] = {}; ///< per list, in the order of the columns
    float m_fScanRate = 0.1f;
    float m_fScanRate2 = 0.1f;
    float m_fPulseWidth = 0.05f;
    float m_fPulseWidth2 = 0.05f;
    float m_fSampleWidth = 0.0167f;
    float m_fStaircaseTime = 0.2f;
    float m_fFrequency = 50.0f;
    float m_fSpare = 400.0f;
    float m_fSampleInterval = 0.001f;
    float m_fStepTime = 0.001f;
    float m_fStepTime2 = 0.001f;
    float m_fProbeTime = 0.01f;
    float m_fPulseTimes[6] = { 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f };

    const Layout& GetLayout() const { return m_layout; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The inputs into the settings object, once, as the dialog opens.
    void PassInputs();
    int Run(Chooser chooser);
    /// The effective index of list k and the text it shows.
    int Effective(int k);
    std::string TextOf(int k, int effective) const;
    void OnListChange(int k);

    Layout m_layout;
};
