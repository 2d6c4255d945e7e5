// The rows of "ecctl dialog --class" for the dialogs that nothing in the running application
// opens (src/control/inactive/dialogs/): each built as its caller would build it, its members
// set by --set, run by the script and printed after it.
#include "control/inactive/dialogs/CAutoScan.h"
#include "control/inactive/dialogs/CChan.h"
#include "control/inactive/dialogs/CMrun26.h"
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "control/inactive/dialogs/CSystem.h"
#include "control/inactive/dialogs/dataprocdialogs.h"
#include "control/inactive/dialogs/filedialogs.h"
#include "control/inactive/dialogs/fitdialogs.h"
#include "dialogclasses.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "params.h"
#include "platform/ui.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

// The common path of the dialog rows: refuse options that do not apply, write the --set values
// through the table, then hand the dialog to ShowClassDialog. Because members holds pointers, the
// object behind them has to live until this returns.
int ecctl::DriveMembers(const std::string& className,
                        const Members& members,
                        const ClassArgs& a,
                        DialogPainter painter,
                        const std::function<int()>& doModal,
                        bool talks)
{
    if (!a.file.empty())
        return Fail("--sim is for --class CSimDlg");
    // A port of 0 and a negative afterMs mean that the option was not given, so --after 0 counts
    // as given and is refused too.
    if (!talks && (a.port != 0 || !a.state.empty() || a.afterMs >= 0))
        return Fail("--port, --state and --after are for the classes that talk to an instrument");
    // Has to start out empty: AssignMember reports success by finding it still empty.
    std::string error;
    // The lists are applied in order, so when a member is named twice the later value wins.
    for (const std::string& list : a.settings) {
        const bool read = ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            if (AssignMember(members, name, value, error))
                return true;
            // Tests for the prefix, which AssignMember writes for an unknown name, and words it
            // again with the class: "no member 'm_x'" becomes "no member 'm_x' in CPac22". A
            // message about a bad number passes through unchanged.
            if (error.rfind("no member", 0) == 0)
                error = "no member '" + name + "' in " + className;
            return false;
        });
        if (!read)
            return Fail(error);
    }
    // MembersJson is passed as a lambda so that the values are read when ShowClassDialog asks for
    // them. Called here directly, it would record them as they were before the dialog ran.
    return ShowClassDialog(
        className, a.script, a.nested, a.png, painter, doModal, [&] { return MembersJson(members); }, a.afterMs,
        a.afterScript);
}

// Applies --state to whichever table the caller brings; what is the noun for the message about an
// unknown name. With no --state it succeeds and changes nothing. A failure stops at the bad
// setting and does not undo the earlier ones.
bool ecctl::AssignState(const ClassArgs& a, const Members& table, const std::string& what, std::string& error)
{
    for (const std::string& list : a.state) {
        if (!ForEachSetting(list, error, [&](const std::string& n, const std::string& v) {
                if (AssignMember(table, n, v, error))
                    return true;
                if (error.rfind("no member", 0) == 0)
                    error = "no " + what + " '" + n + "'";
                return false;
            }))
            return false;
    }
    return true;
}

// Expects error to be empty on entry, since the return value is taken from it. A leftover message
// would make a good assignment look failed.
bool ecctl::AssignMember(const Members& table, const std::string& name, const std::string& value, std::string& error)
{
    // The name is compared as a whole, index included. "m_fFeet[3]" is found because a row bears
    // exactly that text; no index is parsed here.
    const auto row = std::ranges::find(table, name, &Members::value_type::first);
    if (row == table.end()) {
        error = "no member '" + name + "'";
        return false;
    }
    // The row holds one of several pointer types, and the type decides how the text is read: a
    // string is taken as it is, an int goes through ParseInt and the rest through ReadNumber.
    std::visit(
        [&](auto* member) {
            using T = std::remove_pointer_t<decltype(member)>;
            // The branches are chosen at compile time because the lambda is instantiated for each
            // pointer type, and ParseInt on a string member, for example, would not compile.
            if constexpr (std::is_same_v<T, std::string>) {
                *member = value;
            } else if constexpr (std::is_same_v<T, int>) {
                if (!ParseInt(value, *member))
                    error = "'" + value + "' is not an integer for " + name;
            } else if (!ReadNumber(value, *member)) {
                error = "'" + value + "' is not a number for " + name;
            }
        },
        row->second);
    return error.empty();
}

nlohmann::json ecctl::MembersJson(const Members& table)
{
    // Made an object explicitly, so that an empty table prints as {} and not as null.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, member] : table) {
        // The name is captured by an init-capture: clang before 16 refuses a structured binding.
        std::visit(
            [&out, &name = name](auto* m) {
                using T = std::remove_pointer_t<decltype(m)>;
                // Floats take their own path through Float. Assigned directly, a float would be
                // widened to the JSON library's double, and 0.1f would be written as
                // 0.10000000149011612.
                if constexpr (std::is_same_v<T, float>)
                    out[name] = Float(*m);
                else
                    out[name] = *m;
            },
            member);
    }
    return out;
}

void ecctl::OpenClassPort(const ClassArgs& a)
{
    // A port of 0 stands for no --port and becomes 1. The choice is stored in the process-wide
    // g_iComPort before the link is opened, and it stays there after this function returns.
    g_iComPort = a.port != 0 ? a.port : 1;
    CComLink opener;
    // The result of the opening is dropped on purpose by the cast to void: a port that fails to
    // open does not end the run, and the dialog is still shown.
    opener.m_bShowErrors = 0;
    (void)opener.OpenPort();
}

namespace {

using ecctl::Members;

// Takes the base class, so CPac22 and CPac22B share these rows. The pointers are valid only as
// long as d is.
Members PacMembers(CPacDialog& d)
{
    return {
        { "m_bE2On", &d.m_bE2On },
        { "m_fRatio", &d.m_fRatio },
        { "m_fMaxIncr", &d.m_fMaxIncr },
        { "m_fProbeE", &d.m_fProbeE },
        { "m_fSubstrateE", &d.m_fSubstrateE },
        { "m_bPulseOn", &d.m_bPulseOn },
        { "m_fPulseE", &d.m_fPulseE },
        { "m_fPulseDuration", &d.m_fPulseDuration },
        { "m_fDelay", &d.m_fDelay },
        { "m_fQuietTime", &d.m_fQuietTime },
        { "m_fWithdraw", &d.m_fWithdraw },
        { "m_bI2On", &d.m_bI2On },
        { "m_fAbsolute", &d.m_fAbsolute },
        { "m_iSensitivity", &d.m_iSensitivity },
        { "m_iSubstrateSens", &d.m_iSubstrateSens },
        { "m_iStopMode", &d.m_iStopMode },
    };
}

} // namespace

int ecctl::DrivePac22(const ClassArgs& a, DialogPainter painter)
{
    CPac22 d;
    return DriveMembers("CPac22", PacMembers(d), a, painter, [&] { return d.DoModal(); });
}

int ecctl::DrivePac22B(const ClassArgs& a, DialogPainter painter)
{
    CPac22B d;
    Members members = PacMembers(d);
    // These four members belong to CPac22B, so they are added here and not in PacMembers, which
    // sees only the base.
    members.insert(members.end(),
                   { { "m_iMotorSelection", &d.m_iMotorSelection },
                     { "m_fIncrTime", &d.m_fIncrTime },
                     { "m_iApproachSpeed", &d.m_iApproachSpeed },
                     { "m_bHighResAdc", &d.m_bHighResAdc } });
    return DriveMembers("CPac22B", members, a, painter, [&] { return d.DoModal(); });
}

int ecctl::DriveSystem(const ClassArgs& a, DialogPainter painter)
{
    // The port in force when the dialog is built, which Cancel puts back.
    if (a.port != 0)
        g_iComPort = a.port;
    // Refused here because the call below passes true for talks to let --port through, and that
    // would let these two through as well.
    if (!a.state.empty() || a.afterMs >= 0)
        return Fail("--state and --after are not for CSystem");
    CSystem d;
    // The last row points at the process-wide port and not at a member, so the output shows the
    // value the dialog left there.
    const Members members = {
        { "m_iOverrideWarning", &d.m_iOverrideWarning },
        { "m_iSaveRetrieve", &d.m_iSaveRetrieve },
        { "m_iComPortIndex", &d.m_iComPortIndex },
        { "m_iWindowsStyle", &d.m_iWindowsStyle },
        { "m_iDataLength", &d.m_iDataLength },
        { "m_iSaveTextToo", &d.m_iSaveTextToo },
        { "m_iCheckComIdle", &d.m_iCheckComIdle },
        { "m_iAutoDetect", &d.m_iAutoDetect },
        { "m_iAutoSave", &d.m_iAutoSave },
        { "m_iCathodicPositive", &d.m_iCathodicPositive },
        { "m_iPositiveLeft", &d.m_iPositiveLeft },
        { "m_iPositiveUp", &d.m_iPositiveUp },
        { "m_iLineFrequency", &d.m_iLineFrequency },
        { "m_iPortSet", &d.m_iPortSet },
        { "m_iInstrumentModel", &d.m_iInstrumentModel },
        { "m_iPortFound", &d.m_iPortFound },
        { "g_iComPort", &g_iComPort },
    };
    return DriveMembers("CSystem", members, a, painter, [&] { return d.DoModal(); }, true);
}

int ecctl::DriveMrun26(const ClassArgs& a, DialogPainter painter)
{
    CMrun26 d;
    const Members members = {
        { "m_bAverage", &d.m_bAverage },     { "m_strBaseName", &d.m_strBaseName }, { "m_nRuns", &d.m_nRuns },
        { "m_iPromptMode", &d.m_iPromptMode }, { "m_bReport", &d.m_bReport },       { "m_iDataType", &d.m_iDataType },
        { "m_iPeakShape", &d.m_iPeakShape }, { "m_nInterval", &d.m_nInterval },     { "m_bStart", &d.m_bStart },
        { "m_strFolder", &d.m_strFolder },
    };
    return DriveMembers("CMrun26", members, a, painter, [&] { return d.DoModal(); });
}

int ecctl::DriveAutoScan(const ClassArgs& a, DialogPainter painter)
{
    CAutoScan d;
    // The table is a temporary, but it lives until the whole call has ended, which covers the
    // dialog and the printing.
    return DriveMembers("CAutoScan", { { "m_iModel", &d.m_iModel } }, a, painter, [&] { return d.DoModal(); });
}

int ecctl::DriveChan(const ClassArgs& a, DialogPainter painter)
{
    CChan d;
    return DriveMembers("CChan", { { "m_iChannel", &d.m_iChannel } }, a, painter, [&] { return d.DoModal(); });
}

namespace {

// The fit classes need no common base for this: any D with these four members and a DoModal
// compiles.
template <class D>
int DriveFit(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    D d;
    const ecctl::Members members = {
        { "m_strName", &d.m_strName }, { "m_fInit", &d.m_fInit }, { "m_fMin", &d.m_fMin }, { "m_fMax", &d.m_fMax }
    };
    return ecctl::DriveMembers(name, members, a, painter, [&] { return d.DoModal(); });
}

ecctl::Members DataSetMembers(CDataSetDialog& d)
{
    return { { "m_iChannel", &d.m_iChannel },
             { "m_iSegment", &d.m_iSegment },
             { "m_iTechnique", &d.m_iTechnique },
             { "m_nSegments", &d.m_nSegments } };
}

// D has to declare m_bOverride and also derive from CDataSetDialog, whose four rows follow the
// first one.
template <class D>
int DriveOverrideDataSet(const char* name, const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    D d;
    ecctl::Members members = { { "m_bOverride", &d.m_bOverride } };
    const ecctl::Members set = DataSetMembers(d);
    members.insert(members.end(), set.begin(), set.end());
    return ecctl::DriveMembers(name, members, a, painter, [&] { return d.DoModal(); });
}

/// The open-file dialogs: the chooser is answered by --answer; the chosen paths and the box.
template <class D>
int DriveFileDialog(const char* name, const ecctl::ClassArgs& a)
{
    // A file chooser has no controls to script and nothing to paint, so every option in this test
    // is refused and --set is the one that remains.
    if (!a.script.empty() || !a.nested.empty() || !a.png.empty() || !a.file.empty() || a.port != 0
        || !a.state.empty() || a.afterMs >= 0)
        return ecctl::Fail(std::string(name) + " is a file chooser: answer it with --answer PATH|cancel");
    D d;
    std::string error;
    for (const std::string& list : a.settings) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& member, const std::string& value) {
                // Only one member can be set, so its name is compared directly instead of going
                // through a table. The messages keep the wording of DriveMembers and AssignMember.
                if (member != "m_iOverride")
                    error = "no member '" + member + "' in " + name;
                else if (!ecctl::ParseInt(value, d.m_iOverride))
                    error = "'" + value + "' is not an integer for m_iOverride";
                return error.empty();
            }))
            return ecctl::Fail(error);
    }
    // The scripted interface replaces the platform's for the length of DoModal. It is a local, so
    // it has to be taken out again before this function returns, or the platform would keep a
    // pointer to a destroyed object.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    const int result = d.DoModal();
    plat::SetUi(nullptr);
    // Calling back() on an empty list is undefined, so a dialog that made no request gets a
    // default one. After several requests the last is reported.
    const plat::FileDialogRequest request = ui.FileRequests().empty() ? plat::FileDialogRequest{} : ui.FileRequests().back();
    // Any result other than kIdOk is printed as "cancel". The doubled braces around m_iOverride
    // matter: a single pair would make the JSON library build an array of two values instead of an
    // object.
    ecctl::Print(nlohmann::json{ { "dialog", { { "class", name }, { "filter", request.filter },
                                               { "checkLabel", request.checkLabel },
                                               { "multiSelect", request.multiSelect } } },
                                 { "result", result == plat::kIdOk ? "ok" : "cancel" },
                                 { "paths", d.GetPathNames() },
                                 { "members", { { "m_iOverride", d.m_iOverride } } } });
    // Cancelling is an outcome told in the output and not a failure, so it returns 0 as well.
    return 0;
}

} // namespace

// The six fit functions differ only in the class, which is given once as the type and once as the
// name to print; the two have to agree.
int ecctl::DriveFitR(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitR>("CFitR", a, p); }
int ecctl::DriveFitC(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitC>("CFitC", a, p); }
int ecctl::DriveFitL(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitL>("CFitL", a, p); }
int ecctl::DriveFitQ(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitQ>("CFitQ", a, p); }
int ecctl::DriveFitT(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitT>("CFitT", a, p); }
int ecctl::DriveFitO(const ClassArgs& a, DialogPainter p) { return DriveFit<CFitO>("CFitO", a, p); }

int ecctl::DriveBasecr23(const ClassArgs& a, DialogPainter painter)
{
    CBasecr23 d;
    Members members = { { "m_iOrder", &d.m_iOrder } };
    // Ten rows, "m_fFeet[0]" to "m_fFeet[9]". With m_iOrder, the four rows of rest and the four
    // from DataSetMembers, the table comes to 19.
    for (int k = 0; k < 10; ++k)
        members.emplace_back("m_fFeet[" + std::to_string(k) + "]", &d.m_fFeet[k]);
    const Members rest = { { "m_iSaveAction", &d.m_iSaveAction },
                           { "m_iAlgorithm", &d.m_iAlgorithm },
                           { "m_bViewBaseline", &d.m_bViewBaseline },
                           { "m_bViewDifference", &d.m_bViewDifference } };
    members.insert(members.end(), rest.begin(), rest.end());
    // The shared rows come from the CDataSetDialog base, as they do in DriveOverrideDataSet, so
    // the names are the same across these dialogs.
    const Members set = DataSetMembers(d);
    members.insert(members.end(), set.begin(), set.end());
    return DriveMembers("CBasecr23", members, a, painter, [&] { return d.DoModal(); });
}

int ecctl::DriveBaseln23(const ClassArgs& a, DialogPainter p) { return DriveOverrideDataSet<CBaseln23>("CBaseln23", a, p); }
int ecctl::DriveModify23(const ClassArgs& a, DialogPainter p) { return DriveOverrideDataSet<CModify23>("CModify23", a, p); }

int ecctl::DriveModifySECM(const ClassArgs& a, DialogPainter painter)
{
    CModifySECM d;
    const Members members = { { "m_fNewValue", &d.m_fNewValue }, { "m_fOriginal", &d.m_fOriginal } };
    return DriveMembers("CModifySECM", members, a, painter, [&] { return d.DoModal(); });
}

int ecctl::DriveMathop23(const ClassArgs& a, DialogPainter painter)
{
    CMathop23 d;
    const Members members = { { "m_iOperation", &d.m_iOperation },
                              { "m_iDataArray", &d.m_iDataArray },
                              { "m_bOverride", &d.m_bOverride },
                              { "m_fOperand", &d.m_fOperand } };
    return DriveMembers("CMathop23", members, a, painter, [&] { return d.DoModal(); });
}

// The painter is left unnamed because DriveFileDialog draws nothing and refuses --png.
int ecctl::DriveBkgndSub(const ClassArgs& a, DialogPainter) { return DriveFileDialog<CBkgndSub>("CBkgndSub", a); }
int ecctl::DriveCmdlgck2(const ClassArgs& a, DialogPainter) { return DriveFileDialog<CCmdlgck2>("CCmdlgck2", a); }
