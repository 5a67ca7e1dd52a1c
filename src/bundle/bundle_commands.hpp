/*
 * Declares the bundle commands as constexpr objects, each tying a name and mode to an argument
 * struct and the fields that fill it. On a call the fields are extracted in declared order and
 * brace-initialise the struct, which the body receives by const reference.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "command_kit/main_window_only.hpp"

namespace velmora {

// Members must keep the order of the fields in the declaration below: swapping `from` and `to` in
// one place alone would still compile, and copy the wrong way round.
struct BundleCopyFileArgs {
  fw::App& app;
  std::string caller;
  std::string from;
  std::string to;
};
inline constexpr auto bundle_copy_file =
    declare_admitted<BundleCopyFileArgs>("bundle_copy_file", CommandMode::Task, main_window_only, fields::App{},
                                        fields::CallerLabel{}, fields::Text{"from"}, fields::Text{"to"});

struct BundleReadFileArgs {
  fw::App& app;
  std::string caller;
  std::string path;
};
inline constexpr auto bundle_read_file =
    declare_admitted<BundleReadFileArgs>("bundle_read_file", CommandMode::Task, main_window_only, fields::App{},
                                        fields::CallerLabel{}, fields::Text{"path"});

struct BundleWriteFileArgs {
  fw::App& app;
  std::string caller;
  std::string path;
  std::vector<std::uint8_t> bytes;
};
inline constexpr auto bundle_write_file =
    declare_admitted<BundleWriteFileArgs>("bundle_write_file", CommandMode::Task, main_window_only, fields::App{},
                                         fields::CallerLabel{}, fields::Text{"path"}, fields::Bytes{"bytes"});

/// `bundle_copy_file`, `bundle_read_file` and `bundle_write_file`.
std::vector<Command> bundle_commands();
/// The feature as the program's start-up takes it.
FeatureModule bundle_module();

}  // namespace velmora
