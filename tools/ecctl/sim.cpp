// ecctl sim: the mechanism object of the voltammetric simulation without its window. "sim mech"
// runs what OK of the Digital Simulation dialog runs (parse, dependent constants, kinetic check,
// equilibrium) on settings from JSON or a simulation file; "sim file" writes and dumps *.sim files;
// "sim cv" and "sim doc" (simrun.cpp) run the simulation.
#include "commands.h"
#include "ecctl.h"
#include "params.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "simjson.h"

#include <algorithm>

namespace {

// Slot 0 is never read: the letters start at slot 1 and run to the first zero or the end of the
// array. Each character is cut to one byte.
std::string Letters(const CSimDlg& d)
{
    std::string out;
    for (int k = 1; k < CSimSettings::kSpeciesSlots && d.m_speciesLetters[k]; ++k)
        out += static_cast<char>(d.m_speciesLetters[k]);
    return out;
}

// A row ends at its first zero or after kEquationChars characters, so a full row needs no
// terminator.
std::string Row(const char16_t* row)
{
    std::string out;
    for (int k = 0; k < CSimSettings::kEquationChars && row[k]; ++k)
        out += static_cast<char>(row[k]);
    return out;
}

// The one path may stand before, between or after the --set options, which are applied in their
// order once the file is loaded. A mechanism that fails its checks still prints its result and
// returns 0; "valid" and "boxes" tell of it. Bad arguments or settings end through Fail instead.
int RunMech(const ecctl::Args& args)
{
    std::string path;
    std::vector<std::string> sets;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--set") {
            if (i + 1 >= args.size())
                return ecctl::Fail("--set needs a value");
            sets.push_back(args[++i]);
        } else if (path.empty()) {
            path = args[i];
        } else {
            return ecctl::Fail("unexpected argument '" + args[i] + "'");
        }
    }
    if (path.empty())
        return ecctl::FailUsage("sim");
    CSimDlg dlg;
    std::string error;
    if (!ecctl::LoadSimSettings(path, sets, dlg, error))
        return ecctl::Fail(error);

    // The checks OK runs after the dialog closed, each ending the chain with its box.
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    dlg.m_workingMechanism = dlg.m_mechanism;
    // Each step needs the success of the one before: a text that does not parse gets no table or
    // constants, and && keeps SolveEquilibrium from running once CheckKinetics has failed.
    bool valid = dlg.ParseMechanism() != 0;
    if (valid) {
        dlg.BuildReactionTable();
        dlg.ComputeDependentConstants();
        valid = dlg.CheckKinetics() && dlg.SolveEquilibrium();
    }
    plat::SetUi(nullptr);

    // Settings can set these counts, and a refused mechanism is printed too, so they are clamped
    // before they index arrays. A count of -3 gives empty lists; one equal to kEquationSlots is
    // cut to the last slot. The count members in the output show the unclamped values.
    const int n = std::clamp(dlg.m_equationCount, 0, CSimSettings::kEquationSlots - 1);
    const int species = std::clamp(dlg.m_speciesCount, 0, CSimSettings::kSpeciesSlots - 1);
    nlohmann::json rows = nlohmann::json::array();
    nlohmann::json table = nlohmann::json::array();
    nlohmann::json K = nlohmann::json::array();
    nlohmann::json k = nlohmann::json::array();
    nlohmann::json e0OrKb = nlohmann::json::array();
    nlohmann::json alpha = nlohmann::json::array();
    // Equation r has its values in slot r but its text in row r - 1: equation 1 is m_k[1] and
    // m_equationText[0].
    for (int r = 1; r <= n; ++r) {
        rows.push_back(Row(dlg.m_equationText[r - 1]));
        table.push_back(std::vector<int>(std::begin(dlg.m_reactionTable[r]), std::end(dlg.m_reactionTable[r])));
        K.push_back(ecctl::Float(dlg.m_K[r]));
        k.push_back(ecctl::Float(dlg.m_k[r]));
        e0OrKb.push_back(ecctl::Float(dlg.m_e0OrKb[r]));
        alpha.push_back(ecctl::Float(dlg.m_alpha[r]));
    }
    nlohmann::json determined = nlohmann::json::array();
    // Entries start at slot 1; the second test stops a count larger than the array.
    for (int i = 1; i <= dlg.m_determinedCount && i < CSimSettings::kEquationSlots; ++i)
        determined.push_back(dlg.m_determined[i]);
    nlohmann::json out = {
        { "valid", valid },
        { "m_speciesCount", dlg.m_speciesCount },
        { "m_equationCount", dlg.m_equationCount },
        { "m_speciesLetters", Letters(dlg) },
        { "m_equationText", rows },
        { "reactionTable", table },
        { "K", K },
        { "determined", determined },
        { "m_k", k },
        { "m_e0OrKb", e0OrKb },
        { "m_alpha", alpha },
        { "boxes", ecctl::BoxesJson(ui) },
    };
    // Without a solved equilibrium the key is left out, so its presence means that every check
    // passed.
    if (valid) {
        nlohmann::json eq = nlohmann::json::array();
        for (int s = 1; s <= species; ++s)
            eq.push_back(ecctl::Float(dlg.m_eqConc[s]));
        out["m_eqConc"] = eq;
    }
    ecctl::Print(out);
    return 0;
}

// "write" takes exactly a source and a target, "dump" exactly one file; any other shape ends with
// the usage.
int RunFile(const ecctl::Args& args)
{
    if (args.size() == 4 && args[1] == "write") {
        if (const int refused = ecctl::RefuseOutputOverInput(args[3], { args[2] }))
            return refused;
        CSimDlg dlg;
        std::string error;
        if (!ecctl::LoadSimSettings(args[2], {}, dlg, error))
            return ecctl::Fail(error);
        plat::ScriptedUi ui;
        plat::SetUi(&ui);
        // The text as Save takes it from the editor.
        dlg.TakeMechanismText(dlg.m_mechanism);
        const int written = dlg.WriteSimFile(args[3]);
        plat::SetUi(nullptr);
        // The last box says why the write failed; with no box the message just names the target.
        if (!written)
            return ecctl::Fail(ui.Boxes().empty() ? "cannot write " + args[3] : ecctl::OneLine(ui.Boxes().back().text));
        ecctl::Print(nlohmann::json{ { "written", args[3] }, { "bytes", dlg.SimFileBytes().size() } });
        return 0;
    }
    if (args.size() == 3 && args[1] == "dump") {
        CSimDlg dlg;
        const std::string& path = args[2];
        if (const int refused = ecctl::RefuseNoFile(path, CSimDlg::kSimFile))
            return refused;
        std::string error;
        if (!ecctl::ReadSimFile(dlg, path, error))
            return ecctl::Fail(error);
        // The file is read a second time, as raw bytes, because the size and "n" below come from
        // the record itself and not from the dialog.
        std::vector<std::uint8_t> bytes;
        (void)plat::ReadFileBytes(path, bytes, CSimDlg::kSimFile.maxBytes);
        // The fields the file holds, and its text.
        nlohmann::json out = ecctl::SimMembersJson(dlg);
        for (const char* absent : { "m_eqConc",
                                    "m_startAtEquilibrium",
                                    "m_finalE",
                                    "m_segments",
                                    "m_concRange",
                                    "m_distRange",
                                    "m_delayUs",
                                    "m_technique" })
            out.erase(absent);
        out["bytes"] = bytes.size();
        // Low byte first: bytes 44 and 1 give 44 | 256 = 300. A record shorter than the header
        // gives 0.
        out["n"] = bytes.size() >= CSimDlg::kFileHeaderBytes ? bytes[436] | (bytes[437] << 8) : 0;
        nlohmann::json letters = nlohmann::json::array();
        // Printed as numbers and from slot 0, so zeros and the slot that Letters skips show up.
        for (int k = 0; k < 5; ++k)
            letters.push_back(static_cast<int>(dlg.m_speciesLetters[k]));
        out["m_speciesLetters[0..4]"] = letters;
        nlohmann::json rows = nlohmann::json::array();
        for (int r = 0; r < 7; ++r)
            rows.push_back(Row(dlg.m_equationText[r]));
        out["m_equationText[0..6]"] = rows;
        ecctl::Print(out);
        return 0;
    }
    return ecctl::FailUsage("sim");
}

} // namespace

// The subcommand word is passed on with the rest, which is why RunMech and RunFile read their own
// arguments from index 1.
int ecctl::RunSim(const Args& args)
{
    if (!args.empty() && args[0] == "mech")
        return RunMech(args);
    if (!args.empty() && args[0] == "file")
        return RunFile(args);
    if (!args.empty() && args[0] == "cv")
        return RunSimCv(args);
    if (!args.empty() && args[0] == "doc")
        return RunSimDoc(args);
    return FailUsage("sim");
}

// Settings from MECH.json or FILE.sim (by its extension), then the --set lists.
bool ecctl::LoadSimSettings(const std::string& path,
                            const std::vector<std::string>& sets,
                            CSimDlg& dlg,
                            std::string& error)
{
    // Only the spellings .sim and .SIM count; FILE.Sim is read as JSON. The length test must come
    // first, since size() - 4 would wrap for a shorter path and substr would throw.
    const bool simFile =
        path.size() > 4 && (path.substr(path.size() - 4) == ".sim" || path.substr(path.size() - 4) == ".SIM");
    if (simFile) {
        if (error = ecctl::NoFileText(path, CSimDlg::kSimFile); !error.empty())
            return false;
        if (!ecctl::ReadSimFile(dlg, path, error))
            return false;
    } else {
        nlohmann::json in;
        if (!ecctl::ReadJsonFile(path, in, error) || !ecctl::SimFromJson(in, dlg, error))
            return false;
    }
    // The lists go over what the file gave, in command-line order, so a later list wins. For JSON
    // without a mechanism the preset text is already chosen by now: setting m_presetIndex here
    // leaves m_mechanism as it is.
    for (const std::string& list : sets) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return ecctl::SetSimMember(dlg, name, value, error);
            }))
            return false;
    }
    // Checked once at the end, so the check sees the final values, --set included. After a failure
    // dlg may be left partly changed.
    return CheckSimValues(dlg, simbounds::Use::Simulation, path, error);
}
