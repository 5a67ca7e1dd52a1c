/*
 * Asks the location service once and hands back its status and body unparsed. lookup_geolocation
 * fills the reply from two handlers that run during the transfer, then decides between that reply
 * and an exception. A 4xx or 5xx is returned like a success, for the caller to judge.
 * geolocation_service_host works on the address text alone.
 */
#include "geolocation/geolocation_lookup.hpp"

#include <cstdlib>
#include <optional>

#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"

namespace velmora {

GeolocationSettings geolocation_settings_from_environment() {
  GeolocationSettings settings;
  if (const char* url = std::getenv(kGeolocationUrlVariable); url && *url) settings.url = url;
  return settings;
}

std::string geolocation_service_host(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  const auto start = scheme + 3;
  auto end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed IPv6 host contains colons, so it must be handled before the port is cut at the
  // first one: "[::1]:81" gives "[::1]". Without a closing bracket, npos + 1 is 0 and the result
  // is empty.
  if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

GeolocationReply lookup_geolocation(const GeolocationSettings& settings) {
  GeolocationReply reply{0, {}};
  bool too_long = false;
  fw::HttpsHandlers handlers{
      [&](long code, std::int64_t length) {
        reply.status = code;
        if (length > 0 && static_cast<std::uint64_t>(length) > settings.max_reply_bytes) {
          too_long = true;
          return false;
        }
        return true;
      },
      [&](std::string_view chunk) {
        if (reply.body.size() + chunk.size() > settings.max_reply_bytes) {
          too_long = true;
          return false;
        }
        reply.body.append(chunk);
        return true;
      }};
  // A fresh handle keeps no cookies and sends no referrer; these keep caches out of the way.
  fw::HttpsRequest request{settings.url, settings.timeout, {}, settings.stop};
  request.headers = {"Cache-Control: no-store", "Pragma: no-cache", "Accept: application/json"};
  // A redirect could hand the crew's address to another host: the 3xx is the answer, an error.
  request.follow_redirects = false;
  std::optional<fw::HttpsError> error;
  try {
    error = fw::https_get(request, handlers);
  } catch (const fw::HttpsSetupError& e) {
    throw fw::Error(std::string("Failed to construct HTTP client: ") + e.what());
  }
  // The redirect and size causes are tested first because they are known exactly, whereas `error`
  // may only describe a stopped transfer. 302 / 100 is 3; a status still at 0 passes on.
  if (reply.status / 100 == 3)
    throw fw::Error("The location service answered HTTP " + fw::http_status_text(reply.status) +
                    "; redirects are not followed.");
  if (too_long)
    throw fw::Error("The location service's answer is longer than " + std::to_string(settings.max_reply_bytes) +
                    " bytes.");
  if (error) {
    switch (error->kind) {
      case fw::HttpsFailure::TimedOut: throw fw::Error("The location service did not answer in time.");
      case fw::HttpsFailure::Unreachable: throw fw::Error("Could not reach the location service: " + error->text);
      default: throw fw::Error("The location request failed: " + error->text);
    }
  }
  return reply;
}

}  // namespace velmora
