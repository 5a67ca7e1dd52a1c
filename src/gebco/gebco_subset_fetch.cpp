/*
 * Runs a subset request from bounds to parsed grid. The bounds become a cell window, the window an
 * address, download returns the reply's text, and the parser checks that text against the same
 * window's row and column counts. A failure at any step leaves as an exception, so no partial
 * subset is returned.
 */
#include "gebco/gebco_subset_fetch.hpp"

#include <optional>
#include <string>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/net/https_client.hpp"
#include "framework/core/util/utf8.hpp"
#include "gebco/gebco_ascii_parser.hpp"

namespace velmora {
namespace {

// Downloads the reply; throws the command's text for the transport, the status and the body.
std::string download(const std::string& url, const GebcoSettings& settings) {
  long status = 0;
  bool too_long = false;
  std::string body;
  fw::HttpsHandlers handlers{
      [&](long code, std::int64_t length) {
        status = code;
        // The status decides before any of the body is read.
        if (code < 200 || code > 299) return false;
        // The declared length only saves reallocations. One above the limit reserves nothing, and
        // the chunk handler below still enforces the limit on the body.
        if (length > 0 && static_cast<std::uint64_t>(length) <= settings.max_reply_bytes)
          body.reserve(static_cast<std::size_t>(length));
        return true;
      },
      [&](std::string_view chunk) {
        if (body.size() + chunk.size() > settings.max_reply_bytes) {
          too_long = true;
          return false;
        }
        body.append(chunk);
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
  // Checked before `error`, so a refused status is reported with its code. A status still at 0
  // means the header handler recorded none, and goes on to the transport errors.
  if (status != 0 && (status < 200 || status > 299))
    throw fw::Error("GEBCO service returned HTTP " + fw::http_status_text(status) + ".");
  if (!error) return body;
  // Only the chunk handler sets `too_long`, so it matters just in this branch; failures before the
  // headers are sorted by kind below.
  if (error->after_headers) {
    if (too_long)
      throw fw::Error("Failed to read GEBCO response: the reply is longer than " +
                      std::to_string(settings.max_reply_bytes) + " bytes");
    throw fw::Error("Failed to read GEBCO response: " + error->text);
  }
  switch (error->kind) {
    case fw::HttpsFailure::TimedOut: throw fw::Error("GEBCO request timed out.");
    case fw::HttpsFailure::Unreachable:
      throw fw::Error("Could not reach the GEBCO service -- check your Internet connection.");
    default: throw fw::Error("GEBCO request failed: " + error->text);
  }
}

}  // namespace

GebcoSubset fetch_gebco_subset(const GebcoBounds& bounds, const GebcoSettings& settings) {
  const GebcoWindow window = gebco_window(bounds);
  const std::string text = fw::utf8_lossy(download(gebco_subset_url(settings.dataset_url, window), settings));
  // The bounds reported are cell centres, not the edges asked for: latitude 0.001 falls in row
  // 21600, whose centre is about 0.0021.
  GebcoSubset subset{gebco_row_centre(window.r0),
                     gebco_row_centre(window.r1),
                     gebco_column_centre(window.c0),
                     gebco_column_centre(window.c1),
                     static_cast<std::uint64_t>(window.cols()),
                     static_cast<std::uint64_t>(window.rows()),
                     parse_gebco_ascii(text, window.rows(), window.cols())};
  return subset;
}

}  // namespace velmora
