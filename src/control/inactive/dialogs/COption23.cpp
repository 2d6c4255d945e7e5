/*
 * Runs the Graph Options form for up to eight channels. The constructor declares the controls;
 * OnInitDialog fills the data list for the technique handed in, settles the channel flags and
 * shows the members; DoDataExchange ties controls to members within their ranges. The group boxes
 * take another path: their handlers change the channel and group members directly and then redraw
 * every control from them. The technique and the data index must be set before the dialog opens,
 * because the list is built and its entry selected only there.
 */
#include "control/inactive/dialogs/COption23.h"

#include "datafile/techniqueids.h"
#include "graph/COptionCC.h"

using namespace graphoptions;

namespace {

constexpr int kIdPhase = 275;
constexpr int kIdParallel = 203;

} // namespace

COption23::COption23()
    : CGraphOptionsDialog(430)
{
    // Everything starts at zero here; the caller sets every value before the dialog shows.
    for (int* flag : { &m_bPrnAxis, &m_bPrnBaseline, &m_bPrnHeader, &m_bPrnParam, &m_bPrnResult, &m_bScrAxis,
                       &m_bScrBaseline, &m_bScrHeader, &m_bScrParam, &m_bScrResult })
        *flag = 0;
    m_fElectrodeArea = 0.0f;
    m_fXScale = 0.0f;
    m_fYScale = 0.0f;

    AddCombo(kIdData, "D&ata:");
    AddEdit(kIdPhase, "&Phase:");
    AddShowGroups(false);
    AddFreezeRows(false, false);
    AddTitleRows();
    AddScaleRows();
    AddEdit(kIdSegFirst, "CV Segments:");
    AddEdit(kIdSegLast, "T&o:");
    AddAreaRows();
    AddReferenceRows();
    AddHeaderNote();
    AddCheck(1528, "CV Time Display");
    AddCheck(1797, "Apply to Overlay");
    AddCursorLock();
    static constexpr const char* kChannelLabels[8] = { "Ch 1", "Ch 2", "Ch 3", "Ch 4", "Ch 5", "Ch 6", "Ch 7", "Ch 8" };
    for (int c = 0; c < 8; ++c)
        AddCheck(kIdChannel[c], kChannelLabels[c]);
    AddCheck(kIdAllChannels, "All CH");
    AddCheck(kIdChannels1To4, "CH 1-4");
    AddCheck(kIdChannels5To8, "CH 5-8");
    AddRadios(kIdParallel, { "Parallel", "Overlay" });
    AddCheck(1381, "Same channel display for different files");
    AddCheck(1680, "Save files with sellected channels");
    AddOkCancel();

    // Only the three group boxes have click handlers. A tick on a single channel box reaches
    // m_bChannel through the exchange alone.
    OnClicked(kIdAllChannels, &COption23::OnAllChannels);
    OnClicked(kIdChannels1To4, &COption23::OnChannels1To4);
    OnClicked(kIdChannels5To8, &COption23::OnChannels5To8);
}

// The position of an entry is what m_iDataSel stores, so reordering a list changes the meaning of
// a saved index. For ACV, index 3 is "Capacitance"; SHACV ends at index 2.
std::vector<const char*> COption23::DataEntries() const
{
    switch (m_iTechnique) {
    case tech::CA:
        return { "Current - time", "Current - 1/sqrt(time)" };
    case tech::ACV:
        return { "Absolute Current", "Phase Selective", "Phase -  E", "Capacitance", "Resistance" };
    case tech::SHACV:
        return { "Absolute Current", "Phase Selective", "Phase -  E" };
    case tech::CC:
    case tech::SWV:
    case tech::IT:
    case tech::BE:
    case tech::IMP:
    case tech::PSA:
    case tech::OCPT:
    case tech::IMPT:
    case tech::DPA:
    case tech::DDPA:
    case tech::SSF:
    case tech::IMPE:
    case tech::FTACV: {
        // The lists of the single-channel Graph Options for data without extra channels.
        COptionCC single;
        // The technique has to be set before the call, since the borrowed list is chosen by it.
        // The second list and the reset flag are outputs the call requires; they are dropped here
        // because this form has a single data combo.
        single.m_iTechnique = m_iTechnique;
        std::vector<const char*> data2;
        bool resetAbove2 = false;
        return single.DataEntries(data2, resetAbove2);
    }
    default:
        return {};
    }
}

// Reads m_bChannel[first] to m_bChannel[first + 3], so first must not exceed 4; the form passes 0
// or 4.
bool COption23::FourSet(int first) const
{
    for (int c = first; c < first + 4; ++c)
        if (!m_bChannel[c])
            return false;
    return true;
}

bool COption23::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    // The entries go in before SetCurSel, which needs them to exist for the index to select one.
    for (const char* entry : DataEntries())
        AddString(kIdData, entry);
    SetCurSel(kIdData, m_iDataSel);
    ShowCursorLock();
    // No channel chosen shows them all.
    bool any = false;
    for (const int on : m_bChannel)
        any = any || on;
    if (!any) {
        for (int& on : m_bChannel)
            on = 1;
    }
    // The group flags are worked out from the channels, so values the caller left in them are
    // overwritten. With channels 1 to 5 set, 1-4 becomes 1 while 5-8 and All become 0. This must
    // follow the step that turns an empty choice into all eight.
    m_bChannels1To4 = FourSet(0);
    m_bChannels5To8 = FourSet(4);
    m_bAllChannels = m_bChannels1To4 && m_bChannels5To8;
    UpdateData(false);
    return true;
}

void COption23::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeShown(dx, true);
    dx.Int(kIdSegFirst, m_iSegFirst, 1, 9999);
    dx.Int(kIdSegLast, m_iSegLast, 1, 9999);
    ExchangeTexts(dx, true);
    dx.Check(530, m_bCurrentDensity);
    for (int c = 0; c < 8; ++c)
        dx.Check(kIdChannel[c], m_bChannel[c]);
    // Travels as a zero-based index into the group starting at kIdParallel: "Parallel" is 0 and
    // "Overlay", declared second, is 1.
    dx.Radio(kIdParallel, m_iChannelLayout);
    dx.ListIndex(kIdData, m_iDataSel);
    dx.Check(1381, m_bSameChannel);
    dx.Float(kIdPhase, m_fPhase, -360.0f, 360.0f);
    dx.Check(1528, m_bCvTimeDisplay);
    dx.Check(1680, m_bSaveSelChannels);
    dx.Check(kIdAllChannels, m_bAllChannels);
    dx.Check(kIdChannels1To4, m_bChannels1To4);
    dx.Check(kIdChannels5To8, m_bChannels5To8);
    dx.Check(1797, m_bApplyToOverlay);
}

// Inverts the All member and copies the result to the eight channels and both group flags, so the
// three levels agree again whatever mix was set before.
void COption23::OnAllChannels()
{
    m_bAllChannels = !m_bAllChannels;
    for (int& on : m_bChannel)
        on = m_bAllChannels;
    m_bChannels1To4 = m_bAllChannels;
    m_bChannels5To8 = m_bAllChannels;
    ShowMembers();
}

void COption23::OnChannels1To4()
{
    ToggleFour(m_bChannels1To4, 0);
}

void COption23::OnChannels5To8()
{
    ToggleFour(m_bChannels5To8, 4);
}

// The flag is passed by reference, so one routine serves both groups. Because first is 0 or 4, 4 -
// first is the start of the other group. Example: with channels 1-4 set and 5-8 clear, a click on
// 5-8 sets group to 1 and channels 5 to 8, then FourSet(0) is true and All becomes 1.
void COption23::ToggleFour(int& group, int first)
{
    group = !group;
    for (int c = first; c < first + 4; ++c)
        m_bChannel[c] = group;
    // Cleared, the group clears All; set, it sets All when the other four are set too.
    if (!group)
        m_bAllChannels = 0;
    else if (FourSet(4 - first))
        m_bAllChannels = 1;
    ShowMembers();
}

// The group buttons work on the members; every control then shows the members again, so a
// channel box ticked or a field typed since the dialog opened shows its member's value.
void COption23::ShowMembers()
{
    UpdateData(false);
}
