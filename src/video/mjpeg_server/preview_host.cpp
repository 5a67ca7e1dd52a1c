/*
 * Decides from the raw text of a request head whether its Host header names this computer at the
 * given port. The header lines after the request line are read in order, and the first Host line
 * settles the answer.
 */
#include "video/mjpeg_server/preview_host.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace velmora {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool preview_host_allowed(std::string_view request, std::uint16_t port) {
  const std::string port_text = ":" + std::to_string(port);
  // The first line is the request line; headers follow until the empty line.
  std::size_t start = request.find('\n');
  while (start != std::string_view::npos) {
    std::size_t end = request.find('\n', start + 1);
    // A last line without a newline is still examined: `end` is then npos, substr() takes the
    // rest, and the loop stops after it.
    std::string_view line = request.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    if (trimmed(line).empty()) break;
    if (std::size_t colon = line.find(':'); colon != std::string_view::npos &&
                                            equals_ignoring_case(line.substr(0, colon), "host")) {
      // Splitting at the first colon leaves the port's colon in the value: "HOST:
      // LocalHost:8080\r" gives "LocalHost:8080", accepted for port 8080, while a bare "localhost"
      // is refused.
      std::string_view host = trimmed(line.substr(colon + 1));
      return equals_ignoring_case(host, "127.0.0.1" + port_text) || equals_ignoring_case(host, "localhost" + port_text);
    }
    start = end;
  }
  return false;
}

}  // namespace velmora
