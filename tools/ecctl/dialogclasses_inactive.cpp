// The rows of "ecctl dialog --class" for the dialogs that nothing in the running application
// opens (src/control/inactive/dialogs/): each built as its caller would build it, its members
// set by --set, run by the script and printed after it.
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "dialogclasses.h"
#include "ecctl.h"
#include "params.h"

#include <type_traits>

int ecctl::DriveMembers(const std::string& className,
                        const Members& members,
                        const ClassArgs& a,
                        DialogPainter painter,
                        const std::function<int()>& doModal,
                        bool talks)
{
    if (!a.file.empty())
        return Fail("--sim is for --class CSimDlg");
    if (!talks && (a.port != 0 || !a.state.empty() || a.afterMs >= 0))
        return Fail("--port, --state and --after are for the classes that talk to an instrument");
    std::string error;
    for (const std::string& list : a.settings) {
        const bool read = ForEachSetting(list, error, [&](const std::string& name, const std::string& value) {
            const auto row = std::ranges::find(members, name, &Members::value_type::first);
            if (row == members.end()) {
                error = "no member '" + name + "' in " + className;
                return false;
            }
            std::visit(
                [&](auto* member) {
                    using T = std::remove_pointer_t<decltype(member)>;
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
        });
        if (!read)
            return Fail(error);
    }
    return ShowClassDialog(className, a.script, a.nested, a.png, painter, doModal, [&] {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [name, member] : members) {
            std::visit(
                [&](auto* m) {
                    using T = std::remove_pointer_t<decltype(m)>;
                    if constexpr (std::is_same_v<T, float>)
                        out[name] = Float(*m);
                    else
                        out[name] = *m;
                },
                member);
        }
        return out;
    });
}

namespace {

using ecctl::Members;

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
    members.insert(members.end(),
                   { { "m_iMotorSelection", &d.m_iMotorSelection },
                     { "m_fIncrTime", &d.m_fIncrTime },
                     { "m_iApproachSpeed", &d.m_iApproachSpeed },
                     { "m_bHighResAdc", &d.m_bHighResAdc } });
    return DriveMembers("CPac22B", members, a, painter, [&] { return d.DoModal(); });
}
