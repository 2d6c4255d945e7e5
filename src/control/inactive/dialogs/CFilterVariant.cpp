/*
 * Runs a filter dialog described entirely by a Layout: which lists it has, which choosers work
 * them and which inputs they need. On opening, the inputs are copied into the embedded CGainFilter
 * once and each read-out is worked out from it. After that a change in a list updates only that
 * list's selection and read-out. Selection 0 means automatic throughout, and the same index
 * addresses a list's layout, selection and read-out.
 */
#include "control/inactive/dialogs/CFilterVariant.h"

#include "datafile/techniqueids.h"

#include <algorithm>
#include <iterator>

const std::vector<const char*>& CFilterVariant::Entries(ListKind kind)
{
    // The position of a text is the filter index the choosers and selections use, so entries can't
    // be reordered. The lists are built once and stay alive, which keeps the returned reference
    // valid.
    static const std::vector<const char*> potential = { "Automatic", "None",  "150K Hz", "15K Hz", "1500 Hz",
                                                        "150 Hz",    "15 Hz", "1.5 Hz",  "0.15 Hz" };
    static const std::vector<const char*> converter = { "Automatic", "None",   "32K Hz",  "3200 Hz", "320 Hz",
                                                        "32 Hz",     "3.2 Hz", "0.32 Hz", "0.032 Hz" };
    static const std::vector<const char*> wide = { "Automatic", "None",   "320K Hz", "32K Hz",
                                                   "3200 Hz",   "320 Hz", "32 Hz",   "3.2 Hz" };
    static const std::vector<const char*> shortList = { "Automatic", "None", "150 Hz", "15 Hz", "1.5 Hz" };
    switch (kind) {
    case ListKind::Converter:
        return converter;
    case ListKind::WideConverter:
        return wide;
    case ListKind::Short:
        return shortList;
    default:
        return potential;
    }
}

CFilterVariant::CFilterVariant(const Layout& layout)
    : Dialog(layout.resource, layout.caption)
    , m_layout(layout)
{
    // A column per list: its read-out, "Selection:" and the list below; the buttons at the right.
    for (std::size_t k = 0; k < layout.lists.size(); ++k) {
        // The layout may hold at most kMaxLists lists, because k also indexes the fixed arrays of
        // selections and read-outs.
        const ListLayout& l = layout.lists[k];
        auto group = BeginGroup(l.label);
        if (k > 0)
            group.NewColumn();
        AddEdit(l.readoutId, "").ReadOnly().NoTabStop();
        AddCombo(l.listId, "Selection:").LabelAbove();
        EndGroup();
        // k is captured by value, so each handler keeps the number of its own list after the loop
        // has moved on.
        OnSelChange(l.listId, [this, k] { OnListChange(static_cast<int>(k)); });
    }
    AddButton(plat::kIdOk, "OK").NewColumn();
    AddButton(plat::kIdCancel, "Cancel");
    AddButton(plat::kIdHelp, "&Help");
}

void CFilterVariant::DoDataExchange(plat::DataExchange& dx)
{
    // Only the read-outs are exchanged. OnListChange stores selections as they are made, so
    // m_nSelection already holds a new pick before OK is pressed.
    for (std::size_t k = 0; k < m_layout.lists.size(); ++k)
        dx.Text(m_layout.lists[k].readoutId, m_strReadout[k]);
}

void CFilterVariant::SetPulseTimes(float seconds)
{
    std::fill(std::begin(m_fPulseTimes), std::end(m_fPulseTimes), seconds);
}

void CFilterVariant::PassInputs()
{
    // An input whose flag is absent is not copied, so the settings object keeps its own value for
    // it. A member that adds a chooser must also set the flags for what that chooser reads.
    CGainFilter& g = m_gainFilter;
    const unsigned pass = m_layout.passes;
    g.m_iTechnique = m_nTechnique;
    if (pass & kPassApproach)
        g.m_iApproachOption = m_nApproachOption;
    if (pass & kPassSens1)
        g.m_iSens1 = m_nSens1;
    if (pass & kPassSens2)
        g.m_iSens2 = m_nSens2;
    if (pass & kPassSelections) {
        // The first list's selection goes in even when that list has no manual chooser; the loop
        // then routes each selection by its chooser and may overwrite it.
        g.m_iConvSel1 = m_nSelection[0];
        for (std::size_t k = 0; k < m_layout.lists.size(); ++k)
            ManualSelection(m_layout.lists[k].manual, m_nSelection[k]);
    }
    if ((pass & kPassSecondSelection) && m_layout.lists.size() > 1)
        g.m_iConvSelAlt = m_nSelection[1];
    g.m_fScanRate = m_fScanRate;
    g.m_fPulseWidth = m_fPulseWidth;
    g.m_fSampleWidth = m_fSampleWidth;
    g.m_fPeriod = m_fStaircaseTime;
    g.m_fFrequency = m_fFrequency;
    g.m_fPointsPerSine = m_fSpare;
    if (pass & kPassTiming) {
        g.m_fInterval = m_fStepTime;
        g.m_fSampleInterval = m_fSampleInterval;
        // Indices 0 and 3 are left out, so the settings object keeps its own values there.
        for (int p : { 1, 2, 4, 5 })
            g.m_fPulseTimes[p] = m_fPulseTimes[p];
    }
    if (pass & kPassProbeTime)
        g.m_fIncrTime = m_fProbeTime;
    if (pass & kPassSurface) {
        // Surface interrogation: channel 1 times by its own sweep or step, channel 2 by the second.
        // Every other technique keeps its scan rate and step time where its rules read them.
        g.m_iMode1 = m_nMode1;
        g.m_iMode2 = m_nMode2;
        g.m_fScanRate1 = m_fScanRate;
        g.m_fPulseWidth2 = m_fPulseWidth2;
        g.m_fInterval1 = m_fStepTime;
        // This replaces the general scan rate and step time set further up, so it has to stay
        // after them.
        if (m_nTechnique == tech::SISECM) {
            g.m_fScanRate = m_fScanRate2;
            g.m_fInterval = m_fStepTime2;
        }
    }
}

void CFilterVariant::ManualSelection(Chooser manual, int selection)
{
    // Each manual chooser reads its own field, so the selection must be stored here before Run is
    // called. Other choosers, None included, store nothing.
    if (manual == Chooser::ManualConverter)
        m_gainFilter.m_iConvSel1 = selection;
    else if (manual == Chooser::ManualConverter2)
        m_gainFilter.m_iConvSel2 = selection;
    else if (manual == Chooser::ManualConverterAlt)
        m_gainFilter.m_iConvSelAlt = selection;
}

int CFilterVariant::Run(Chooser chooser)
{
    CGainFilter& g = m_gainFilter;
    // The result depends on what PassInputs and ManualSelection have put into the settings object
    // beforehand. None ends in the default and gives 0.
    switch (chooser) {
    case Chooser::AutoPotential:
        return g.GetAutoPotentialFilter();
    case Chooser::AutoSignal:
        return g.GetAutoSignalFilter();
    case Chooser::AutoSignal2:
        return g.GetAutoSignalFilter2();
    case Chooser::AutoConverter:
        return g.GetAutoConverterFilter();
    case Chooser::AutoConverter2:
        return g.GetAutoConverterFilter2();
    case Chooser::ManualConverter:
        return g.GetManualConverterFilter();
    case Chooser::ManualConverter2:
        return g.GetManualConverterFilter2();
    case Chooser::AutoConverterAlt:
        return g.GetAutoConverterFilterAlt();
    case Chooser::ManualConverterAlt:
        return g.GetManualConverterFilterAlt();
    case Chooser::AutoSignalAlt:
        return g.GetAutoSignalFilterAlt();
    default:
        return 0;
    }
}

int CFilterVariant::Effective(int k)
{
    // Turns a selection into the index really in effect. For a wide list on automatic, a chooser
    // result of 3 (3200 Hz in the converter list) becomes 4, which is 3200 Hz in the wide list.
    const ListLayout& l = m_layout.lists[static_cast<std::size_t>(k)];
    const int s = m_nSelection[k];
    if (s == 0) {
        const int index = Run(l.automatic);
        // The wide list names the converter list's frequencies one entry further on.
        return l.kind == ListKind::WideConverter ? index + 1 : index;
    }
    // A manual chooser's answer replaces the pick, since it may correct it; without one the pick
    // itself counts.
    return l.manual != Chooser::None ? Run(l.manual) : s;
}

std::string CFilterVariant::TextOf(int k, int effective) const
{
    const ListLayout& l = m_layout.lists[static_cast<std::size_t>(k)];
    const auto& entries = Entries(l.kind);
    if (effective >= 0 && effective < static_cast<int>(entries.size()))
        return entries[static_cast<std::size_t>(effective)];
    // Past the wide list: the frequency by the converter list's text.
    const auto& converter = Entries(ListKind::Converter);
    // The wide list ends at index 7, "3.2 Hz". An effective index of 8 therefore goes back to 7 in
    // the converter list and shows "0.32 Hz", and 9 shows "0.032 Hz".
    const int shifted = effective - 1;
    if (l.kind == ListKind::WideConverter && shifted >= 0 && shifted < static_cast<int>(converter.size()))
        return converter[static_cast<std::size_t>(shifted)];
    // An index that fits neither list, such as a negative one, leaves the read-out blank.
    return {};
}

bool CFilterVariant::OnInitDialog()
{
    // The entries must be in a list before its selection can be set, and PassInputs must run
    // before the second loop, because Effective asks the settings object. A correction made here
    // reaches only the read-out; m_nSelection keeps the value it came with.
    Dialog::OnInitDialog();
    for (std::size_t k = 0; k < m_layout.lists.size(); ++k) {
        const ListLayout& l = m_layout.lists[k];
        for (const char* e : Entries(l.kind))
            AddString(l.listId, e);
        SetCurSel(l.listId, m_nSelection[k]);
    }
    PassInputs();
    for (std::size_t k = 0; k < m_layout.lists.size(); ++k) {
        m_strReadout[k] = TextOf(static_cast<int>(k), Effective(static_cast<int>(k)));
        SetText(m_layout.lists[k].readoutId, m_strReadout[k]);
    }
    return true;
}

void CFilterVariant::OnListChange(int k)
{
    const ListLayout& l = m_layout.lists[static_cast<std::size_t>(k)];
    m_nSelection[k] = GetCurSel(l.listId);
    // The settings object has to know the new pick before Effective runs the manual chooser on it.
    ManualSelection(l.manual, m_nSelection[k]);
    const int effective = Effective(k);
    // The corrected index becomes the stored selection. Selection 0 is left out because effective
    // is then the automatic rule's result, and storing it would turn automatic into a fixed
    // choice.
    if (l.manual != Chooser::None && m_nSelection[k] != 0)
        m_nSelection[k] = effective;
    m_strReadout[k] = TextOf(k, effective);
    SetText(l.readoutId, m_strReadout[k]);
}
