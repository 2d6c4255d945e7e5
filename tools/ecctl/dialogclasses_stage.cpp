// The rows of "ecctl dialog --class" for the stepper stage's dialogs: the stepper-stage probe
// control, the motor macro and the 8.5 V stepper-controller test, each on the instrument of
// --port N (1 by default) with its members from --set and the positioner state from --state;
// after it, its members and the positioner state by name.
#include "control/inactive/probe/CMotmacro.h"
#include "control/inactive/probe/CProbe22C.h"
#include "control/inactive/probe/CStepper.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "positionertable.h"

#include <string>

namespace {

using ecctl::AddArray;
using ecctl::probe::Table;

} // namespace

// The port is not opened here but in ShowProbeDialog, after the --set values have been accepted. A
// bad --state value returns even earlier, before the dialog exists.
int ecctl::DriveProbe22C(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CProbe22C d;
    // The rows point into d, which must therefore be declared before the table is filled and stay
    // in scope until ShowProbeDialog returns.
    Table t;
    AddArray(t, "m_dRelMove", d.m_dRelMove, 3);
    t.emplace_back("m_fSpeed", &d.m_fSpeed);
    t.emplace_back("m_bMaxSpeed", &d.m_bMaxSpeed);
    t.emplace_back("m_nResetAxis", &d.m_nResetAxis);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    t.emplace_back("m_bPosValid", &d.m_bPosValid);
    t.emplace_back("m_dLastPos", &d.m_dLastPos);
    // This makes twelve rows, m_dStored[0][0] to m_dStored[3][2], so a single coordinate of a
    // stored position can be set by name.
    for (int n = 0; n < 4; ++n)
        AddArray(t, "m_dStored[" + std::to_string(n) + "]", d.m_dStored[n], 3);
    // The table is built again for printing, but it points at the same globals as the one used for
    // assigning, so it shows what the dialog changed. No extra callback is given, so the output is
    // the members followed by the state.
    return ecctl::probe::ShowProbeDialog(
        "CProbe22C", t, ecctl::probe::PositionerTable(), a, painter, [&] { return d.DoModal(); });
}

// The macro text is an ordinary row of the table, so it is given with --set like the numbers and
// printed back with them.
int ecctl::DriveMotmacro(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CMotmacro d;
    Table t;
    t.emplace_back("m_strText", &d.m_strText);
    t.emplace_back("m_fSpeed", &d.m_fSpeed);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_nLoopLeft", &d.m_nLoopLeft);
    t.emplace_back("m_nLine", &d.m_nLine);
    return ecctl::probe::ShowProbeDialog(
        "CMotmacro",
        t,
        ecctl::probe::PositionerTable(),
        a,
        painter,
        [&] { return d.DoModal(); },
        [&](nlohmann::json& out) {
            // Starting from json::array() makes a run without readouts print [] and not null.
            nlohmann::json readouts = nlohmann::json::array();
            // m_readouts is walked when the callback is called, after the members have been put in
            // the output, so the list holds what the dialog had gathered by then. Each entry
            // becomes an object with id and text, in the container's own order.
            for (const auto& [id, text] : d.m_readouts)
                readouts.push_back({ { "id", id }, { "text", text } });
            out["readouts"] = readouts;
        });
}

// This has the same sequence as the other stage rows: state, dialog, table, then the shared
// ShowProbeDialog.
int ecctl::DriveStepper(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, ecctl::probe::PositionerTable(), error))
        return ecctl::Fail(error);
    CStepper d;
    Table t;
    t.emplace_back("m_fTravel", &d.m_fTravel);
    t.emplace_back("m_fFrequency", &d.m_fFrequency);
    t.emplace_back("m_fIncrement", &d.m_fIncrement);
    t.emplace_back("m_fSpeed", &d.m_fSpeed);
    t.emplace_back("m_iControlMode", &d.m_iControlMode);
    t.emplace_back("m_fAmplitude", &d.m_fAmplitude);
    // These four arrays give 32 rows, eight each, with indexes 0 to 7. The count is passed by hand
    // and must not exceed the array's length in CStepper, because the rows keep the address of
    // every element.
    AddArray(t, "m_fDac", d.m_fDac, 8);
    AddArray(t, "m_fGain", d.m_fGain, 8);
    AddArray(t, "m_fOffset", d.m_fOffset, 8);
    AddArray(t, "m_fExtra", d.m_fExtra, 8);
    t.emplace_back("m_iWaveform", &d.m_iWaveform);
    t.emplace_back("m_iDac16", &d.m_iDac16);
    t.emplace_back("m_iDac78", &d.m_iDac78);
    t.emplace_back("m_fCycleSpeed", &d.m_fCycleSpeed);
    t.emplace_back("m_iCycles", &d.m_iCycles);
    t.emplace_back("m_iMotorType", &d.m_iMotorType);
    t.emplace_back("m_iAxis", &d.m_iAxis);
    t.emplace_back("m_fMaxSpeed", &d.m_fMaxSpeed);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    // The lambda refers to d, so the run works on the same object the table points into and the
    // printed members are the ones it changed.
    return ecctl::probe::ShowProbeDialog(
        "CStepper", t, ecctl::probe::PositionerTable(), a, painter, [&] { return d.DoModal(); });
}
