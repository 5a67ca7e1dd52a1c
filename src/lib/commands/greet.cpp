#include "lib/commands/greet.hpp"

namespace velmora {

Reply greet(const GreetArgs& args) { return "Hello, " + args.name + "! You've been greeted from the native side!"; }

}  // namespace velmora
