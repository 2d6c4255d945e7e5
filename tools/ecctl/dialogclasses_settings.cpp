// The rows of "ecctl dialog --class" for the per-series control-setting dialogs: Step Functions
// (whose Run drives the instrument of --port N and follows it in the step prompt on its timer),
// Stripping Control, Preconditioning before Run and Other Controls. Each is built as its caller
// builds it, with its members from --set, and prints them after it.
#include "control/inactive/dialogs/CCtrlStep26C.h"
#include "control/inactive/dialogs/COther17.h"
#include "control/inactive/dialogs/COther2.h"
#include "control/inactive/dialogs/COtherX.h"
#include "control/inactive/dialogs/CPrecon26.h"
#include "control/inactive/dialogs/CPrecond26C.h"
#include "control/inactive/dialogs/CStrip26.h"
#include "control/inactive/dialogs/CStripping26C.h"
#include "dialogclasses.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using ecctl::Members;

// Unlike the other rows here, this one goes through the service functions. The state is assigned
// before the dialog is constructed, and a bad value returns without building it.
int DriveCtrlStep26C(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    std::string error;
    if (!ecctl::AssignServiceState(a, error))
        return ecctl::Fail(error);
    CCtrlStep26C d;
    Members members = {
        { "m_fStartE", &d.m_fStartE },     { "m_fLevel1", &d.m_fLevel1 }, { "m_fLevel2", &d.m_fLevel2 },
        { "m_fDuration", &d.m_fDuration }, { "m_fTime1", &d.m_fTime1 },   { "m_fTime2", &d.m_fTime2 },
        { "m_iSteps", &d.m_iSteps },       { "m_iModel", &d.m_iModel },
    };
    // The dialog itself is passed on instead of a lambda, together with the table that points into
    // it. members is moved from and must not be used after this call.
    return ecctl::ShowServiceDialog("CCtrlStep26C", a, painter, d, std::move(members));
}

// The same code serves every class that has these eight members and a DoModal. A class lacking one
// of them fails to compile at its line in kSettingsClasses, not when the command is run.
template <class D>
int DriveStrip(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    D d;
    Members members = {
        { "m_bPurge", &d.m_bPurge },
        { "m_bStir", &d.m_bStir },
        { "m_bEnabled", &d.m_bEnabled },
        { "m_fDepositionE", &d.m_fDepositionE },
        { "m_fDepositionTime", &d.m_fDepositionTime },
        { "m_iDepositionChoice", &d.m_iDepositionChoice },
        { "m_iQuietChoice", &d.m_iQuietChoice },
        { "m_fQuietE", &d.m_fQuietE },
    };
    // The table holds addresses inside d and the lambda refers to d, so both are valid only while
    // this function is running. DriveMembers has to finish with them before it returns.
    return ecctl::DriveMembers(name, members, a, painter, [&] { return d.DoModal(); });
}

// D must have m_fE and m_fT with at least three elements, since the loops take the addresses of
// elements 0 to 2.
template <class D>
int DrivePrecond(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    D d;
    Members members = { { "m_bEnable", &d.m_bEnable } };
    // The names carry the index, so m_fE[0] to m_fE[2] are added first and m_fT[0] to m_fT[2]
    // after them. A setting has to spell the index the same way to find its row.
    for (int i = 0; i < 3; ++i)
        members.emplace_back("m_fE[" + std::to_string(i) + "]", &d.m_fE[i]);
    for (int i = 0; i < 3; ++i)
        members.emplace_back("m_fT[" + std::to_string(i) + "]", &d.m_fT[i]);
    members.emplace_back("m_bElectrode2", &d.m_bElectrode2);
    members.emplace_back("m_bStir", &d.m_bStir);
    members.emplace_back("m_bPurge", &d.m_bPurge);
    members.emplace_back("m_bElectrode2Available", &d.m_bElectrode2Available);
    return ecctl::DriveMembers(name, members, a, painter, [&] { return d.DoModal(); });
}

// Three classes share this list, so a member added to it must exist in all three. One that only a
// single class has would need its own function.
template <class D>
int DriveOther(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    D d;
    const Members members = {
        { "m_bFanDuringRun", &d.m_bFanDuringRun },
        { "m_bFanBetweenRuns", &d.m_bFanBetweenRuns },
        { "m_iStaticDischarge", &d.m_iStaticDischarge },
        { "m_iSpectrometer", &d.m_iSpectrometer },
    };
    return ecctl::DriveMembers(name, members, a, painter, [&] { return d.DoModal(); });
}

// The class name is written once and used three ways: as the row's name, as the template argument
// and as the name handed to the function. EC_SETTINGS_ROW(COther2, DriveOther) becomes a row named
// "COther2" whose lambda calls DriveOther<COther2>("COther2", a, p). The lambda captures nothing,
// so it can convert to a plain function pointer.
#define EC_SETTINGS_ROW(C, DRIVE)                                                                \
    {                                                                                            \
#C, [](const ecctl::ClassArgs& a, ecctl::DialogPainter p) { return DRIVE<C>(#C, a, p); } \
    }

// CCtrlStep26C is written out because its function is not a template and already has the row's
// signature. The rows may stand in any order, since the lookup goes through them one by one.
const ecctl::DialogClass kSettingsClasses[] = {
    { "CCtrlStep26C", DriveCtrlStep26C },     EC_SETTINGS_ROW(COther17, DriveOther),
    EC_SETTINGS_ROW(COther2, DriveOther),     EC_SETTINGS_ROW(COtherX, DriveOther),
    EC_SETTINGS_ROW(CPrecon26, DrivePrecond), EC_SETTINGS_ROW(CPrecond26C, DrivePrecond),
    EC_SETTINGS_ROW(CStrip26, DriveStrip),    EC_SETTINGS_ROW(CStripping26C, DriveStrip),
};

#undef EC_SETTINGS_ROW

} // namespace

// The result is null when the name has no row here, so callers must test it. A found row lies in a
// static array and stays valid for the life of the program.
const ecctl::DialogClass* ecctl::FindSettingsDialogClass(std::string_view name)
{
    // The comparison is exact and case-sensitive, so "cother2" finds nothing. On an array find_if
    // gives a plain pointer, which is why row can be compared with std::end and returned directly.
    const auto row = std::ranges::find_if(kSettingsClasses, [name](const DialogClass& c) { return c.name == name; });
    return row == std::end(kSettingsClasses) ? nullptr : row;
}
