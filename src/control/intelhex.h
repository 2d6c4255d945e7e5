// Firmware images in Intel HEX text: the checks an image passes before any of it goes to the
// instrument's loader, which takes the text as it stands and answers no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace intelhex {

/// The most bytes of text the instrument's loader takes.
inline constexpr std::size_t kMaxImageBytes = 196608;
/// Shorter texts cannot hold an image.
inline constexpr std::size_t kMinImageBytes = 50;

/// Checks the whole text: at least kMinImageBytes and at most kMaxImageBytes bytes, its first
/// byte ':', nothing but records, blank lines and line ends (blanks and tabs may follow a record);
/// every record ':' with an even number of hexadecimal digits, its length byte matching its data,
/// a known type (00 data, 01 end, 02 and 04 extended addresses, 03 and 05 start addresses) with
/// the length and address that type needs, data that stay within their 64 KiB window, and a
/// checksum that makes the record's bytes sum to 0; exactly one end record, with nothing after it
/// but blanks, line ends and end-of-file bytes (0x1A), on its own line too (":00000001FF\x1A").
/// Returns "" for a good image, else why it is not one ("Line 3: the checksum does not match.").
std::string Validate(const std::vector<std::uint8_t>& text);

} // namespace intelhex
