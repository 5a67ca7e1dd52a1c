/*
 * Joins the command lists of the eight features into the one table that the dispatcher searches.
 */
#include "lib/commands/program_commands.hpp"

#include "bundle/bundle_commands.hpp"
#include "gebco/gebco_commands.hpp"
#include "geolocation/geolocation_commands.hpp"
#include "lib/commands/greet.hpp"
#include "udp/udp_commands.hpp"
#include "updates/update_commands.hpp"
#include "video/commands/video_commands.hpp"
#include "video_export/video_export_commands.hpp"

namespace velmora {

std::shared_ptr<CommandTable> make_program_commands() {
  // A new feature's list has to be added here: the dispatcher does not run a name missing from
  // this table as a program command.
  return std::make_shared<CommandTable>(
      join_commands({greet_commands(), udp_commands(), video_commands(), video_export_commands(), update_commands(),
                     bundle_commands(), gebco_commands(), geolocation_commands()}));
}

}  // namespace velmora
