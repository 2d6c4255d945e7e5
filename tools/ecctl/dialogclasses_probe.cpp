// The rows of "ecctl dialog --class" for the probe-control dialogs: each is built as its caller
// builds it, on the instrument of --port N (1 by default), with its members from --set and the
// positioner state from --state ("g_dStepperPos[2]=25000"); after it, its members, the
// positioner state and the piezo calibration by name.
#include "control/inactive/probe/CProbe57C.h"
#include "dialogclasses.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "params.h"
#include "positionertable.h"
#include "secm/positionerstate.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using ecctl::AddArray;
using ecctl::probe::Table;

} // namespace

/// The positioner state the probe dialogs read and write.
ecctl::probe::Table ecctl::probe::PositionerTable()
{
    // The rows hold addresses and not values, so one table serves for assigning and for printing,
    // and a table built before the dialog runs still shows what the dialog left in the globals.
    // The array rows get indexed names such as g_dStepperPos[2].
    Table t;
    AddArray(t, "g_dStepperPos", g_dStepperPos, 3);
    AddArray(t, "g_dStepperZero", g_dStepperZero, 3);
    AddArray(t, "g_fPiezoPos", g_fPiezoPos, 3);
    AddArray(t, "g_fPiezoZero", g_fPiezoZero, 3);
    t.emplace_back("g_iMotorType", &g_iMotorType);
    t.emplace_back("g_dStepperPeriodNm", &g_dStepperPeriodNm);
    t.emplace_back("g_bStageResetDone", &g_bStageResetDone);
    return t;
}

// Member lists are applied first and the state lists after them, so a bad --set returns before the
// state is touched. Assignments made before the bad entry stay in place.
bool ecctl::probe::AssignLists(
    const ClassArgs& a, const Table& members, const Table& state, const std::string& className, std::string& error)
{
    for (const std::string& list : a.settings) {
        if (!ForEachSetting(list, error, [&](const std::string& n, const std::string& v) {
                if (AssignMember(members, n, v, error))
                    return true;
                // rfind with position 0 can match only at the start of the text, so this is a
                // starts-with test. An unknown name m_x for CProbe57C becomes "no member 'm_x' in
                // CProbe57C", while other messages, such as one about a bad value, pass through
                // unchanged.
                if (error.rfind("no member", 0) == 0)
                    error = "no member '" + n + "' in " + className;
                return false;
            }))
            return false;
    }
    return AssignState(a, state, "positioner value", error);
}

// Rows call this before they construct their dialog, so a constructor that reads the positioner
// globals finds the --state values there. The label is the one AssignLists uses, which keeps the
// error wording the same on both paths.
bool ecctl::probe::AssignStateFirst(const ClassArgs& a, const Table& state, std::string& error)
{
    return AssignState(a, state, "positioner value", error);
}

namespace {

// The table points into d, so d must stay alive and in place for as long as the table is used. The
// caller keeps the dialog as a local that outlasts the call to ShowProbeDialog.
Table Probe57CMembers(CProbe57C& d)
{
    Table t;
    AddArray(t, "m_dRelMove", d.m_dRelMove, 3);
    t.emplace_back("m_fSpeed", &d.m_fSpeed);
    t.emplace_back("m_bMaxSpeed", &d.m_bMaxSpeed);
    t.emplace_back("m_nResetAxis", &d.m_nResetAxis);
    t.emplace_back("m_bClosedLoop", &d.m_bClosedLoop);
    AddArray(t, "m_fPiezoTravel", d.m_fPiezoTravel, 3);
    AddArray(t, "m_fPiezoRange", d.m_fPiezoRange, 3);
    t.emplace_back("m_strInitialDir", &d.m_strInitialDir);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    t.emplace_back("m_bPosValid", &d.m_bPosValid);
    t.emplace_back("m_bClosedLoopPresent", &d.m_bClosedLoopPresent);
    AddArray(t, "m_bCalibrated", d.m_bCalibrated, 3);
    AddArray(t, "m_fSensorLow", d.m_fSensorLow, 3);
    AddArray(t, "m_fSensorHigh", d.m_fSensorHigh, 3);
    // Four stored positions of three axes give twelve rows, from m_dStored[0][0] to
    // m_dStored[3][2]. The outer index is built into the name here and AddArray adds the inner
    // one.
    for (int n = 0; n < 4; ++n)
        AddArray(t, "m_dStored[" + std::to_string(n) + "]", d.m_dStored[n], 3);
    return t;
}

} // namespace

// The caller must already have applied --state and built the dialog that members points into. From
// there the order is fixed: refuse --sim, assign the members, open the port, then run doModal and
// collect the output. A failure in the first two steps leaves the port unopened.
int ecctl::probe::ShowProbeDialog(const std::string& className,
                                  const Table& members,
                                  const Table& state,
                                  const ClassArgs& a,
                                  DialogPainter painter,
                                  const std::function<int()>& doModal,
                                  const std::function<void(nlohmann::json&)>& extra)
{
    if (!a.file.empty())
        return Fail("--sim is for --class CSimDlg");
    // The state was set before the row built the dialog; only the members are left.
    ClassArgs settings = a;
    // The lists are cleared in a copy because AssignLists is given an empty state table, in which
    // no state name could be found. It also keeps the values from being written a second time over
    // anything the constructor changed. The original a is still used for the port and the scripts.
    settings.state.clear();
    std::string error;
    if (!AssignLists(settings, members, {}, className, error))
        return Fail(error);
    OpenClassPort(a);
    return ShowClassDialog(
        className,
        a.script,
        a.nested,
        a.png,
        painter,
        doModal,
        [&] {
            // The members go in first, then the row's extra entries, then the state. update
            // overwrites keys that are already there, so a state value would win over a member of
            // the same name.
            nlohmann::json out = MembersJson(members);
            // Rows without additional output leave extra empty, and calling an empty std::function
            // would throw.
            if (extra)
                extra(out);
            out.update(MembersJson(state));
            return out;
        },
        a.afterMs,
        a.afterScript,
        a.ticks);
}

int ecctl::DriveProbe57C(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, probe::PositionerTable(), error))
        return ecctl::Fail(error);
    // The state is in the globals by now; moving this line above the check would let the
    // constructor see the old values.
    CProbe57C dialog;
    return probe::ShowProbeDialog(
        "CProbe57C",
        Probe57CMembers(dialog),
        probe::PositionerTable(),
        a,
        painter,
        [&] { return dialog.DoModal(); },
        [&](nlohmann::json& out) {
            // The gains and calibration bytes have no row in the member table, so they are printed
            // but cannot be given with --set. Copying the bytes into a vector of int makes them
            // print as an array of numbers.
            for (int k = 0; k < 3; ++k) {
                out["m_nGain[" + std::to_string(k) + "]"] = dialog.m_nGain[k];
                out["m_calBytes[" + std::to_string(k) + "]"] =
                    std::vector<int>(std::begin(dialog.m_calBytes[k]), std::end(dialog.m_calBytes[k]));
            }
        });
}
