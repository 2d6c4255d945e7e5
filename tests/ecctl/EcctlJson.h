// The JSON that an ecctl command printed.
#pragma once

#include "support/RunCommand.h"

#include <nlohmann/json.hpp>

namespace ectest {

/// The command's standard output as JSON (discarded when it is not JSON).
inline nlohmann::json Parse(const ectest::CommandResult& run)
{
    return nlohmann::json::parse(run.out, nullptr, false);
}

} // namespace ectest
