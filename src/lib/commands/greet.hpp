#pragma once
#include "lib/commands/command_args.hpp"
#include "lib/commands/reply.hpp"

namespace velmora {

/// "Hello, <name>! ..." — the one command whose body the dispatcher carries itself.
Reply greet(const GreetArgs& args);

}  // namespace velmora
