#include "lib/commands/program_command_bodies.hpp"

#include "lib/commands/greet.hpp"

namespace velmora {

std::shared_ptr<CommandBodies> make_program_command_bodies() {
  auto bodies = std::make_shared<CommandBodies>();
  bodies->add(&greet);
  return bodies;
}

}  // namespace velmora
