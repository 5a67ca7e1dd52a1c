/*
 * Builds page addresses on the program's own origin, checks whether an address belongs there, and
 * decodes request paths into asset names. The checks compare case-sensitive prefixes and do not
 * normalise the address first.
 */
#include "framework/gtk/own_origin.hpp"

#include "framework/core/asset_serving.hpp"

namespace fw {

namespace {

constexpr std::string_view kBlobPrefix = "blob:";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string page_address(std::string_view url) {
  while (!url.empty() && url.front() == '/') url.remove_prefix(1);
  std::string address(kPageOrigin);
  address += url;
  return address;
}

bool is_own_page(std::string_view uri) { return starts_with(uri, kPageOrigin); }

bool navigation_allowed(std::string_view uri) {
  if (is_own_page(uri)) return true;
  if (starts_with(uri, kBlobPrefix)) return is_own_page(uri.substr(kBlobPrefix.size()));
  return uri == "about:blank" || uri == "about:srcdoc";
}

std::string asset_request_path(std::string_view uri_path) {
  const std::string_view path = strip_query(uri_path);
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
    // Both digits must lie inside the path: a trailing "%2" fails, while "%2e" gives 2 * 16 + 14 =
    // 46, a dot.
    const int high = i + 2 < path.size() ? hex_value(path[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(path[i + 2]) : -1;
    const char value = static_cast<char>(high * 16 + low);
    if (low < 0 || value == '\0' || value == '/') return std::string(path);
    decoded += value;
    i += 2;
  }
  return decoded;
}

}  // namespace fw
