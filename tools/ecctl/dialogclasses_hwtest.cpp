// The rows of "ecctl dialog --class" for the service dialogs of the instrument's hardware: the
// 2600-series hardware-test panel, the eight-DAC calibration and the grouped multiplexer with its
// parameter dialog. Each is built as its caller builds it, on the instrument of --port N (1 by
// default), with its members from --set and the calibration values from --state
// ("g_fDacGain[3]=1.001"); after it, its members and the calibration values by name.
#include "control/inactive/hwtest/CDac23B.h"
#include "control/inactive/hwtest/CMp23Par.h"
#include "control/inactive/hwtest/CMplxr23.h"
#include "control/inactive/hwtest/CTest26C.h"
#include "dialogclasses.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "link/calibrationvalues.h"
#include "params.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using MemberTable = ecctl::Members;

/// Adds an array's elements as "name[k]".
template <class T>
void AddArray(MemberTable& table, const std::string& name, T* first, int count)
{
    for (int k = 0; k < count; ++k)
        table.emplace_back(name + "[" + std::to_string(k) + "]", first + k);
}

bool AssignMember(const MemberTable& table, const std::string& name, const std::string& value, std::string& error)
{
    const auto row = std::ranges::find(table, name, &MemberTable::value_type::first);
    if (row == table.end()) {
        error = "no member '" + name + "'";
        return false;
    }
    std::visit(
        [&](auto* member) {
            using T = std::remove_pointer_t<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                *member = value;
            } else if constexpr (std::is_same_v<T, int>) {
                if (!ecctl::ParseInt(value, *member))
                    error = "'" + value + "' is not an integer for " + name;
            } else if (!ecctl::ReadNumber(value, *member)) {
                error = "'" + value + "' is not a number for " + name;
            }
        },
        row->second);
    return error.empty();
}

// The calibration values by element. The DAC gains 2..5 live in g_calibration: the table points
// at their storage through the element access.
MemberTable CalibrationTable()
{
    MemberTable t;
    for (int i = 0; i < 4; ++i)
        t.emplace_back("g_fAdcOffset[" + std::to_string(i) + "]", &g_fAdcOffset[i]);
    for (int i = 0; i < 4; ++i)
        t.emplace_back("g_fAdcGain[" + std::to_string(i) + "]", &g_fAdcGain[i]);
    for (int k = 0; k < 8; ++k)
        t.emplace_back("g_fDacGain[" + std::to_string(k) + "]", &g_fDacGain[k]);
    AddArray(t, "g_fDacOffset", g_fDacOffset, 8);
    AddArray(t, "g_fSensCal2", g_fSensCal2, 2);
    AddArray(t, "g_fSensCal3", g_fSensCal3, 2);
    return t;
}

/// The shared port opened on COM n, as the application holds it when a service dialog opens.
void OpenPort(int port)
{
    g_iComPort = port != 0 ? port : 1;
    CComLink opener;
    opener.m_bShowErrors = 0;
    (void)opener.OpenPort();
}

/// Shows a built dialog as a class row does, the calibration values set from --state first and
/// printed after it with the members.
int ShowWithTables(const char* name,
                   const ecctl::ClassArgs& a,
                   ecctl::DialogPainter painter,
                   plat::Dialog& dialog,
                   MemberTable members)
{
    const MemberTable calibration = CalibrationTable();
    std::string error;
    for (const std::string& list : a.state) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& n, const std::string& value) {
                if (AssignMember(calibration, n, value, error))
                    return true;
                if (error.rfind("no member", 0) == 0)
                    error = "no calibration value '" + n + "'";
                return false;
            }))
            return ecctl::Fail(error);
    }
    if (a.file.empty())
        OpenPort(a.port);
    members.insert(members.end(), calibration.begin(), calibration.end());
    return ecctl::DriveMembers(name, members, a, painter, [&] { return dialog.DoModal(); }, true);
}

MemberTable Test26CMembers(CTest26C& d)
{
    MemberTable t = {
        { "m_nSens1", &d.m_nSens1 },       { "m_nSens2", &d.m_nSens2 },         { "m_nModel", &d.m_nModel },
        { "m_fDac1", &d.m_fDac1 },         { "m_fDac2", &d.m_fDac2 },           { "m_nFilter1", &d.m_nFilter1 },
        { "m_nFilter2", &d.m_nFilter2 },   { "m_bOffset", &d.m_bOffset },       { "m_bVolt", &d.m_bVolt },
        { "m_bDiagnose", &d.m_bDiagnose }, { "m_nComPort", &d.m_nComPort },     { "m_nElectrode", &d.m_nElectrode },
        { "m_fFullScale", &d.m_fFullScale }, { "m_fOffset", &d.m_fOffset },     { "m_fRde", &d.m_fRde },
        { "m_bCalibrated", &d.m_bCalibrated }, { "m_nTimes", &d.m_nTimes },     { "m_nDelay", &d.m_nDelay },
        { "m_bLinkOk", &d.m_bLinkOk },     { "m_bDualChannel", &d.m_bDualChannel }, { "m_bRepeatPass", &d.m_bRepeatPass },
    };
    AddArray(t, "m_wOffsetWord", d.m_wOffsetWord, 3);
    AddArray(t, "m_wFullScaleWord", d.m_wFullScaleWord, 3);
    return t;
}

MemberTable Dac23BMembers(CDac23B& d)
{
    MemberTable t = { { "m_nModel", &d.m_nModel }, { "m_bLinkOk", &d.m_bLinkOk } };
    AddArray(t, "m_fPlus10", d.m_fPlus10, 8);
    AddArray(t, "m_fMinus10", d.m_fMinus10, 8);
    AddArray(t, "m_fZero", d.m_fZero, 8);
    AddArray(t, "m_fDacGainShown", d.m_fDacGainShown, 8);
    AddArray(t, "m_fDacOffsetShown", d.m_fDacOffsetShown, 8);
    return t;
}

void AddParameterArrays(MemberTable& t, int* on, int* scan, int* sens, float* potential, int n)
{
    AddArray(t, "m_nOn", on, n);
    AddArray(t, "m_nScan", scan, n);
    AddArray(t, "m_nSensIndex", sens, n);
    AddArray(t, "m_fPotential", potential, n);
}

MemberTable Mplxr23Members(CMplxr23& d)
{
    MemberTable t = {
        { "m_nPromptMode", &d.m_nPromptMode }, { "m_strBaseName", &d.m_strBaseName },
        { "m_nGroup", &d.m_nGroup },           { "m_bGroupParam", &d.m_bGroupParam },
        { "m_strInitialDir", &d.m_strInitialDir }, { "m_bRunRequest", &d.m_bRunRequest },
        { "m_nModel", &d.m_nModel },           { "m_bLinkOk", &d.m_bLinkOk },
    };
    AddArray(t, "m_nChannel", d.m_nChannel, CMplxr23::kChannels);
    AddArray(t, "m_bGroup", d.m_bGroup, CMplxr23::kGroups);
    AddParameterArrays(t, d.m_nOn, d.m_nScan, d.m_nSensIndex, d.m_fPotential, CMplxr23::kChannels);
    return t;
}

MemberTable Mp23ParMembers(CMp23Par& d)
{
    MemberTable t;
    AddParameterArrays(t, d.m_nOn, d.m_nScan, d.m_nSensIndex, d.m_fPotential, CMp23Par::kElectrodes);
    return t;
}

} // namespace

int ecctl::DriveTest26C(const ClassArgs& a, DialogPainter painter)
{
    CTest26C dialog;
    if (a.port != 0)
        dialog.m_nComPort = a.port - 1;
    return ShowWithTables("CTest26C", a, painter, dialog, Test26CMembers(dialog));
}

int ecctl::DriveDac23B(const ClassArgs& a, DialogPainter painter)
{
    CDac23B dialog;
    return ShowWithTables("CDac23B", a, painter, dialog, Dac23BMembers(dialog));
}

int ecctl::DriveMplxr23(const ClassArgs& a, DialogPainter painter)
{
    CMplxr23 dialog;
    return ShowWithTables("CMplxr23", a, painter, dialog, Mplxr23Members(dialog));
}

int ecctl::DriveMp23Par(const ClassArgs& a, DialogPainter painter)
{
    CMp23Par dialog;
    return ShowWithTables("CMp23Par", a, painter, dialog, Mp23ParMembers(dialog));
}
