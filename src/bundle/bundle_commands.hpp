#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "commands/command_declaration.hpp"

namespace velmora {

struct BundleCopyFileArgs {
  std::string from;
  std::string to;
};
inline constexpr auto bundle_copy_file =
    declare<BundleCopyFileArgs>("bundle_copy_file", CommandMode::Task, fields::Text{"from"}, fields::Text{"to"});

struct BundleReadFileArgs {
  std::string path;
};
inline constexpr auto bundle_read_file =
    declare<BundleReadFileArgs>("bundle_read_file", CommandMode::Task, fields::Text{"path"});

struct BundleWriteFileArgs {
  std::string path;
  std::vector<std::uint8_t> bytes;
};
inline constexpr auto bundle_write_file =
    declare<BundleWriteFileArgs>("bundle_write_file", CommandMode::Task, fields::Text{"path"}, fields::Bytes{"bytes"});

/// `bundle_copy_file`, `bundle_read_file` and `bundle_write_file`.
std::vector<Command> bundle_commands();

}  // namespace velmora
