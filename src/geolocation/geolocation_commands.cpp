/*
 * Offers the lookup and the service's host name as commands, both reading the address from the
 * environment at each call; the host command only parses it and sends nothing.
 */
#include "geolocation/geolocation_commands.hpp"

#include "framework/core/util/utf8.hpp"
#include "geolocation/geolocation_lookup.hpp"

namespace velmora {

std::vector<Command> geolocation_commands() {
  return {geolocation_lookup.with([](const GeolocationLookupArgs& args) -> Reply {
            GeolocationSettings settings = geolocation_settings_from_environment();
            settings.stop = args.stop;
            const GeolocationReply reply = lookup_geolocation(settings);
            fw::Json value = fw::Json::object();
            // An HTTP error status such as 404 also arrives here, since 3xx is the only status
            // class the lookup throws for.
            value["status"] = reply.status;
            value["body"] = fw::utf8_lossy(reply.body);
            return value;
          }),
          geolocation_service_host_command.with([](const GeolocationServiceHostArgs&) -> Reply {
            return geolocation_service_host(geolocation_settings_from_environment().url);
          })};
}

FeatureModule geolocation_module() { return {"geolocation", geolocation_commands(), nullptr, nullptr}; }

}  // namespace velmora
