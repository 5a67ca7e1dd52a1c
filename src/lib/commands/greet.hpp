#pragma once
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"

namespace velmora {

struct GreetArgs {
  std::string name;
};
inline constexpr auto greet = declare<GreetArgs>("greet", CommandMode::Quick, fields::Text{"name"});

/// "Hello, <name>! ..." — the one command whose body the dispatcher carries itself.
Reply greet_body(const GreetArgs& args);

/// `greet`.
std::vector<Command> greet_commands();
/// The feature as the program's start-up takes it.
FeatureModule greet_module();

}  // namespace velmora
