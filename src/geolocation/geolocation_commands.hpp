#pragma once

namespace velmora {

class CommandBodies;

void register_geolocation_commands(CommandBodies& bodies);

}  // namespace velmora
