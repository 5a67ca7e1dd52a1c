#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "command_kit/command_declaration.hpp"
#include "command_kit/feature_module.hpp"
#include "framework/core/util/json.hpp"
#include "gebco/gebco_subset_fetch.hpp"

namespace velmora {

struct GebcoFetchSubsetArgs {
  double lat_min;
  double lat_max;
  double lon_min;
  double lon_max;
  std::stop_token stop;
};
inline constexpr auto gebco_fetch_subset = declare<GebcoFetchSubsetArgs>(
    "gebco_fetch_subset", CommandMode::Outside, fields::Coordinate{"latMin"}, fields::Coordinate{"latMax"},
    fields::Coordinate{"lonMin"}, fields::Coordinate{"lonMax"}, fields::Stop{});

struct GebcoMapTileArgs {
  std::string layer;
  double lon_min;
  double lat_min;
  double lon_max;
  double lat_max;
  std::uint32_t size;
  std::stop_token stop;
};
inline constexpr auto gebco_map_tile = declare<GebcoMapTileArgs>(
    "gebco_map_tile", CommandMode::Outside, fields::Text{"layer"}, fields::Coordinate{"lonMin"},
    fields::Coordinate{"latMin"}, fields::Coordinate{"lonMax"}, fields::Coordinate{"latMax"}, fields::Count{"size"},
    fields::Stop{});

/// The `GebcoSubset` reply, keys in their fixed order; values that are not finite become null.
fw::Json gebco_subset_json(const GebcoSubset& subset);

/// `gebco_fetch_subset` and `gebco_map_tile`; each call reads the settings afresh.
std::vector<Command> gebco_commands();
/// The feature as the program's start-up takes it.
FeatureModule gebco_module();

}  // namespace velmora
