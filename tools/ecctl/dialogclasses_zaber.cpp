// The rows of "ecctl dialog --class" for the motorised-stage dialogs: the probe control, its
// motor test and the stage test panel, each on the instrument of --port N (1 by default) with
// its members from --set and the positioner state from --state; after it, its members, the
// stage layer's last instruction and reply, and the positioner state.
#include "control/inactive/probe/CMptest22B.h"
#include "control/inactive/probe/CProbe22B.h"
#include "control/inactive/probe/CZaber.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "positionertable.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

using ecctl::AddArray;
using ecctl::probe::Table;

/// The stage layer's state: the last instruction and its reply.
void LayerJson(const CZaberLayer& z, nlohmann::json& out)
{
    // Device, command and the four data values form one flat array of six numbers, in that order.
    // Readers of the output depend on the position, since the entries carry no names of their own.
    out["zaber_sent"] = { z.m_nDevice, z.m_nCommand, z.m_nData[0], z.m_nData[1], z.m_nData[2], z.m_nData[3] };
    // The length follows m_nReply itself, so the output needs no separate count. The elements are
    // copied as int so that they print as numbers.
    out["zaber_reply"] = std::vector<int>(std::begin(z.m_nReply), std::end(z.m_nReply));
    out["m_fZaberPos"] = ecctl::Float(z.m_fZaberPos);
}

} // namespace

// The state is applied before CProbe22B is constructed, and the port is opened later by
// ShowProbeDialog. An error in --state or --set therefore ends the command before the port is
// opened.
int ecctl::DriveProbe22B(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CProbe22B d;
    // The table fixes what --set can reach. m_zaber and m_calBytes have no row in it, so they
    // appear in the output through the callback but cannot be assigned.
    Table t;
    AddArray(t, "m_fRelMove", d.m_fRelMove, 3);
    AddArray(t, "m_fPiezoTravel", d.m_fPiezoTravel, 3);
    t.emplace_back("m_nLength", &d.m_nLength);
    AddArray(t, "m_fPiezoRange", d.m_fPiezoRange, 3);
    t.emplace_back("m_bClosedLoop", &d.m_bClosedLoop);
    t.emplace_back("m_nResetAxis", &d.m_nResetAxis);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_strInitialDir", &d.m_strInitialDir);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    t.emplace_back("m_bPosValid", &d.m_bPosValid);
    t.emplace_back("m_bClosedLoopPresent", &d.m_bClosedLoopPresent);
    AddArray(t, "m_bCalibrated", d.m_bCalibrated, 3);
    AddArray(t, "m_fSensorLow", d.m_fSensorLow, 3);
    AddArray(t, "m_fSensorHigh", d.m_fSensorHigh, 3);
    // The gains have rows of their own here, so m_nGain[0] to m_nGain[2] can be given with --set
    // as well as printed.
    AddArray(t, "m_nGain", d.m_nGain, 3);
    t.emplace_back("m_fTravel", &d.m_fTravel);
    AddArray(t, "m_fResetPos", d.m_fResetPos, 3);
    return ecctl::probe::ShowProbeDialog(
        "CProbe22B",
        t,
        ecctl::probe::PositionerTable(),
        a,
        painter,
        [&] { return d.DoModal(); },
        [&](nlohmann::json& out) {
            // The layer is read inside the callback and not before the call, because an earlier
            // read would show it as constructed and miss what the dialog sent. These keys are
            // added after the members and before the positioner state.
            LayerJson(d.m_zaber, out);
            // This gives one array per axis under m_calBytes[0] to m_calBytes[2], with the length
            // taken from the member itself.
            for (int k = 0; k < 3; ++k)
                out["m_calBytes[" + std::to_string(k) + "]"] =
                    std::vector<int>(std::begin(d.m_calBytes[k]), std::end(d.m_calBytes[k]));
        });
}

// The steps are those of DriveProbe22B, and the stage layer is again printed but not open to
// --set.
int ecctl::DriveMptest22B(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CMptest22B d;
    Table t;
    t.emplace_back("m_fAbsTarget", &d.m_fAbsTarget);
    t.emplace_back("m_fRelTravel", &d.m_fRelTravel);
    AddArray(t, "m_fHighVolt", d.m_fHighVolt, 3);
    t.emplace_back("m_nMotor", &d.m_nMotor);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    t.emplace_back("m_bPosValid", &d.m_bPosValid);
    t.emplace_back("m_fTravel", &d.m_fTravel);
    // d is captured by reference in both lambdas, so the layer printed is the one the dialog used
    // and not a copy taken before the run.
    return ecctl::probe::ShowProbeDialog(
        "CMptest22B",
        t,
        ecctl::probe::PositionerTable(),
        a,
        painter,
        [&] { return d.DoModal(); },
        [&](nlohmann::json& out) { LayerJson(d.m_zaber, out); });
}

// The three rows of this group differ in their tables and dialog classes; the checks, the port and
// the printing are shared through ShowProbeDialog and LayerJson.
int ecctl::DriveZaber(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CZaber d;
    Table t;
    t.emplace_back("m_nUnits", &d.m_nUnits);
    t.emplace_back("m_dData", &d.m_dData);
    t.emplace_back("m_nCommandIndex", &d.m_nCommandIndex);
    t.emplace_back("m_nMotor", &d.m_nMotor);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    // The text members are added one by one with the index in the name, m_strSent[0] to
    // m_strSent[5], and the received texts follow in the same way. The same index in both groups
    // names a pair, so the two loops should keep equal bounds.
    for (int k = 0; k < 6; ++k)
        t.emplace_back("m_strSent[" + std::to_string(k) + "]", &d.m_strSent[k]);
    for (int k = 0; k < 6; ++k)
        t.emplace_back("m_strReceived[" + std::to_string(k) + "]", &d.m_strReceived[k]);
    t.emplace_back("m_strReplySteps", &d.m_strReplySteps);
    t.emplace_back("m_strReplyUm", &d.m_strReplyUm);
    // The panel's own text fields come out through the table, and the numbers behind the last
    // instruction through LayerJson, so the two can be compared in one output.
    return ecctl::probe::ShowProbeDialog(
        "CZaber",
        t,
        ecctl::probe::PositionerTable(),
        a,
        painter,
        [&] { return d.DoModal(); },
        [&](nlohmann::json& out) { LayerJson(d.m_zaber, out); });
}
