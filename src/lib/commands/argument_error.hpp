#pragma once
#include <string>
#include <string_view>

#include "framework/core/error.hpp"

namespace velmora {

/// A refused argument: "invalid args `<key>` for command `<command>`: <reason>".
class ArgumentError : public fw::Error {
 public:
  ArgumentError(std::string_view key, std::string_view command, const std::string& reason);
};

/// The reason for a key absent from the arguments, or arguments that are not an object.
std::string missing_key_reason(std::string_view command, std::string_view key);
/// The reason for arguments that came as a raw byte body instead of a JSON object.
std::string raw_body_reason(std::string_view command, std::string_view key);

}  // namespace velmora
