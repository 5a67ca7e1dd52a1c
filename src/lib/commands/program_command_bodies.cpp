/*
 * Fills one shared registry with command bodies by passing it through each feature's registration
 * call.
 */
#include "lib/commands/program_command_bodies.hpp"

#include "lib/commands/greet.hpp"
#include "gebco/gebco_commands.hpp"
#include "geolocation/geolocation_commands.hpp"
#include "bundle/bundle_commands.hpp"
#include "video_export/video_export_commands.hpp"
#include "video/commands/video_commands.hpp"
#include "udp/udp_commands.hpp"
#include "updates/update_commands.hpp"

namespace velmora {

std::shared_ptr<CommandBodies> make_program_command_bodies() {
  auto bodies = std::make_shared<CommandBodies>();
  bodies->add(&greet);
  // CommandBodies::add throws on a second body for the same argument type, so two features must
  // not register the same command in this registry.
  register_gebco_commands(*bodies);
  register_geolocation_commands(*bodies);
  register_bundle_commands(*bodies);
  register_video_export_commands(*bodies);
  register_video_commands(*bodies);
  register_udp_commands(*bodies);
  register_update_commands(*bodies);
  return bodies;
}

}  // namespace velmora
