#pragma once
#include <optional>
#include <string>

#include "framework/core/scopes/app_paths.hpp"
#include "framework/core/scopes/fs_scope.hpp"
#include "framework/core/util/json.hpp"
#include "framework/core/scopes/url_scope.hpp"

namespace fw {
class App;
}

namespace velmora {

/// One file-system scope entry (a path text or {"path": text}) as an absolute glob: a leading
/// "$APPDATA" or other path variable replaced by its folder, whose own glob characters are
/// escaped. Nothing for an unknown variable or folder, a relative path or an entry of another shape.
std::optional<std::string> expand_scope_entry(const fw::Json& entry, const fw::AppPaths& paths);

/// Installs the configured file-system scope into `scope`, with two limits of our own: the
/// program's folder is read-only (the page must never replace files native code runs, such as the
/// encoder sidecar) and the web view's storage is out of reach.
void apply_configured_scopes(fw::FsScope& scope, const fw::AppPaths& paths);
/// The video window's own scope: it reads only the recordings and writes nothing.
void apply_video_window_scope(fw::FsScope& scope, const fw::AppPaths& paths);
/// The same for a built application, before its setup hook adds the project storage; the video
/// window gets its own scope.
void apply_configured_scopes(fw::App& app);

/// The addresses the opener may hand to the system.
fw::UrlScope configured_url_scope();

}  // namespace velmora
