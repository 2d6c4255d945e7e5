/*
 * Maps a dialog class name to the function that builds that dialog, applies the command-line
 * settings to it, shows it under the script and prints its members. A lookup finds the row in a
 * sorted compile-time table, or else in the service and settings tables, and the caller runs the
 * row's drive function. The drive functions written here refuse options that do not suit their
 * class, construct the dialog, assign the --set members and only then show it. The dialog is a
 * local that the callbacks capture by reference, so the members printed are the values it holds
 * once it has closed.
 */
#include "dialogclasses.h"

#include "control/CTest19F.h"
#include "control/inactive/dialogs/COption23.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "link/CComLink.h"
#include "macro/CMacro.h"
#include "params.h"
#include "simjson.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

// The macro editor as Control > Macro Command opens it: the stored text, the macro folder and
// the "R&un on OK" setting; after it, whether a run was asked for.
int DriveMacro(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    if (!a.file.empty())
        return ecctl::Fail("--sim is for --class CSimDlg");
    // An absent option is recognised by its default: port 0, no state lists, afterMs -1. The test
    // is >= 0 because a delay of 0 ms is a valid --after and has to be refused too.
    if (a.port != 0 || !a.state.empty() || a.afterMs >= 0)
        return ecctl::Fail("--port, --state and --after are for the classes that talk to an instrument");
    CMacro dialog;
    std::string error;
    for (const std::string& list : a.settings) {
        // The callback signals failure through error: each rejected name or value fills it, and
        // the empty test at the end turns that into the return value. A new branch that rejects
        // something must set error as well, or the setting passes as accepted.
        const bool read = ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            if (name == "m_strText")
                dialog.m_strText = value;
            else if (name == "m_strMacroFolder")
                dialog.m_strMacroFolder = value;
            else if (name != "RunOnOK")
                error = "no member '" + name + "' in CMacro";
            else if (!ecctl::ParseInt(value, CMacro::RunOnOK))
                error = "'" + value + "' is not an integer for RunOnOK";
            return error.empty();
        });
        if (!read)
            return ecctl::Fail(error);
    }
    // RunOnOK belongs to the class, not to this dialog object, so a --set RunOnOK is already in
    // force when the dialog opens. The trailing -1, empty script and 0 stand for no delayed script
    // and no timer ticks; they are spelled out only to reach the file answers, the last parameter.
    return ecctl::ShowClassDialog(
        "CMacro",
        a.script,
        a.nested,
        a.png,
        painter,
        [&] { return dialog.DoModal(); },
        [&] {
            return nlohmann::json{ { "m_strText", dialog.m_strText },
                                   { "m_strMacroFolder", dialog.m_strMacroFolder },
                                   { "m_bRun", dialog.m_bRun },
                                   { "RunOnOK", CMacro::RunOnOK } };
        },
        -1,
        {},
        0,
        a.fileAnswers);
}

// The Digital Simulation dialog on the settings of its constructor, a simulation file read
// into them (--sim) and the --set members; its buttons open the sub-dialogs, which the --nested
// script answers. After it, every settings member and the parsed tables.
int DriveSimulation(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    if (a.port != 0 || !a.state.empty() || a.afterMs >= 0)
        return ecctl::Fail("--port, --state and --after are for the classes that talk to an instrument");
    CSimDlg dialog;
    // The simulation file is read before the --set lists, so a member named in both ends up with
    // the --set value.
    if (!a.file.empty()) {
        // A nonzero return is already the exit status of a refusal, so it is passed on unchanged.
        if (const int refused = ecctl::RefuseNoFile(a.file, CSimDlg::kSimFile))
            return refused;
        std::string error;
        if (!ecctl::ReadSimFile(dialog, a.file, error))
            return ecctl::Fail(error);
    }
    std::string error;
    for (const std::string& list : a.settings) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return ecctl::SetSimMember(dialog, name, value, error);
            }))
            return ecctl::Fail(error);
    }
    return ecctl::ShowClassDialog(
        "CSimDlg", a.script, a.nested, a.png, painter, [&] { return dialog.DoModal(); }, [&] {
            nlohmann::json out = ecctl::SimMembersJson(dialog);
            out["m_determinedCount"] = dialog.m_determinedCount;
            return out;
        });
}

// The members of the eight-channel Graph Options by name, in the dialog's order; channel k
// (0..7) is "m_bChannel[k]".
ecctl::Members Option23Members(COption23& d)
{
    // The table holds pointers into d, not copies: assigning through it changes the dialog, and
    // reading it later gives the current values. The dialog must therefore outlive the table and
    // stay at the same address. The pointer's type also records whether a member is an int, a
    // floating-point number or a string.
    ecctl::Members m = {
        { "m_bPrnAxis", &d.m_bPrnAxis },
        { "m_bPrnBaseline", &d.m_bPrnBaseline },
        { "m_bPrnHeader", &d.m_bPrnHeader },
        { "m_bPrnParam", &d.m_bPrnParam },
        { "m_bPrnResult", &d.m_bPrnResult },
        { "m_bEvsRef", &d.m_bEvsRef },
        { "m_bScrAxis", &d.m_bScrAxis },
        { "m_bScrBaseline", &d.m_bScrBaseline },
        { "m_bScrHeader", &d.m_bScrHeader },
        { "m_bScrParam", &d.m_bScrParam },
        { "m_bScrResult", &d.m_bScrResult },
        { "m_bXFreeze", &d.m_bXFreeze },
        { "m_bXGrid", &d.m_bXGrid },
        { "m_bXInvert", &d.m_bXInvert },
        { "m_bXTitle", &d.m_bXTitle },
        { "m_bYFreeze", &d.m_bYFreeze },
        { "m_bYGrid", &d.m_bYGrid },
        { "m_bYInvert", &d.m_bYInvert },
        { "m_bYTitle", &d.m_bYTitle },
        { "m_fElectrodeArea", &d.m_fElectrodeArea },
        { "m_iSegFirst", &d.m_iSegFirst },
        { "m_iSegLast", &d.m_iSegLast },
        { "m_szHeader", &d.m_szHeader },
        { "m_szNote", &d.m_szNote },
        { "m_szRefElectrode", &d.m_szRefElectrode },
        { "m_fXFreezeTo", &d.m_fXFreezeTo },
        { "m_fXFreezeFrom", &d.m_fXFreezeFrom },
        { "m_fXScale", &d.m_fXScale },
        { "m_szXTitle", &d.m_szXTitle },
        { "m_szXUnit", &d.m_szXUnit },
        { "m_fYFreezeTo", &d.m_fYFreezeTo },
        { "m_fYFreezeFrom", &d.m_fYFreezeFrom },
        { "m_fYScale", &d.m_fYScale },
        { "m_szYTitle", &d.m_szYTitle },
        { "m_szYUnit", &d.m_szYUnit },
        { "m_bCurrentDensity", &d.m_bCurrentDensity },
    };
    // Adds m_bChannel[0] to m_bChannel[7], each pointing at its own element. The count must not
    // exceed the array's size, as AddArray computes first + k without a bound of its own. The call
    // sits between the two lists to keep the channels at their place in the dialog's order.
    ecctl::AddArray(m, "m_bChannel", d.m_bChannel, 8);
    const ecctl::Members rest = {
        { "m_iChannelLayout", &d.m_iChannelLayout },
        { "m_iDataSel", &d.m_iDataSel },
        { "m_bSameChannel", &d.m_bSameChannel },
        { "m_fPhase", &d.m_fPhase },
        { "m_bCvTimeDisplay", &d.m_bCvTimeDisplay },
        { "m_bSaveSelChannels", &d.m_bSaveSelChannels },
        { "m_bAllChannels", &d.m_bAllChannels },
        { "m_bChannels1To4", &d.m_bChannels1To4 },
        { "m_bChannels5To8", &d.m_bChannels5To8 },
        { "m_bApplyToOverlay", &d.m_bApplyToOverlay },
        { "m_bCursorLock", &d.m_bCursorLock },
        { "m_iTechnique", &d.m_iTechnique },
    };
    m.insert(m.end(), rest.begin(), rest.end());
    return m;
}

// The eight-channel Graph Options as its caller would open it: constructed, then the --set
// members (the technique, the scales and segments a caller sets first); after it, every member.
int DriveOption23(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    COption23 dialog;
    // The last parameter, talks, keeps its default of false, so --port, --state and --after are
    // refused for this class.
    return ecctl::DriveMembers("COption23", Option23Members(dialog), a, painter, [&] { return dialog.DoModal(); });
}

// The hardware test panel on the instrument of the port g_iComPort (--set g_iComPort=N, 1 by
// default) with the model of m_iInstrumentModel; its buttons talk to the instrument and the
// --nested script answers the results and prompt dialogs they open. After it, the readings and
// the calibration in use.
int DriveHardwareTest(const ecctl::ClassArgs& a, ecctl::DialogPainter painter)
{
    if (!a.file.empty())
        return ecctl::Fail("--sim is for --class CSimDlg");
    if (!a.state.empty())
        return ecctl::Fail("--state is not for CTest19F");
    CTest19F dialog;
    // --port gives the starting value and g_iComPort in a --set list replaces it: --port 3 with
    // --set g_iComPort=5 uses port 5, and with neither the port is 1.
    int port = a.port != 0 ? a.port : 1;
    std::string error;
    for (const std::string& list : a.settings) {
        const bool read = ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            // g_iComPort is directed to the local port, so the global stays untouched until every
            // list has been accepted. Any name other than these two leaves target null and is
            // reported as unknown.
            int* target = name == "g_iComPort" ? &port : (name == "m_iInstrumentModel" ? &dialog.m_iInstrumentModel : nullptr);
            if (!target)
                error = "no member '" + name + "' in CTest19F";
            else if (!ecctl::ParseInt(value, *target))
                error = "'" + value + "' is not an integer for " + name;
            else if (target == &port && (port < 1 || port > 99))
                error = "g_iComPort wants a port number 1..99";
            // The range test runs after the number is stored: g_iComPort=100 does reach port, but
            // error is then set and the command ends before the value gets to the global.
            return error.empty();
        });
        if (!read)
            return ecctl::Fail(error);
    }
    // OpenPort takes no port argument, so the global has to be set before the link is opened.
    g_iComPort = port;
    // Declared at function level so that it lives until ShowClassDialog has returned, which covers
    // the whole time the dialog is open.
    CComLink opener;
    // Error display is switched off and the result of OpenPort is dropped, so a port that fails to
    // open does not end the command here. The dialog is shown all the same, and m_bLinkOk is
    // printed with its other members.
    opener.m_bShowErrors = 0;
    (void)opener.OpenPort();
    return ecctl::ShowClassDialog(
        "CTest19F", a.script, a.nested, a.png, painter, [&] { return dialog.DoModal(); }, [&] {
            // Built inside the callback, not before the dialog, so that it shows the calibration
            // as the dialog's buttons left it.
            nlohmann::json cal = nlohmann::json::object();
            cal["m_fAdcOffset10V"] = { g_calibration.m_fAdcOffset10V[0], g_calibration.m_fAdcOffset10V[1] };
            cal["m_fAdcGain10V"] = { g_calibration.m_fAdcGain10V[0], g_calibration.m_fAdcGain10V[1] };
            cal["m_fDacOffsetFactor"] = g_calibration.m_fDacOffsetFactor;
            return nlohmann::json{ { "m_iInstrumentModel", dialog.m_iInstrumentModel },
                                   { "m_bLinkOk", dialog.m_bLinkOk },
                                   { "m_strReport", dialog.m_strReport },
                                   { "g_calibration", cal } };
        },
        a.afterMs,
        a.afterScript,
        a.ticks);
}

// A row with only a name and a function keeps subsystem 0 and is therefore left out of the "ecctl
// dialogs" listing; CMotmacro, with template 855 and subsystem 21, is listed. Order is by
// character code, where digits come before capitals and capitals before small letters, so
// CModify23 precedes CModifySECM.
constexpr ecctl::DialogClass kClasses[] = {
    { "CAutoScan", ecctl::DriveAutoScan },
    { "CBasecr23", ecctl::DriveBasecr23 },
    { "CBaseln23", ecctl::DriveBaseln23 },
    { "CBkgndSub", ecctl::DriveBkgndSub },
    { "CChan", ecctl::DriveChan },
    { "CCloseLp", ecctl::DriveCloseLp },
    { "CCmdlgck2", ecctl::DriveCmdlgck2 },
    { "CFitC", ecctl::DriveFitC },
    { "CFitL", ecctl::DriveFitL },
    { "CFitO", ecctl::DriveFitO },
    { "CFitQ", ecctl::DriveFitQ },
    { "CFitR", ecctl::DriveFitR },
    { "CFitT", ecctl::DriveFitT },
    { "CMacro", DriveMacro },
    { "CMathop23", ecctl::DriveMathop23 },
    { "CModify23", ecctl::DriveModify23 },
    { "CModifySECM", ecctl::DriveModifySECM },
    { "CMotmacro", ecctl::DriveMotmacro, 855, 21, "Macro Command" },
    { "CMptest22B", ecctl::DriveMptest22B, 699, 21, "Motor and Piezo Test" },
    { "CMrun26", ecctl::DriveMrun26 },
    { "COption23", DriveOption23 },
    { "CPac22", ecctl::DrivePac22 },
    { "CPac22B", ecctl::DrivePac22B },
    { "CProbe", ecctl::DriveProbe, 302, 21, "SECM Probe Control" },
    { "CProbe22B", ecctl::DriveProbe22B, 549, 21, "SECM Probe Control" },
    { "CProbe22C", ecctl::DriveProbe22C, 703, 21, "SECM Probe Control" },
    { "CProbe57C", ecctl::DriveProbe57C, 730, 21, "SECM Probe Control" },
    { "CSimDlg", DriveSimulation },
    { "CStepper", ecctl::DriveStepper, 702, 22, "8.5V Stepper Motor Control" },
    { "CStepper2", ecctl::DriveStepper2 },
    { "CSystem", ecctl::DriveSystem },
    { "CTest19F", DriveHardwareTest },
    { "CXyz", ecctl::DriveXyz, 297, 22, "Probe Status" },
    { "CXyz22B", ecctl::DriveXyz22B, 628, 22, "Probe Status" },
    { "CZaber", ecctl::DriveZaber, 540, 22, "Zaber Motor Test Panel" },
};

// Comparing as string_view orders the names by their text; the bare const char* members would be
// compared by address. A row put in the wrong place stops the build, but two equal names side by
// side would pass, and the lookup would then return the first.
static_assert(std::ranges::is_sorted(kClasses, std::less<std::string_view>(), &ecctl::DialogClass::name),
              "the class table is sorted by name");

} // namespace

std::span<const ecctl::DialogClass> ecctl::DialogClasses()
{
    // The span refers to the static table, so it stays valid for the whole run. It covers this
    // table alone; the service and settings rows are reached through FindDialogClass.
    return kClasses;
}

const ecctl::DialogClass* ecctl::FindDialogClass(std::string_view name)
{
    // The whole name is compared, case included, so "CProbe" does not match CProbe22B. The search
    // over a plain array yields a pointer, which can be returned as the row itself.
    const auto row = std::ranges::find_if(kClasses, [name](const DialogClass& c) { return c.name == name; });
    if (row != std::end(kClasses))
        return row;
    // This table takes precedence, then the service rows, then the settings rows. The null of the
    // last lookup is what the caller gets for an unknown name.
    const DialogClass* service = FindServiceDialogClass(name);
    return service ? service : FindSettingsDialogClass(name);
}
