#pragma once
#include <string>
#include <string_view>

namespace fw {

/// The custom scheme the desktop windows load their pages from, and its one origin.
inline constexpr std::string_view kPageScheme = "velmora";
inline constexpr std::string_view kPageOrigin = "velmora://localhost/";

/// The address of an application-relative page ("index.html", "/video.html?x=1").
std::string page_address(std::string_view url);

/// True for an address on the program's own origin; only such pages may call the host.
bool is_own_page(std::string_view uri);

/// Where a frame may navigate: the own origin, its blobs and the empty documents; nothing else
/// (other sites, file:// from a dropped file, data: documents).
bool navigation_allowed(std::string_view uri);

/// The path of a scheme request as the asset table knows it: query and fragment removed,
/// percent-escapes decoded. An escape that does not decode (bad hex, an encoded NUL or slash)
/// leaves the path as it came, which then simply matches no entry.
std::string asset_request_path(std::string_view uri_path);

}  // namespace fw
