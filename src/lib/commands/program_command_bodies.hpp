#pragma once
#include <memory>

#include "lib/commands/command_bodies.hpp"

namespace velmora {

/// The bodies of the program's commands, as the start-up manages them. Each service adds its
/// own registration call here.
std::shared_ptr<CommandBodies> make_program_command_bodies();

}  // namespace velmora
