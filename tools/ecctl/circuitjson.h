// The circuit records as JSON, keyed by their member names, for bin dump and circuit.
#pragma once

#include <nlohmann/json.hpp>

struct CCircuitElement;
struct CCircuitLink;

namespace ecctl {

/// Every field of the element record; the name as text, the padding bytes as numbers.
nlohmann::json ElementJson(const CCircuitElement& e);
/// from, to, pointCount and the 21 points as [x, y] pairs.
nlohmann::json LinkJson(const CCircuitLink& link);

} // namespace ecctl
