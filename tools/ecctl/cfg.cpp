// ecctl cfg dump FILE: every value of a settings file under its owner's name, as stored; a file
// cut short or damaged is dumped as far as it was read and said.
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
#include <cstdio>
#include <string>
#include <vector>

int ecctl::RunCfg(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "dump")
        return ecctl::FailUsage("cfg");
    if (const int refused = ecctl::RefuseNoFile(args[1], settingsfile::kSettingsFile))
        return refused;
    plat::BinaryReader in;
    if (!in.OpenFile(args[1], settingsfile::kSettingsFile.maxBytes))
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
    std::string damage;
    settingsfile::Read(in, values, 0, &damage);

    // A file that is not whole is dumped as far as it was read, and said: the values after the cut
    // or the damaged length are the defaults, not the file's.
    nlohmann::json out = { { "identifier", identifier }, { "version", version } };
    if (!damage.empty())
        out["damage"] = damage;
    settingsfile::ForEachItem(values,
                              [&](const settingsfile::Item& item) { out[item.name] = ecctl::SettingsItemJson(item); });
    ecctl::Print(out);
    if (damage.empty())
        return 0;
    const std::string said = args[1] + " " + damage + ": the values from there on are not the file's but the defaults";
    std::fprintf(stderr, "ecctl: %s\n", ecctl::Printable(said).c_str());
    return 1;
}
