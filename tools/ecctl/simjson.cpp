/*
 * Gives the members of a CSimDlg names, so that --set options, JSON settings and printed JSON all
 * go through one table of names and addresses. SimFromJson turns each JSON value into text and
 * hands it to SetSimMember, the entry --set uses too, so both follow the same parsing and slot
 * rules; SimMembersJson walks the table the other way. Setting a member does not judge its range:
 * CheckSimValues does that for the whole dialog and has to be called afterwards. The mechanism
 * text is not in the table and is handled apart.
 */
#include "simjson.h"

#include "datafile/filelists.h"
#include "ecctl.h"
#include "platform/ui.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Either i or f is set, and which one tells the type. Both point into the dialog the table was
// made for, so a Member must not outlive it.
struct Member
{
    const char* name;
    int* i = nullptr;
    float* f = nullptr;
    int count = 1; ///< values of an array, 1 for a single value
};

// Made anew on each call, since the entries hold the addresses of one dialog. The arrays here all
// hold floats, and SimMembersJson counts on it: with count above 1 it reads f without looking at
// i.
std::vector<Member> SimMembers(CSimDlg& d)
{
    return {
        { "m_showProfile", &d.m_showProfile },
        { "m_startAtEquilibrium", &d.m_startAtEquilibrium },
        { "m_dimensionlessCurrent", &d.m_dimensionlessCurrent },
        { "m_presetIndex", &d.m_presetIndex },
        { "m_system", &d.m_system },
        { "m_speciesCount", &d.m_speciesCount },
        { "m_equationCount", &d.m_equationCount },
        { "m_technique", &d.m_technique },
        { "m_delayUs", &d.m_delayUs },
        { "m_sensitivityIndex", &d.m_sensitivityIndex },
        { "m_temperature", nullptr, &d.m_temperature },
        { "m_resistance", nullptr, &d.m_resistance },
        { "m_capacitance", nullptr, &d.m_capacitance },
        { "m_concRange", nullptr, &d.m_concRange },
        { "m_distRange", nullptr, &d.m_distRange },
        { "m_initE", nullptr, &d.m_initE },
        { "m_finalE", nullptr, &d.m_finalE },
        { "m_highE", nullptr, &d.m_highE },
        { "m_lowE", nullptr, &d.m_lowE },
        { "m_segments", nullptr, &d.m_segments },
        { "m_sweepSegments", nullptr, &d.m_sweepSegments },
        { "m_scanPolarity", nullptr, &d.m_scanPolarity },
        { "m_scanRate", nullptr, &d.m_scanRate },
        { "m_quietTime", nullptr, &d.m_quietTime },
        { "m_sensitivity", nullptr, &d.m_sensitivity },
        { "m_sampleInterval", nullptr, &d.m_sampleInterval },
        { "m_area", nullptr, &d.m_area },
        { "m_k", nullptr, d.m_k, CSimSettings::kEquationSlots },
        { "m_e0OrKb", nullptr, d.m_e0OrKb, CSimSettings::kEquationSlots },
        { "m_alpha", nullptr, d.m_alpha, CSimSettings::kEquationSlots },
        { "m_conc", nullptr, d.m_conc, CSimSettings::kSpeciesSlots },
        { "m_diffusion", nullptr, d.m_diffusion, CSimSettings::kSpeciesSlots },
        { "m_eqConc", nullptr, d.m_eqConc, CSimSettings::kSpeciesSlots },
    };
}

// The index is used as given; SetSimMember has already tested it against count.
bool SetValue(const Member& m, int index, const std::string& text, std::string& error)
{
    const std::string what = std::string(m.name) + (m.count > 1 ? "[" + std::to_string(index) + "]" : "");
    if (m.i) {
        // The lower bound leaves out the lowest int, so -2147483648 is refused.
        if (!ecctl::ReadInteger(text, -2147483647, 2147483647, m.i[index])) {
            error = "'" + text + "' is not an integer for " + what;
            return false;
        }
        return true;
    }
    if (!ecctl::ReadNumber(text, m.f[index])) {
        error = "'" + text + "' is not a number for " + what;
        return false;
    }
    return true;
}

// dump would put quotes round a string and they would become part of the value. This way "0.5" and
// 0.5 both arrive as 0.5.
std::string JsonText(const nlohmann::json& v)
{
    return v.is_string() ? v.get<std::string>() : v.dump();
}

} // namespace

bool ecctl::SetSimMember(CSimDlg& dlg, const std::string& name, const std::string& value, std::string& error)
{
    if (name == "m_mechanism") {
        dlg.m_mechanism = value;
        return true;
    }
    // "m_k[2]" names one slot of an array.
    std::string base = name;
    int index = 0;
    const std::size_t open = name.find('[');
    if (open != std::string::npos) {
        base = name.substr(0, open);
        // The bracket test must come first: for "m_k[" the length would be 4 - 3 - 2 and wrap
        // below zero. For "m_k[2]" it is 6 - 3 - 2 = 1, the digit alone.
        if (name.back() != ']'
            || !ecctl::ParseInt(std::string_view(name).substr(open + 1, name.size() - open - 2), index)) {
            error = "'" + name + "' is not a member slot such as m_k[2]";
            return false;
        }
    }
    for (const Member& m : SimMembers(dlg)) {
        if (base != m.name)
            continue;
        // An array needs a slot and a single value refuses one, so m_k and m_area[0] both fail.
        // Slot 0 of an array is accepted.
        if ((open != std::string::npos) != (m.count > 1) || index < 0 || index >= m.count) {
            error = "no member '" + name + "' in CSimDlg";
            return false;
        }
        return SetValue(m, index, value, error);
    }
    error = "no member '" + name + "' in CSimDlg";
    return false;
}

bool ecctl::SimFromJson(const nlohmann::json& in, CSimDlg& dlg, std::string& error)
{
    if (!in.is_object()) {
        error = "the settings are not a JSON object";
        return false;
    }
    bool named = false;
    for (const auto& [key, value] : in.items()) {
        if (key == "m_mechanism") {
            if (!value.is_string()) {
                error = "m_mechanism is not a text";
                return false;
            }
            dlg.m_mechanism = value.get<std::string>();
            named = true;
            continue;
        }
        if (value.is_array()) {
            // Element k goes to slot k, from 0 on. A shorter array leaves the remaining slots as
            // they were; a longer one fails at the first slot too many, with the earlier ones
            // already written.
            for (std::size_t k = 0; k < value.size(); ++k) {
                if (!SetSimMember(dlg, key + "[" + std::to_string(k) + "]", JsonText(value[k]), error))
                    return false;
            }
        } else if (!SetSimMember(dlg, key, JsonText(value), error)) {
            return false;
        }
    }
    // This waits for the end of the loop because m_presetIndex may itself be among the keys. An
    // empty m_mechanism counts as named and stays empty.
    if (!named)
        dlg.m_mechanism = CSimDlg::PresetText(dlg.m_presetIndex);
    return true;
}

nlohmann::json ecctl::SimMembersJson(const CSimDlg& dlg)
{
    nlohmann::json out = nlohmann::json::object();
    out["m_mechanism"] = dlg.m_mechanism;
    // The table needs a non-const dialog, but its pointers are only read here.
    for (const Member& m : SimMembers(const_cast<CSimDlg&>(dlg))) {
        if (m.count == 1) {
            out[m.name] = m.i ? nlohmann::json(*m.i) : ecctl::Float(*m.f);
            continue;
        }
        nlohmann::json list = nlohmann::json::array();
        for (int k = 0; k < m.count; ++k)
            list.push_back(ecctl::Float(m.f[k]));
        out[m.name] = list;
    }
    return out;
}

bool ecctl::ReadSimFile(CSimDlg& dlg, const std::string& path, std::string& error)
{
    // The boxes are held back from the host in use, which then takes its place again.
    plat::UiHost& host = plat::Ui();
    plat::ScriptedUi quiet;
    plat::SetUi(&quiet);
    const int read = dlg.ReadSimFile(path);
    // Put back before the result is looked at, so success and failure both leave the former host
    // in place.
    plat::SetUi(&host);
    if (read)
        return true;
    // Error 10 says only that the record is no simulation file; a value's box names its field.
    const bool valueRefused = !quiet.Boxes().empty() && quiet.Boxes().back().text != "Not a simulation file.";
    // A read that failed without any box gets the general text too.
    error = valueRefused ? OneLine(quiet.Boxes().back().text)
                         : path + " is not a simulation file (short, a text past its end, or a count out of range)";
    return false;
}

bool ecctl::CheckSimValues(const CSimDlg& dlg, simbounds::Use use, const std::string& path, std::string& error)
{
    simbounds::Refusal refusal;
    // On success error is left untouched.
    if (simbounds::CheckSettings(dlg, use, refusal))
        return true;
    error = OneLine(simbounds::RefusalText(refusal, path.empty() ? path : filelists::FileNameOf(path)));
    return false;
}
