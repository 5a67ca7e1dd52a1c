#pragma once
#include <chrono>
#include <stop_token>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

/// Names the GEBCO web map service endpoint; unset or empty means the public one.
inline constexpr const char* kGebcoWmsUrlVariable = "VELMORA3_GEBCO_WMS_URL";
inline constexpr const char* kDefaultGebcoWmsUrl = "https://wms.gebco.net/mapserv";

struct GebcoMapTileRequest {
  std::string layer;
  double lon_min, lat_min, lon_max, lat_max;
  std::uint32_t size;
};

struct GebcoWmsSettings {
  std::string endpoint = kDefaultGebcoWmsUrl;
  std::chrono::milliseconds timeout{30000};
  std::size_t max_reply_bytes = 4 * 1024 * 1024;
  std::stop_token stop = {};  // cancels the transfer (at exit)
};

GebcoWmsSettings gebco_wms_settings_from_environment();

/// The GetMap address of one tile; throws the command's text for a layer or size it refuses.
std::string gebco_map_tile_url(const std::string& endpoint, const GebcoMapTileRequest& request);

/// The tile's PNG bytes. At most six run at once across the program; the others wait their turn.
std::vector<std::uint8_t> fetch_gebco_map_tile(const GebcoMapTileRequest& request, const GebcoWmsSettings& settings);

}  // namespace velmora
