#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Byte data crosses the bridge as compact JSON arrays of numbers: FF D8 FF is "[255,216,255]".
/// Payloads run to many megabytes, so both directions work on text directly, never on a JSON tree.

/// Appends the array text of `bytes` to `out`.
void append_byte_array(std::string& out, std::span<const std::uint8_t> bytes);
std::string encode_byte_array(std::span<const std::uint8_t> bytes);

/// The bytes of a JSON array of integers 0 to 255 (JSON whitespace allowed); nothing for any
/// other text.
std::optional<std::vector<std::uint8_t>> decode_byte_array(std::string_view text);

/// Where scan_byte_elements stopped.
struct ByteScan {
  enum class Stop {
    Closed,        // read the closing ']': every element was a byte
    AtElement,     // `next` is the start of an element that is not a byte (or not valid JSON)
    AfterElement,  // `next` follows a byte element and is neither ',' nor ']'
  };
  const char* next;
  Stop stop;
};

/// Reads array elements from `first` (just after the '[', which must be readable) for as long as
/// each is an integer 0 to 255, appending them to `out`. The page message reader continues
/// generically where it stops.
ByteScan scan_byte_elements(const char* first, const char* last, std::vector<std::uint8_t>& out);

}  // namespace fw
