#pragma once
#include <memory>

#include "commands/command_table.hpp"

namespace velmora {

/// The program's commands, as the start-up manages them: every feature's command list.
std::shared_ptr<CommandTable> make_program_commands();

}  // namespace velmora
