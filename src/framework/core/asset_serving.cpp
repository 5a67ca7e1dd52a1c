/*
 * Turns a request path into a decompressed asset with its content type. serve_asset tries a fixed
 * series of table keys, and the first entry found is decompressed and typed by its own path, so a
 * missing "/app.js" answered with the main page goes out as text/html. Lookups match the path
 * exactly, so a query or fragment has to be removed with strip_query beforehand.
 */
#include "framework/core/asset_serving.hpp"

#include <array>

namespace fw {

namespace {

struct ContentType {
  std::string_view extension;  // lower case, without the dot
  std::string_view type;
};

constexpr std::array kContentTypes{
    ContentType{"html", "text/html; charset=utf-8"},
    ContentType{"js", "text/javascript; charset=utf-8"},
    ContentType{"mjs", "text/javascript; charset=utf-8"},
    ContentType{"css", "text/css; charset=utf-8"},
    ContentType{"json", "application/json"},
    ContentType{"wasm", "application/wasm"},
    ContentType{"woff2", "font/woff2"},
    ContentType{"woff", "font/woff"},
    ContentType{"ttf", "font/ttf"},
    ContentType{"otf", "font/otf"},
    ContentType{"png", "image/png"},
    ContentType{"jpg", "image/jpeg"},
    ContentType{"jpeg", "image/jpeg"},
    ContentType{"gif", "image/gif"},
    ContentType{"webp", "image/webp"},
    ContentType{"svg", "image/svg+xml"},
    ContentType{"ico", "image/x-icon"},
    ContentType{"xml", "application/xml"},
    ContentType{"txt", "text/plain; charset=utf-8"},
    ContentType{"md", "text/markdown"},
    ContentType{"ts", "text/plain"},  // the codecs' type declarations, shipped as text
    ContentType{"map", "application/json"},
    ContentType{"glb", "model/gltf-binary"},
    ContentType{"gltf", "model/gltf+json"},
    ContentType{"bin", "application/octet-stream"},
};

constexpr std::string_view kDefaultContentType = "application/octet-stream";
constexpr std::string_view kMainPage = "/index.html";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded, so `lower` must already be lower case or it can never match.
bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != lower[i]) return false;
  }
  return true;
}

std::optional<ServedAsset> serve_entry(const AssetEntry& entry) {
  // A damaged stream makes decompress_asset throw, so the error reaches the caller and no later
  // fallback is tried.
  return ServedAsset{std::string(entry.path), std::string(content_type_for(entry.path)),
                     decompress_asset(entry)};
}

}  // namespace

std::string_view strip_query(std::string_view url_path) noexcept {
  // With neither mark present, find_first_of gives npos and substr keeps the whole path.
  return url_path.substr(0, url_path.find_first_of("?#"));
}

std::string_view content_type_for(std::string_view path) noexcept {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Cutting the folders off
  // first keeps their dots out: "/v1.2/readme" has no extension.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return kDefaultContentType;
  const std::string_view extension = name.substr(dot + 1);
  for (const ContentType& known : kContentTypes) {
    if (equals_ignoring_case(extension, known.extension)) return known.type;
  }
  return kDefaultContentType;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
  if (const AssetEntry* entry = table.find_asset(request_path)) return serve_entry(*entry);

  std::string candidate(request_path);
  candidate += ".html";
  if (const AssetEntry* entry = table.find_asset(candidate)) return serve_entry(*entry);

  // Cuts ".html" off again: "/docs" has tried "/docs.html" and now becomes "/docs/index.html".
  candidate.resize(request_path.size());
  candidate += kMainPage;
  if (const AssetEntry* entry = table.find_asset(candidate)) return serve_entry(*entry);

  // "/" usually ends here, since the step above looked for "//index.html".
  if (const AssetEntry* entry = table.find_asset(kMainPage)) return serve_entry(*entry);
  return std::nullopt;
}

}  // namespace fw
