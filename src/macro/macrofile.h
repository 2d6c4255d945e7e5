// The macro files: "*.mcr" holds a 32-bit little-endian byte count and then the text, "*.txt"
// the text alone, both in the system code page. Shared by the macro editors that read and save
// them, each with its own cap on the text.
#pragma once

#include <cstddef>
#include <string>

namespace macro {

/// True for the extension "mcr" in any letter case.
bool IsMcr(const std::string& extension);
/// True for "mcr" or "txt" in any letter case.
bool IsMacroExtension(const std::string& extension);
/// The extension of the file name at the end of a path: after its last ".", empty for none.
std::string ExtensionOf(const std::string& path);
/// At most n code points of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t n);

/// Reads a macro file's text (mcr: the counted bytes, else all of it), at most limit bytes, up to
/// the first zero byte, converted from the code page to UTF-8. False when it cannot be read.
bool ReadMacroText(const std::string& path, bool mcr, std::size_t limit, std::string& text);
/// A macro file's bytes: the text in the code page, at most limit bytes, behind its count for mcr.
std::string EncodeMacroText(const std::string& text, bool mcr, std::size_t limit);

} // namespace macro
