/*
 * Runs a dialog of three filter lists, each paired with a read-only text naming the filter in
 * effect. The caller's selections and run parameters sit in public members; opening the dialog
 * copies the parameters into m_gainFilter, which is asked for a filter whenever a list stands at
 * index 0. A change in a list stores the new index and redraws that list's text. Only the
 * converter path can replace the user's pick with another index.
 */
#include "control/CFilter19.h"

#include <algorithm>

namespace {

// The position is both the list index and the filter code looked up for display, so the order must
// not change. The potential and signal lists share this table.
constexpr const char* kPotentialTexts[CFilter19::kEntries] = {
    "Automatic", "None", "150K Hz", "15K Hz", "1500 Hz", "150 Hz", "15 Hz", "1.5 Hz", "0.15 Hz",
};
// The same index means another cut-off here: 4 is 320 Hz, against 1500 Hz in the table above.
constexpr const char* kConverterTexts[CFilter19::kEntries] = {
    "Automatic", "None", "32K Hz", "3200 Hz", "320 Hz", "32 Hz", "3.2 Hz", "0.32 Hz", "0.032 Hz",
};

} // namespace

CFilter19::CFilter19()
    : Dialog(kResource, "Filter Selection")
{
    // Beside each choice the filter in effect.
    AddEdit(kIdPotentialText, "&Potential Filter:").ReadOnly();
    AddCombo(kIdPotential, "").Beside(kIdPotentialText);
    AddEdit(kIdConverterText, "&i/E Conv Filter:").ReadOnly();
    AddCombo(kIdConverter, "").Beside(kIdConverterText);
    AddEdit(kIdSignalText, "&Signal Filter:").ReadOnly();
    AddCombo(kIdSignal, "").Beside(kIdSignalText);
    AddOkCancel();
    OnSelChange(kIdPotential, &CFilter19::OnPotentialChange);
    OnSelChange(kIdConverter, &CFilter19::OnConverterChange);
    OnSelChange(kIdSignal, &CFilter19::OnSignalChange);
}

const char* CFilter19::PotentialFilterText(int index)
{
    // An index outside 0..8 gives an empty text instead of a read past the table.
    return index >= 0 && index < kEntries ? kPotentialTexts[index] : "";
}

const char* CFilter19::ConverterFilterText(int index)
{
    return index >= 0 && index < kEntries ? kConverterTexts[index] : "";
}

bool CFilter19::OnInitDialog()
{
    for (int id : { kIdPotential, kIdSignal, kIdConverter }) {
        ResetContent(id);
        for (int k = 0; k < kEntries; ++k)
            AddString(id, id == kIdConverter ? kConverterTexts[k] : kPotentialTexts[k]);
    }
    SetCurSel(kIdPotential, m_iPotentialSel);
    SetCurSel(kIdConverter, m_iConverterSel);
    SetCurSel(kIdSignal, m_iSignalSel);
    // The gain filter needs its inputs before the three Show calls below, which ask it for
    // filters.
    CGainFilter& g = m_gainFilter;
    g.m_iTechnique = m_iTechnique;
    g.m_iSens1 = m_iSensitivity;
    g.m_iConvSel1 = m_iConverterSel;
    g.m_fScanRate = m_fScanRate;
    g.m_fPulseWidth = m_fPulseWidth;
    g.m_fSampleWidth = m_fSampleWidth;
    g.m_fPeriod = m_fPeriod;
    g.m_fFrequency = m_fFrequency;
    g.m_fPointsPerSine = m_fPointsPerSine;
    g.m_fSampleInterval = m_fSampleInterval;
    g.m_fInterval = m_fInterval;
    // Elements 0 and 3 are not copied, so the gain filter keeps its own values there.
    for (int k : { 1, 2, 4, 5 })
        g.m_fPulseTimes[k] = m_fPulseTimes[k];
    ShowPotential();
    // False keeps the stored pick unchanged on opening, even when the text shows a different
    // filter that the range allows.
    ShowConverter(false);
    ShowSignal();
    return Dialog::OnInitDialog();
}

void CFilter19::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdPotentialText, m_strPotential);
    dx.Text(kIdConverterText, m_strConverter);
    dx.Text(kIdSignalText, m_strSignal);
}

void CFilter19::ShowPotential()
{
    const int index = m_iPotentialSel != 0 ? m_iPotentialSel : m_gainFilter.GetAutoPotentialFilter();
    m_strPotential = PotentialFilterText(index);
    SetText(kIdPotentialText, m_strPotential);
}

void CFilter19::ShowConverter(bool storeAllowed)
{
    // Handed over first because neither call below takes the selection as an argument.
    m_gainFilter.m_iConvSel1 = m_iConverterSel;
    const int index
        = m_iConverterSel == 0 ? m_gainFilter.GetAutoConverterFilter() : m_gainFilter.GetManualConverterFilter();
    // A manual pick the range does not allow is stored as the filter the range allows.
    if (storeAllowed && m_iConverterSel != 0)
        m_iConverterSel = index;
    m_strConverter = ConverterFilterText(index);
    SetText(kIdConverterText, m_strConverter);
}

void CFilter19::ShowSignal()
{
    const int index = m_iSignalSel != 0 ? m_iSignalSel : m_gainFilter.GetAutoSignalFilter();
    m_strSignal = PotentialFilterText(index);
    SetText(kIdSignalText, m_strSignal);
}

void CFilter19::OnPotentialChange()
{
    // A negative index, as when nothing is selected, becomes 0, "Automatic".
    m_iPotentialSel = std::max(GetCurSel(kIdPotential), 0);
    ShowPotential();
}

void CFilter19::OnConverterChange()
{
    m_iConverterSel = std::max(GetCurSel(kIdConverter), 0);
    ShowConverter(true);
}

void CFilter19::OnSignalChange()
{
    m_iSignalSel = std::max(GetCurSel(kIdSignal), 0);
    ShowSignal();
}
