#pragma once
#include <string>
#include <utility>

#include "framework/core/json.hpp"

namespace fw {

/// The arguments of one sql call, read with the framework's argument errors
/// ("invalid args `<key>` for command `<command>`: <reason>").
class SqlCallArgs {
 public:
  SqlCallArgs(const Json& args, std::string command) : args_(args), command_(std::move(command)) {}
  /// Throws when absent or not text.
  const std::string& text(const char* key) const;
  /// An array, or an empty one when absent or null.
  const Json& values() const;

 private:
  [[noreturn]] void refuse(const char* key, const std::string& reason) const;
  const Json& args_;
  std::string command_;
};

}  // namespace fw
