/*
 * Builds the run-conditions dialog and keeps its settings in public members. The constructor lays
 * out the controls and ties three of them to click handlers, and DoDataExchange then moves most
 * values between controls and members within fixed ranges. The smoothing and iR boxes take another
 * path: their handlers change the member first and then redraw the box from it. Both depend on the
 * technique and the iR test flags, which must therefore be set before the dialog opens.
 */
#include "engine/CRunSta22C.h"

#include "datafile/techniqueids.h"

namespace {

// A display state only: it goes to SetCheck and is never stored in a member, so the smoothing and
// iR flags stay 0 or 1.
constexpr int kIndeterminate = 2;

} // namespace

CRunSta22C::CRunSta22C()
    : Dialog(kResource, "Run Status")
{
    AddCheck(kIdCheckConnection, "Chec&k Connection Before Run");
    AddCheck(kIdOcpInitE, "Use Open Circuit E as Init E");
    AddCheck(kIdIrComp, "&iR Comp for Next Run");
    AddCheck(kIdSmooth, "S&mooth After Run");
    AddCheck(kIdPurge, "&Purge Between Runs");
    AddCheck(kIdStir, "&Stir Between Runs");
    AddEdit(kIdDrops, "SMDE &Drops Before Run ....");
    AddCheck(kIdExternalTrigger, "External Trigger Run");
    BeginGroup("Trigger Before or After Quiet Time");
    AddRadios(kIdTriggerBefore, { "Before", "After" });
    EndGroup();
    BeginGroup("Abort Experiment at Level");
    // The ids run on from kIdAbortNo, so the offsets below pick the choice a level belongs to: 201
    // + 2 = 203 is "Current (A) >". Inserting a choice shifts them.
    AddRadios(kIdAbortNo, { "No", "Current Overflow", "Current (A) >", "Current (A) <", "Charge (C) >", "10s Change <" });
    // The levels of the last four choices, each beside its choice and named as it.
    AddEdit(kIdCurrentAbove, "Current (A) >").Beside(kIdAbortNo + 2);
    AddEdit(kIdCurrentBelow, "Current (A) <").Beside(kIdAbortNo + 3);
    AddEdit(kIdCharge, "Charge (C) >").Beside(kIdAbortNo + 4);
    AddEdit(kIdChange, "10s Change <").Beside(kIdAbortNo + 5);
    EndGroup();
    BeginGroup("Abort Quiet Time");
    AddRadios(kIdQuietAbortNo, { "No", "Current (A) >", "Current (A) <" });
    AddEdit(kIdQuietAbortLevel, "Current (A)");
    EndGroup();
    BeginGroup("Current Display during Quiet Time");
    // The ids 211, 1198 and 207 are not consecutive, so each button is added singly and the first
    // one opens the group.
    AddRadio(kIdQuietDisplayNo, "No").StartGroup();
    AddRadio(1198, "Numerical");
    AddRadio(207, "Graphical");
    EndGroup();
    BeginGroup("Current Bias");
    AddRadio(kIdBiasNo, "No").StartGroup();
    AddRadio(kIdBiasBefore, "Before Run");
    AddRadio(kIdBiasBefore + 1, "After Quiet Time");
    AddRadio(kIdBiasBefore + 2, "Manual (A):");
    AddEdit(kIdManualBias, "Manual (A):").Beside(kIdBiasBefore + 2);
    EndGroup();
    BeginGroup("E2 on/off Control (if Applicable)");
    AddCheck(kIdE2On, "E2 On");
    AddEdit(kIdE2Potential, "E2 (V):");
    AddCheck(kIdE2OffQuiet, "E2 Off During Quiet Time");
    EndGroup();
    AddButton(kIdRun, "&Run");
    AddOkCancel();
    OnClicked(kIdSmooth, &CRunSta22C::OnSmoothAfterRun);
    OnClicked(kIdIrComp, &CRunSta22C::OnIrCompNextRun);
    OnClicked(kIdRun, &CRunSta22C::OnRun);
}

// kIdSmooth and kIdIrComp are left out on purpose: an indeterminate box would otherwise be able to
// put a 2 into its flag.
void CRunSta22C::DoDataExchange(plat::DataExchange& dx)
{
    dx.Check(kIdCheckConnection, m_bCheckConnection);
    dx.Check(kIdOcpInitE, m_bOcpInitE);
    dx.Check(kIdPurge, m_bPurgeBetweenRuns);
    dx.Check(kIdStir, m_bStirBetweenRuns);
    dx.Int(kIdDrops, m_iDrops, 0, 20);
    dx.Float(kIdCurrentAbove, m_fCurrentAbove, 0.0f, 10.0f);
    dx.Float(kIdCharge, m_fCharge, 0.0f, 100000.0f);
    dx.Radio(kIdAbortNo, m_iAbortMode);
    dx.Float(kIdQuietAbortLevel, m_fQuietAbortLevel, 0.0f, 0.25f);
    dx.Radio(kIdQuietAbortNo, m_iQuietAbortMode);
    dx.Check(kIdExternalTrigger, m_bExternalTrigger);
    dx.Radio(kIdQuietDisplayNo, m_iQuietDisplay);
    dx.Float(kIdCurrentBelow, m_fCurrentBelow, 0.0f, 10.0f);
    dx.Float(kIdChange, m_fChange, 0.0f, 1.0f);
    dx.Check(kIdE2OffQuiet, m_bE2OffQuiet);
    dx.Radio(kIdBiasNo, m_iBiasMode);
    dx.Float(kIdManualBias, m_fManualBias, -1.0f, 1.0f);
    dx.Check(kIdE2On, m_bE2On);
    dx.Float(kIdE2Potential, m_fE2Potential, -10.0f, 10.0f);
    dx.Radio(kIdTriggerBefore, m_iTriggerTiming);
}

bool CRunSta22C::OnInitDialog()
{
    Dialog::OnInitDialog();
    // Clears a choice carried in from another technique. The iR flag is not cleared here, only
    // shown as indeterminate.
    if (!SmoothApplies())
        m_bSmoothAfterRun = 0;
    ShowSmooth();
    ShowIrComp();
    return true;
}

bool CRunSta22C::SmoothApplies() const
{
    return m_iTechnique != tech::BE;
}

void CRunSta22C::ShowSmooth()
{
    SetCheck(kIdSmooth, SmoothApplies() ? m_bSmoothAfterRun : kIndeterminate);
}

void CRunSta22C::ShowIrComp()
{
    SetCheck(kIdIrComp, IrCompApplies() ? m_bIrCompNextRun : kIndeterminate);
}

void CRunSta22C::OnSmoothAfterRun()
{
    // The condition covers both tests: a set flag gives 0, a clear one gives 1, and bulk
    // electrolysis gives 0 either way.
    m_bSmoothAfterRun = SmoothApplies() && !m_bSmoothAfterRun ? 1 : 0;
    ShowSmooth();
}

void CRunSta22C::OnIrCompNextRun()
{
    if (IrCompApplies())
        m_bIrCompNextRun = m_bIrCompNextRun ? 0 : 1;
    // Runs even when nothing was toggled, so the box returns to the indeterminate state after a
    // click.
    ShowIrComp();
}

void CRunSta22C::OnRun()
{
    // The request stands before the fields are checked: a refused entry keeps the dialog open
    // with the request made, so the OK that closes it once the entry is mended starts the run.
    m_bRunRequested = 1;
    OnOK();
}
