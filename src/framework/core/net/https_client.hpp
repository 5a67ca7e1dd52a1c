#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>
#include <string_view>

#include "framework/core/util/error.hpp"

namespace fw {

/// Names a PEM file of extra certificate authorities trusted on top of the system's store (tests
/// trust their own throw-away CA this way). Certificate and host checks are never turned off.
inline constexpr const char* kExtraCaBundleVariable = "VELMORA3_EXTRA_CA_BUNDLE";

/// One GET over HTTPS. Only https URLs are fetched, redirects included (at most 10 are followed,
/// none when `follow_redirects` is off: the 3xx is then the response); proxies come from
/// libcurl's usual environment variables.
struct HttpsRequest {
  std::string url;
  std::chrono::milliseconds total_timeout{0};    // connection, request and whole body; 0: none
  std::chrono::milliseconds connect_timeout{0};  // 0: bounded by total_timeout only
  std::stop_token stop = {};                     // ends the transfer (Cancelled) within about 1 s
  std::vector<std::string> headers = {};         // extra request headers, "Name: value"
  bool follow_redirects = true;
};

/// Called on the calling thread while the transfer runs. Either may be empty.
struct HttpsHandlers {
  /// Once, when the headers of the final response are in and before any of its body: the status
  /// code and the announced body length (-1 when not announced). False ends the transfer.
  std::function<bool(long status, std::int64_t content_length)> on_headers;
  /// Each piece of the body, in order. False ends the transfer.
  std::function<bool(std::string_view chunk)> on_body;
};

enum class HttpsFailure {
  TimedOut,     // the total or connect time-out ran out
  Unreachable,  // no connection: name not resolved, refused, no route
  Cancelled,    // the request's stop token was triggered
  Stopped,      // a handler returned false
  Other,        // anything else (TLS, protocol, a cut connection)
};

/// Why a transfer ended early; `text` is libcurl's own description.
struct HttpsError {
  HttpsFailure kind;
  std::string text;
  bool after_headers = false;  // on_headers had been called
};

/// The client could not be set up: libcurl failed to start, or the extra CA bundle is unreadable.
class HttpsSetupError : public Error {
 public:
  using Error::Error;
};

/// Sets libcurl and OpenSSL up; the program calls it at start-up, before any worker thread runs.
/// https_get calls it too. When libcurl cannot start, the first https_get reports it.
void https_client_init() noexcept;

/// Performs `request` with a fresh libcurl handle (nothing is shared between calls, so calls on
/// several threads run side by side). Returns nothing when the whole body was delivered, whatever
/// the status; otherwise what ended it. Throws HttpsSetupError before anything is sent.
std::optional<HttpsError> https_get(const HttpsRequest& request, const HttpsHandlers& handlers);

/// The status with its standard reason phrase, "404 Not Found"; the number alone when the code
/// has none.
std::string http_status_text(long status);

}  // namespace fw
