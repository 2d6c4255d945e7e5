// The start of ecctl (and of the tools built like it) and the output helpers the command groups
// share.
#include "ecctl.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace ecctl {

namespace {

const char* g_program = "ecctl";
std::span<const Command> g_table;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: %s [--home DIR] COMMAND ARGS...\n", g_program);
    for (const auto& c : g_table)
        std::fprintf(out, "  %s %s\n", g_program, c.usage);
}

} // namespace

int Main(const char* program, std::span<const Command> table, int argc, char** argv)
{
    g_program = program;
    g_table = table;
    std::vector<std::string> args(argv + 1, argv + argc);

    // "--home DIR" may stand anywhere: it sets the home of every file the system keeps.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--home") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return Fail("--home needs a folder");
        setenv("ECSTUDIO_HOME", args[i + 1].c_str(), 1);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    if (!args.empty() && (args.front() == "--help" || args.front() == "help")) {
        PrintUsage(stdout);
        return 0;
    }
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    for (const auto& c : table) {
        if (args.front() == c.name) {
            args.erase(args.begin());
            return c.run(args);
        }
    }
    return Fail("unknown command '" + args.front() + "'");
}

std::string Usage(std::string_view name)
{
    for (const auto& c : g_table)
        if (name == c.name)
            return std::string(g_program) + ' ' + c.usage;
    return std::string(g_program) + ' ' + std::string(name);
}

int FailUsage(std::string_view name)
{
    return Fail("usage: " + Usage(name));
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", g_program, message.c_str());
    return 2;
}

nlohmann::json Float(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return std::strtod(text, nullptr);
}

bool ReadInt(const nlohmann::json& value, int& out)
{
    if (!value.is_number_integer())
        return false;
    const long long v = value.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(v);
    return true;
}

void Print(const nlohmann::json& value)
{
    std::cout << value.dump(2) << '\n';
}

} // namespace ecctl
