// What the per-series "Filter Selection" dialogs share: one to five choice lists ("Automatic",
// "None" and cut-off frequencies from the highest down), each with a read-only field beside it
// that names the filter really in effect, worked out by an embedded CGainFilter from the
// technique, the sensitivities and the parameters that set the time scale. A manual converter
// choice that the current range does not allow comes back as the choosers' correction.
#pragma once

#include "engine/CGainFilter.h"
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
        Short,           ///< "Automatic", "None", "150 Hz", "15 Hz", "1.5 Hz"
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
        AutoConverterAlt,
        ManualConverterAlt,
        AutoSignalAlt,
    };
    /// What a member copies into the settings object as it opens, besides the technique, scan
    /// rate, pulse width, sample width, staircase time, frequency and spare value.
    enum Pass : unsigned {
        kPassSens1 = 1u << 0,
        kPassSens2 = 1u << 1,
        kPassSelections = 1u << 2,      ///< the converter selections into the manual selections
        kPassSecondSelection = 1u << 3, ///< the second list's selection into the older channel-2 selection
        kPassTiming = 1u << 4,          ///< step time, sample interval and pulse times 2, 3, 5 and 6
        kPassProbeTime = 1u << 5,
        kPassApproach = 1u << 6,
        kPassSurface = 1u << 7, ///< mode words, second scan rate, pulse width and step time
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
        unsigned passes; ///< Pass flags
    };

    static constexpr int kMaxLists = 5;

    explicit CFilterVariant(const Layout& layout);

    /// The entry texts of a list kind.
    static const std::vector<const char*>& Entries(ListKind kind);

    std::string m_strReadout[kMaxLists];
    CGainFilter m_gainFilter;
    int m_nApproachOption = 0; ///< approach curve: nonzero picks the faster filters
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
    /// The members whose pulse times default to 0.1 s.
    void SetPulseTimes(float seconds);
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// The inputs into the settings object, once, as the dialog opens.
    void PassInputs();
    /// A manual chooser's selection into the settings object.
    void ManualSelection(Chooser manual, int selection);
    int Run(Chooser chooser);
    /// The effective index of list k and the text it shows.
    int Effective(int k);
    std::string TextOf(int k, int effective) const;
    void OnListChange(int k);

    Layout m_layout;
};
