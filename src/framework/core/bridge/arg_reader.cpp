/*
 * Looks arguments up by key and words the refusals. The lookups build on find(), and the failures
 * go through refuse(), which adds the key and command to the reason and throws an ArgumentError.
 */
#include "framework/core/bridge/arg_reader.hpp"

namespace fw {

namespace {
std::string argument_error_text(std::string_view key, std::string_view command, const std::string& reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}
}  // namespace

ArgumentError::ArgumentError(std::string_view key, std::string_view command, const std::string& reason)
    : Error(argument_error_text(key, command, reason)) {}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" missing required key ").append(key);
  return text;
}

std::string raw_body_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command)
      .append(" expected a value for key ")
      .append(key)
      .append(" but the IPC call used a bytes payload");
  return text;
}

const Json* ArgReader::find(std::string_view key) const {
  // Arguments that are not an object, a raw byte body included, count as having no keys, so
  // required() reports a missing key for them.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

const Json* ArgReader::given(std::string_view key) const {
  const Json* value = find(key);
  return value && !value->is_null() ? value : nullptr;
}

const Json& ArgReader::required(std::string_view key) const {
  const Json* value = find(key);
  // refuse_missing() does not return, so the dereference below is reached only with a value. A key
  // holding JSON null is present and passes.
  if (!value) refuse_missing(key);
  return *value;
}

const std::string& ArgReader::text(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_string()) refuse(key, std::string("invalid type: ") + value.type_name() + ", expected a string");
  // The reference points into the arguments themselves, so it must not outlive them or a change to
  // that value.
  return value.get_ref<const std::string&>();
}

void ArgReader::refuse(std::string_view key, const std::string& reason) const {
  throw ArgumentError(key, command_, reason);
}

void ArgReader::refuse_missing(std::string_view key) const { refuse(key, missing_key_reason(command_, key)); }

}  // namespace fw
