#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/util/json.hpp"

namespace fw {

/// A value that is not of the kind a command expects. The text says what was expected and what
/// was found, e.g. "expected an integer from 0 to 65535, found the integer 65536".
class KindMismatch : public std::runtime_error {
 public:
  explicit KindMismatch(const std::string& text) : std::runtime_error(text) {}
};

// Readers of the argument kinds. Each accepts exactly the JSON form of its kind and throws
// KindMismatch for anything else: JSON libraries' own integer conversions truncate silently.

/// A string; null and every other type are refused.
std::string read_text(const Json& value);
/// An integer 0 to 65535.
std::uint16_t read_port(const Json& value);
/// An integer 0 to 4294967295.
std::uint32_t read_count(const Json& value);
/// Any number; integers are read as their exact double.
double read_coordinate(const Json& value);
/// An array of integers 0 to 255, or the byte node the page message reader made of one.
std::vector<std::uint8_t> read_bytes(const Json& value);
/// The same, taking a byte node's buffer over instead of copying it (the node is left empty): a
/// large argument is the posted frame's own buffer.
std::vector<std::uint8_t> take_bytes(Json& value);
/// The page callback id of a channel's text form "__CHANNEL__:<id>".
std::uint64_t read_channel_id(const Json& value);

/// How a value is named in a mismatch: "the integer 65536", "the string \"abc\"", "null".
std::string describe_found(const Json& value);

}  // namespace fw
