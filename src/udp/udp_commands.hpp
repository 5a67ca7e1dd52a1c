#pragma once
#include "lib/commands/command_bodies.hpp"

namespace velmora {

/// Registers the bodies of `udp_start_listening`, `udp_stop_listening` and `udp_send`. Their events
/// go to every window through the application's broadcast.
void register_udp_commands(CommandBodies& bodies);

}  // namespace velmora
