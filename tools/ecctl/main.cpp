// ecctl: the headless inspection and automation tool over the ecore library.
// Usage: ecctl [--home DIR] GROUP ARGS...
#include "ecctl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace ecctl {

namespace {

std::vector<Command>& Table()
{
    static std::vector<Command> table;
    return table;
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: ecctl [--home DIR] COMMAND ARGS...\n");
    for (const auto& c : Commands())
        std::fprintf(out, "  ecctl %s\n", c.usage);
}

} // namespace

Registrar::Registrar(const char* name, CommandFn run, const char* usage)
{
    Table().push_back({ name, run, usage });
}

const std::vector<Command>& Commands()
{
    auto& table = Table();
    std::sort(
        table.begin(), table.end(), [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return table;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ecctl: %s\n", message.c_str());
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

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);

    // "--home DIR" may stand anywhere: it sets the home of every file the system keeps.
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--home") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return ecctl::Fail("--home needs a folder");
        setenv("ECSTUDIO_HOME", args[i + 1].c_str(), 1);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    if (!args.empty() && (args.front() == "--help" || args.front() == "help")) {
        ecctl::PrintUsage(stdout);
        return 0;
    }
    if (args.empty()) {
        ecctl::PrintUsage(stderr);
        return 2;
    }
    for (const auto& c : ecctl::Commands()) {
        if (args.front() == c.name) {
            args.erase(args.begin());
            return c.run(args);
        }
    }
    return ecctl::Fail("unknown command '" + args.front() + "'");
}
