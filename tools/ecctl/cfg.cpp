// ecctl cfg dump FILE: every value of a settings file under its owner's name, as stored.
#include "commands.h"
#include "doc/CParamBlock.h"
#include "doc/FontColor.h"
#include "doc/SettingsFile.h"
#include "ecctl.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "sim/cv/CSimSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

nlohmann::json ItemJson(const settingsfile::Item& item)
{
    using settingsfile::ItemKind;
    if (item.kind == ItemKind::String)
        return *static_cast<const std::string*>(item.values);
    if (item.kind == ItemKind::Utf16) {
        const auto* units = static_cast<const char16_t*>(item.values);
        std::u16string text(units, static_cast<std::size_t>(item.count / 2));
        return plat::Utf16ToUtf8(text.substr(0, text.find(u'\0')));
    }
    nlohmann::json values = nlohmann::json::array();
    for (int i = 0; i < item.count; ++i) {
        switch (item.kind) {
        case ItemKind::Int:
            values.push_back(static_cast<const int*>(item.values)[i]);
            break;
        case ItemKind::Float:
            values.push_back(ecctl::Float(static_cast<const float*>(item.values)[i]));
            break;
        case ItemKind::Color:
            values.push_back(static_cast<const ColorRef*>(item.values)[i]);
            break;
        case ItemKind::Font: {
            const LogFont& f = static_cast<const LogFont*>(item.values)[i];
            values.push_back({ { "m_iHeight", f.m_iHeight },
                               { "m_iWidth", f.m_iWidth },
                               { "m_iEscapement", f.m_iEscapement },
                               { "m_iOrientation", f.m_iOrientation },
                               { "m_iWeight", f.m_iWeight },
                               { "m_strFaceName", f.m_strFaceName } });
            break;
        }
        default:
            break;
        }
    }
    return item.count == 1 ? values[0] : values;
}

} // namespace

int ecctl::RunCfg(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "dump")
        return ecctl::FailUsage("cfg");
    plat::BinaryReader in;
    if (!in.OpenFile(args[1]))
        return ecctl::Fail("cannot read " + args[1] + ": " + plat::LastFileError());
    std::int32_t identifier = 0;
    std::int32_t version = 0;
    if (!in.ReadI32(identifier) || !in.ReadI32(version) || identifier != settingsfile::kIdentifier
        || version != settingsfile::kVersion)
        return ecctl::Fail(args[1] + " is not a settings file of identifier 62080 and version 41");
    if (!in.Seek(0))
        return ecctl::Fail("cannot read " + args[1]);

    CSimSettings sim;
    CParamBlock setup;
    std::string mechanism;
    const settingsfile::DocValues values{ &sim, &setup, &mechanism };
    settingsfile::Read(in, values, 0);

    nlohmann::json out = { { "identifier", identifier }, { "version", version } };
    settingsfile::ForEachItem(values, [&](const settingsfile::Item& item) { out[item.name] = ItemJson(item); });
    ecctl::Print(out);
    return 0;
}
