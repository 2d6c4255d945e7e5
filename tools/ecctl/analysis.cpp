// ecctl analysis: an Analysis command on a document opened from a data file, run as the
// application runs it. corrosion: Special Analysis, simparams: the simulation parameter editing,
// each with its dialog driven by the script ("ok" when none); channel N: Ch N (or All Ch for "all") after the macro lines of the script.
// --set writes document values before the command. Prints the dialog's controls, the boxes
// shown and the values the command stored.
#include "commands.h"
#include "dialog.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "doc/enablerules.h"
#include "docjson.h"
#include "ecctl.h"
#include "params.h"
#include "platform/Dialog.h"
#include "platform/RecordingDC.h"
#include "platform/ui.h"

#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace {

using Setter = std::function<bool(CEcDoc& doc, const std::string& value)>;

// Makes a setter for one document member. T is deduced from the member pointer, so int and float
// members can share a table, each with its own range check. The setter returns false on bad text
// and leaves the member as it was.
template <class T>
Setter Number(T CEcDoc::*member)
{
    // Checked against the member's type before it is narrowed: a whole number that an int holds,
    // or one that a float holds.
    return [member](CEcDoc& doc, const std::string& text) {
        double v = 0;
        if (!ecctl::ReadNumber(text, v))
            return false;
        // The else branch below checks for a float, so a member of another type must stop the
        // build here instead of getting the wrong check.
        static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);
        if constexpr (std::is_same_v<T, int>) {
            // 2.5 fails the first test. Infinity equals its own truncation, so the range test is
            // what stops it, and it also stops 2147483648, one above the largest int. Converting
            // such a value to int would be undefined.
            if (v != std::trunc(v) || !(v >= -2147483648.0 && v <= 2147483647.0))
                return false;
        } else if (!plat::FitsFloat(v)) {
            return false;
        }
        doc.*member = static_cast<T>(v);
        return true;
    };
}

// Maps the names --set accepts for the corrosion command to their setters; a name must match a key
// exactly.
const std::map<std::string, Setter>& CorrosionFields()
{
    // Built on the first call and then reused, so iterators from separate calls belong to the same
    // map and can be compared with its end().
    static const std::map<std::string, Setter> fields = {
        { "m_iCorrSegment", Number(&CEcDoc::m_iCorrSegment) },
        { "m_fCorrDensity", Number(&CEcDoc::m_fCorrDensity) },
        { "m_fCorrFormulaWeight", Number(&CEcDoc::m_fCorrFormulaWeight) },
        { "m_fCorrElectrons", Number(&CEcDoc::m_fCorrElectrons) },
        { "m_iCorrFixAnodic", Number(&CEcDoc::m_iCorrFixAnodic) },
        { "m_iCorrFixCathodic", Number(&CEcDoc::m_iCorrFixCathodic) },
        { "m_fCorrEqPotential", Number(&CEcDoc::m_fCorrEqPotential) },
        { "m_fCorrAnoFromE", Number(&CEcDoc::m_fCorrAnoFromE) },
        { "m_fCorrAnoToE", Number(&CEcDoc::m_fCorrAnoToE) },
        { "m_fCorrCatFromE", Number(&CEcDoc::m_fCorrCatFromE) },
        { "m_fCorrCatToE", Number(&CEcDoc::m_fCorrCatToE) },
        { "m_fCorrRangeWidth", Number(&CEcDoc::m_fCorrRangeWidth) },
        { "m_fElectrodeArea",
          [](CEcDoc& doc, const std::string& text) { return ecctl::ReadNumber(text, doc.m_setup.m_fElectrodeArea); } },
        { "m_fSampleInterval",
          [](CEcDoc& doc, const std::string& text) { return ecctl::ReadNumber(text, doc.m_data.m_fSampleInterval); } },
    };
    return fields;
}

// Shows the corrosion values after the command. Members of nested structures carry their path
// here, while --set takes the bare name: m_fElectrodeArea is set, m_setup.m_fElectrodeArea is
// printed.
nlohmann::json CorrosionJson(const CEcDoc& d)
{
    return {
        { "m_iCorrosionPlot", d.m_iCorrosionPlot },
        { "m_iCorrSegment", d.m_iCorrSegment },
        { "m_fCorrEqPotential", ecctl::Float(d.m_fCorrEqPotential) },
        { "m_fCorrCatFromE", ecctl::Float(d.m_fCorrCatFromE) },
        { "m_fCorrCatToE", ecctl::Float(d.m_fCorrCatToE) },
        { "m_fCorrAnoFromE", ecctl::Float(d.m_fCorrAnoFromE) },
        { "m_fCorrAnoToE", ecctl::Float(d.m_fCorrAnoToE) },
        { "m_fCorrRangeWidth", ecctl::Float(d.m_fCorrRangeWidth) },
        { "m_fCorrLinPolR", ecctl::Float(d.m_fCorrLinPolR) },
        { "m_fCorrCatSlope", ecctl::Float(d.m_fCorrCatSlope) },
        { "m_fCorrAnoSlope", ecctl::Float(d.m_fCorrAnoSlope) },
        { "m_fCorrCatIntercept", ecctl::Float(d.m_fCorrCatIntercept) },
        { "m_fCorrAnoIntercept", ecctl::Float(d.m_fCorrAnoIntercept) },
        { "m_fCorrCatLineSlope", ecctl::Float(d.m_fCorrCatLineSlope) },
        { "m_fCorrAnoLineSlope", ecctl::Float(d.m_fCorrAnoLineSlope) },
        { "m_fCorrCurrent", ecctl::Float(d.m_fCorrCurrent) },
        { "m_fCorrRateMilYear", ecctl::Float(d.m_fCorrRateMilYear) },
        { "m_fCorrRateAngsMin", ecctl::Float(d.m_fCorrRateAngsMin) },
        { "m_fCorrRateGramHr", ecctl::Float(d.m_fCorrRateGramHr) },
        { "m_iCorrCatFrom", d.m_iCorrCatFrom },
        { "m_iCorrCatTo", d.m_iCorrCatTo },
        { "m_iCorrAnoFrom", d.m_iCorrAnoFrom },
        { "m_iCorrAnoTo", d.m_iCorrAnoTo },
        { "m_iCorrPoint", d.m_iCorrPoint },
        { "m_data.m_iWindowFirst", d.m_data.m_iWindowFirst },
        { "m_data.m_iWindowLast", d.m_data.m_iWindowLast },
        { "m_data.m_iPointCount", d.m_data.m_iPointCount },
        { "m_setup.m_fElectrodeArea", ecctl::Float(d.m_setup.m_fElectrodeArea) },
    };
}

// The simulation settings --set writes: the technique and the document values the dialog edits.
bool SetSimulationField(CEcDoc& doc, const std::string& name, const std::string& value)
{
    if (name == "m_strMechanism") {
        doc.m_strMechanism = value;
        return true;
    }
    // The range is inclusive, so 0 and 46 pass and 47 makes the setting fail.
    if (name == "m_iTechnique")
        return ecctl::ReadInteger(value, 0, 46, doc.m_setup.m_iTechnique);
    // Pointers and names are paired by position, and the loop runs to a fixed 4. A new field needs
    // an entry at the same place in both arrays and a higher bound. Note that m_conc[1] is named
    // without its m_simSetup path.
    float* const floats[] = { &doc.m_fSimValue[0], &doc.m_fSimValue[1], &doc.m_fSimDelay,
                              &doc.m_simSetup.m_conc[1] };
    const char* const names[] = { "m_fSimValue[0]", "m_fSimValue[1]", "m_fSimDelay", "m_conc[1]" };
    for (std::size_t k = 0; k < 4; ++k) {
        if (name == names[k])
            return ecctl::ReadNumber(value, *floats[k]);
    }
    return false;
}

// Narrows UTF-16 text to a plain string, one char for each unit, so only ASCII characters come
// through unchanged.
std::string Utf16Text(const char16_t* text, int count)
{
    std::string out;
    // Stops at a zero unit or after count units, so a buffer filled to the end without a
    // terminator is not overrun.
    for (int k = 0; k < count && text[k]; ++k)
        out += static_cast<char>(text[k]);
    return out;
}

// Shows the simulation settings after the dialog. The options are printed as a bare array, so
// their order is part of the output.
nlohmann::json SimulationJson(const CEcDoc& d)
{
    const CSimSettings& s = d.m_simSetup;
    const nlohmann::json options = { s.m_showProfile,  s.m_startAtEquilibrium, s.m_dimensionlessCurrent,
                                     s.m_presetIndex,  s.m_system,             s.m_speciesCount,
                                     s.m_equationCount };
    nlohmann::json equations = nlohmann::json::array();
    // r counts equations from 1 and the text is stored from 0: with a count of 3, slots 0, 1 and 2
    // are read. The second test bounds the loop by the slots if the stored count is larger.
    for (int r = 1; r <= s.m_equationCount && r < CSimSettings::kEquationSlots; ++r)
        equations.push_back(Utf16Text(s.m_equationText[r - 1], 8));
    return {
        { "m_strMechanism", d.m_strMechanism },
        { "m_simSetup.options", options },
        { "m_simSetup.m_speciesLetters", Utf16Text(s.m_speciesLetters + 1, 9) },
        { "m_simSetup.m_equationText", equations },
        { "m_fSimValue", { ecctl::Float(d.m_fSimValue[0]), ecctl::Float(d.m_fSimValue[1]) } },
        { "m_fSimDelay", ecctl::Float(d.m_fSimDelay) },
        { "m_setup.m_iTechnique", d.m_setup.m_iTechnique },
    };
}

// The fields of the channel's store that --set fills.
bool SetChannelField(CChannelStore& c, const std::string& name, const std::string& value)
{
    if (name == "m_strTitle") {
        c.m_strTitle = value;
        return true;
    }
    // Paired by position with the names below, as in SetSimulationField. The four fields share one
    // wide range that includes negative numbers, so a technique is not held to 0..46 here.
    int* const ints[] = { &c.m_iCount1, &c.m_iCount2, &c.m_iTechnique, &c.m_iRange };
    const char* const names[] = { "m_iCount1", "m_iCount2", "m_iTechnique", "m_iRange" };
    for (std::size_t k = 0; k < 4; ++k) {
        if (name == names[k])
            return ecctl::ReadInteger(value, -1000000, 1000000, *ints[k]);
    }
    return false;
}

// Shows what the channel command left in the globals and the document, together with the menu
// check marks that follow from it.
nlohmann::json ChannelJson(CEcDoc& d)
{
    // Only the two channel globals are copied into the rule state; its other members keep their
    // defaults.
    EnableRuleState s;
    s.allChannels = g_iAllChannels;
    s.channel = g_iChannel;
    nlohmann::json marks = nlohmann::json::object();
    // The commands of the eight channels have consecutive numbers: Ch 1 is 33044 and Ch 8 is
    // 33051. All Ch lies apart at 33125. A rule that gives no check state is shown as 0.
    for (int k = 1; k <= 8; ++k)
        marks["Ch " + std::to_string(k)] = EvaluateEnableRule(33044 + k - 1, s).check.value_or(0);
    marks["All Ch"] = EvaluateEnableRule(33125, s).check.value_or(0);
    return {
        { "g_iChannel", g_iChannel },
        { "g_iAllChannels", g_iAllChannels },
        { "m_iPlotLayout", d.m_iPlotLayout },
        { "m_iRunning", d.m_iRunning },
        { "m_strTitle", d.m_strTitle },
        { "marks", marks },
        { "m_setup.m_iTechnique", d.m_setup.m_iTechnique },
        { "m_setup.m_iPointCount", d.m_setup.m_iPointCount },
        { "m_setup.m_iPointCount2", d.m_setup.m_iPointCount2 },
        { "m_setup.m_iSensitivity", d.m_setup.m_iSensitivity },
        { "m_setup.m_fSensitivity", ecctl::Float(d.m_setup.m_fSensitivity) },
        { "m_data.m_fSensitivity", ecctl::Float(d.m_data.m_fSensitivity) },
        { "m_data.m_iPointCount", d.m_data.m_iPointCount },
    };
}

// The script's macro lines (";" separated) run by the document's macro runner.
void RunMacroLines(CEcDoc& doc, const std::string& script)
{
    // "a;b" becomes two lines, each ended by a newline. A semicolon therefore can't be part of a
    // macro line. The text is handed over in a global, since RunMacro takes no argument, and so
    // must be set before the call.
    std::string text;
    for (char c : script)
        text += c == ';' ? '\n' : c;
    g_strMacroText = text + "\n";
    doc.RunMacro();
}

} // namespace

// Checks the arguments before the document is opened, then applies the settings, runs the command
// and prints one JSON object. Failures return through Fail or FailUsage; a cancelled dialog is not
// a failure and still returns 0.
int ecctl::RunAnalysis(const Args& args)
{
    if (args.size() < 2)
        return FailUsage("analysis");
    const std::string& path = args[0];
    const std::string& command = args[1];
    std::size_t next = 2;
    // Stays 0 for "all", which the code below uses to tell All Ch from a single channel.
    int channel = 0;
    if (command == "channel") {
        if (args.size() < 3)
            return Fail("analysis channel needs N (1..8 or all)");
        if (args[2] != "all" && !ReadInteger(args[2], 1, 8, channel))
            return Fail("analysis channel: N must be 1..8 or all, not '" + args[2] + "'");
        next = 3;
    } else if (command != "corrosion" && command != "simparams") {
        return Fail("analysis: unknown command '" + command + "'");
    }
    std::string settings;
    std::string script;
    // An option given twice keeps its last value. One that ends the command line without a value
    // is reported as an unexpected argument.
    for (std::size_t i = next; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--set" || a == "--script") && i + 1 < args.size())
            (a == "--set" ? settings : script) = args[++i];
        else
            return Fail("analysis: unexpected argument '" + args[i] + "'");
    }

    // The platform layer keeps a pointer to this local object, so each return from here on must
    // first reset it with SetUi(nullptr), or the pointer would outlive the object.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    std::string error;
    std::unique_ptr<CEcDoc> doc = OpenDocument(path, ui, error);
    if (!doc) {
        plat::SetUi(nullptr);
        return Fail(error);
    }
    // Taken before the settings and the command run, so that the boxes from opening are passed to
    // BoxesJson apart from the later ones.
    const nlohmann::json opened = TakeOpeningBoxes(ui);

    const bool set = ForEachSetting(settings, error, [&](const std::string& name, const std::string& value) {
        bool done = false;
        if (command == "corrosion") {
            const auto f = CorrosionFields().find(name);
            done = f != CorrosionFields().end() && f->second(*doc, value);
        } else if (command == "channel") {
            // Channel N has its store at index N - 1. With "all" no single store is meant, so any
            // setting fails.
            done = channel > 0 && SetChannelField(doc->m_channelStore[channel - 1], name, value);
        } else {
            done = SetSimulationField(*doc, name, value);
        }
        if (!done)
            error = "analysis " + command + ": cannot set '" + name + "' to '" + value + "'";
        return done;
    });
    if (!set) {
        plat::SetUi(nullptr);
        return Fail(error);
    }

    nlohmann::json out = nlohmann::json::object();
    if (command == "channel") {
        // For this command the script is macro text, not dialog steps, and it runs before the
        // channel is selected so that the command meets the state the macro leaves.
        if (!script.empty())
            RunMacroLines(*doc, script);
        // Sent by command number, as a menu choice would be: channel 3 gives 33046.
        if (channel > 0)
            doc->OnCmdMsg(33044 + channel - 1);
        else
            doc->OnAllCh();
        out = ChannelJson(*doc);
    } else {
        nlohmann::json dialog = nlohmann::json::object();
        // Remains -1 if the command opens no dialog; the output then has no "dialog" entry, though
        // the stored values are still printed.
        int result = -1;
        bool pngFailed = false;
        // The handler must be in place before the command runs. Its result is both kept for the
        // output and returned to the code that opened the dialog.
        ui.OnDialog([&](plat::Dialog& d) {
            return result = RunScriptedDialog(d, script.empty() ? "ok" : script, "", nullptr, ui, dialog, pngFailed);
        });
        if (command == "corrosion") {
            doc->OnSpecialAnalysis();
        } else {
            // The simulation command needs a device context to draw on; a recording one serves
            // without a window.
            plat::RecordingDC dc;
            doc->EditSimulationParameters(dc);
        }
        if (result >= 0) {
            dialog["result"] = result == plat::kIdOk ? "ok" : "cancel";
            out["dialog"] = dialog;
        }
        out["stored"] = command == "corrosion" ? CorrosionJson(*doc) : SimulationJson(*doc);
    }
    out["boxes"] = BoxesJson(opened, ui);
    plat::SetUi(nullptr);
    Print(out);
    return 0;
}
