#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/asset_table.hpp"

namespace fw {

/// One answer to a request of the application's own origin.
struct ServedAsset {
  std::string path;          // the entry actually served, after any fallback
  std::string content_type;  // from `path`, not from the request
  std::string bytes;
};

/// The URL path without its query ("?...") or fragment ("#...").
std::string_view strip_query(std::string_view url_path) noexcept;

/// Content-Type for a path, from its extension (case-insensitive); unknown ones are
/// "application/octet-stream".
std::string_view content_type_for(std::string_view path) noexcept;

/// Answers `request_path` (no query or fragment) from the table: the path as given, then with
/// ".html", then with "/index.html" appended, else "/index.html" itself. So "/" and every
/// unknown path serve the main page. nullopt only when even "/index.html" is absent.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace fw
