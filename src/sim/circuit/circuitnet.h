// A circuit written as text, for the tools and the tests: one element per line from element 3
// on, its type code and values ("R 10", "Q 1e-4 0.8", optionally "at X Y" for its canvas
// position), and wires between element ends ("wire +3 -4"; the left terminal's end is 1, the
// right terminal's -2). "#" starts a comment. Elements are named by their code, a one-letter
// code with its count ("R1", "R2").
#pragma once

#include <string>
#include <string_view>

class CCircuitEditor;

namespace circuitnet {

/// Replaces the editor's circuit by the one the text describes: element records, wires with a
/// simple orthogonal route, and the connection lists of both ends of every wire. False with the
/// reason (and the line) in error when the text is not such a circuit; the editor is then
/// left cleared.
bool ReadCircuitText(std::string_view text, CCircuitEditor& editor, std::string& error);

/// The same for the text of the file at path; the error names the file.
bool ReadCircuitFile(const std::string& path, CCircuitEditor& editor, std::string& error);

} // namespace circuitnet
