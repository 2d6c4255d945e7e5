// ecctl ini: reads and writes INI profile files and decodes the letter form of binary values.
#include "commands.h"
#include "ecctl.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

/// Why the file is no profile to read or change ("p.ini is empty", "'p.ini' is a pipe, not a
/// file"); empty when it is one or is missing.
std::string NoProfile(const std::string& file)
{
    if (std::string text = ecctl::NoFileText(file, plat::kProfileFile); !text.empty())
        return text;
    const std::string why = plat::ProfileDamage(file);
    return why.empty() ? why : file + " " + why;
}

int Get(const std::vector<std::string>& args)
{
    if (args.size() != 4)
        return ecctl::Fail("usage: ecctl ini get FILE SECTION KEY");
    if (!plat::FileExists(args[1]))
        return ecctl::Fail("no profile file " + args[1]);
    if (const std::string refusal = NoProfile(args[1]); !refusal.empty())
        return ecctl::Fail(refusal);
    // No stored value holds a line break, so this default tells a missing entry.
    const std::string value = plat::GetProfileString(args[1], args[2], args[3], "\n");
    if (value == "\n")
        return ecctl::Fail("no entry " + args[3] + " in section " + args[2]);
    std::printf("%s\n", value.c_str());
    return 0;
}

int Set(const std::vector<std::string>& args)
{
    if (args.size() != 5)
        return ecctl::Fail("usage: ecctl ini set FILE SECTION KEY VALUE");
    if (const std::string refusal = NoProfile(args[1]); !refusal.empty())
        return ecctl::Fail(refusal);
    const std::string what = "cannot write " + args[3] + " in section " + args[2] + " of " + args[1] + ": ";
    if (const std::string refusal = plat::ProfileEntryRefusal(args[2], args[3], args[4]); !refusal.empty())
        return ecctl::Fail(what + refusal);
    if (!plat::WriteProfileString(args[1], args[2], args[3], args[4])) {
        // A lock that another program held for the whole wait is no fault of the input.
        if (plat::LastFileErrorIsLockHeld()) {
            std::fprintf(stderr, "ecctl: %s\n", ecctl::Printable(what + plat::LastFileErrorReason()).c_str());
            return 1;
        }
        return ecctl::Fail(what + plat::LastFileErrorReason());
    }
    return 0;
}

int DumpIni(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return ecctl::Fail("usage: ecctl ini dump FILE");
    if (!plat::FileExists(args[1]))
        return ecctl::Fail("no profile file " + args[1]);
    if (const std::string refusal = NoProfile(args[1]); !refusal.empty())
        return ecctl::Fail(refusal);
    // Sections and keys in file order.
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    for (const auto& section : plat::ProfileSections(args[1])) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::object();
        for (const auto& [key, value] : plat::ProfileSectionEntries(args[1], section))
            entries[key] = value;
        dump[section] = entries;
    }
    ecctl::Print(dump);
    return 0;
}

int Decode(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return ecctl::Fail("usage: ecctl ini decode LETTERS");
    std::vector<std::uint8_t> bytes;
    if (!plat::DecodeProfileBinary(args[1], bytes))
        return ecctl::Fail("bad binary value: expected pairs of letters A to P");
    std::string line;
    for (const std::uint8_t b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, line.empty() ? "%02x" : " %02x", b);
        line += hex;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace

int ecctl::RunIni(const std::vector<std::string>& args)
{
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "get")
        return Get(args);
    if (verb == "set")
        return Set(args);
    if (verb == "dump")
        return DumpIni(args);
    if (verb == "decode")
        return Decode(args);
    return ecctl::Fail("usage: ecctl ini get|set|dump|decode ...");
}
