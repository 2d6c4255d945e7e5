/*
 * Builds and runs a "Run Status" form from a Layout instead of fixed code. The id list in the
 * layout is walked twice: by the constructor, which declares each control, and by DoDataExchange,
 * which moves each value, so adding an id needs a case in both Declare and Exchange. The separate
 * smoothing and iR boxes lie outside that list; their click handlers keep the members current and
 * set the box state, with 2 shown when the option cannot be changed. Run sets a request flag and
 * then closes as OK does.
 */
#include "control/inactive/dialogs/CRunStaVariant.h"

#include <algorithm>

CRunStaVariant::CRunStaVariant(const Layout& layout)
    : Dialog(layout.resource, layout.caption)
    , m_layout(layout)
{
    // The list order is the order of declaration. This reads the ids from the argument, while
    // Declare takes the resource number from m_layout, which is already initialised by then.
    for (int id : layout.order)
        Declare(id);
    if (layout.smoothBox)
        AddCheck(kIdSmooth, "S&mooth After Run");
    if (layout.irBox)
        AddCheck(kIdIrComp, "&iR Comp for Next Run");
    AddButton(kIdRun, "&Run");
    AddOkCancel();
    OnClicked(kIdRun, [this] { OnRun(); });
    if (layout.smoothBox)
        OnClicked(kIdSmooth, [this] { OnSmooth(); });
    if (layout.irBox)
        OnClicked(kIdIrComp, [this] { OnIrCompNextRun(); });
}

// The resource number selects wording and button sets that differ between forms, so a new resource
// gets the default branch of each test unless it is added there.
void CRunStaVariant::Declare(int id)
{
    const int r = m_layout.resource;
    // Only the first button opens a group; those declared after it join that group, and the
    // exchanged index counts from the first.
    auto radio = [this](int radioId, const char* label, bool first) {
        auto decl = AddRadio(radioId, label);
        if (first)
            decl.StartGroup();
    };
    switch (id) {
    case kIdCheckConnection:
        AddCheck(id, "Chec&k Connection Before Run");
        break;
    case kIdOcpInitE:
        AddCheck(id, "Use Open Circuit E as Init E");
        break;
    case kIdPurgeBetween:
        AddCheck(id, r == 504 ? "Purge Bet&ween Runs" : "&Purge Between Runs");
        break;
    case kIdStirBetween:
        AddCheck(id, r == 504 ? "Stir &Between Runs" : "&Stir Between Runs");
        break;
    case kIdSmdeDrops:
        AddEdit(id, "SMDE Drops Before Run");
        break;
    case kIdTriggerRun:
        AddCheck(id, "External Trigger Run");
        break;
    case kIdAbortRun: {
        BeginGroup("Abort Experiment");
        const char* labels[] = { "No",           "Current Overflow", "Current (A) >", "Current (A) <",
                                 "Charge (C) >", "10s Change <" };
        // Resource 885 drops the last button, "10s Change <". The others keep their positions, so
        // index 4 means the charge limit on every form.
        const int buttons = r == 885 ? 5 : 6;
        for (int k = 0; k < buttons; ++k)
            radio(kIdAbortRun + k, labels[k], k == 0);
        EndGroup();
        break;
    }
    case kIdCurrentAbove:
        AddEdit(id, "Current above (A)");
        break;
    case kIdCurrentBelow:
        AddEdit(id, "Current below (A)");
        break;
    case kIdChargeAbove:
        AddEdit(id, "Charge above (C)");
        break;
    case kIdChange10s:
        AddEdit(id, "10s change below");
        break;
    case kIdAbortQuiet:
        BeginGroup("Abort Quiet Time");
        radio(208, "No", true);
        radio(209, r == 424 ? "Current >" : "Current (A) >", false);
        radio(210, r == 424 ? "Current <" : "Current (A) <", false);
        EndGroup();
        break;
    case kIdQuietLevel:
        AddEdit(id, "Quiet time level (A)");
        break;
    case kIdDisplay:
        if (r == 504) {
            BeginGroup("Control Level of Stir Line");
            radio(211, "Active &High", true);
            radio(1198, "Active &Low", false);
        } else if (r == 424) {
            BeginGroup("High Res ADC Usage");
            radio(211, "Disable", true);
            radio(1198, "Enable", false);
        } else {
            BeginGroup("Current Display During Quiet Time");
            radio(211, "No", true);
            radio(1198, "Numerical", false);
            // Resource 230 gives "Graphical" the id 1215, which is also the first bias button. The
            // two do not meet, because the layout for 230 does not list 1215.
            radio(r == 230 ? 1215 : 207, "Graphical", false);
        }
        EndGroup();
        break;
    case kIdE2OffQuiet:
        AddCheck(id, r == 231 || r == 670 ? "E2 Off During Quiet Time (if applicable)" : "E2 Off During Quiet Time");
        break;
    case kIdBias:
        BeginGroup("Current Bias");
        radio(1215, "No", true);
        radio(1106, "Before Run", false);
        radio(1107, "After Quiet Time", false);
        radio(1108, "Manual (A):", false);
        EndGroup();
        break;
    case kIdBiasCurrent:
        AddEdit(id, "Manual bias (A)");
        break;
    case kIdTriggerTiming:
        BeginGroup("Trigger");
        radio(1109, "Before", true);
        radio(1110, "After", false);
        EndGroup();
        break;
    case kIdSmooth:
        AddCheck(id, "S&mooth After Run");
        break;
    default:
        break;
    }
}

// An id without a case is passed over silently. CRunSta26 overrides this for its knock box and
// sends the other ids back here.
void CRunStaVariant::Exchange(plat::DataExchange& dx, int id)
{
    switch (id) {
    case kIdCheckConnection:
        return dx.Check(id, m_bCheckConnection);
    case kIdOcpInitE:
        return dx.Check(id, m_bOcpInitE);
    case kIdPurgeBetween:
        return dx.Check(id, m_bPurgeBetween);
    case kIdStirBetween:
        return dx.Check(id, m_bStirBetween);
    case kIdSmdeDrops:
        return dx.Int(id, m_nSmdeDrops, 0, 20);
    case kIdTriggerRun:
        return dx.Check(id, m_bTriggerRun);
    case kIdAbortRun:
        return dx.Radio(id, m_nAbortRun);
    case kIdCurrentAbove:
        // The upper bounds of the current, charge and quiet-time levels come from the layout; the
        // lower bound is 0, so negative levels are outside the range.
        return dx.Float(id, m_fCurrentAbove, 0.0f, m_layout.currentAbove);
    case kIdCurrentBelow:
        return dx.Float(id, m_fCurrentBelow, 0.0f, m_layout.currentBelow);
    case kIdChargeAbove:
        return dx.Float(id, m_fChargeAbove, 0.0f, m_layout.chargeAbove);
    case kIdChange10s:
        return dx.Float(id, m_fChange10s, 0.0f, 1.0f);
    case kIdAbortQuiet:
        return dx.Radio(id, m_nAbortQuiet);
    case kIdQuietLevel:
        return dx.Float(id, m_fQuietLevel, 0.0f, m_layout.quietLevel);
    case kIdDisplay:
        return dx.Radio(id, m_nDisplay);
    case kIdE2OffQuiet:
        return dx.Check(id, m_bE2OffQuiet);
    case kIdBias:
        return dx.Radio(id, m_nBias);
    case kIdBiasCurrent:
        return dx.Float(id, m_fBiasCurrent, -1.0f, 1.0f);
    case kIdTriggerTiming:
        return dx.Radio(id, m_nTriggerTiming);
    case kIdSmooth:
        return dx.Check(id, m_nSmooth);
    default:
        return;
    }
}

void CRunStaVariant::DoDataExchange(plat::DataExchange& dx)
{
    // Exchange is overridable, so a derived form can handle an extra id, provided that id is in
    // its order list.
    for (int id : m_layout.order)
        Exchange(dx, id);
}

// True when the present technique is in the layout's list. With { 12, 14 }, technique 14 is locked
// and 13 is not; an empty list locks none. m_nTechnique must be set before the dialog opens.
bool CRunStaVariant::SmoothLocked() const
{
    return std::ranges::find(m_layout.smoothLocked, m_nTechnique) != m_layout.smoothLocked.end();
}

bool CRunStaVariant::OnInitDialog()
{
    Dialog::OnInitDialog();
    if (m_layout.smoothBox) {
        // A locked technique also clears the member, so a request left from before is not carried
        // on: with technique 12 locked and m_nSmooth at 1, the member becomes 0 and the box shows
        // 2.
        if (SmoothLocked())
            m_nSmooth = 0;
        SetCheck(kIdSmooth, SmoothLocked() ? 2 : m_nSmooth);
    }
    // Unlike smoothing, a blocked iR box only changes what is shown; m_nIrComp keeps the value it
    // came with.
    if (m_layout.irBox)
        SetCheck(kIdIrComp, IrChangeable() ? m_nIrComp : 2);
    return true;
}

void CRunStaVariant::OnSmooth()
{
    if (SmoothLocked()) {
        m_nSmooth = 0;
        SetCheck(kIdSmooth, 2);
        return;
    }
    // The new state comes from the member, not the box: any non-zero value becomes 0, and 0
    // becomes 1.
    m_nSmooth = m_nSmooth ? 0 : 1;
    SetCheck(kIdSmooth, m_nSmooth);
}

void CRunStaVariant::OnIrCompNextRun()
{
    // A click while the option is blocked puts the box back to 2 and leaves m_nIrComp alone.
    if (!IrChangeable()) {
        SetCheck(kIdIrComp, 2);
        return;
    }
    m_nIrComp = m_nIrComp ? 0 : 1;
    SetCheck(kIdIrComp, m_nIrComp);
}

void CRunStaVariant::OnRun()
{
    // The request stands even when a refused entry keeps the dialog open.
    m_bRunRequest = 1;
    // Run leaves by the same route as OK, so the entries must be accepted before the dialog
    // closes.
    OnOK();
}
