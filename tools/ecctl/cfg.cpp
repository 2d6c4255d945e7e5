// ecctl cfg dump FILE: every value of a settings file under its owner's name, as stored.
#include "commands.h"
#include "doc/CParamBlock.h"
#include "doc/CSimSettings.h"
#include "doc/FontColor.h"
#include "doc/SettingsFile.h"
#include "docjson.h"
#include "ecctl.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <vector>

int ecctl::RunCfg(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "dump")
        return ecctl::FailUsage("cfg");
    if (const int refused = ecctl::RefuseNoFile(args[1]))
        return refused;
    plat::BinaryReader in;
    if (!in.OpenFile(args[1]))
        return ecctl::Fail("cannot read " + args[1] + ": " + plat::LastFileErrorReason());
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
    settingsfile::ForEachItem(values,
                              [&](const settingsfile::Item& item) { out[item.name] = ecctl::SettingsItemJson(item); });
    ecctl::Print(out);
    return 0;
}
