#pragma once
#include <memory>
#include <vector>

#include "command_kit/command_table.hpp"
#include "command_kit/feature_module.hpp"

namespace velmora {

/// Every native feature of the program; their commands and exit steps keep this order. A new
/// feature adds its module here and nowhere else in the start-up.
std::vector<FeatureModule> program_modules();

/// The program's commands, as the start-up manages them: every module's command list.
std::shared_ptr<CommandTable> make_program_commands();

/// Manages every module's state and the command table in `builder`.
void install_program_modules(fw::AppBuilder& builder);

/// Runs every module's exit step, in list order.
void exit_program_modules(fw::App& app);

}  // namespace velmora
