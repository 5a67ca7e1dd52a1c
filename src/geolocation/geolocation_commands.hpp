#pragma once
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"

namespace velmora {

struct GeolocationLookupArgs {
  std::stop_token stop;
};
inline constexpr auto geolocation_lookup =
    declare<GeolocationLookupArgs>("geolocation_lookup", CommandMode::Outside, fields::Stop{});

struct GeolocationServiceHostArgs {};
// Named apart from the function of that name, which gives the host itself.
inline constexpr auto geolocation_service_host_command =
    declare<GeolocationServiceHostArgs>("geolocation_service_host", CommandMode::Quick);

/// `geolocation_lookup` and `geolocation_service_host`; each call reads the settings afresh.
std::vector<Command> geolocation_commands();
/// The feature as the program's start-up takes it.
FeatureModule geolocation_module();

}  // namespace velmora
