// What the circuit commands share: the circuit records as JSON, keyed by their member names,
// for bin dump, circuit and fit; and a circuit read from its file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class CCircuitEditor;
struct CCircuitElement;
struct CCircuitLink;

namespace ecctl {

/// Every field of the element record; the name as text, the padding bytes as numbers.
nlohmann::json ElementJson(const CCircuitElement& e);
/// from, to, pointCount and the 21 points as [x, y] pairs.
nlohmann::json LinkJson(const CCircuitLink& link);

/// Reads a circuit file (".imp", as Read .imp File does) or a circuit text into the editor.
/// False with the reason in error (the file's name and the box the reader showed).
bool LoadCircuit(const std::string& path, CCircuitEditor& editor, std::string& error);

} // namespace ecctl
