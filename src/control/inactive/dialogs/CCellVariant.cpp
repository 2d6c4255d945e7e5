/*
 * Builds a cell dialog from a Layout and keeps its settings, radio pairs and immediate actions
 * working together. The constructor declares the controls and connects the clicks; DoDataExchange
 * later walks the same id list to move values between controls and fields. The action handlers
 * read the controls first and go on only if that succeeds. The stir and capacitor radios stand
 * outside this exchange: their handlers change the flags at the click, and ShowPairs sets the
 * buttons from the flags when the dialog opens.
 */
#include "control/inactive/dialogs/CCellVariant.h"

#include "control/cellactions.h"

#include <algorithm>

namespace {

// A linear search, enough for the short technique lists of CapacitorRule.
bool InSet(int technique, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), technique) != set.end();
}

} // namespace

CCellVariant::CCellVariant(const Layout& layout)
    : Dialog(layout.resource, "Cell Control")
    , m_layout(layout)
{
    m_nModel = layout.model;
    if (layout.stirPair) {
        BeginGroup("Control Level of Stir Line");
        AddRadios(kIdActiveHigh, { "Active &High", "Active &Low" });
        EndGroup();
    }
    if (layout.capacitorPair) {
        BeginGroup("Stabilizing Capacitor");
        AddRadios(kIdCapOn, { "O&n", "O&ff" });
        EndGroup();
    }
    // Declaration follows the exchange order, so a new id in a layout needs a case in both Declare
    // and Exchange; an id without one is passed over silently.
    for (int id : layout.order)
        Declare(id);
    // The layout with this resource leaves the id out of its order, so the box is declared here
    // and takes no part in the exchange.
    if (layout.resource == 896)
        AddCheck(kIdReturnToInitE, "Return to Init E after Run");
    AddButton(kIdCellOn, "&Cell On");
    if (layout.actions) {
        AddButton(kIdPurge, "P&urge");
        AddButton(kIdStir, "&Stir");
        AddButton(kIdCollect, "C&ollect");
    }
    AddOkCancel();

    // The lambdas call virtual handlers at the click, when the object is complete, so an override
    // such as CCell30::OnCellOn runs although the connection is made in this base constructor.
    OnClicked(kIdCellOn, [this] { OnCellOn(); });
    if (layout.actions) {
        OnClicked(kIdPurge, [this] { OnPurge(); });
        OnClicked(kIdStir, [this] { OnStir(); });
        OnClicked(kIdCollect, [this] { OnCollect(); });
    }
    if (layout.stirPair) {
        OnClicked(kIdActiveHigh, [this] { OnStirLevelHigh(); });
        OnClicked(kIdActiveHigh + 1, [this] { OnStirLevelLow(); });
    }
    if (layout.capacitorPair) {
        OnClicked(kIdCapOn, [this] { OnCapacitorOn(); });
        OnClicked(kIdCapOn + 1, [this] { OnCapacitorOff(); });
        OnClicked(kIdCapAutomatic, [this] { OnCapacitorAutomatic(); });
    }
}

// The flag and the radio index run opposite ways: high is flag 1 and index 0. The flag changes at
// the click, so a Purge or Stir pressed next already uses the new level.
void CCellVariant::OnStirLevelHigh()
{
    m_bStirActiveHigh = 1;
    m_nStirRadio = 0;
}

void CCellVariant::OnStirLevelLow()
{
    m_bStirActiveHigh = 0;
    m_nStirRadio = 1;
}

void CCellVariant::Declare(int id)
{
    const bool two = m_layout.twoPotentials;
    // Tells whether the layout also holds the partner of a grouped control, so that a pair lands
    // in one group and each control is declared once.
    const auto has = [this](int other) {
        return std::find(m_layout.order.begin(), m_layout.order.end(), other) != m_layout.order.end();
    };
    switch (id) {
    case kIdCellOnBetween:
        AddCheck(id, "Cell On Between Runs");
        break;
    case kIdReturnToInitE:
        AddCheck(id, "Return to Init E after Run");
        break;
    case kIdDummyCell:
        AddCheck(id, "Test with Internal Dummy Cell");
        break;
    case kIdPurgeBetween:
        AddCheck(id, m_layout.pluralBetween ? "Purge Bet&ween Runs" : "Purge Bet&ween Run");
        break;
    case kIdStirBetween:
        AddCheck(id, m_layout.resource == 431 || m_layout.resource == 432 ? "Stir &Between Run" : "Stir &Between Runs");
        break;
    case kIdStirPurgeTogether:
        AddCheck(id, "Stir and Purge Simultaneously");
        break;
    case kIdFourElectrodes:
        AddCheck(id, "4 Electrodes");
        break;
    case kIdCapAutomatic:
        AddCheck(id, "&Automatic Setting");
        break;
    case kIdE1:
        AddEdit(id, two ? "E 1 (V)" : "Potential (V)");
        break;
    case kIdE2:
        AddEdit(id, "E 2 (V)");
        break;
    case kIdE1On:
    case kIdE2On:
        AddCheck(id, "On");
        break;
    case kIdCellOnTime:
        BeginGroup("Immediate Cell On");
        AddEdit(id, "Time (sec)");
        EndGroup();
        break;
    case kIdPurgeTime:
        BeginGroup("Immediate Purge");
        AddEdit(id, "Purge Time (sec)");
        EndGroup();
        break;
    case kIdStirTime:
        BeginGroup("Immediate Stir");
        AddEdit(id, "Stir Time (sec)");
        EndGroup();
        break;
    case kIdDrops:
        // The count and the interval share their group.
        BeginGroup("Mercury Drop Collection");
        AddEdit(id, "Number of Drops");
        if (has(kIdDropInterval))
            AddEdit(kIdDropInterval, "Time Interval (sec)");
        EndGroup();
        break;
    case kIdDropInterval:
        // With both ids in the order, as in CCell26C, the count's case declares the interval too,
        // and adding it here would declare it twice. Only a layout without the count gets a group
        // for the interval alone.
        if (!has(kIdDrops)) {
            BeginGroup("Mercury Drop Collection");
            AddEdit(id, "Time Interval (sec)");
            EndGroup();
        }
        break;
    case kIdSmdeDrops:
        AddEdit(id, "SMDE Drops Before Run");
        break;
    case kIdCrystalFrequency:
        AddEdit(id, "Ref. Crystal Frequency (Hz)");
        break;
    case kIdElectrode2E:
        // The potential and its On box share their group.
        BeginGroup("Electrode 2 (No Data Acquisition)");
        AddEdit(id, "Potential (V)");
        if (has(kIdElectrode2On))
            AddCheck(kIdElectrode2On, "On");
        EndGroup();
        break;
    case kIdElectrode2On:
        // The same rule as for the drop interval: the box gets its own group only when the
        // electrode 2 potential is not in the layout.
        if (!has(kIdElectrode2E)) {
            BeginGroup("Electrode 2 (No Data Acquisition)");
            AddCheck(id, "On");
            EndGroup();
        }
        break;
    default:
        break;
    }
}

void CCellVariant::Exchange(plat::DataExchange& dx, int id)
{
    // The layout's limit bounds E1 and E2 on both sides, so 5 allows -5..5 V. The electrode 2
    // potential keeps its own fixed range of -10..10.
    const float e = m_layout.eLimit;
    switch (id) {
    case kIdCellOnBetween:
        return dx.Check(id, m_bCellOnBetween);
    case kIdReturnToInitE:
        return dx.Check(id, m_bReturnToInitE);
    case kIdDummyCell:
        return dx.Check(id, m_bDummyCell);
    case kIdPurgeBetween:
        return dx.Check(id, m_bPurgeBetween);
    case kIdStirBetween:
        return dx.Check(id, m_bStirBetween);
    case kIdStirPurgeTogether:
        return dx.Check(id, m_bStirPurgeTogether);
    case kIdFourElectrodes:
        return dx.Check(id, m_bFourElectrodes);
    case kIdCapAutomatic:
        return dx.Check(id, m_bCapAutomatic);
    case kIdE1:
        return dx.Float(id, m_fE1, -e, e);
    case kIdE2:
        return dx.Float(id, m_fE2, -e, e);
    case kIdE1On:
        return dx.Check(id, m_bE1On);
    case kIdE2On:
        return dx.Check(id, m_bE2On);
    case kIdCellOnTime:
        return dx.Int(id, m_nCellOnTime, 0, 32767);
    case kIdPurgeTime:
        return dx.Int(id, m_nPurgeTime, 0, 32767);
    case kIdStirTime:
        return dx.Int(id, m_nStirTime, 0, 32767);
    case kIdDrops:
        return dx.Int(id, m_nDrops, 1, 1000);
    case kIdDropInterval:
        return dx.Float(id, m_fDropInterval, 0.5f, 10.0f);
    case kIdSmdeDrops:
        return dx.Int(id, m_nSmdeDrops, 0, 20);
    case kIdCrystalFrequency:
        return dx.Float(id, m_fCrystalFrequency, 1000000.0f, 10000000.0f);
    case kIdElectrode2E:
        return dx.Float(id, m_fElectrode2E, -10.0f, 10.0f);
    case kIdElectrode2On:
        return dx.Check(id, m_bElectrode2On);
    default:
        return;
    }
}

// Fields whose ids are not in the layout are never touched and keep the value they were given.
void CCellVariant::DoDataExchange(plat::DataExchange& dx)
{
    for (int id : m_layout.order)
        Exchange(dx, id);
}

bool CCellVariant::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Only the BulkAndHydrodynamic rule is applied on opening. A Galvanostatic layout opens with
    // the stored capacitor state, and its rule first acts on a click.
    ShowPairs(m_layout.capRule == CapRule::BulkAndHydrodynamic);
    return true;
}

void CCellVariant::ShowPairs(bool applyRule)
{
    // Any flag value other than 1 shows as Active Low.
    if (m_layout.stirPair)
        CheckRadio(kIdActiveHigh, kIdActiveHigh + 1, m_bStirActiveHigh == 1 ? kIdActiveHigh : kIdActiveHigh + 1);
    if (!m_layout.capacitorPair)
        return;
    if (applyRule && m_bCapAutomatic)
        m_bCapOn = CapacitorRule(true);
    ShowCapacitor();
}

// Returns 1 for capacitor on and 0 for off. Under the Galvanostatic rule technique 43 gives 0 when
// forOn is true and 1 otherwise, while technique 12 gives 1 both ways. Without a rule the present
// state comes back unchanged.
int CCellVariant::CapacitorRule(bool forOn) const
{
    switch (m_layout.capRule) {
    case CapRule::BulkAndHydrodynamic:
        return InSet(m_nTechnique, { 12, 13 }) ? 1 : 0;
    case CapRule::Galvanostatic:
        // On keeps galvanostatic charge-discharge (43) off; Off and Automatic count it.
        if (forOn)
            return InSet(m_nTechnique, { 12, 13, 15, 16, 21, 32 }) ? 1 : 0;
        return InSet(m_nTechnique, { 12, 13, 15, 16, 21, 32, 43 }) ? 1 : 0;
    default:
        return m_bCapOn;
    }
}

void CCellVariant::ShowCapacitor()
{
    m_nCapRadio = m_bCapOn == 1 ? 0 : 1;
    CheckRadio(kIdCapOn, kIdCapOn + 1, m_bCapOn == 1 ? kIdCapOn : kIdCapOn + 1);
}

void CCellVariant::OnCapacitorOn()
{
    // Set before the rule is asked, because without a rule CapacitorRule returns m_bCapOn itself
    // and the click must still count.
    m_bCapOn = 1;
    if (m_bCapAutomatic)
        m_bCapOn = CapacitorRule(true);
    ShowCapacitor();
}

// While Automatic is set, the rule overrides the click: with technique 12 under either rule, Off
// sets 0, the rule returns 1, and ShowCapacitor moves the radio back to On.
void CCellVariant::OnCapacitorOff()
{
    m_bCapOn = 0;
    if (m_bCapAutomatic)
        m_bCapOn = CapacitorRule(false);
    ShowCapacitor();
}

// Flips the flag itself instead of reading the box, so it relies on one call for each click.
// Turning Automatic off leaves the capacitor as the rule last set it.
void CCellVariant::OnCapacitorAutomatic()
{
    m_bCapAutomatic = m_bCapAutomatic ? 0 : 1;
    if (!m_bCapAutomatic)
        return;
    m_bCapOn = CapacitorRule(false);
    ShowCapacitor();
}

void CCellVariant::OnCellOn()
{
    // The read must come first: it brings the potential and time on screen into the fields passed
    // on, and a failed read stops the action.
    if (UpdateData(true))
        cellactions::CellOn(m_nModel, m_fE1, m_nCellOnTime);
}

void CCellVariant::OnPurge()
{
    if (UpdateData(true))
        cellactions::Purge(m_nModel, m_bStirActiveHigh, m_bStirPurgeTogether, m_nPurgeTime);
}

void CCellVariant::OnStir()
{
    if (UpdateData(true))
        cellactions::Stir(m_nModel, m_bStirActiveHigh, m_bStirPurgeTogether, m_nStirTime);
}

void CCellVariant::OnCollect()
{
    if (UpdateData(true))
        cellactions::Collect(m_nModel, m_nDrops, m_fDropInterval);
}
