#include "dialogclasses.h"

#include "ecctl.h"
#include "macro/CMacro.h"
#include "params.h"
#include "simjson.h"

#include <algorithm>
#include <functional>

namespace {

// The macro editor as Control > Macro Command opens it: the stored text, the macro folder and
// the "R&un on OK" setting; after it, whether a run was asked for.
int DriveMacro(const std::vector<std::string>& settings,
               const std::string& script,
               const std::string& nested,
               const std::string& png,
               ecctl::DialogPainter painter,
               const std::string& file)
{
    if (!file.empty())
        return ecctl::Fail("--sim is for --class CSimDlg");
    CMacro dialog;
    std::string error;
    for (const std::string& list : settings) {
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
    return ecctl::ShowClassDialog(
        "CMacro", script, nested, png, painter, [&] { return dialog.DoModal(); }, [&] {
            return nlohmann::json{ { "m_strText", dialog.m_strText },
                                   { "m_strMacroFolder", dialog.m_strMacroFolder },
                                   { "m_bRun", dialog.m_bRun },
                                   { "RunOnOK", CMacro::RunOnOK } };
        });
}

// The Digital Simulation dialog on the settings of its constructor, a simulation file read
// into them (--sim) and the --set members; its buttons open the sub-dialogs, which the --nested
// script answers. After it, every settings member and the parsed tables.
int DriveSimulation(const std::vector<std::string>& settings,
                    const std::string& script,
                    const std::string& nested,
                    const std::string& png,
                    ecctl::DialogPainter painter,
                    const std::string& file)
{
    CSimDlg dialog;
    if (!file.empty()) {
        plat::ScriptedUi quiet;
        plat::SetUi(&quiet);
        const int read = dialog.ReadSimFile(file);
        plat::SetUi(nullptr);
        if (!read)
            return ecctl::Fail(file + " is not a simulation file (short, a text past its end, or a count out of range)");
    }
    std::string error;
    for (const std::string& list : settings) {
        if (!ecctl::ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
                return ecctl::SetSimMember(dialog, name, value, error);
            }))
            return ecctl::Fail(error);
    }
    return ecctl::ShowClassDialog(
        "CSimDlg", script, nested, png, painter, [&] { return dialog.DoModal(); }, [&] {
            nlohmann::json out = ecctl::SimMembersJson(dialog);
            out["m_determinedCount"] = dialog.m_determinedCount;
            return out;
        });
}

constexpr ecctl::DialogClass kClasses[] = {
    { "CMacro", DriveMacro },
    { "CSimDlg", DriveSimulation },
};

static_assert(std::ranges::is_sorted(kClasses, std::less<std::string_view>(), &ecctl::DialogClass::name),
              "the class table is sorted by name");

} // namespace

const ecctl::DialogClass* ecctl::FindDialogClass(std::string_view name)
{
    const auto row = std::ranges::find_if(kClasses, [name](const DialogClass& c) { return c.name == name; });
    return row == std::end(kClasses) ? nullptr : row;
}
