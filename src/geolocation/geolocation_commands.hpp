#pragma once
#include <vector>

#include "commands/command_declaration.hpp"

namespace velmora {

struct GeolocationLookupArgs {};
inline constexpr auto geolocation_lookup = declare<GeolocationLookupArgs>("geolocation_lookup", CommandMode::Outside);

struct GeolocationServiceHostArgs {};
// Named apart from the function of that name, which gives the host itself.
inline constexpr auto geolocation_service_host_command =
    declare<GeolocationServiceHostArgs>("geolocation_service_host", CommandMode::Quick);

/// `geolocation_lookup` and `geolocation_service_host`; each call reads the settings afresh.
std::vector<Command> geolocation_commands();

}  // namespace velmora
