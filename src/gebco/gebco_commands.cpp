/*
 * Binds the two GEBCO commands to their fetch functions and shapes the replies. Each handler
 * copies its arguments into the request type, loads settings from the environment, adds the call's
 * stop token and returns JSON for a subset or raw bytes for a tile.
 */
#include "gebco/gebco_commands.hpp"

#include <cmath>

#include "gebco/gebco_map_tile.hpp"

namespace velmora {

fw::Json gebco_subset_json(const GebcoSubset& subset) {
  fw::Json elevations = fw::Json::array();
  auto& values = elevations.get_ref<fw::Json::array_t&>();
  values.reserve(subset.elevations.size());
  for (double value : subset.elevations) {
    // JSON has no NaN or infinity. The null keeps its place, so the array still holds one entry
    // per value in the same order.
    if (std::isfinite(value)) values.emplace_back(value);
    else values.emplace_back(nullptr);
  }
  fw::Json reply = fw::Json::object();
  reply["latMin"] = subset.lat_min;
  reply["latMax"] = subset.lat_max;
  reply["lonMin"] = subset.lon_min;
  reply["lonMax"] = subset.lon_max;
  reply["gridWidth"] = subset.grid_width;
  reply["gridHeight"] = subset.grid_height;
  reply["elevations"] = std::move(elevations);
  reply["datasetVersion"] = "GEBCO_2026";
  reply["resolutionArcsec"] = 15.0;
  return reply;
}

std::vector<Command> gebco_commands() {
  return {gebco_fetch_subset.with([](const GebcoFetchSubsetArgs& args) -> Reply {
            GebcoBounds bounds{args.lat_min, args.lat_max, args.lon_min, args.lon_max};
            GebcoSettings settings = gebco_settings_from_environment();
            settings.stop = args.stop;
            return gebco_subset_json(fetch_gebco_subset(bounds, settings));
          }),
          gebco_map_tile.with([](const GebcoMapTileArgs& args) -> Reply {
            // Filled by position, longitude first, unlike GebcoBounds above; all four are doubles,
            // so a swapped pair would still compile.
            GebcoMapTileRequest request{args.layer, args.lon_min, args.lat_min, args.lon_max, args.lat_max, args.size};
            GebcoWmsSettings settings = gebco_wms_settings_from_environment();
            settings.stop = args.stop;
            return Reply::bytes(fetch_gebco_map_tile(request, settings));
          })};
}

FeatureModule gebco_module() { return {"gebco", gebco_commands(), nullptr, nullptr}; }

}  // namespace velmora
