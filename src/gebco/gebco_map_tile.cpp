/*
 * Fetches one map tile over HTTPS and returns its PNG bytes. The request is first checked and
 * turned into an address, then the call waits for one of six shared slots, and only then starts
 * the transfer. Two handlers record the status and the body within the size limit, and the
 * function turns what they recorded into either bytes or an fw::Error.
 */
#include "gebco/gebco_map_tile.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <semaphore>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"

namespace velmora {
namespace {

constexpr std::uint32_t kMaxTileSize = 512;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Tiles come in bursts of dozens; the service is shared, so only a few go out at a time. Never
// destroyed: task threads may still wait on it while the program exits.
std::counting_semaphore<6>& tile_slots() {
  static auto* slots = new std::counting_semaphore<6>(6);
  return *slots;
}

// Holds one tile slot for its lifetime, so a throw also gives the slot back; a copy would release
// it twice.
struct Slot {
  Slot() { tile_slots().acquire(); }
  ~Slot() { tile_slots().release(); }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
};

std::string number(double value) {
  char text[32];
  // At most ten significant digits, without trailing zeros: -123.45678901 becomes -123.456789.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

GebcoWmsSettings gebco_wms_settings_from_environment() {
  GebcoWmsSettings settings;
  if (const char* url = std::getenv(kGebcoWmsUrlVariable); url && *url) settings.endpoint = url;
  return settings;
}

std::string gebco_map_tile_url(const std::string& endpoint, const GebcoMapTileRequest& r) {
  if (r.layer != "GEBCO_LATEST_2" && r.layer != "GEBCO_LATEST_TID")
    throw fw::Error("Unknown GEBCO map layer: " + r.layer + ".");
  if (r.size == 0 || r.size > kMaxTileSize)
    throw fw::Error("A map tile is 1 to " + std::to_string(kMaxTileSize) + " pixels wide.");
  for (double v : {r.lon_min, r.lat_min, r.lon_max, r.lat_max})
    if (!std::isfinite(v)) throw fw::Error("The tile's bounds are not valid.");
  const std::string size = std::to_string(r.size);
  return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") +
         "SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=" + r.layer + "&STYLES=&SRS=EPSG:4326&BBOX=" +
         number(r.lon_min) + "," + number(r.lat_min) + "," + number(r.lon_max) + "," + number(r.lat_max) +
         "&WIDTH=" + size + "&HEIGHT=" + size + "&FORMAT=image/png&TRANSPARENT=TRUE";
}

std::vector<std::uint8_t> fetch_gebco_map_tile(const GebcoMapTileRequest& request, const GebcoWmsSettings& settings) {
  const std::string url = gebco_map_tile_url(settings.endpoint, request);
  // Taken after the address is built, so a refused request neither waits nor uses a slot.
  Slot slot;
  long status = 0;
  bool too_long = false;
  std::vector<std::uint8_t> body;
  fw::HttpsHandlers handlers{
      [&](long code, std::int64_t length) {
        status = code;
        if (code < 200 || code > 299) return false;
        if (length > 0 && static_cast<std::uint64_t>(length) > settings.max_reply_bytes) {
          too_long = true;
          return false;
        }
        return true;
      },
      [&](std::string_view chunk) {
        // A reply that declares no length gets past the check above, so the bytes are counted as
        // they come. A body of exactly the limit is accepted.
        if (body.size() + chunk.size() > settings.max_reply_bytes) {
          too_long = true;
          return false;
        }
        body.insert(body.end(), chunk.begin(), chunk.end());
        return true;
      }};
  std::optional<fw::HttpsError> error;
  try {
    fw::HttpsRequest get{url, settings.timeout};
    get.stop = settings.stop;
    get.follow_redirects = false;  // a redirect could lead the request to any other host
    error = fw::https_get(get, handlers);
  } catch (const fw::HttpsSetupError& e) {
    throw fw::Error(std::string("Failed to construct HTTP client: ") + e.what());
  }
  // The recorded status and size flag come before `error`, so a reply the handlers refused is
  // reported by its cause and not as a failed transfer.
  if (status != 0 && (status < 200 || status > 299))
    throw fw::Error("GEBCO map service returned HTTP " + fw::http_status_text(status) + ".");
  if (too_long)
    throw fw::Error("The GEBCO map tile is longer than " + std::to_string(settings.max_reply_bytes) + " bytes.");
  if (error) throw fw::Error("GEBCO map tile request failed: " + error->text);
  // A WMS may report a fault as XML with status 200, so the first bytes decide. The size test
  // comes first because std::equal reads eight bytes of the body.
  if (body.size() < sizeof kPngSignature || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), body.begin()))
    throw fw::Error("The GEBCO map service did not answer with a PNG image.");
  return body;
}

}  // namespace velmora
