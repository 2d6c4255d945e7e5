/*
 * Offers the plots for many techniques, choosing the Data list by technique and by the data the
 * run holds. OnInitDialog asks DataEntries for the entries, fills both lists and selects the
 * stored plot; OnSelchangeData turns a new choice back into m_iData. An entry's index is normally
 * the stored plot number. The exception is two current plots of second-channel runs, which are
 * shifted by 4, and the shift in OnInitDialog has to stay the inverse of the one in
 * OnSelchangeData.
 */
#include "graph/COptionCC.h"

#include "datafile/techniqueids.h"

using namespace graphoptions;

namespace {

using List = std::vector<const char*>;

const List kChannels = { "Current 1", "Current 2", "Current 1 & 2" };

// The order of a list is part of its meaning: m_iData holds the index, so an entry inserted in the
// middle would change what each later number selects.
const List kImpedance = {
    "Nyquist:   Z\"  -  Z'",
    "Bode: log Z & Phase  -  log freq",
    "log Z  -  log freq",
    "phase  -  log freq",
    "Interactive 3D Plot - log freq",
    "log Z\" & Z'  -  log freq",
    "log Y  -  log freq",
    "Admittance:   Y\"  -  Y'",
    "Warburg:   Z\" & Z'  -  1 / sqrt (w)",
    "Z'  -  w Z\"",
    "Z'  -  Z\" / w",
    "cot (phase)  -  sqrt (w)",
    "1 / wZ\"  -  1 / wZ'",
    "Y\" / w  -  Y' / w",
    "Interactive 3D Graphics",
};

// The impedance quantities against time (17) or potential (28 adds two Mott-Schottky plots).
List ImpedanceAgainst(const char* x, bool mottSchottky)
{
    // These seventeen take indices 0 to 16, so the Mott-Schottky plots that may follow are 17 and
    // 18.
    static const char* const kQuantities[] = {
        "log Z",    "phase",          "Z",  "Z'", "Z\"", "Z\" & Z'", "log (Z\" & Z')", "log Y", "Y", "Y'", "Y\"",
        "Y\" & Y'", "log (Y\" & Y')", "Rs", "Cs", "Rp",  "Cp",
    };
    // Static, because the returned pointers lead into these strings and have to outlive the call.
    // Each slot is built once and chosen by mottSchottky alone, so x counts only on the first call
    // for that flag: false goes with "t" and true with "E".
    static std::vector<std::string> texts[2];
    std::vector<std::string>& t = texts[mottSchottky ? 1 : 0];
    if (t.empty()) {
        for (const char* q : kQuantities)
            t.push_back(std::string(q) + "  -  " + x);
        if (mottSchottky) {
            t.push_back("1/(Cs*Cs)  -  E     Mott-Schottky");
            t.push_back("1/(Cp*Cp)  -  E     Mott-Schottky");
        }
    }
    List out;
    // Pointers are taken only after the slot is complete, since a growing vector could move its
    // strings and leave them dangling.
    for (const std::string& s : t)
        out.push_back(s.c_str());
    return out;
}

// Same quantities in the same order as the first seven of ImpedanceAgainst.
const List kImpedanceDistance = {
    "log Z  -  dist",    "phase  -  dist",          "Z  -  dist", "Z'  -  dist", "Z\"  -  dist",
    "Z\" & Z'  -  dist", "log (Z\" & Z')  -  dist",
};

const List kPotentialBase = { "Potential - time", "dE/dt - time", "dt/dE - potential" };
// Begins with the three entries of kPotentialBase, so 0 to 2 mean the same in both, and entries
// joined after it start at index 6.
const List kBattery = { "Potential - time",          "dE/dt - time",
                        "dt/dE - potential",         "Potential - capacity",
                        "Potential - capacity_zero", "Potential - time_zero" };

// Takes a by value, so the shared constant lists stay unchanged; the entries of b follow those of
// a.
List Join(List a, const List& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

COptionCC::COptionCC()
    : CGraphOptionsDialog(175)
{
    AddCombo(kIdData, "D&ata:");
    AddCombo(kIdData2, "Data &2:");
    AddCommonControls();
    BeginGroup("3D Options");
    AddRadios(1627, { "Nyquist", "Bode" });
    AddCheck(1626, "Projections Only");
    EndGroup();
    AddOkCancel();
    OnSelChange(kIdData, &COptionCC::OnSelchangeData);
}

// True when the current plots at entries 6 and 7 are stored as 10 and 11. Without a second channel
// those numbers keep their plain meaning: in the full QCM list of tech::CP, 10 and 11 are the two
// resistance plots.
bool COptionCC::CurrentPlotsRenumbered() const
{
    return (m_iTechnique == tech::CP || m_iTechnique == tech::GCD) && m_bSecondChannel;
}

// Returns the Data entries and fills data2 for the second list. resetAbove2 tells the caller to
// turn a stored plot above 2 into 0. Within a case the order of the tests sets which kind of data
// wins when several flags are set. The pointers lead to literals or static strings, so they stay
// valid after the return.
std::vector<const char*> COptionCC::DataEntries(std::vector<const char*>& data2, bool& resetAbove2) const
{
    const bool sc = m_bSecondChannel;
    const bool v = m_bVoltageData;
    const bool cd = m_bCurrentData;
    const bool qf = m_bQcmFreqData;
    const bool qr = m_bQcmResData;
    data2.clear();
    resetAbove2 = false;
    switch (m_iTechnique) {
    case tech::CA: {
        const List head = { "Current - time", "Current - 1/sqrt(time)" };
        const List qcm = { "Freq - time", "Mass - time", "Current & Freq - Time", "Current & Mass - Time" };
        // Voltage is tested before QCM, and QCM before the second channel. Index 2 is therefore
        // Voltage, Freq, Current 1 & 2 or Log Current, depending on the flags.
        if (v)
            return Join(head, { "Voltage - time", "Current & Voltage - time" });
        if (qf)
            return qr ? Join(Join(head, qcm), { "Res - time", "Freq & Res - time" }) : Join(head, qcm);
        if (sc)
            return kChannels;
        return Join(head, { "Log Current - time" });
    }
    case tech::CC:
        return { "Charge - time", "Charge - sqrt(time)" };
    case tech::DPV:
    case tech::NPV:
    case tech::TPA:
    case tech::DNPV:
    case tech::PAC:
        return kChannels;
    case tech::SWV:
        if (sc)
            return kChannels;
        return { "Difference",        "Summation",       "Forward",       "Reverse",
                 "Forward & Reverse", "For, Rev & Diff", "For, Rev & Sum" };
    case tech::IT: {
        const List qcm = { "Current - time",        "Charge - time",         "Freq - time",
                           "Mass - time",           "Current & Freq - time", "Charge & Freq - time",
                           "Current & Mass - time", "Charge & Mass - time" };
        if (v)
            return { "Current - time", "Voltage - time", "Current & Voltage - time" };
        if (qf)
            return qr ? Join(qcm, { "Res - time", "Freq & Res - time" }) : qcm;
        if (sc)
            return kChannels;
        return { "Current - time", "Charge - time" };
    }
    case tech::BE:
        return { "Charge - time", "Current - time", "log(current) - time" };
    case tech::IMP:
        return kImpedance;
    case tech::CP: {
        const List qcm = { "Freq - time", "Mass - time", "Potential & Freq - time", "Potential & Mass - time" };
        // The second channel is tested first here, unlike in tech::CA. OnSelchangeData relies on
        // this list having its two current plots at 6 and 7.
        if (sc)
            return Join(kBattery, { "Current - time", "Potential & Currnt - time" });
        if (v)
            return Join(kBattery, { "Voltage - time", "Potential & Voltage - time" });
        if (cd)
            return Join(kBattery, { "Current - time" });
        if (qf)
            return qr ? Join(Join(kBattery, qcm), { "Res - time", "Freq & Res - time" }) : Join(kBattery, qcm);
        return kBattery;
    }
    case tech::PSA:
        return kPotentialBase;
    case tech::IMPT:
        return ImpedanceAgainst("t", false);
    case tech::DPA:
        if (sc)
            return kChannels;
        return { "Difference", "Forward", "Reverse", "Forward & Reverse" };
    case tech::DDPA:
        return { "Difference 1",
                 "Difference 2",
                 "Difference 1 & 2",
                 "Forward 1",
                 "Reverse 1",
                 "Forward and Reverse 1",
                 "Forward 2",
                 "Reverse 2",
                 "Forward and Reverse 2",
                 "Forward and Reverse 1 & 2" };
    case tech::CPCR:
        return Join(kPotentialBase, { "Potential - Current", "Power - Current" });
    case tech::PSC:
        // Probe modes 3 and 4 have lists of their own and take precedence over the second channel.
        if (m_iProbeMode == 3)
            return kImpedanceDistance;
        if (m_iProbeMode == 4)
            return { "Height - dist", "Current  -  dist" };
        if (sc) {
            resetAbove2 = true;
            return kChannels;
        }
        return {};
    case tech::OCPT: {
        const List qcm = { "Freq - time", "Mass - time", "Potential & Freq - time", "Potential & Mass - time" };
        if (qf)
            return qr ? Join(Join(kPotentialBase, qcm), { "Res - time", "Freq & Res - time" })
                      : Join(kPotentialBase, qcm);
        return kPotentialBase;
    }
    case tech::SSF:
        if (v) {
            // With voltage data the choice moves to the second list and the first stays empty.
            data2 = { "Current", "voltage" };
            return {};
        }
        if (sc) {
            // The segment list below runs to index 14, so a stored 14, All Segments, would have no
            // entry among the three channels; it becomes 0.
            resetAbove2 = true;
            return kChannels;
        }
        return { "Segment 1:  Sweep",  "Segment 2:  Step",  "Segment 3:  Sweep", "Segment 4:  Step",
                 "Segment 5:  Sweep",  "Segment 6:  Step",  "Segment 7:  Sweep", "Segment 8:  Step",
                 "Segment 9:  Sweep",  "Segment 10: Step",  "Segment 11: Sweep", "Segment 12: Step",
                 "All Sweep Segments", "All Step Segments", "All Segments" };
    case tech::IMPE:
        return ImpedanceAgainst("E", true);
    case tech::STEP:
        if (v)
            return { "Current - time", "Voltage - time", "Current & Voltage - time" };
        return {};
    case tech::QCM:
        if (qr)
            return { "Freq  -  time", "Mass  -  time", "Res - time", "Freq & Res - time" };
        return { "Freq  -  time", "Mass  -  time" };
    case tech::SSTEP:
        return { "Current 1", "Current 2", "Current 3", "All Current" };
    case tech::ISTEP:
        if (v)
            return Join(kPotentialBase, { "Voltage - Time", "Potential & Voltage - Time" });
        return kPotentialBase;
    case tech::ECN:
        // The same index means different plots in each mode: 1 is Current Spectrum in mode 0,
        // Potential Spectrum in mode 1 and Potential - time in mode 2.
        if (m_iEcnMode == 0)
            return { "Current - time", "Current Spectrum" };
        if (m_iEcnMode == 1)
            return { "Potential - time", "Potential Spectrum" };
        if (m_iEcnMode == 2)
            return { "Current - time",   "Potential - time",   "Current & Voltage - time",
                     "Current Spectrum", "Potential Spectrum", "Impedance Spectrum" };
        return {};
    case tech::SISECM:
        resetAbove2 = true;
        return { "First Run", "Second Run" };
    case tech::LVDT:
        return { "Distance", "Voltage" };
    case tech::FTACV:
        return { "Original",
                 "ACV",
                 "DCV",
                 "1st Harmonic",
                 "1st Harmonic ACV",
                 "2nd Harmonic",
                 "2nd Harmonic ACV",
                 "3rd Harmonic",
                 "3rd Harmonic ACV",
                 "4th Harmonic",
                 "4th Harmonic ACV",
                 "5th Harmonic",
                 "5th Harmonic ACV",
                 "6th Harmonic",
                 "6th Harmonic ACV",
                 "Spectrum" };
    case tech::ZCCC:
        return { "Current", "Distance" };
    case tech::GCD:
        // The extra entry is index 6, which is stored as 10 when there is a second channel.
        if (m_iRunCount > 1)
            return Join(kBattery, { "Current - time" });
        return kBattery;
    case tech::PITT:
        return { "Current - time", "Potential - time", "Current & Potential - time", "Log (Current) - time" };
    default:
        return {};
    }
}

bool COptionCC::OnInitDialog()
{
    CGraphOptionsDialog::OnInitDialog();
    std::vector<const char*> data2;
    bool resetAbove2 = false;
    // DataEntries is called once, before the first pass of the loop, so data2 and resetAbove2 are
    // already set for the steps that follow.
    for (const char* e : DataEntries(data2, resetAbove2))
        AddString(kIdData, e);
    for (const char* e : data2)
        AddString(kIdData2, e);
    if (resetAbove2 && m_iData > 2)
        m_iData = 0;

    // The entry shown is the one whose choice stores the value held: the renumbered current
    // plots show on their own entries, every other value on the entry of its index.
    int shown = m_iData;
    // For example, a stored 11 selects entry 7, Potential & Currnt - time.
    if (CurrentPlotsRenumbered() && (m_iData == 10 || m_iData == 11))
        shown = m_iData - 4;
    SetCurSel(kIdData, shown);
    SetCurSel(kIdData2, m_iPlotType2);
    ShowCursorLock();
    // Any other value skips this call, so neither button is checked here.
    if (m_iVtkZplotType == 0 || m_iVtkZplotType == 1)
        CheckRadio(1627, 1628, m_iVtkZplotType == 0 ? 1627 : 1628);
    return true;
}

// m_iData is not exchanged here, because a plain list index would lose the shift that
// OnSelchangeData applies.
void COptionCC::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeCommon(dx, true);
    dx.ListIndex(kIdData2, m_iPlotType2);
    dx.Radio(1627, m_iVtkZplotType);
    dx.Check(1626, m_bVtkProjectionsOnly);
}

void COptionCC::OnSelchangeData()
{
    const int sel = GetCurSel(kIdData);
    // The inverse of the step in OnInitDialog: entry 6 is stored as 10 and entry 7 as 11, while
    // the other entries keep their index.
    if (CurrentPlotsRenumbered() && (sel == 6 || sel == 7))
        m_iData = sel + 4;
    else
        m_iData = sel;
}
