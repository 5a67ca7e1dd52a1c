#include "geolocation/geolocation_commands.hpp"

#include "geolocation/geolocation_lookup.hpp"
#include "framework/core/child_process.hpp"
#include "lib/commands/command_bodies.hpp"

namespace velmora {

void register_geolocation_commands(CommandBodies& bodies) {
  bodies.add([](const GeolocationLookupArgs&) -> Reply {
    const GeolocationReply reply = lookup_geolocation(geolocation_settings_from_environment());
    fw::Json value = fw::Json::object();
    value["status"] = reply.status;
    value["body"] = fw::utf8_lossy(reply.body);
    return value;
  });
  bodies.add([](const GeolocationServiceHostArgs&) -> Reply {
    return geolocation_service_host(geolocation_settings_from_environment().url);
  });
}

}  // namespace velmora
