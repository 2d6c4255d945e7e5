// ecctl's command table and the output helpers every command group shares.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ecctl {

/// A command group: "ecctl NAME ARGS...". Run returns the exit status (0, or 2 on bad input).
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command
{
    const char* name;
    CommandFn run;
    const char* usage;
};

/// Adds a group to the table; each group's file registers itself with one static Registrar.
struct Registrar
{
    Registrar(const char* name, CommandFn run, const char* usage);
};

/// The table, sorted by name.
const std::vector<Command>& Commands();

/// Prints "ecctl: MESSAGE" on stderr and returns 2, the status of bad input.
int Fail(const std::string& message);

/// A float as JSON: the value printed with %.9g (non-finite values become null).
nlohmann::json Float(double value);

/// Prints a JSON value on stdout, indented by two.
void Print(const nlohmann::json& value);

} // namespace ecctl
