// The rows of "ecctl dialog --class" for the inchworm probe control (CProbe) and the two probe
// status windows (CXyz, CXyz22B): built as their callers build them, with the members from --set
// and the positioner state, inchworm and A/D calibration values from --state, on the instrument
// of --port N (1 by default; CProbe talks on it, the windows only accept it). --ticks T fires the
// 200 ms timer T times before the script. After it, the members and those values by name.
#include "control/inactive/probe/CProbe.h"
#include "control/inactive/probe/CXyz.h"
#include "control/inactive/probe/CXyz22B.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "link/calibrationvalues.h"
#include "positionertable.h"
#include "secm/positionerstate.h"

#include <string>

namespace {

using ecctl::AddArray;
using ecctl::probe::Table;

/// The positioner state with the inchworm's values, the currents and the A/D calibration.
Table StateTable()
{
    Table t = ecctl::probe::PositionerTable();
    AddArray(t, "g_fPiezoRange", g_fPiezoRange, 3);
    AddArray(t, "g_fInchCalClicks", g_fInchCalClicks, 3);
    t.emplace_back("g_nInchCountMin", &g_nInchCountMin);
    t.emplace_back("g_nInchCountMax", &g_nInchCountMax);
    AddArray(t, "g_nInchSweepEnd", g_nInchSweepEnd, 2);
    AddArray(t, "g_nInchCounter", g_nInchCounter, 3);
    AddArray(t, "g_nInchPhase", g_nInchPhase, 3);
    AddArray(t, "g_nInchClickCount", g_nInchClickCount, 3);
    t.emplace_back("g_bProbeReading", &g_bProbeReading);
    t.emplace_back("g_bSubstrateReading", &g_bSubstrateReading);
    t.emplace_back("g_fProbeCurrent", &g_fProbeCurrent);
    t.emplace_back("g_fSubstrateCurrent", &g_fSubstrateCurrent);
    for (int k = 0; k < 4; ++k) {
        t.emplace_back("g_fAdcOffset[" + std::to_string(k) + "]", &g_fAdcOffset[k]);
        t.emplace_back("g_fAdcGain[" + std::to_string(k) + "]", &g_fAdcGain[k]);
    }
    return t;
}

Table ProbeMembers(CProbe& d)
{
    Table t;
    AddArray(t, "m_fTravel", d.m_fTravel, 3);
    AddArray(t, "m_fRate", d.m_fRate, 3);
    t.emplace_back("m_fProbeE", &d.m_fProbeE);
    t.emplace_back("m_fSubstrateE", &d.m_fSubstrateE);
    AddArray(t, "m_fCalDistance", d.m_fCalDistance, 3);
    t.emplace_back("m_bProbeOn", &d.m_bProbeOn);
    t.emplace_back("m_bSubstrateOn", &d.m_bSubstrateOn);
    t.emplace_back("m_fProbeRadius", &d.m_fProbeRadius);
    AddArray(t, "m_fRatio", d.m_fRatio, 2);
    AddArray(t, "m_fCalClicks", d.m_fCalClicks, 3);
    t.emplace_back("m_nModel", &d.m_nModel);
    t.emplace_back("m_bLinkOk", &d.m_bLinkOk);
    t.emplace_back("m_bBusy", &d.m_bBusy);
    t.emplace_back("m_nStepSize", &d.m_nStepSize);
    t.emplace_back("m_nStepCount", &d.m_nStepCount);
    t.emplace_back("m_nProbeSens", &d.m_nProbeSens);
    t.emplace_back("m_nSubstrateSens", &d.m_nSubstrateSens);
    t.emplace_back("m_fProbeScale", &d.m_fProbeScale);
    t.emplace_back("m_fSubstrateScale", &d.m_fSubstrateScale);
    AddArray(t, "m_fAbsPos", d.m_fAbsPos, 3);
    return t;
}

/// The common work of the three rows: --set and --state, the dialog shown, everything printed.
int Drive(const char* name,
          plat::Dialog& dialog,
          const Table& members,
          const ecctl::ClassArgs& a,
          ecctl::DialogPainter painter)
{
    return ecctl::probe::ShowProbeDialog(name, members, StateTable(), a, painter, [&] { return dialog.DoModal(); });
}

} // namespace

int ecctl::DriveProbe(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, StateTable(), error))
        return ecctl::Fail(error);
    CProbe dialog;
    return Drive("CProbe", dialog, ProbeMembers(dialog), a, painter);
}

int ecctl::DriveXyz(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, StateTable(), error))
        return ecctl::Fail(error);
    CXyz dialog;
    Table members;
    AddArray(members, "m_fAbs", dialog.m_fAbs, 3);
    AddArray(members, "m_fRel", dialog.m_fRel, 3);
    return Drive("CXyz", dialog, members, a, painter);
}

int ecctl::DriveXyz22B(const ClassArgs& a, DialogPainter painter)
{
    std::string error;
    if (!ecctl::probe::AssignStateFirst(a, StateTable(), error))
        return ecctl::Fail(error);
    CXyz22B dialog;
    return Drive("CXyz22B", dialog, Table{}, a, painter);
}
