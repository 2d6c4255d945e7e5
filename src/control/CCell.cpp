/*
 * Edits the cell conditions in a dialog and runs four actions on the instrument while it is open.
 * The constructor lays out the controls and binds their clicks. Numbers and check boxes travel
 * through DoDataExchange, while the two radio pairs are set once in OnInitDialog and after that
 * follow the click handlers. Each action button first pulls the controls into the members with
 * UpdateData(true), then passes them to cellactions. The capacitor state has one more input, the
 * automatic rule, which overrides the radio buttons as long as automatic setting is on.
 */
#include "control/CCell.h"

#include "control/cellactions.h"
#include "datafile/techniqueids.h"

CCell::CCell()
    : Dialog(kResource, "Cell Control")
{
    BeginGroup("Control Level of Stir Line");
    AddRadios(kIdActiveHigh, { "Active &High", "Active &Low" });
    EndGroup();
    BeginGroup("Immediate Stir");
    AddEdit(kIdStirTime, "Stir T&ime (sec) ..........");
    AddButton(kIdStir, "&Stir");
    EndGroup();
    BeginGroup("Immediate Purge");
    AddEdit(kIdPurgeTime, "Purge Ti&me (sec) ......");
    AddButton(kIdPurge, "P&urge");
    EndGroup();
    BeginGroup("Immediate Cell On");
    AddEdit(kIdCellOnE, "&Potential (V)...............");
    AddEdit(kIdCellOnTime, "&Time (sec).................");
    AddButton(kIdCellOn, "&Cell On");
    EndGroup();
    AddCheck(kIdAmpPower, "2A Amplifier Pwr Dissipation Reduction");
    AddEdit(kIdDropsBeforeRun, "SMDE &Drops Before Run ........");
    BeginGroup("Stabilizing Capacitor");
    AddCheck(kIdCapAutomatic, "&Automatic Setting");
    AddRadios(kIdCapOn, { "O&n", "O&ff" });
    EndGroup();
    BeginGroup("Mercury Drop Collection");
    AddEdit(kIdDropsToCollect, "Number of D&rops.......");
    AddEdit(kIdDropInterval, "Time Inter&val (sec).....");
    AddButton(kIdCollect, "C&ollect");
    EndGroup();
    AddCheck(kIdFourElectrodes, "4 Electrodes");
    AddCheck(kIdStirBetween, "Stir &Between Run");
    AddCheck(kIdPurgeBetween, "Purge Bet&ween Run");
    AddCheck(kIdStirPurgeTogether, "Stir and Purge Simultaneously");
    AddCheck(kIdDummyCell, "Test with Internal Dummy Cell");
    AddCheck(kIdCellOnBetween, "Cell On Between Runs");
    AddCheck(kIdReturnToInitE, "Return to Init E after Run");
    AddOkCancel();
    OnClicked(kIdStir, &CCell::OnStir);
    OnClicked(kIdPurge, &CCell::OnPurge);
    OnClicked(kIdCellOn, &CCell::OnCellOn);
    OnClicked(kIdCollect, &CCell::OnCollect);
    OnClicked(kIdActiveHigh, [this] { m_bStirActiveHigh = 1; });
    OnClicked(kIdActiveLow, [this] { m_bStirActiveHigh = 0; });
    OnClicked(kIdCapOn, [this] { OnCapacitor(1); });
    OnClicked(kIdCapOff, [this] { OnCapacitor(0); });
    OnClicked(kIdCapAutomatic, &CCell::OnCapAutomatic);
}

int CCell::AutomaticCapacitor(int technique)
{
    switch (technique) {
    case tech::BE:
    case tech::HMV:
    case tech::CP:
    case tech::PSA:
    case tech::CPCR:
    case tech::ISTEP:
        return 1;
    // Any other technique, an unknown id included, leaves the capacitor off.
    default:
        return 0;
    }
}

bool CCell::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The radio pairs are not exchanged: their clicks change the flags directly.
    CheckRadio(kIdActiveHigh, kIdActiveLow, m_bStirActiveHigh == 1 ? kIdActiveHigh : kIdActiveLow);
    ShowCapacitor();
    return true;
}

void CCell::DoDataExchange(plat::DataExchange& dx)
{
    // The times are whole seconds with 32767 as the upper limit, a little over nine hours.
    dx.Int(kIdStirTime, m_iStirTime, 0, 32767);
    dx.Int(kIdPurgeTime, m_iPurgeTime, 0, 32767);
    dx.Float(kIdCellOnE, m_fCellOnE, -10.0f, 10.0f);
    dx.Int(kIdCellOnTime, m_iCellOnTime, 0, 32767);
    dx.Check(kIdAmpPower, m_bAmpPowerReduction);
    dx.Int(kIdDropsBeforeRun, m_iDropsBeforeRun, 0, 20);
    // This flag has two writers: OnCapAutomatic flips it on a click, and the exchange carries it
    // between box and member, so the two must stay in step.
    dx.Check(kIdCapAutomatic, m_bCapAutomatic);
    dx.Int(kIdDropsToCollect, m_iDropsToCollect, 1, 1000);
    dx.Float(kIdDropInterval, m_fDropInterval, 0.5f, 10.0f);
    dx.Check(kIdFourElectrodes, m_bFourElectrodes);
    dx.Check(kIdStirBetween, m_bStirBetween);
    dx.Check(kIdPurgeBetween, m_bPurgeBetween);
    dx.Check(kIdStirPurgeTogether, m_bStirPurgeTogether);
    dx.Check(kIdDummyCell, m_bDummyCell);
    dx.Check(kIdCellOnBetween, m_bCellOnBetween);
    dx.Check(kIdReturnToInitE, m_bReturnToInitE);
}

void CCell::ShowCapacitor()
{
    // The radio index runs opposite to the flag: m_bCapOn 1 gives index 0 (On), and any other
    // value gives 1 (Off).
    m_iCapRadio = m_bCapOn == 1 ? 0 : 1;
    CheckRadio(kIdCapOn, kIdCapOff, m_bCapOn == 1 ? kIdCapOn : kIdCapOff);
}

void CCell::OnCapacitor(int on)
{
    // With automatic setting on, the click is overruled and ShowCapacitor moves the mark back. For
    // tech::CP a click on Off passes 0, the rule gives 1, and On is marked again.
    m_bCapOn = m_bCapAutomatic ? AutomaticCapacitor(m_iTechnique) : on;
    ShowCapacitor();
}

void CCell::OnCapAutomatic()
{
    m_bCapAutomatic = m_bCapAutomatic ? 0 : 1;
    // Switching automatic off keeps the state the rule last set; the user goes on from there.
    if (!m_bCapAutomatic)
        return;
    m_bCapOn = AutomaticCapacitor(m_iTechnique);
    ShowCapacitor();
}

void CCell::OnStir()
{
    // The values just typed take effect here without OK. When the exchange fails, nothing is sent.
    if (UpdateData(true))
        cellactions::Stir(m_iModel, m_bStirActiveHigh, m_bStirPurgeTogether, m_iStirTime);
}

void CCell::OnPurge()
{
    if (UpdateData(true))
        cellactions::Purge(m_iModel, m_bStirActiveHigh, m_bStirPurgeTogether, m_iPurgeTime);
}

void CCell::OnCellOn()
{
    if (UpdateData(true))
        cellactions::CellOn(m_iModel, m_fCellOnE, m_iCellOnTime);
}

void CCell::OnCollect()
{
    if (UpdateData(true))
        cellactions::Collect(m_iModel, m_iDropsToCollect, m_fDropInterval);
}
