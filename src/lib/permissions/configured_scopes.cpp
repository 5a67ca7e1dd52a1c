/*
 * Turns the permission authority's scope entries into file-system scopes and the opener's URL
 * scope. File-system entries are expanded to absolute globs and then allowed or forbidden, after
 * which fixed limits on the program's and the web view's folders are added. The App overload fills
 * the application's own scope and gives the video window a separate one.
 */
#include "lib/permissions/configured_scopes.hpp"

#include "framework/core/app.hpp"
#include "lib/permissions/permission_authority.hpp"
#include "lib/permissions/resolved_grants.hpp"

namespace velmora {

namespace {

// Without an fs entry the static empty scope stands in, so the returned reference stays valid and
// only the fixed limits apply.
const GlobalScope& fs_global_scope() {
  static const GlobalScope empty;
  const GlobalScope* scope = permission_authority()->global_scope("fs");
  return scope ? *scope : empty;
}

void forbid_folder(fw::FsScope& scope, const std::filesystem::path& dir) {
  // Escaping keeps a folder name that holds * or [ literal; the two patterns cover the folder
  // itself and everything below it.
  std::string base = fw::escape_glob(dir.lexically_normal().string());
  scope.forbid_pattern(base);
  scope.forbid_pattern(base + "/**");
}

}  // namespace

std::optional<std::string> expand_scope_entry(const fw::Json& entry, const fw::AppPaths& paths) {
  const fw::Json* text = &entry;
  if (entry.is_object()) {
    auto found = entry.find("path");
    if (found == entry.end()) return std::nullopt;
    text = &*found;
  }
  if (!text->is_string()) return std::nullopt;
  const std::string& pattern = text->get_ref<const std::string&>();
  if (pattern.empty()) return std::nullopt;
  if (pattern[0] == '/') return pattern;
  if (pattern[0] != '$') return std::nullopt;
  std::size_t end = pattern.find('/');
  auto folder = paths.variable(std::string_view(pattern).substr(0, end));
  if (!folder || !folder->is_absolute()) return std::nullopt;
  std::string base = fw::escape_glob(folder->lexically_normal().string());
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (end == std::string::npos) return base;
  // A root folder contributes nothing here, as the remainder already starts with a slash: / and
  // /maps give /maps, not //maps.
  return (base == "/" ? std::string() : base) + pattern.substr(end);
}

void apply_configured_scopes(fw::FsScope& scope, const fw::AppPaths& paths) {
  const GlobalScope& configured = fs_global_scope();
  for (const auto& entry : configured.allow)
    if (auto pattern = expand_scope_entry(entry, paths)) scope.allow_pattern(*pattern);
  for (const auto& entry : configured.deny)
    if (auto pattern = expand_scope_entry(entry, paths)) scope.forbid_pattern(*pattern);

  if (auto resource = paths.resource(); resource && resource->is_absolute()) scope.forbid_write_directory(*resource);
  if (auto webview = paths.webview_data(); webview && webview->is_absolute()) forbid_folder(scope, *webview);
}

void apply_video_window_scope(fw::FsScope& scope, const fw::AppPaths& paths) {
  for (const auto& entry : video_window_read_entries())
    if (auto pattern = expand_scope_entry(entry, paths)) scope.allow_pattern(*pattern);
  scope.forbid_write_pattern("/**");
  if (auto webview = paths.webview_data(); webview && webview->is_absolute()) forbid_folder(scope, *webview);
}

void apply_configured_scopes(fw::App& app) {
  apply_configured_scopes(app.fs_scope(), app.paths());
  auto video = std::make_unique<fw::FsScope>();
  apply_video_window_scope(*video, app.paths());
  app.set_window_fs_scope(kVideoWindowLabel, std::move(video));
}

fw::UrlScope configured_url_scope() {
  fw::UrlScope scope;
  if (const GlobalScope* opener = permission_authority()->global_scope("opener")) {
    for (const auto& entry : opener->allow) {
      // Entries without a text under url are skipped.
      auto url = entry.find("url");
      if (url != entry.end() && url->is_string()) scope.allow(url->get<std::string>());
    }
  }
  return scope;
}

}  // namespace velmora
