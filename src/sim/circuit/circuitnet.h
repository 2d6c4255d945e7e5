// A circuit written as text, for the tools and the tests: one element per line from element 3
// on, its type code and values ("R 10", "Q 1e-4 0.8", optionally "at X Y" for its canvas
// position), and wires between element ends ("wire +3 -4"; the left terminal's end is 1, the
// right terminal's -2). "#" starts a comment. Elements are named by their code, a one-letter
// code with its count ("R1", "R2"). Also an impedance spectrum written as text.
#pragma once

#include "platform/files.h"

#include <string>
#include <string_view>
#include <vector>

class CCircuitEditor;

namespace circuitnet {

/// Replaces the editor's circuit by the one the text describes: element records, wires with a
/// simple orthogonal route, and the connection lists of both ends of every wire. False with the
/// reason (and the line) in error when the text is not such a circuit; the editor is then
/// left cleared.
bool ReadCircuitText(std::string_view text, CCircuitEditor& editor, std::string& error);

/// The largest circuit text: a line for each of the 20 elements and 40 links takes a few
/// kilobytes; 1 MB leaves room for comments and blank lines.
constexpr plat::FileKind kCircuitText{ "circuit text", std::uint64_t(1) << 20 };

/// The largest spectrum text: a line of at most 128 characters for each point of the circuit
/// fit's data and 1 MB for a header.
constexpr plat::FileKind kSpectrumText{ "spectrum text", (std::uint64_t(1) << 20) + 2600 * 128 };

/// The same for the text of the file at path; the error names the file.
bool ReadCircuitFile(const std::string& path, CCircuitEditor& editor, std::string& error);

/// A spectrum, a point a line: frequency (Hz), Z' and Z'' (ohm) separated by commas, as
/// `ecctl circuit simulate --out` writes it; a first line that holds no numbers is skipped.
/// freq gets the frequencies in file order, z their Z' values followed by their Z'' values.
/// False with the reason (and the line) in error for anything else.
bool ReadSpectrumText(std::string_view text, std::vector<float>& freq, std::vector<float>& z, std::string& error);

/// The same for the text of the file at path; the error names the file.
bool ReadSpectrumFile(const std::string& path, std::vector<float>& freq, std::vector<float>& z, std::string& error);

} // namespace circuitnet
