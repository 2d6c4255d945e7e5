// ecctl dialog --control: a Control-menu command run on a document made for the port of --port,
// its dialog driven by a script through the headless driver. The prompts an immediate action
// opens are ended at once (--prompt end) or left to count down (--prompt wait). Prints the
// outcome, the settings the command stores, the prompts and the boxes.
#include "control/CMplexer.h"
#include "dialog.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "ecctl.h"
#include "engine/runglobals.h"
#include "link/instrumentstate.h"
#include "platform/Dialog.h"
#include "platform/DialogDriver.h"
#include "platform/portmap.h"
#include "rundoc.h"

#include <optional>

namespace {

using ecctl::kRunFailed;

} // namespace

namespace {

// Each command has its place in the name table, in Settings and in RunCommand. A new one has to be
// added to all three, or it cannot be chosen, reports nothing or does nothing.
enum class ControlCommand {
    Cell,
    StepFunctions,
    Ocp,
    Precondition,
    Rde,
    Strip,
    Other,
    Mux,
    Filter,
    IrComp,
};

// Compares the whole word, case included, so "Cell" is not found. The empty result lets the caller
// list the accepted names in its error.
std::optional<ControlCommand> ControlCommandOf(const std::string& name)
{
    static const std::pair<const char*, ControlCommand> kNames[] = {
        { "cell", ControlCommand::Cell },   { "stepfn", ControlCommand::StepFunctions },
        { "ocp", ControlCommand::Ocp },     { "precond", ControlCommand::Precondition },
        { "rde", ControlCommand::Rde },     { "strip", ControlCommand::Strip },
        { "other", ControlCommand::Other }, { "mux", ControlCommand::Mux },
        { "filter", ControlCommand::Filter }, { "ircomp", ControlCommand::IrComp },
    };
    for (const auto& [text, command] : kNames) {
        if (name == text)
            return command;
    }
    return std::nullopt;
}

// The settings each command keeps, as the document and the process hold them after it.
nlohmann::ordered_json Settings(ControlCommand command, CEcDoc& d)
{
    // The settings come from three places: the parameter block through s, the document's own
    // members through d, and the process-wide variables with the g_ prefix.
    const CParamBlock& s = d.m_setup;
    // The ordered kind of JSON keeps the keys in the order written below. It stays null until a
    // case assigns it.
    nlohmann::ordered_json out;
    switch (command) {
    case ControlCommand::Cell:
        // The JSON library makes an object of a braced list when each entry is a pair led by a
        // string. An entry of another shape would turn the whole list into an array.
        out = { { "g_iStirActiveHigh", g_iStirActiveHigh },
                { "m_iStirTime", d.m_iStirTime },
                { "m_iPurgeTime", d.m_iPurgeTime },
                { "m_fCellOnE", ecctl::Float(d.m_fCellOnE) },
                { "m_iCellOnTime", d.m_iCellOnTime },
                { "g_iAmpPowerReduction", g_iAmpPowerReduction },
                { "m_iDropCount", d.m_iDropCount },
                { "m_iStabAuto", d.m_iStabAuto },
                { "m_iStabilizingCapacitor", d.m_iStabilizingCapacitor },
                { "m_iDropsToCollect", d.m_iDropsToCollect },
                { "m_fDropInterval", ecctl::Float(d.m_fDropInterval) },
                { "g_iFourElectrode", g_iFourElectrode },
                { "g_iStirBetweenRun", g_iStirBetweenRun },
                { "g_iPurgeBetweenRun", g_iPurgeBetweenRun },
                { "g_iStirPurgeTogether", g_iStirPurgeTogether },
                { "m_iDummyCell", d.m_iDummyCell },
                { "g_iCellOnBetweenRuns", g_iCellOnBetweenRuns },
                { "g_iReturnToInitE", g_iReturnToInitE } };
        break;
    case ControlCommand::StepFunctions:
        out = {
            { "m_fStepStartE", ecctl::Float(d.m_fStepStartE) }, { "m_fStepDuration", ecctl::Float(d.m_fStepDuration) },
            { "m_fStepLevel1", ecctl::Float(d.m_fStepLevel1) }, { "m_fStepTime1", ecctl::Float(d.m_fStepTime1) },
            { "m_fStepLevel2", ecctl::Float(d.m_fStepLevel2) }, { "m_fStepTime2", ecctl::Float(d.m_fStepTime2) },
            { "m_fStepCount", ecctl::Float(d.m_fStepCount) },   { "m_bStepGalvanostatic", d.m_bStepGalvanostatic }
        };
        break;
    case ControlCommand::Ocp:
        // Nothing is assigned for this command, so its "settings" print as null.
        break;
    case ControlCommand::Precondition:
        out = { { "m_iPrecondition", s.m_iPrecondition },
                { "m_fPrecondE",
                  { ecctl::Float(s.m_fPrecondE[0]), ecctl::Float(s.m_fPrecondE[1]), ecctl::Float(s.m_fPrecondE[2]) } },
                { "m_fPrecondT",
                  { ecctl::Float(s.m_fPrecondT[0]), ecctl::Float(s.m_fPrecondT[1]), ecctl::Float(s.m_fPrecondT[2]) } },
                { "m_iPrecondition2", s.m_iPrecondition2 },
                { "m_iStirOnPrecondition", d.m_iStirOnPrecondition },
                { "m_iPurgeOnPrecondition", d.m_iPurgeOnPrecondition } };
        break;
    case ControlCommand::Rde:
        out = { { "m_fRdeRate", ecctl::Float(s.m_fRdeRate) },   { "g_iRotateDeposition", g_iRotateDeposition },
                { "g_iRotateQuiet", g_iRotateQuiet },           { "g_iOption18", g_iOption18 },
                { "g_iRotateBetweenRun", g_iRotateBetweenRun }, { "g_bRotatorOn", g_bRotatorOn } };
        break;
    case ControlCommand::Strip:
        out = { { "m_iStripping", s.m_iStripping },
                { "m_iPurgeOnDeposition", d.m_iPurgeOnDeposition },
                { "m_iStirOnDeposition", d.m_iStirOnDeposition },
                { "m_iDepositionEOff", s.m_iDepositionEOff },
                { "m_iOption28", s.m_iOption28 },
                { "m_fDepositionE", ecctl::Float(s.m_fDepositionE) },
                { "m_fDepositionTime", ecctl::Float(s.m_fDepositionTime) },
                { "m_fQuietE", ecctl::Float(s.m_fQuietE) },
                { "m_iPointCount", s.m_iPointCount },
                { "m_strTechAbbr", s.m_strTechAbbr },
                { "m_strTechName", s.m_strTechName },
                { "m_strTitle", d.m_strTitle } };
        break;
    case ControlCommand::Other:
        out = { { "g_iFanOnDuringRun", g_iFanOnDuringRun },
                { "g_iFanOnBetweenRuns", g_iFanOnBetweenRuns },
                { "g_iStaticDischarge", g_iStaticDischarge },
                { "g_bSpectrometerControl", g_bSpectrometerControl } };
        break;
    // The braces are needed: the array is initialised inside the case, and the jump to a later
    // case may not pass over an initialisation in the same scope.
    case ControlCommand::Mux: {
        nlohmann::json channels = nlohmann::json::array();
        // Turns the flags into channel numbers counted from 1. With the flags at indexes 0 and 4
        // set the list is [1, 5]; with none set it is empty.
        for (int c = 0; c < CMplexer::kChannels; ++c) {
            if (g_iMuxChannel[c])
                channels.push_back(c + 1);
        }
        out = { { "g_iMuxChannel", channels },
                { "m_iRunPromptMode", d.m_iRunPromptMode },
                { "m_strRunBaseName", d.m_strRunBaseName },
                { "g_strDataFolder", g_strDataFolder },
                { "m_iMuxImmediateChannel", d.m_iMuxImmediateChannel },
                { "m_iMuxCommon", d.m_iMuxCommon } };
        break;
    }
    case ControlCommand::Filter:
        out = { { "m_iFilter1", s.m_iFilter1 }, { "m_iFilter2", s.m_iFilter2 }, { "m_iFilter3", s.m_iFilter3 } };
        break;
    case ControlCommand::IrComp:
        // The mode is an array in the document, of which the first entry is reported.
        out = { { "m_iIrCompWords", { d.m_iIrCompWords[0], d.m_iIrCompWords[1], d.m_iIrCompWords[2], d.m_iIrCompWords[3] } },
                { "m_iIrCompMode", d.m_iIrCompMode[0] },
                { "m_iIrCompWord", d.m_iIrCompWord },
                { "m_iIrCompLevel", d.m_iIrCompLevel },
                { "m_iIrCompTestRange", d.m_iIrCompTestRange },
                { "m_fIrCompTestE", ecctl::Float(d.m_fIrCompTestE) },
                { "m_fIrComp", { ecctl::Float(d.m_fIrComp[0]), ecctl::Float(d.m_fIrComp[1]), ecctl::Float(d.m_fIrComp[2]) } },
                { "m_fIrCompManual", ecctl::Float(d.m_fIrCompManual) },
                { "m_fIrCompFound", ecctl::Float(d.m_fIrCompFound) },
                { "m_fIrCompRc", ecctl::Float(d.m_fIrCompRc) },
                { "m_fIrCompLevelReached", ecctl::Float(d.m_fIrCompLevelReached) },
                { "m_fIrCompShare", ecctl::Float(d.m_fIrCompShare) },
                { "m_fParam58", ecctl::Float(s.m_fParam58) } };
        break;
    }
    return out;
}

// Calls the document's handler for the command. The dialogs it opens are answered by the callback
// that DriveControlDialog installs beforehand, so the call returns after they have ended and
// Settings can then read the outcome.
void RunCommand(ControlCommand command, CEcDoc& doc)
{
    switch (command) {
    case ControlCommand::Cell:
        doc.OnCell();
        break;
    case ControlCommand::StepFunctions:
        doc.OnStepFunctions();
        break;
    case ControlCommand::Ocp:
        doc.OnOpenCircuitPotential();
        break;
    case ControlCommand::Precondition:
        doc.OnPreconditioning();
        break;
    case ControlCommand::Rde:
        doc.OnRotatingDiskElectrode();
        break;
    case ControlCommand::Strip:
        doc.OnStrippingMode();
        break;
    case ControlCommand::Other:
        doc.OnOther();
        break;
    case ControlCommand::Filter:
        doc.OnFilterSetting();
        break;
    case ControlCommand::IrComp:
        doc.OnIrCompensation();
        break;
    case ControlCommand::Mux:
        // The dialog alone: "Run Multiplexer" closes it as OK does, and no run is made.
        {
            // The dialog works on copies: the current choices are put in before it opens and come
            // back only on OK.
            CMplexer dialog;
            std::copy(g_iMuxChannel, g_iMuxChannel + CMplexer::kChannels, dialog.m_iChannel);
            dialog.m_strBaseName = doc.m_strRunBaseName;
            dialog.m_iPromptMode = doc.m_iRunPromptMode;
            dialog.m_strFolder = g_strDataFolder;
            // The instrument model goes in for the dialog's use and is not copied back.
            dialog.m_iModel = doc.m_setup.m_iInstrumentModel;
            dialog.m_iImmediateChannel = doc.m_iMuxImmediateChannel;
            dialog.m_iCommon = doc.m_iMuxCommon;
            // After any other result the globals and the document keep their earlier values, so a
            // cancelled dialog leaves no half-made change.
            if (dialog.DoModal() == plat::kIdOk) {
                std::copy(dialog.m_iChannel, dialog.m_iChannel + CMplexer::kChannels, g_iMuxChannel);
                doc.m_strRunBaseName = dialog.m_strBaseName;
                doc.m_iRunPromptMode = dialog.m_iPromptMode;
                g_strDataFolder = dialog.m_strFolder;
                doc.m_iMuxImmediateChannel = dialog.m_iImmediateChannel;
                doc.m_iMuxCommon = dialog.m_iCommon;
            }
        }
        break;
    }
}

} // namespace

// Checks the options, makes a document on the given port, runs the command with its dialogs
// answered by a callback, and prints one JSON object. Bad options and a refused document end in an
// error message; a port that does not open ends with the JSON gathered so far.
int ecctl::DriveControlDialog(const Args& args, DialogPainter painter)
{
    std::optional<ControlCommand> command;
    int port = 0;
    std::string script;
    std::string png;
    bool waitPrompts = false;
    Args docArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option needs a value. One standing last matches no branch and is reported as an
        // unexpected argument.
        const bool hasValue = i + 1 < args.size();
        if (a == "--control" && hasValue) {
            command = ControlCommandOf(args[++i]);
            if (!command)
                return ecctl::Fail("--control takes cell, stepfn, ocp, precond, rde, strip, other, mux, filter or ircomp");
        } else if (a == "--port" && hasValue) {
            if (!ReadPort(args[++i], port))
                return ecctl::Fail("--port needs a port number 1..99");
        } else if ((a == "--script" || a == "--png") && hasValue) {
            (a == "--script" ? script : png) = args[++i];
        } else if (a == "--prompt" && hasValue) {
            const std::string& v = args[++i];
            if (v != "end" && v != "wait")
                return ecctl::Fail("--prompt takes end or wait");
            // Without --prompt the flag stays false, so prompts are ended at once.
            waitPrompts = v == "wait";
        } else if (a == "--tech" && hasValue) {
            // The option and its value are passed on as a pair, because FindTechnique and Make
            // take an argument list of their own.
            docArgs.push_back(a);
            docArgs.push_back(args[++i]);
        } else {
            return ecctl::Fail("unexpected argument '" + a + "'");
        }
    }
    if (!command)
        return ecctl::Fail("--control needs a command");
    // Zero stands for a port that was not given, since the accepted numbers begin at 1.
    if (port == 0)
        return ecctl::Fail("--control needs --port N");
    if (!png.empty() && !painter)
        return ecctl::Fail("--png draws through the Qt front end: ecrender dialog ... --png " + png);
    // A document of cyclic voltammetry unless --tech names another technique.
    if (docArgs.empty())
        docArgs = { "--tech", "cv" };
    CTechInfo info;
    if (!FindTechnique(docArgs, info))
        return ecctl::Fail("unknown technique keyword");

    // Holds the document and the host of its dialogs, so it must outlive the reference to the
    // document taken below.
    RunDocument run;
    // Make answers with the reason for a refusal; an empty text means that the document is ready.
    if (const std::string refusal = run.Make(docArgs, info, port); !refusal.empty())
        return ecctl::Fail(refusal);
    CEcDoc& doc = run.Doc();
    nlohmann::ordered_json out;
    out["device"] = plat::ComPortDevice(port);
    // OpenPort may add its own entries to the output. They are printed even on failure, together
    // with the device name.
    if (!run.OpenPort(out)) {
        ecctl::Print(out);
        return kRunFailed;
    }

    // The first dialog is the command's; every later one is a prompt of its actions.
    nlohmann::json dialogOut = nlohmann::json::object();
    nlohmann::json prompts = nlohmann::json::array();
    // The painter runs inside the callback, which has to return a dialog result, so its failure is
    // carried out through this flag and tested after the command.
    bool pngFailed = false;
    // Stays at -1 when the command opens no dialog at all, which the output tells apart from a
    // cancelled one.
    int result = -1;
    bool first = true;
    // The callback captures these locals by reference. They stay in scope through RunCommand, the
    // call during which the dialogs open.
    run.Ui().OnDialog([&](plat::Dialog& d) {
        if (first) {
            // Cleared before the script runs, not after it: a dialog opened while the first is
            // still being driven then counts as a prompt and does not get the script again.
            first = false;
            result = ecctl::RunScriptedDialog(d, script, png, painter, run.Ui(), dialogOut, pngFailed);
            return result;
        }
        plat::DialogDriver driver(d);
        driver.Open();
        // With "wait" the prompt's timers are run until it ends and its own result is used;
        // otherwise it is cancelled straight away.
        const int end = waitPrompts ? driver.RunTimers(-1) : driver.Cancel();
        // Recorded after the prompt has ended, so the controls and texts show its last state.
        prompts.push_back({ { "caption", d.Caption() },
                            { "id", d.ResourceId() },
                            { "controls", ecctl::ControlsJson(driver) },
                            { "texts", ecctl::TextsJson(d) },
                            { "end", end == plat::kIdOk ? "ok" : "cancel" } });
        return end;
    });
    // The command's dialog is asked to change the settings: what its OK writes is written.
    CEcDoc::KeepSettingsFile(false);
    // The call blocks until the command is finished. By then the callback has filled the result,
    // the dialog's entries and the list of prompts.
    RunCommand(*command, doc);
    if (pngFailed)
        return ecctl::kRunFailed; // the painter has said why
    // The dialog's entries are laid in at the top level of the output. One with the name of an
    // earlier entry replaces it, and the entries set below would replace one of theirs.
    for (const auto& [key, value] : dialogOut.items())
        out[key] = value;
    // For example, an untouched -1 prints "no dialog", the OK identifier prints "ok", and another
    // result that is not negative prints "cancel".
    out["result"] = result == plat::kIdOk ? "ok" : result < 0 ? "no dialog" : "cancel";
    // Read after the command, so these are the values held now. They are printed after a cancel as
    // well.
    out["settings"] = Settings(*command, doc);
    out["prompts"] = prompts;
    out["boxes"] = run.Messages();
    ecctl::Print(out);
    // A cancelled dialog also ends with status 0; a caller has to look at "result" to tell the
    // cases apart.
    return 0;
}
