#pragma once
#include <string>
#include <string_view>

#include "framework/core/bridge/arg_kinds.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/util/json.hpp"

namespace fw {

/// A refused argument: "invalid args `<key>` for command `<command>`: <reason>".
class ArgumentError : public Error {
 public:
  ArgumentError(std::string_view key, std::string_view command, const std::string& reason);
};

/// The reason for a key absent from the arguments, or arguments that are not an object.
std::string missing_key_reason(std::string_view command, std::string_view key);
/// The reason for arguments that came as a raw byte body instead of a JSON object.
std::string raw_body_reason(std::string_view command, std::string_view key);

/// Reads the arguments of one call, for plug-ins and commands alike. Every refusal is an
/// ArgumentError; each caller words its own reasons where its texts are fixed. Holds a reference
/// to the arguments: read into a struct before the call moves on.
class ArgReader {
 public:
  ArgReader(const Json& args, std::string_view command) : args_(args), command_(command) {}

  std::string_view command() const { return command_; }
  /// True when the call carried a raw byte body instead of a JSON object.
  bool raw_body() const { return args_.is_binary(); }

  /// The value under `key`, or null when it is absent or the arguments are not an object.
  const Json* find(std::string_view key) const;
  /// The same, and null for a JSON null too: an optional argument left out.
  const Json* given(std::string_view key) const;
  /// The value under `key`; refused with the missing-key reason when there is none.
  const Json& required(std::string_view key) const;
  /// The required value read by a kind reader (arg_kinds.hpp); a mismatch is refused with its text.
  template <class Read>
  auto read(std::string_view key, Read read_kind) const {
    const Json& value = required(key);
    try {
      return read_kind(value);
    } catch (const KindMismatch& mismatch) {
      refuse(key, mismatch.what());
    }
  }
  /// A required string, refused as "invalid type: <type>, expected a string".
  const std::string& text(std::string_view key) const;

  [[noreturn]] void refuse(std::string_view key, const std::string& reason) const;
  [[noreturn]] void refuse_missing(std::string_view key) const;

 private:
  const Json& args_;
  std::string_view command_;
};

}  // namespace fw
