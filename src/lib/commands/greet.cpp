/*
 * Binds the greeting body to its declaration and hands it out as a one-command list, also inside a
 * feature module.
 */
#include "lib/commands/greet.hpp"

namespace velmora {

Reply greet_body(const GreetArgs& args) {
  return "Hello, " + args.name + "! You've been greeted from the native side!";
}

std::vector<Command> greet_commands() { return {greet.with(&greet_body)}; }

FeatureModule greet_module() { return {"greet", greet_commands(), nullptr, nullptr}; }

}  // namespace velmora
