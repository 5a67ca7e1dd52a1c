/*
 * Composes the texts of refused command arguments. The two reason functions write the inner
 * sentence, and the ArgumentError constructor wraps a reason with key and command before handing
 * the whole text to fw::Error.
 */
#include "lib/commands/argument_error.hpp"

namespace velmora {

namespace {
std::string argument_error_text(std::string_view key, std::string_view command, const std::string& reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}
}  // namespace

ArgumentError::ArgumentError(std::string_view key, std::string_view command, const std::string& reason)
    : fw::Error(argument_error_text(key, command, reason)) {}

// For key port of udp_send this gives "command udp_send missing required key port", which
// ArgumentError then puts after its own prefix.
std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" missing required key ").append(key);
  return text;
}

std::string raw_body_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" expected a value for key ").append(key).append(
      " but the IPC call used a bytes payload");
  return text;
}

}  // namespace velmora
