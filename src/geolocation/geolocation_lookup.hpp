#pragma once
#include <chrono>
#include <stop_token>
#include <cstddef>
#include <string>

namespace velmora {

/// Names the IP-geolocation service; unset or empty means the public one.
inline constexpr const char* kGeolocationUrlVariable = "VELMORA3_GEOLOCATION_URL";
inline constexpr const char* kDefaultGeolocationUrl = "https://ipwho.is/";

struct GeolocationSettings {
  std::string url = kDefaultGeolocationUrl;
  std::chrono::milliseconds timeout{10000};
  std::size_t max_reply_bytes = 64 * 1024;
  std::stop_token stop = {};  // cancels the transfer (at exit)
};

GeolocationSettings geolocation_settings_from_environment();

/// The service's host name, for the button's tooltip ("" when the address has none).
std::string geolocation_service_host(const std::string& url);

struct GeolocationReply {
  long status;
  std::string body;
};

/// One uncached GET of the service's root; the page reads the body. Throws for a failed transfer.
GeolocationReply lookup_geolocation(const GeolocationSettings& settings);

}  // namespace velmora
