#pragma once

namespace velmora {

class CommandBodies;

/// Registers the bodies of the ten video commands.
void register_video_commands(CommandBodies& bodies);

}  // namespace velmora
