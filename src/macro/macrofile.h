// The macro files: "*.mcr" holds a 32-bit little-endian byte count and then the text, "*.txt"
// the text alone, both in the system code page, or in UTF-8 when the code page cannot hold the
// text. Shared by the macro editors that read and save them, each with its own cap on the text.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string>

namespace macro {

/// True for the extension "mcr" in any letter case.
bool IsMcr(const std::string& extension);
/// True for "mcr" or "txt" in any letter case.
bool IsMacroExtension(const std::string& extension);
/// At most n code points of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t n);

/// The largest macro file of a kind: a text file holds the longest text; an mcr is read by its
/// count and the text after it, so whatever follows them bounds it no more than its count does.
plat::FileKind FileKindOf(bool mcr, std::size_t limit);

/// Reads a macro file's text (mcr: the counted bytes after the count, whatever follows them; else
/// all of it): well-formed UTF-8 as it is (a leading byte-order mark dropped), any other bytes
/// converted from the code page. An empty file, and an mcr shorter than its
/// count, give an empty text. The file is taken whole or not at all: false with why empty when it
/// cannot be read, and with why set (to follow the path in a message) when it is a pipe, a socket
/// or a device (refused before it is opened) or holds no macro text to take whole: its count is
/// larger than the bytes after it (a plain-text macro named .mcr), its text is longer than limit,
/// or the text holds a zero byte.
bool ReadMacroText(const std::string& path, bool mcr, std::size_t limit, std::string& text, std::string& why);
/// ReadMacroText for the editors: when it fails, a box with caption "Error" says so, "Can not open
/// file for read." or "PATH WHY." for a file refused.
bool ReadMacroTextOrSay(const std::string& path, bool mcr, std::size_t limit, std::string& text);
/// A macro file's bytes into out, behind its count for mcr: the text in the code page when that
/// keeps every character (at most limit bytes, as the editors cut their text), else in UTF-8.
/// False, out empty, when the UTF-8 form is longer than limit bytes (TooLongToSave says so).
bool EncodeMacroText(const std::string& text, bool mcr, std::size_t limit, std::string& out);
/// The message of a text whose UTF-8 form is too long for a macro file.
std::string TooLongToSave(const std::string& text, std::size_t limit);

} // namespace macro
