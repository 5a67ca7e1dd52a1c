#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/bridge/arg_reader.hpp"
#include "framework/core/util/json.hpp"

namespace fw {

/// The arguments of one fs call, read with the framework's argument errors
/// ("invalid args `<key>` for command `<command>`: <reason>"). Options sit in `options`.
class FsCallArgs {
 public:
  FsCallArgs(const Json& args, std::string_view command) : reader_(args, command) {}
  /// Throws when absent or not text.
  const std::string& text(const char* key) const;
  /// An array of numbers 0 to 255.
  std::vector<std::uint8_t> bytes(const char* key) const;
  /// The same bytes, read in place when they arrived as a byte node; else decoded into `storage`.
  std::span<const std::uint8_t> bytes_view(const char* key, std::vector<std::uint8_t>& storage) const;
  /// `options.<key>` when present: the name of a known base directory.
  std::optional<std::string> base_dir(const char* key = "baseDir") const;
  /// `options.<key>`, false when absent or null.
  bool flag(const char* key) const;
  /// `options.<key>`, true when absent or null.
  bool flag_or_true(const char* key) const;

 private:
  const Json* option(const char* key) const;
  std::optional<bool> optional_flag(const char* key) const;
  ArgReader reader_;
};

}  // namespace fw
